#pragma once
// The Flash player; the media player is in skMedia.h.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "controls/skControl.h"
#include "controls/skMedia.h"
#include "interp/skCommand.h"

namespace tobrina {

class TSkTrackBar;

class TSkFlash final : public QWidget, public SkControl {
  Q_OBJECT
 public:
  explicit TSkFlash(QWidget* parent);
  QString movie;
  bool loop = false;
  QPointer<TSkTrackBar> trackBar;

 signals:
  void OnAction(const tobrina::RHelpAction& action);
};

}  // namespace tobrina
