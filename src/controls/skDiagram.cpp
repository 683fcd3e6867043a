/*
 * Draws the strip diagram. TskDiagram parses name=value lines, raises its maximum to the largest
 * value, and makes one TPoloska child per line, stacked top to bottom. The strips share the
 * diagram's colours, and through pointers its fonts. Each strip rescales its bar to its width in
 * LayoutStrip on every resize and paints the caption at the left and the value at the right of one
 * text rectangle. Clear deletes the strips and resets the maximum, so each SetDiagramData starts
 * afresh.
 */
#include "controls/skDiagram.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "controls/vcllayout.h"
#include "pack/gPack.h"
#include "platform/codepage.h"
#include "platform/disk.h"
#include "platform/uiservices.h"

namespace tobrina {

namespace {

TextFont WhiteVerdana() {
  TextFont f;
  f.font = QFont(QStringLiteral("Verdana"));
  f.color = Qt::white;
  return f;
}

// Half-way cases go to the even neighbour.
int RoundEven(double x) { return static_cast<int>(std::nearbyint(x)); }

}  // namespace

TPoloska::TPoloska(QWidget* parent) : QWidget(parent), ownFont(WhiteVerdana()) { resize(150, 20); }

void TPoloska::setValue(double v) { value_ = v; }

void TPoloska::LayoutStrip(int w, int h) {
  // With width 150, margin 2 and maximum 100, scale is 146/100 = 1.46, so a value of 50 ends the
  // bar at 73, covering x 2..72. A zero maximum gives scale 0 and no bar.
  scale = maximum != 0 ? (w - 2 * margin) / maximum : 0;
  const int bottom = h - margin - separatorHeight;
  // The bar's end kept within the strip before it becomes an integer: a value
  // far outside the maximum's range would not fit one.
  const double end = scale * value_;
  // A non-finite end, from a huge value over a tiny maximum, becomes 0. A negative end is clamped
  // to 0.
  const double clamped = std::isfinite(end) ? std::clamp(end, 0.0, double(std::max(w, 0))) : 0.0;
  // Rectangles as edges (left, top, right, bottom), right and bottom exclusive.
  barRect = QRect(QPoint(margin, margin), QPoint(RoundEven(clamped) - 1, bottom - 1));
  // The caption starts 5 px past the margin. The value is right-aligned in the same rectangle.
  textRect = QRect(QPoint(margin + 5, margin), QPoint(w - 2 * margin - 1, bottom - 1));
  separatorRect = QRect(QPoint(0, h - separatorHeight), QPoint(w - 1, h - 1));
}

void TPoloska::Refresh() {
  LayoutStrip(width(), height());
  update();
}

QString TPoloska::ValueText() const {
  // Fifteen significant digits show 0.1 as "0.1" rather than its binary expansion. The point then
  // becomes the locale's separator, so 2.5 shows as "2,5" where the comma is used.
  QString text = QString::number(value_, 'g', 15);
  return text.replace(u'.', QLocale().decimalPoint());
}

void TPoloska::resizeEvent(QResizeEvent*) { LayoutStrip(width(), height()); }

void TPoloska::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), background);
  // A negative value leaves the bar's right edge left of its left one: nothing filled.
  if (value_ != 0 && barRect.isValid()) p.fillRect(barRect, colorBar);
  p.fillRect(separatorRect, colorSeparator);
  // The fonts are read through pointers into the diagram, which deletes its strips in Clear and in
  // its destructor.
  p.setFont(fontCaption->font);
  p.setPen(fontCaption->color);
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
  p.setFont(fontNumber->font);
  p.setPen(fontNumber->color);
  p.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, ValueText());
}

TskDiagram::TskDiagram(QWidget* parent) : QWidget(parent), fontCaption(WhiteVerdana()), fontNumber(WhiteVerdana()) {
  resize(300, 200);
}

TskDiagram::~TskDiagram() { Clear(); }

