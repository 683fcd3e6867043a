#include "controls/skSimple.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QMenu>
#include <QScrollBar>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>
#include <limits>

#include "controls/skPopMenu.h"
#include "controls/skSkin.h"
#include "controls/vcllayout.h"
#include "pack/gPack.h"
#include "platform/convert.h"

namespace tobrina {

QStringList ReadItemFile(const QString& fileName) {
  QString text = ReadPackText(fileName);
  if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
  if (text.isEmpty()) return {};
  return text.split(QStringLiteral("\r\n"));
}

TSkButton::TSkButton(QWidget* parent) : QPushButton(parent) { setFocusPolicy(Qt::StrongFocus); }

void TSkButton::setTransparent(bool on) {
  transparent = on;
  update();
}

void TSkButton::setWordWrap(bool on) {
  wordWrap = on;
  update();
}

void TSkButton::paintEvent(QPaintEvent* event) {
  if (!transparent) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
  }
  if (!wordWrap) {
    QPushButton::paintEvent(event);
    return;
  }
  // The style draws one line only: draw the frame without the caption, then
  // the caption wrapped inside the frame's contents.
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  option.text = caption;
  const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  painter.drawItemText(contents, int(textAlign | Qt::AlignVCenter) | Qt::TextWordWrap, option.palette, isEnabled(), caption,
                       QPalette::ButtonText);
}

TSkSpeedButton::TSkSpeedButton(QWidget* parent) : QToolButton(parent) {
  setCheckable(false);
  setAutoRaise(true);
  // Tab reaches it, a click leaves the focus where the reader had it.
  setFocusPolicy(Qt::TabFocus);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(this, &QToolButton::toggled, this, &TSkSpeedButton::UpdateStateHint);
}

void TSkSpeedButton::setTransparent(bool on) {
  transparent = on;
  update();
}

// Enter presses a focused button as the space bar does.
void TSkSpeedButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    animateClick();
    return;
  }
  QToolButton::keyPressEvent(event);
}

void TSkSpeedButton::paintEvent(QPaintEvent* event) {
  if (!transparent) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
  }
  QToolButton::paintEvent(event);
}

void TSkSpeedButton::setDown(bool down) {
  if (down) setCheckable(true);
  setChecked(down);
  remembered = down;
  if (down) releaseGroup();
}

void TSkSpeedButton::nextCheckState() {
  if (group_ == 0) {
    QToolButton::nextCheckState();
    return;
  }
  // A group button stays down when clicked again.
  setChecked(true);
  releaseGroup();
}

void TSkSpeedButton::releaseGroup() {
  if (group_ == 0 || !parentWidget()) return;
  for (auto* other : parentWidget()->findChildren<TSkSpeedButton*>(Qt::FindDirectChildrenOnly))
    if (other != this && other->group_ == group_) other->setChecked(false);
}

void TSkSpeedButton::ToggleRemembered() {
  setCheckable(true);
  remembered = !remembered;
  setChecked(remembered);
  UpdateStateHint();
}

void TSkSpeedButton::UpdateStateHint() {
  if (!hintDown.isEmpty() && isChecked())
    setToolTip(hintDown);
  else if (!hintUp.isEmpty() && !isChecked())
    setToolTip(hintUp);
}

void TSkSpeedButton::setGroup(int group) {
  group_ = group;
  if (group != 0) setCheckable(true);
}

void TSkSpeedButton::setDropMenu(TSkPopMenu* menu) {
  menu_ = menu;
  setMenu(menu_);
  setPopupMode(menu ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}

TSkPopMenu* TSkSpeedButton::dropMenu() const { return qobject_cast<TSkPopMenu*>(menu_.data()); }

TSkLabel::TSkLabel(QWidget* parent) : QLabel(parent) {}

void TSkLabel::SetWideCaption(const QString& text) {
  fullText_ = text;
  showCaption();
}

void TSkLabel::setShorten(bool on) {
  shorten_ = on;
  showCaption();
}

void TSkLabel::setLinkLook(bool on) {
  link_ = on;
  QFont f = font();
  f.setUnderline(on);
  setFont(f);
  SetTextColor(this, on ? QColor(0, 0, 255) : QColor());
  setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TSkLabel::setAutoSize(bool on) {
  if (on && !autoSize_) wrapWidth_ = width();
  autoSize_ = on;
  showCaption();
}

void TSkLabel::fitToCaption() {
  if (!autoSize_ || fitting_) return;
  fitting_ = true;
  ensurePolished();
  QSize fit;
  if (wordWrap()) {
    const int w = widthFitted_ ? wrapWidth_ : width();
    fit = QSize(w, std::max(heightForWidth(w), 0));
    widthFitted_ = false;
  } else {
    fit = sizeHint();
    widthFitted_ = true;
  }
  if (fit != size()) SetControlBounds(this, QRect(pos(), fit));
  fitting_ = false;
}

void TSkLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitToCaption();
}

void TSkLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (shorten_) showCaption();
}

void TSkLabel::mousePressEvent(QMouseEvent* event) {
  QLabel::mousePressEvent(event);
  emit pressed();
}

