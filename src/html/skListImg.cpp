#include "html/skListImg.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextTable>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "controls/skSimple.h"
#include "controls/skCursors.h"
#include "html/skHTML.h"
#include "html/skHtmlHelpers.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "platform/collectionname.h"

namespace tobrina {
namespace {

// The strip's margins: its row sits one pixel below the top edge.
constexpr int kLeftMargin = 0;
constexpr int kTopMargin = 1;
constexpr int kRightMargin = 0;
// Room kept beside the selected thumbnail when it is scrolled into view.
constexpr int kRevealRoom = 2;

// A name of the list under the collection's folder and lower-cased, as the
// collection's names compare. The folder itself is a real path of a
// case-sensitive file system and keeps its case.
QString ListName(const QString& name) {
  const CollectionName file(name);
  return file.outside() || file.isEmpty() ? file.relative() : ExeFolder() + file.relative().toLower();
}

}  // namespace

TListImg::TListImg(QWidget* parent) : QWidget(parent), view_(new TSkHtml(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  // Picture links become this strip's actions instead of opening a window.
  view_->picturesOpenInWindow = false;
  view_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  view_->setFocusPolicy(Qt::StrongFocus);
  view_->document()->setDocumentMargin(0);
  view_->setHorizontalBarAllowed(true);
  view_->setVerticalBarAllowed(false);
  connect(view_, &TSkHtml::OnAction, this, [this](const RHelpAction& r) { OnLinkAction(r.Action); });
  connect(view_, &QTextBrowser::highlighted, this, [this] { hover(); });
  view_->installEventFilter(this);
  view_->viewport()->installEventFilter(this);
}

// The inner view outlives this part of the strip while QWidget deletes its
// children: nothing of it may call back here then.
TListImg::~TListImg() {
  disconnect(view_, nullptr, this, nullptr);
  view_->removeEventFilter(this);
  view_->viewport()->removeEventFilter(this);
}

void TListImg::setColor(const QColor& color) {
  SetBackgroundColor(this, color);
  view_->setDefaultBackground(color);
}

void TListImg::setScroll(bool on) { view_->setHorizontalBarAllowed(on); }

void TListImg::setNextButton(TSkButton* button) {
  if (nextButton_) disconnect(nextButton_, nullptr, this, nullptr);
  nextButton_ = button;
  if (button) connect(button, &QPushButton::clicked, this, [this] { step(1); });
}

void TListImg::setPrevButton(TSkButton* button) {
  if (prevButton_) disconnect(prevButton_, nullptr, this, nullptr);
  prevButton_ = button;
  if (button) connect(button, &QPushButton::clicked, this, [this] { step(-1); });
}

TSkButton* TListImg::nextButton() const { return nextButton_; }
TSkButton* TListImg::prevButton() const { return prevButton_; }

void TListImg::LoadList(const QString& fileName) {
  listFile = fileName;
  items_.clear();
  hints_.clear();
  selectedName_.clear();
  selectedIndex_ = 0;
  const QString text = ReadPackText(fileName);
  for (const QString& raw : text.split(QStringLiteral("\r\n"))) {
    if (raw.trimmed().isEmpty()) continue;
    QString rest = raw;
    const QString thumbnail = SplitToken(rest, QStringLiteral("="));
    const QString target = SplitToken(rest, QStringLiteral(";"));
    Item item{ListName(target), ListName(thumbnail)};
    hints_.emplace_back(item.target, rest);
    items_.push_back(std::move(item));
  }
  RenderStrip();
}

QString TListImg::hintOf(const QString& target) const {
  for (const auto& [name, hint] : hints_)
    if (name == target) return hint;
  return {};
}

void TListImg::RenderStrip() {
  if (items_.empty()) return;
  QStringList lines;
  if (center) lines << QStringLiteral("<center>");
  lines << QStringLiteral("<table border=\"0\"><tr>");
  if (!prevGif.isEmpty()) {
    if (selectedIndex_ != 0 || prevGifStart.isEmpty())
      lines << QStringLiteral("<td><a href=\"$prev\"><img src=\"%1\" Active></a></td>").arg(prevGif);
    else
      lines << QStringLiteral("<td><img src=\"%1\"></td>").arg(prevGifStart);
  }
  for (const Item& item : items_) {
    // Thumbnails are written relative to the reader's folder, the view's base.
    const QString source = StripExeFolder(item.thumbnail);
    lines << QStringLiteral("<td>");
    if (item.target.isEmpty())
      lines << QStringLiteral("<img src=\"%1\">").arg(source);
    else if (item.target == selectedName_)
      lines << QStringLiteral(
                   "<table width=\"52\" height=\"52\" border=\"1\" cellpadding=\"0\" cellspacing=\"0\" "
                   "bordercolor=\"#FF0000\"><tr><td><img src=\"%1\"></td></tr></table>")
                   .arg(source);
    else
      lines << QStringLiteral(
                   "<table width=\"52\" height=\"52\" border=\"1\" cellpadding=\"0\" cellspacing=\"0\"  "
                   "bordercolor=\"#FFFFFF\"><tr><td><a href=\"%1\"><img src=\"%2\"></a></td></tr></table>")
                   .arg(item.target, source);
    lines << QStringLiteral("</td>");
  }
  if (!nextGif.isEmpty()) {
    if (selectedIndex_ == lastIndex() && !nextGifEnd.isEmpty())
      lines << QStringLiteral("<td><img src=\"%1\"></td>").arg(nextGifEnd);
    else
      lines << QStringLiteral("<td><a href=\"$next\"><img src=\"%1\" Active></a></td>").arg(nextGif);
  }
  lines << QStringLiteral("</tr></table>");
  if (center) lines << QStringLiteral("</center>");
  BeginHtmlDocument(lines, QStringLiteral("Link=FFFFFF leftMargin=%1 topMargin=%2 rigthMargin=%3")
                               .arg(kLeftMargin)
                               .arg(kTopMargin)
                               .arg(kRightMargin));
  EndHtmlDocument(lines);
  markup_ = lines;
  const int position = view_->horizontalPosition();
  view_->LoadText(lines.join(QStringLiteral("\r\n")));
  view_->setHorizontalPosition(position);
}

void TListImg::SelectItem(const QString& target) {
  int found = -1;
  for (int i = lastIndex(); i >= 0; --i)
    if (items_[std::size_t(i)].target == target) {
      found = i;
      break;
    }
  if (found < 0) return;
  selectedName_ = target;
  selectedIndex_ = found;
  const int position = view_->horizontalPosition();
  RenderStrip();
  if (prevButton_) prevButton_->setEnabled(selectedIndex_ != 0);
  if (nextButton_) nextButton_->setEnabled(selectedIndex_ < lastIndex());
  view_->setHorizontalPosition(position);
  RevealSelected();
}

void TListImg::RevealSelected() {
  QTextDocument* doc = view_->document();
  // The strip's pictures in order: the prev arrow, one for each item, the next arrow.
  int wanted = selectedIndex_ + (prevGif.isEmpty() ? 0 : 1);
  int at = -1;
  for (QTextBlock block = doc->begin(); block.isValid() && at < 0; block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.charFormat().isImageFormat()) continue;
      if (wanted < fragment.length()) {
        at = fragment.position() + wanted;
        break;
      }
      wanted -= fragment.length();
    }
  if (at < 0) return;
  QScrollBar* bar = view_->horizontalScrollBar();
  QTextCursor cursor(doc);
  cursor.setPosition(at);
  int left = view_->cursorRect(cursor).left();
  QTextTable* frame = cursor.currentTable();
  cursor.setPosition(at + 1);
  int right = view_->cursorRect(cursor).left();
  // A thumbnail with a frame shows whole with its frame, a table of its own.
  if (frame && frame->parentFrame() != doc->rootFrame()) {
    const QRectF box = doc->documentLayout()->frameBoundingRect(frame);
    left = int(std::floor(box.left())) - bar->value();
    right = int(std::ceil(box.right())) - bar->value();
  }
  // A little room past the box, where the frame's border may be drawn.
  left -= kRevealRoom;
  right += kRevealRoom;
  const int width = view_->viewport()->width();
  if (left < 0) bar->setValue(bar->value() + left);
  else if (right > width) bar->setValue(bar->value() + std::min(left, right - width));
}

void TListImg::SelectIndex(int index) {
  if (index < 0 || index > lastIndex()) return;
  selectedIndex_ = index;
  SelectItem(items_[std::size_t(index)].target);
}

void TListImg::OnLinkAction(const QString& link) {
  QString text = link;
  if (text == u"next" || text == u"prev") {
    SelectIndex(selectedIndex_ + (text == u"next" ? 1 : -1));
    text = selectedName_;
  }
  // The view stays disabled while the action runs, so that clicks made
  // meanwhile do not start another.
  view_->setEnabled(false);
  SelectItem(text);
  emit OnAction(RHelpAction{action.isEmpty() ? text : action + u'*' + text, 0, 0, 0, this});
  view_->setEnabled(true);
  if (view_->isVisible()) view_->setFocus();
}

void TListImg::step(int delta) {
  SelectIndex(selectedIndex_ + delta);
  OnLinkAction(selectedName_);
  view_->setFocus();
}

void TListImg::hover() {
  QWidget* viewport = view_->viewport();
  if (hovered_.isEmpty()) {
    viewport->setCursor(Qt::ArrowCursor);
    viewport->setToolTip(QString());
    return;
  }
  viewport->setCursor(NamedCursor(kCursorZoomIn));
  viewport->setToolTip(hintOf(hovered_));
}

bool TListImg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Right || key == Qt::Key_Left) {
      step(key == Qt::Key_Right ? 1 : -1);
      return true;
    }
  } else if (watched == view_->viewport() && event->type() == QEvent::MouseMove) {
    // The view announces a change of link after it has set its own link
    // cursor; the link it is over is noted here first.
    hovered_ = view_->anchorAt(static_cast<QMouseEvent*>(event)->position().toPoint());
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tobrina
