#pragma once
// The window every description builds into, and the generic secondary window.

#include <QPointer>
#include <QStackedWidget>
#include <QWidget>
#include <functional>
#include <optional>

#include "controls/skControl.h"
#include "controls/skHotKey.h"
#include "pack/gHelpers.h"

namespace tobrina {

class TSkForm : public QWidget {
  Q_OBJECT
 public:
  explicit TSkForm(QWidget* parent = nullptr);
  ~TSkForm() override;

  // The notebook filling the window: one page per form section.
  QStackedWidget* pageSet() const { return pages_; }
  QStackedWidget* ensurePageSet();
  // Adds a page named "p" + the number of pages so far and makes it current.
  QWidget* addPage();
  QWidget* page(int index) const;

  // Adds "key text*action", bound to the page shown now (every page, -1,
  // when the window has no notebook).
  void RegisterHotKey(const QString& text);
  const TSkHotKey& hotKeys() const { return hotKeys_; }
  // The current notebook page, -1 without a notebook.
  int currentPageIndex() const;

  void setHelpButton(bool on) { helpButton = on; }
  void setSizeable(bool on);
  void setDialog(bool on);

  QString effect;
  bool escCloses = false;
  bool movableByBody = false;
  QString descriptionFileName;
  QString loadAction;
  bool helpButton = false;
  bool dialog = false;
  bool sizeable = true;
  bool hideCaption = true;
  bool visibleFlag = true;
  TextFont messageFont;
  QString shownWhenMaximised;  // speed-button names, each followed by ";"
  QString shownWhenNormal;
  QColor pageColor;
  QString helpAction;
  int modalResult = 0;
  // Set when the description or the saved position places the window.
  bool leftGiven = false;
  bool topGiven = false;
  // Set when the user chose the place (moved the window, or it came back
  // where he left it): the window then stays there.
  bool placedByUser = false;
  // Called where the description places the window: the place counts from
  // where the owner stands now and follows the owner when it moves.
  void NoteDescribedPlace();

  std::function<void(const RHelpAction&)> actionCallback;
  std::function<void(int width, int height)> resizeCallback;
  // Builds the window again from its description where it stands; set by
  // whoever owns the window's interpreter. False: the window is busy (an
  // action of it is running) and must be asked again later.
  std::function<bool()> rebuildCallback;
  // Forgets what a description set on the window itself (the notebook, hot
  // keys, look, flags of behaviour and size limits) so that another build
  // starts as on a new window. The frame stays: changing it makes the window
  // system show the window anew.
  void ForgetDescription();

  // Starts the window system's own move, as if the caption were dragged.
  void dragByBody();
  // The window's key handler: hot keys, Esc, and the developer keys. The
  // window sees every key before the focused control, which still gets it.
  // scanCode: the key event's native scan code, 0 when unknown.
  void handleKey(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode = 0);
  // Runs the help action with the pointer's screen position as the anchor.
  void requestHelp();

  // The menu shown as the window's system menu (Alt+Space).
  QPointer<QMenu> systemMenu;
  QMenu* defaultSystemMenu() const { return defaultSystemMenu_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QStackedWidget* pages_ = nullptr;
  TSkHotKey hotKeys_;
  struct SeenKey {
    const QEvent* event = nullptr;  // compared, never read
    quint64 timestamp = 0;
    QPointer<QWidget> receiver;
  } seenKey_;
  QMenu* defaultSystemMenu_;
  bool effectPlayed_ = false;
  // A window of an owner opens over it: centred, or at its described place
  // moved as far as the owner has moved since; always on the owner's screen.
  void placeBesideOwner();
  QPoint describedAt_;
  QPoint ownerAtDescription_;
  std::optional<QPoint> placedAt_;  // where placeBesideOwner put it last
};

// The generic window of "form_show": everything comes from its description.
class TfrmFORM final : public TSkForm {
  Q_OBJECT
 public:
  explicit TfrmFORM(QWidget* parent = nullptr);
};

}  // namespace tobrina
