#include "controls/skForm.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWindow>

#include "controls/skSkin.h"
#include "controls/vcllayout.h"
#include "platform/gSystem.h"
#include "platform/uiservices.h"

namespace tobrina {

TSkForm::TSkForm(QWidget* parent) : QWidget(parent, Qt::Window), defaultSystemMenu_(new QMenu(this)) {
  MakeVclContainer(this);
  messageFont.font = font();
  systemMenu = defaultSystemMenu_;
  qApp->installEventFilter(this);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TSkForm::~TSkForm() = default;

QStackedWidget* TSkForm::ensurePageSet() {
  if (pages_) return pages_;
  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("pages"));
  auto* first = new QWidget(pages_);
  first->setObjectName(QStringLiteral("p0"));
  MakeVclContainer(first);
  pages_->addWidget(first);
  SetControlBounds(pages_, ContainerClientRect(this));
  SetControlAlign(pages_, Align::Client);
  pages_->show();
  return pages_;
}

QWidget* TSkForm::addPage() {
  QStackedWidget* set = ensurePageSet();
  auto* page = new QWidget(set);
  page->setObjectName(u'p' + QString::number(set->count()));
  MakeVclContainer(page);
  set->addWidget(page);
  set->setCurrentWidget(page);
  return page;
}

void TSkForm::ForgetDescription() {
  delete pages_;
  pages_ = nullptr;
  hotKeys_ = TSkHotKey();
  effect.clear();
  escCloses = false;
  movableByBody = false;
  loadAction.clear();
  helpButton = false;
  dialog = false;
  sizeable = true;
  hideCaption = true;
  visibleFlag = true;
  messageFont = TextFont{};
  messageFont.font = font();
  shownWhenMaximised.clear();
  shownWhenNormal.clear();
  pageColor = QColor();
  helpAction.clear();
  leftGiven = topGiven = false;
  systemMenu = defaultSystemMenu_;
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  ForgetSkinFile(this);
  ClearDescribedLook(this);
}

QWidget* TSkForm::page(int index) const { return pages_ ? pages_->widget(index) : nullptr; }

void TSkForm::setSizeable(bool on) {
  sizeable = on;
  setWindowFlag(Qt::WindowMaximizeButtonHint, on && !dialog);
  if (on) {
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else if (isVisible()) {
    setFixedSize(size());
  }
}

void TSkForm::setDialog(bool on) {
  dialog = on;
  escCloses = on;
  setWindowFlag(Qt::WindowMinimizeButtonHint, !on);
  setWindowFlag(Qt::WindowMaximizeButtonHint, !on);
  setSizeable(!on);
}

void TSkForm::dragByBody() {
  if (isMaximized() || !movableByBody) return;
  if (QWindow* handle = windowHandle()) handle->startSystemMove();
}

void TSkForm::RegisterHotKey(const QString& text) { hotKeys_.Add(text, currentPageIndex()); }

int TSkForm::currentPageIndex() const { return pages_ ? pages_->currentIndex() : -1; }

bool TSkForm::eventFilter(QObject* watched, QEvent* event) {
  // Key preview: a key meant for this window is seen once, at its first
  // receiver (the focused control, or the window when nothing has focus).
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // The press seen already, passed on to the parents of its receiver: a
    // window its key opened may have taken the focus along, which makes a
    // parent look like the first receiver when the press comes back.
    const bool seen = key == seenKey_.event && key->timestamp() == seenKey_.timestamp && seenKey_.receiver &&
                      widget != seenKey_.receiver && widget->isAncestorOf(seenKey_.receiver);
    QWidget* focus = QApplication::focusWidget();
    const QWidget* first = focus && focus->window() == this ? focus : this;
    if (!seen && widget == first && widget->window() == this) {
      seenKey_ = {key, key->timestamp(), widget};
      QPointer<TSkForm> alive(this);
      handleKey(key->key(), key->modifiers(), key->nativeScanCode());
      if (!alive) return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TSkForm::handleKey(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode) {
  QPointer<TSkForm> alive(this);
  const PressedKeys pressed = PressedCombination(key, modifiers, scanCode);
  if (const TSkHotKey::Entry* entry = hotKeys_.Match(pressed, currentPageIndex())) {
    if (actionCallback) {
      RHelpAction record;
      record.Action = entry->action;
      actionCallback(record);
      if (!alive) return;
    }
  }
  const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (key == Qt::Key_Escape && escCloses) close();
  if (key == Qt::Key_F1 && helpButton && held == Qt::NoModifier) requestHelp();
  if (key == Qt::Key_Space && held == Qt::AltModifier && systemMenu && !systemMenu->isEmpty())
    systemMenu->popup(mapToGlobal(QPoint(0, 0)));
  if (held == (Qt::ControlModifier | Qt::AltModifier)) {
    // The letter at its place, whatever the layout.
    if (pressed.placed.key() != Qt::Key_unknown) key = pressed.placed.key();
    if (key == Qt::Key_Q) {
      // Restart: a fresh reader picks up edited descriptions; this one lets
      // go of the collection first, or the new one would hand over to it.
      RestartReader();
    } else if (key == Qt::Key_E && ExeDriveKind() != kDriveCdRom) {
      ShellOpen(ExeRelativePath(descriptionFileName), QString(), QStringLiteral("open"));
    }
  }
}

void TSkForm::requestHelp() {
  if (!actionCallback) return;
  RHelpAction record;
  record.Action = helpAction;
  const QPoint at = QCursor::pos();
  record.AnchorLeft = at.x();
  record.AnchorTop = at.y();
  actionCallback(record);
}

void TSkForm::NoteDescribedPlace() {
  describedAt_ = pos();
  if (const QWidget* owner = parentWidget()) ownerAtDescription_ = owner->window()->pos();
}

void TSkForm::placeBesideOwner() {
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!owner || placedByUser || isMaximized() || isFullScreen()) return;
  const QPoint shift = owner->pos() - ownerAtDescription_;
  const QRect around = owner->frameGeometry();
  QRect r(pos(), size());
  r.moveLeft(leftGiven ? describedAt_.x() + shift.x() : around.center().x() - r.width() / 2);
  r.moveTop(topGiven ? describedAt_.y() + shift.y() : around.center().y() - r.height() / 2);
  if (const QScreen* screen = owner->screen()) {
    const QRect area = screen->availableGeometry();
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() + 1 - r.width())));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() + 1 - r.height())));
  }
  move(r.topLeft());
  placedAt_ = pos();
}

void TSkForm::hideEvent(QHideEvent* event) {
  // Anywhere but where it was put, the user has moved it.
  if (placedAt_ && pos() != *placedAt_) placedByUser = true;
  QWidget::hideEvent(event);
}

void TSkForm::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) placeBesideOwner();
  QWidget::showEvent(event);
  if (!sizeable) setFixedSize(size());
  // Any named opening effect fades the window in; the name itself is the
  // skin's business.
  if (!effect.isEmpty() && !effectPlayed_) {
    effectPlayed_ = true;
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(500);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
  }
}

void TSkForm::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) dragByBody();
}

void TSkForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (resizeCallback) resizeCallback(width(), height());
}

TfrmFORM::TfrmFORM(QWidget* parent) : TSkForm(parent) {
  setObjectName(QStringLiteral("frmFORM"));
  setGeometry(200, 109, 783, 540);
}

}  // namespace tobrina
