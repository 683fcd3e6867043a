#include "html/skHtmlGrid.h"

#include <algorithm>
#include <limits>

#include "controls/skGrid.h"
#include "controls/skSkin.h"
#include "pack/gPack.h"
#include "platform/codepage.h"
#include "platform/convert.h"
#include "platform/uiservices.h"

namespace tobrina {

// --- TGridHtml -------------------------------------------------------------

// A size set by a description is held within the grid limits.
void TGridHtml::SetRowCount(int count) {
  const int most = columnCount_ > 0 ? std::min(kMaxGridSide, kMaxGridCells / columnCount_) : kMaxGridSide;
  rowCount_ = std::clamp(count, 0, most);
  const QStringList blankRow(columnCount_, QStringLiteral(" "));
  rows_.resize(std::size_t(rowCount_), blankRow);
}

void TGridHtml::SetColumnCount(int count) {
  const int most = rowCount_ > 0 ? std::min(kMaxGridSide, kMaxGridCells / rowCount_) : kMaxGridSide;
  columnCount_ = std::clamp(count, 0, most);
  for (QStringList& row : rows_) {
    if (row.size() > columnCount_) row.resize(columnCount_);
    while (row.size() < columnCount_) row.append(QStringLiteral(" "));
  }
}

void TGridHtml::ClearCells() {
  for (QStringList& row : rows_)
    for (QString& text : row) text.clear();
}

namespace {

// One part of the size line; an empty part is 0.
int SizePart(const QString& text) { return text.isEmpty() ? 0 : ParseInt(text); }

}  // namespace

bool TGridHtml::LoadGridLines(const QStringList& lines) {
  if (lines.isEmpty()) return true;
  const QStringList size = lines.first().split(u'#');
  const int rows = SizePart(size.value(0));
  const int columns = SizePart(size.value(1));
  if (!GridSizeAllowed(rows, columns)) return false;
  if (qint64(lines.size()) - 1 < qint64(std::max(rows, 0)) * std::max(columns, 0)) return true;
  SetRowCount(0);  // so that the columns are not held to the old rows' limit
  SetColumnCount(columns);
  SetRowCount(rows);
  ClearCells();
  int line = 1;
  for (QStringList& row : rows_)
    for (QString& text : row) text = lines[line++];
  return true;
}

bool TGridHtml::LoadGridStream(QIODevice& stream) {
  QStringList lines = NormalizeLineBreaks(DecodeTextFile(stream.readAll())).split(QStringLiteral("\r\n"));
  lines.removeLast();  // the break after the last line
  return LoadGridLines(lines);
}

namespace {

// A table width or height: 0 is the whole page, a negative one none.
QString SizeAttribute(QStringView name, int value) {
  if (value < 0) return {};
  return QStringLiteral(" %1=\"%2\"").arg(name, value == 0 ? QStringLiteral("100%") : QString::number(value));
}

}  // namespace

const QStringList& TGridHtml::BuildTable() {
  output_.clear();
  if (rowCount_ == 0 || columnCount_ == 0) return output_;
  output_.reserve(rowCount_ * (columnCount_ + 2) + 2);
  // Summed wide: the widths come from the description and may be anything.
  const qint64 sum = firstColumnWidth != 0 ? qint64(firstColumnWidth) + qint64(columnCount_ - 1) * columnWidth
                                           : qint64(columnCount_) * columnWidth;
  const int width = int(std::clamp<qint64>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  QString table = QStringLiteral("<table");
  table += width != 0 ? QStringLiteral(" width=\"%1\"").arg(width) : SizeAttribute(u"width", tableWidth);
  table += SizeAttribute(u"height", tableHeight);
  table += QStringLiteral(" border=\"0\" cellpadding=\"5\" cellspacing=\"%1\">").arg(cellSpacing);
  output_.append(table);
  // At night the stripes turn dark as every described colour does, under
  // the view's light text.
  const auto shown = [](const QString& text) {
    if (!NightMode()) return text;
    try {
      return ModeColor(ParseColor(text)).name();
    } catch (const ConversionError&) {
      return text;  // a colour name the page knows
    }
  };
  const QString even = shown(colorEven), odd = shown(colorOdd);
  const auto stripe = [&even, &odd](int index) { return index % 2 == 0 ? even : odd; };
  const QString nbsp = QStringLiteral("&nbsp;");
  for (int r = 1; r <= rowCount_; ++r) {
    output_.append(QStringLiteral("<tr>"));
    const QStringList& row = rows_[std::size_t(r - 1)];
    for (int k = 1; k <= columnCount_; ++k) {
      QString line = QStringLiteral("<td ");
      if (r == 1) {
        const int cellWidth = k == 1 && firstColumnWidth != 0 ? firstColumnWidth : columnWidth;
        if (cellWidth != 0) line += QStringLiteral("Width=\"%1\" ").arg(cellWidth);
      }
      const QString& text = row[k - 1];
      line += QStringLiteral("bgcolor=\"");
      line += stripe(stripesByRows ? r : k);
      line += QStringLiteral("\">");
      line += text.isEmpty() ? nbsp : text;
      line += QStringLiteral("</td>");
      output_.append(line);
    }
    output_.append(QStringLiteral("</tr>"));
  }
  output_.append(QStringLiteral("</table>"));
  return output_;
}

// --- TskHtmlGrid -----------------------------------------------------------

TskHtmlGrid::TskHtmlGrid(QWidget* parent) : TSkHtml(parent), grid_(std::make_unique<TGridHtml>()) {
  connect(&TSkSkinSignals::Instance(), &TSkSkinSignals::nightModeChanged, this, &TskHtmlGrid::RefreshGrid);
}

TskHtmlGrid::~TskHtmlGrid() = default;

void TskHtmlGrid::setRefresh(bool on) {
  refresh_ = on;
  RefreshGrid();
}

void TskHtmlGrid::LoadGridFile(const QString& name) {
  const std::unique_ptr<TPack> stream = OpenPackStream(name);
  if (!grid_->LoadGridStream(*stream)) ShowPlainMessage(GridTooLargeMessage(name));
  RefreshGrid();
}

void TskHtmlGrid::RefreshGrid() {
  if (!refresh_) return;
  const QStringList& lines = grid_->BuildTable();
  ++buildCount_;
  if (centered) ShowCentered(lines.join(QStringLiteral("\r\n")), QStringLiteral("center"));
  else LoadLines(lines);
}

}  // namespace tobrina
