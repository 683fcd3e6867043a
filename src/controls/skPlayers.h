#pragma once
// The media player.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "controls/skControl.h"
#include "interp/skCommand.h"

namespace tobrina {

class TSkTrackBar;

// Not drawn itself: the player shows its picture on the display, a
// rectangle inside the described container that fills it unless the
// description places it. The display takes no mouse input, so the
// container's controls under it stay usable.
class TSkMedia final : public QObject, public SkControl {
  Q_OBJECT
 public:
  TSkMedia(QObject* owner, QWidget* displayArea);
  QPointer<QWidget> displayArea;  // the described container
  QPointer<QWidget> display;
  QString file;
  QPointer<TSkTrackBar> trackBar;

 signals:
  void OnAction(const tobrina::RHelpAction& action);
};

}  // namespace tobrina
