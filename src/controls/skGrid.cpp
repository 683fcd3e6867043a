#include "controls/skGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <algorithm>

#include "controls/skSimple.h"
#include "html/skHTML.h"
#include "html/skHtmlHelpers.h"
#include "platform/convert.h"
#include "platform/uiservices.h"

namespace tobrina {

namespace {

// Paints the cells of a grid whose own drawing is on; otherwise the view's
// usual painting.
class GridCellPainter final : public QStyledItemDelegate {
 public:
  explicit GridCellPainter(TSkGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!grid_->ownDrawing) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const bool fixed = grid_->isFixedCell(index.row(), index.column());
    const QColor fill = grid_->cellColor(index.row(), index.column());
    painter->save();
    if (fill.isValid()) painter->fillRect(option.rect, fill);
    const TextFont& font = fixed ? grid_->fontFixed : grid_->fontCell;
    painter->setFont(font.font);
    painter->setPen(font.color);
    painter->drawText(option.rect.adjusted(3, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
  }

 private:
  TSkGrid* grid_;
};

// Red, green, blue as six hex digits; empty for an unset colour.
QString HtmlColor(const QColor& color) {
  if (!color.isValid()) return {};
  return QStringLiteral("%1%2%3")
      .arg(color.red(), 2, 16, QLatin1Char('0'))
      .arg(color.green(), 2, 16, QLatin1Char('0'))
      .arg(color.blue(), 2, 16, QLatin1Char('0'))
      .toUpper();
}

// The size line "rows#columns": an empty part is 0, a third part ignored.
int SizePart(const QStringList& parts, int i) {
  const QString part = i < parts.size() ? parts[i].trimmed() : QString();
  return part.isEmpty() ? 0 : ParseInt(part);
}

}  // namespace

// The base string grid's start: 5 x 5 cells of 64 x 24, one fixed row and
// column, lines 1 px wide but not drawn, no editing, single cells selected.
TSkGrid::TSkGrid(QWidget* parent) : QTableWidget(5, 5, parent) {
  fontFixed.font = fontCell.font = font();
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setDefaultSectionSize(64);
  verticalHeader()->setDefaultSectionSize(24);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  setShowGrid(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(true);
  setItemDelegate(new GridCellPainter(this));
  // A column the user drags refits at once; the grid's own changes hold it.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (!holdFit_) FitRowHeights();
  });
}

// Rows keep the default height and grow to show their wrapped texts whole.
void TSkGrid::FitRowHeights() {
  ++rowFits_;
  const int standard = verticalHeader()->defaultSectionSize();
  for (int r = 0; r < rowCount(); ++r) {
    int height = standard;
    for (int c = 0; c < columnCount(); ++c) {
      const QString text = cellText(r, c);
      if (text.isEmpty()) continue;
      const QFont& f = !ownDrawing ? font() : isFixedCell(r, c) ? fontFixed.font : fontCell.font;
      const QRect room(0, 0, std::max(1, columnWidth(c) - 3), 1 << 20);
      height = std::max(height, QFontMetrics(f).boundingRect(room, Qt::TextWordWrap, text).height() + 2);
    }
    setRowHeight(r, height);
  }
}

void TSkGrid::setWidthFixed(int width) {
  widthFixed_ = width;
  widthFixedSet_ = true;
  if (columnCount() > 0) setColumnWidth(0, width);
}

void TSkGrid::setWidthCell(int width) {
  {
    const QScopedValueRollback<bool> hold(holdFit_, true);
    horizontalHeader()->setDefaultSectionSize(width);
    for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, width);
    if (widthFixedSet_) setWidthFixed(widthFixed_);
  }
  FitRowHeights();
}

QString TSkGrid::cellText(int row, int column) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell ? cell->text() : QString();
}

void TSkGrid::setCellText(int row, int column, const QString& text) {
  if (QTableWidgetItem* cell = item(row, column)) cell->setText(text);
  else setItem(row, column, new QTableWidgetItem(text));
}

