#pragma once
// The enlarged-picture window: one picture at its natural size in an html
// view, the window fitted around it (or, for a picture larger than the
// screen, maximised without a border and kept on top, the picture dragged
// within the view), its caption from a ".cap" file beside the picture, and
// two actions of its own: "save_as" and "wallpaper".
//
// The controls come from struct_viewpic.txt. Without that file the window
// makes a plain html view filling it, so the picture still shows.

#include <QPointer>
#include <QSize>
#include <QString>
#include <memory>

#include "controls/skForm.h"
#include "html/skHTML.h"
#include "interp/skCommand.h"

namespace tobrina {

// The picture window's description.
inline const QString kViewPicDescription = QStringLiteral("struct_viewpic.txt");

class TSkLabel;
class TSkStract;
struct RHelpAction;

class TfrmViewPic final : public TSkForm {
  Q_OBJECT
 public:
  explicit TfrmViewPic(QWidget* owner);
  ~TfrmViewPic() override;

  // Shows the picture named as the link gave it, resolved against the
  // base document's folder (empty: the executable's folder), takes the
  // caption file's first line and fits the window.
  void ShowPictureIn(const QString& baseDocument, const QString& pictureName);
  void ViewPicAction(const RHelpAction& record);
  // The words the window's own code answers, one row each.
  static std::span<const TWindowWord<TfrmViewPic>> Words();
  // The picture's stored bytes written unchanged to a file the user picks.
  void SavePictureAs();
  // The picture decoded and written as "Sailboat.bmp" in the reader's data
  // folder, then made the desktop wallpaper, untiled.
  void MakeWallpaper();

  TSkStract* interpreter() const { return interpreter_.get(); }
  TSkHtml* view() const { return view_; }
  const QString& pictureName() const { return picture_; }
  const QString& resolvedName() const { return resolved_; }
  // The window size that shows the whole picture without scroll bars.
  QSize neededSize() const { return needed_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FitToPicture();

  std::unique_ptr<TSkStract> interpreter_;
  QPointer<TSkHtml> view_;
  QPointer<TSkLabel> captionLabel_;
  QString picture_;
  QString base_;
  QString resolved_;
  QSize needed_;
};

// The enlarged-picture window for a picture link of the base document,
// owned by the active window, shown modally and freed when it closes.
void ShowPictureWindow(const QString& baseDocument, const QString& pictureName);
// Makes OpenPictureWindow of the views reach this window.
void InstallPictureWindow();

}  // namespace tobrina