void TSkLabel::showCaption() {
  // A label that takes the caption's size never needs to shorten it.
  if (fullText_.isEmpty() || !shorten_ || autoSize_) {
    setText(fullText_);
    fitToCaption();
    return;
  }
  const QFontMetrics metrics(font());
  const int width = this->width();
  if (metrics.horizontalAdvance(fullText_) <= width) {
    setText(fullText_);
    return;
  }
  QString rest = fullText_;
  const QString dots = QStringLiteral("...");
  bool fits = false;
  do {
    const qsizetype blank = rest.lastIndexOf(u' ');
    rest = blank < 0 ? QString() : rest.left(blank);
    fits = metrics.horizontalAdvance(rest + dots) <= width;
  } while (!fits && !rest.isEmpty());
  if (fits) setText(rest + dots);
}

TSkEditBox::TSkEditBox(QWidget* parent) : QLineEdit(parent) { setFocusPolicy(Qt::StrongFocus); }

void TSkEditBox::setDigitsOnly(bool on) { digitsOnly_ = on; }

int TSkEditBox::EditNumber() const {
  if (!digitsOnly_ || text().isEmpty()) return 0;
  return ParseIntOr(text(), 0);
}

void TSkEditBox::keyPressEvent(QKeyEvent* event) {
  // Digits only: every other typed character is dropped. Backspace and
  // Delete type "\b" and DEL on X11 and Wayland but are edits, not input.
  const bool editKey = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
  if (digitsOnly_ && !editKey && !event->text().isEmpty()) {
    const QChar c = event->text().front();
    if (!(c >= u'0' && c <= u'9')) return;
  }
  QLineEdit::keyPressEvent(event);
}

void TSkEditBox::ShowNotFound(bool on) {
  if (on == notFound_) return;
  notFound_ = on;
  // The box's own sheet goes over the skin's, which sets the background.
  setStyleSheet(!on           ? QString()
                : NightMode() ? QStringLiteral("QLineEdit { background: #5c2620; color: #ffe4df; }")
                              : QStringLiteral("QLineEdit { background: #ffd9d2; color: #4a120b; }"));
}

void TSkEditBox::keyReleaseEvent(QKeyEvent* event) {
  QLineEdit::keyReleaseEvent(event);
  if (!event->isAutoRepeat()) emit keyReleased(event->key(), event->modifiers());
}

TSkCheckBox::TSkCheckBox(QWidget* parent) : QCheckBox(parent) {}

void TSkCheckBox::AddEnableList(const QString& names) {
  for (const QString& name : names.split(u';')) enableList << name.toLower();
}

TSkRadioButton::TSkRadioButton(QWidget* parent) : QRadioButton(parent) {}

TSkComboBox::TSkComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);  // typed text would have no value
  connect(this, &QComboBox::activated, this, [this] {
    if (!changeHandlerRemoved_) emit changed();
  });
}

void TSkComboBox::keyPressEvent(QKeyEvent* event) {
  if (readOnly_ && !event->text().isEmpty() && event->text().front().isPrint()) return;
  QComboBox::keyPressEvent(event);
}

void TSkComboBox::keyReleaseEvent(QKeyEvent* event) {
  QComboBox::keyReleaseEvent(event);
  if (readOnly_ || event->isAutoRepeat()) return;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (storedHandler) storedHandler(this);
  } else {
    changeHandlerRemoved_ = true;
  }
}

void TSkComboBox::wheelEvent(QWheelEvent* event) { event->ignore(); }

int TSkComboBox::AddComboItem(const QString& caption, const QString& value) {
  if (caption.isEmpty()) return 0;
  values << value;
  addItem(caption);
  return int(values.size());
}

void TSkComboBox::LoadComboItems(const QStringList& lines) {
  const QSignalBlocker block(this);
  clear();
  values.clear();
  for (const QString& line : lines) {
    QString rest = line;
    const QString caption = SplitToken(rest, QStringLiteral(";"));
    AddComboItem(caption, rest);
  }
}

void TSkComboBox::LoadComboFile(const QString& fileName) {
  const QStringList lines = ReadItemFile(fileName);
  if (!lines.isEmpty()) LoadComboItems(lines);
}

QString TSkComboBox::ComboValue() const {
  const int i = currentIndex();
  return i >= 0 && i < values.size() ? values[i] : QString();
}

int TSkComboBox::ComboNumber() const { return ParseIntOr(currentText(), 0); }

void TSkComboBox::setReadOnly(bool on) {
  readOnly_ = on;
  setEditable(!on);
}

TSkListBox::TSkListBox(QWidget* parent) : QListWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);  // the long-item hint follows the pointer
}

void TSkListBox::AddListItem(const QString& caption, const QString& value) {
  values << value;
  addItem(caption);
}

void TSkListBox::ClearListItems() {
  clear();
  values.clear();
}

void TSkListBox::LoadListLines(const QStringList& lines, bool captionFirst) {
  ClearListItems();
  for (const QString& line : lines) {
    QString after = line;
    const QString before = SplitToken(after, QStringLiteral("#;#"));
    if (captionFirst)
      AddListItem(before, after);
    else
      AddListItem(after, before);
  }
}

