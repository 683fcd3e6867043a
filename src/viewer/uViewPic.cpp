#include "viewer/uViewPic.h"

#include <QApplication>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <cmath>

#include "controls/skSimple.h"
#include "controls/vcllayout.h"
#include "html/skHTML.h"
#include "html/skHtmlHelpers.h"
#include "interp/skCommand.h"
#include "interp/skUseStract.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "platform/gSystem.h"
#include "platform/disk.h"
#include "platform/collectionname.h"
#include "platform/uiservices.h"

namespace tobrina {
namespace {


// The page a picture link is read against; none is the reader's folder.
QString BaseOf(const QString& baseDocument) { return baseDocument.isEmpty() ? ExeFolder() : baseDocument; }

// The link's picture without its anchor, resolved against the page's folder.
QString PictureFile(const QString& base, const QString& pictureName, QString* name = nullptr) {
  if (name) *name = pictureName.left(pictureName.indexOf(u'#'));
  return CollectionName::FromLink(pictureName, CollectionName(base).folder()).withoutAnchor().path();
}

// "pics\cat.jpg" -> "pics\cat.cap".
QString CaptionFileName(const QString& picture) {
  return picture.left(picture.size() - FileExtension(picture).size()) + QStringLiteral(".cap");
}

}  // namespace

TfrmViewPic::TfrmViewPic(QWidget* owner) : TSkForm(owner) {
  setObjectName(QStringLiteral("frmViewPic"));
  setWindowTitle(QStringLiteral("Увеличенное изображение"));
  if (PackFileExists(kViewPicDescription)) {
    interpreter_ = TSkStract::ForWindow(
        this, kViewPicDescription, [this](const RHelpAction& r) { ViewPicAction(r); }, nullptr, false);
    view_ = interpreter_->GetHtml(QStringLiteral("html"));
    // A frameless skin shows the caption in its own strip, when it has one.
    captionLabel_ = interpreter_->FindQuiet<TSkLabel>(QStringLiteral("lbl_caption"), Kind::Label);
  } else {
    resize(400, 300);
    auto* own = new TSkHtml(this);
    own->setObjectName(QStringLiteral("html"));
    SetControlBounds(own, ContainerClientRect(this));
    SetControlAlign(own, Align::Client);
    own->show();
    view_ = own;
  }
  if (view_) view_->setDragScrollMode(true);
  if (captionLabel_) {
    captionLabel_->SetWideCaption(windowTitle());
    connect(this, &QWidget::windowTitleChanged, captionLabel_, [this](const QString& title) {
      if (captionLabel_) captionLabel_->SetWideCaption(title);
    });
  }
  if (interpreter_) interpreter_->RunLoadAction();
}

TfrmViewPic::~TfrmViewPic() { interpreter_.reset(); }

void TfrmViewPic::ShowPictureIn(const QString& baseDocument, const QString& pictureName) {
  base_ = BaseOf(baseDocument);
  picture_ = pictureName;
  // A link may carry an anchor; the picture is the name before it.
  QString name;
  resolved_ = PictureFile(base_, pictureName, &name);
  if (view_) view_->ShowPicture(base_, name, &resolved_);
  const QString captionFile = CaptionFileName(resolved_);
  if (PackFileExists(captionFile)) {
    const QString first = ReadPackText(captionFile).section(QStringLiteral("\r\n"), 0, 0);
    if (!first.isEmpty()) setWindowTitle(first);
  }
  FitToPicture();
}

void TfrmViewPic::FitToPicture() {
  if (!view_) return;
  // The page laid out at the view's width now, before the view is shown
  // (it lays the page out again at its own width then). A lone picture does
  // not wrap: its width, not the view's, decides how wide the page need be.
  // The window's own parts (strips, buttons) and the view's frame lie
  // around the view's client area; its scroll bars are not counted, for the
  // fitted view needs none.
  const QSize client = view_->maximumViewportSize();
  QTextDocument* document = view_->document();
  document->setTextWidth(client.width());
  const QSizeF content(document->idealWidth(), document->size().height());
  needed_ = QSize(int(std::ceil(content.width())) + width() - client.width() + 1,
                  int(std::ceil(content.height())) + height() - client.height() + 1);
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect area = shown ? shown->availableGeometry() : QRect(0, 0, needed_.width(), needed_.height());
  if (needed_.width() <= area.width() && needed_.height() <= area.height()) {
    setWindowState(Qt::WindowNoState);
    setMinimumSize(needed_);
    resize(needed_);
    move(area.center() - QPoint(needed_.width() / 2, needed_.height() / 2));
    return;
  }
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowFlag(Qt::FramelessWindowHint, true);
  // Covering the work area too, for a session whose window manager leaves
  // the maximised state to the window itself.
  setGeometry(area);
  setWindowState(Qt::WindowMaximized);
}

void TfrmViewPic::showEvent(QShowEvent* event) {
  TSkForm::showEvent(event);
  // The view, shown first, has scrolled its caret into sight: for a picture
  // taller than the view that is its bottom. It opens at the top left.
  if (view_) {
    view_->setHorizontalPosition(0);
    view_->setVerticalPosition(0);
  }
}

std::span<const TWindowWord<TfrmViewPic>> TfrmViewPic::Words() {
  // Neither does anything before a picture is shown.
  static const TWindowWord<TfrmViewPic> kWords[] = {
      {"save_as", "сохраняет рисунок в файл",
       [](TfrmViewPic& v, const RCommand&) {
         if (!v.resolved_.isEmpty()) v.SavePictureAs();
       }},
      {"wallpaper", "делает рисунок обоями рабочего стола",
       [](TfrmViewPic& v, const RCommand&) {
         if (!v.resolved_.isEmpty()) v.MakeWallpaper();
       }},
  };
  return kWords;
}

void TfrmViewPic::ViewPicAction(const RHelpAction& record) {
  RunWindowAction(Words(), *this, record.Action, [](const RCommand& c, const QString&) -> QString { return c.Word; });
}

// Both actions read the picture the view shows: for a page in the
// collection's base folder that is the link's own name, and a page in a
// subfolder ("../pics/a.jpg") names it relative to itself.
void TfrmViewPic::SavePictureAs() {
  QString anchor = picture_;
  const QString name = FilePart(SplitToken(anchor, QStringLiteral("#")));
  const QString extension = FileExtension(name);
  const QString filter = extension.isEmpty()
                             ? QStringLiteral("Все файлы (*)")
                             : QStringLiteral("Рисунок (*%1);;Все файлы (*)").arg(extension.toLower());
  QString file = Ui().saveFileName(FileDialogRequest{QStringLiteral("Сохранить рисунок"), filter, name});
  if (file.isEmpty()) return;
  if (FileExtension(file).isEmpty()) file += extension;
  const auto stored = OpenPackStream(resolved_);
  if (!stored->found()) return;  // the pack reader has said so
  QSaveFile out(NativePath(file));
  if (!out.open(QIODevice::WriteOnly) || out.write(stored->data()) != stored->data().size() || !out.commit())
    ShowPlainMessage(QStringLiteral("Не удалось сохранить рисунок в файл %1: %2").arg(file, out.errorString()));
}

void TfrmViewPic::MakeWallpaper() {
  const QImage picture = LoadPackPicture(resolved_);
  if (picture.isNull()) return;  // the reason has been shown
  const QString path = WindowsFolder() + QStringLiteral("Sailboat.bmp");
  // Without an alpha channel the toolkit writes a plain 24-bit bitmap.
  if (!picture.convertToFormat(QImage::Format_RGB32).save(path, "BMP")) {
    ShowPlainMessage(QStringLiteral("Не удалось записать файл %1").arg(path));
    return;
  }
  SetWallpaper(path, false);
}

void ShowPictureWindow(const QString& baseDocument, const QString& pictureName) {
  // A missing picture opens no empty window: the reader hears why.
  const QString file = PictureFile(BaseOf(baseDocument), pictureName);
  if (!PackFileExists(file)) {
    ShowPlainMessage(QStringLiteral("Не найден файл ") + file);
    return;
  }
  auto window = std::make_unique<TfrmViewPic>(QApplication::activeWindow());
  window->ShowPictureIn(baseDocument, pictureName);
  Ui().runModal(window.get());
}

void InstallPictureWindow() { SetPictureWindow(ShowPictureWindow); }

}  // namespace tobrina