QColor TSkGrid::cellColor(int row, int column) const {
  if (isFixedCell(row, column)) return colorFixed;
  const int stripe = stripesByRows ? row : column;
  return stripe % 2 == 0 ? colorEven : colorOdd;
}

QString GridTooLargeMessage(const QString& fileName) {
  return QStringLiteral("В таблице %1 больше %2 строк или столбцов либо больше %3 ячеек: она не загружена.")
      .arg(fileName)
      .arg(kMaxGridSide)
      .arg(kMaxGridCells);
}

bool TSkGrid::LoadGridLines(const QStringList& lines) {
  if (lines.isEmpty()) return true;
  const QStringList size = lines[0].split(u'#');
  const int rows = SizePart(size, 0), columns = SizePart(size, 1);
  if (!GridSizeAllowed(rows, columns)) return false;
  if (rows < 0 || columns < 0 || lines.size() - 1 < qint64(rows) * columns) return true;
  {
    const QScopedValueRollback<bool> hold(holdFit_, true);
    clearContents();
    setRowCount(rows);
    setColumnCount(columns);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) setCellText(r, c, lines[1 + r * columns + c]);
    if (widthFixedSet_) setWidthFixed(widthFixed_);
  }
  FitRowHeights();
  return true;
}

void TSkGrid::LoadGridFile(const QString& fileName) {
  if (!LoadGridLines(ReadItemFile(fileName))) ShowPlainMessage(GridTooLargeMessage(fileName));
}

QStringList TSkGrid::PrintLines() const {
  QStringList lines;
  const int rows = rowCount(), columns = columnCount();
  if (rows > kPrintLimit || columns > kPrintLimit) return lines;
  const QString fixed = HtmlColor(colorFixed), even = HtmlColor(colorEven), odd = HtmlColor(colorOdd);
  const auto cell = [&](int r, int c) {
    QString color;
    if (c == 0 || r == 0) color = fixed;
    else color = (stripesByRows ? r : c) % 2 == 0 ? even : odd;
    lines << (color.isEmpty() ? QStringLiteral("     <td>") : QStringLiteral("     <td bgcolor=\"#%1\">").arg(color));
    const QString text = cellText(r, c);
    lines << (text.isEmpty() ? QStringLiteral("&nbsp") : text);
    lines << QStringLiteral("      </td>");
  };
  const int perTable = printColumns > 0 ? printColumns : columns - 1;
  for (int first = 1; first < columns; first += perTable) {
    const int last = std::min(first + perTable - 1, columns - 1);
    lines << QStringLiteral("<table width=100% border=\"1\" cellpadding=\"2\" cellspacing=\"0\">");
    for (int r = 0; r < rows; ++r) {
      lines << QStringLiteral("  <tr>");
      cell(r, 0);
      for (int c = first; c <= last; ++c) cell(r, c);
      lines << QStringLiteral("  </tr>");
    }
    lines << QStringLiteral("</table><p>");
  }
  return lines;
}

void TSkGrid::PrintGrid() {
  if (rowCount() > kPrintLimit || columnCount() > kPrintLimit) {
    ShowMessageBox(QStringLiteral("Слишком большая таблица"));
    return;
  }
  QWidget* owner = parentWidget() ? parentWidget() : this;
  TSkHtml view(owner);
  view.hide();
  view.setDefaultFontName(fontCell.font.family());
  if (fontCell.font.pointSize() > 0) view.setDefaultFontSize(fontCell.font.pointSize());
  QStringList lines = PrintLines();
  // Browsers read a bare "&nbsp" as a blank; Qt's reader shows it as text.
  for (QString& line : lines)
    if (line == u"&nbsp") line = QStringLiteral("&nbsp;");
  EndHtmlDocument(lines);
  BeginHtmlDocument(lines, QString());
  view.LoadLines(lines);
  PreviewHtmlView(owner, view);
}

}  // namespace tobrina