void TSkListBox::LoadListFile(const QString& fileName) {
  const QStringList lines = ReadItemFile(fileName);
  if (!lines.isEmpty()) LoadListLines(lines, true);
}

QString TSkListBox::ListItemValue(int index) const { return index >= 0 && index < values.size() ? values[index] : QString(); }

int TSkListBox::scrollPosition() const { return verticalScrollBar()->value(); }
void TSkListBox::setScrollPosition(int position) { verticalScrollBar()->setValue(position); }

void TSkListBox::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  emit clickedItem();
}

void TSkListBox::keyPressEvent(QKeyEvent* event) {
  hideLongItemHint();
  const int before = currentRow();
  QListWidget::keyPressEvent(event);
  if (currentRow() != before) emit clickedItem();
}

bool TSkListBox::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip:
      if (showLongItemHint(static_cast<QHelpEvent*>(event)->pos())) return true;
      hideLongItemHint();
      break;
    case QEvent::MouseMove:
      if (!hintRect_.contains(static_cast<QMouseEvent*>(event)->position().toPoint())) hideLongItemHint();
      break;
    case QEvent::Leave:
      // Showing the hint over the item may count as leaving the list.
      if (!hintRect_.contains(viewport()->mapFromGlobal(QCursor::pos()))) hideLongItemHint();
      break;
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
      hideLongItemHint();
      break;
    default:
      break;
  }
  return QListWidget::viewportEvent(event);
}

bool TSkListBox::showLongItemHint(const QPoint& pos) {
  const QListWidgetItem* item = itemAt(pos);
  if (!item || QFontMetrics(font()).horizontalAdvance(item->text()) <= width() - 25) return false;
  if (!hint_) {
    // Its own window rather than the toolkit's tool tip: that one sits below
    // the pointer and closes when a window comes between it and the list.
    hint_ = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                 Qt::WindowDoesNotAcceptFocus);
    hint_->setAttribute(Qt::WA_ShowWithoutActivating);
    hint_->setObjectName(QStringLiteral("list_hint"));
    hint_->setPalette(QToolTip::palette());
    hint_->setFont(font());
    hint_->setFrameStyle(QFrame::Box | QFrame::Plain);
    hint_->setContentsMargins(1, 0, 1, 0);
    hint_->installEventFilter(this);
  }
  const QRect itemRect = visualItemRect(item);
  hintRect_ = QRect(0, itemRect.top(), viewport()->width(), itemRect.height());
  hint_->setText(item->text());
  hint_->adjustSize();
  hint_->move(viewport()->mapToGlobal(hintRect_.topLeft()) - QPoint(2, 1));
  hint_->show();
  hint_->raise();
  return true;
}

bool TSkListBox::eventFilter(QObject* watched, QEvent* event) {
  // Where the window system gives the hint the pointer, it hides once the
  // pointer is off the item.
  if (watched == hint_ && (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave ||
                           event->type() == QEvent::MouseButtonPress)) {
    if (event->type() == QEvent::MouseButtonPress || !hintRect_.contains(viewport()->mapFromGlobal(QCursor::pos())))
      hideLongItemHint();
  }
  return QListWidget::eventFilter(watched, event);
}

void TSkListBox::hideLongItemHint() {
  hintRect_ = QRect();
  if (hint_) hint_->hide();
}

void TSkListBox::scrollContentsBy(int dx, int dy) {
  hideLongItemHint();
  QListWidget::scrollContentsBy(dx, dy);
}

TSkSpinEdit::TSkSpinEdit(QWidget* parent) : QSpinBox(parent) {
  // The limits are kept here and applied after each change, so the base
  // accepts any number while it is typed.
  setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  setKeyboardTracking(false);
  connect(this, &QSpinBox::valueChanged, this, &TSkSpinEdit::clamp);
}

void TSkSpinEdit::setMinimumValue(int value) {
  min_ = value;
  if (this->value() < min_) setValue(min_);
}

void TSkSpinEdit::setMaximumValue(int value) {
  max_ = value;
  if (this->value() > max_) setValue(max_);
}

QAbstractSpinBox::StepEnabled TSkSpinEdit::stepEnabled() const {
  if (isReadOnly()) return StepNone;
  StepEnabled steps = StepNone;
  if (value() < max_) steps |= StepUpEnabled;
  if (value() > std::min(min_, max_)) steps |= StepDownEnabled;
  return steps;
}

void TSkSpinEdit::clamp() {
  // Limits the wrong way round leave the maximum.
  int v = value();
  if (v < min_) v = min_;
  if (v > max_) v = max_;
  if (v != value()) setValue(v);
}

TSkTrackBar::TSkTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setTickPosition(QSlider::NoTicks);
  setValue(0);
}

void TSkTrackBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit trackPressed();
  QSlider::mousePressEvent(event);
}

void TSkTrackBar::mouseReleaseEvent(QMouseEvent* event) {
  QSlider::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) emit trackReleased();
}

TSkProgressBar::TSkProgressBar(QWidget* parent) : QProgressBar(parent) { setTextVisible(false); }

}  // namespace tobrina