double TskDiagram::ParseValue(const QString& text) {
  bool ok = false;
  // Surrounding spaces are trimmed. Infinity and NaN count as 0, like text that does not parse.
  const double v = QLocale().toDouble(text.trimmed(), &ok);
  return ok && std::isfinite(v) ? v : 0;
}

void TskDiagram::Clear() {
  for (TPoloska* s : strips_) delete s;
  strips_.clear();
  maximum = 0;
}

void TskDiagram::RaiseMax(double x) {
  // The maximum only grows until Clear. Every strip takes the new maximum, but none is laid out
  // again here.
  if (x < maximum) return;
  maximum = x;
  for (TPoloska* s : strips_) s->maximum = x;
}

void TskDiagram::AddStrip(const QString& name, double value) {
  RaiseMax(value);
  auto* s = new TPoloska(this);
  s->background = stripBackground;
  s->maximum = maximum;
  s->setValue(value);
  s->caption = name;
  s->colorBar = colorBar;
  s->colorSeparator = colorSeparator;
  s->fontCaption = &fontCaption;
  s->fontNumber = &fontNumber;
  s->separatorHeight = separatorHeight;
  s->margin = margin;
  strips_.push_back(s);
  // The strip is restacked before it is shown, so it appears below the existing ones. Refresh then
  // lays it out at its final width.
  StackStrips();
  s->show();
  s->Refresh();
}

void TskDiagram::SetDiagramData(const QStringList& lines) {
  // The diagram stays hidden while its strips are deleted and remade, and is shown again at the
  // end.
  hide();
  Clear();
  struct Line {
    QString name;
    double value;
  };
  std::vector<Line> parsed;
  parsed.reserve(lines.size());
  double largest = 0;
  for (const QString& line : lines) {
    QString rest = line;
    const QString name = SplitToken(rest, QStringLiteral("="));
    double value = ParseValue(rest);
    // A repeated name shows the value of its first line.
    for (const Line& earlier : parsed)
      if (SameText(earlier.name, name)) {
        value = earlier.value;
        break;
      }
    parsed.push_back({name, value});
    largest = std::max(largest, value);
  }
  // The maximum is set before any strip exists, so every strip is made with the final maximum. For
  // lines "a=10" and "b=40", a's bar is a quarter of b's.
  RaiseMax(largest);
  for (const Line& l : parsed) AddStrip(l.name, l.value);
  // Three lines at the default row height of 20 give a height of 60.
  SetControlHeight(this, static_cast<int>(strips_.size()) * rowHeight_);
  if (parentWidget()) parentWidget()->update();
  show();
}

bool TskDiagram::LoadDiagramFile(const QString& fileName) {
  const auto bytes = ReadDiskFile(ExeRelativePath(fileName));
  if (!bytes) {
    ShowPlainMessage(QStringLiteral("Не найден файл \r\n") + fileName);
    return false;
  }
  QString text = DecodeTextFile(*bytes);
  // Line ends are made uniform, and one final newline is dropped so it adds no empty strip. An
  // empty file gives no strips at all.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(u'\n')) text.chop(1);
  SetDiagramData(text.isEmpty() ? QStringList() : text.split(u'\n'));
  return true;
}

void TskDiagram::setRowHeight(int h) {
  rowHeight_ = h;
  // Each strip keeps its width. StackStrips then moves the strips to their new places.
  for (TPoloska* s : strips_) s->resize(s->width(), h);
  StackStrips();
}

void TskDiagram::FontsChanged() {
  for (TPoloska* s : strips_) s->update();
}

void TskDiagram::StackStrips() {
  int y = 0;
  for (TPoloska* s : strips_) {
    // Each strip spans the diagram's full width, and its resizeEvent lays its bar out again.
    s->setGeometry(0, y, width(), s->height());
    y += s->height();
  }
}

void TskDiagram::resizeEvent(QResizeEvent*) { StackStrips(); }

}  // namespace tobrina
