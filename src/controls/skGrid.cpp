#include "controls/skGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdlib>

#include "controls/skSimple.h"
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

// How near a boundary between fixed cells the pointer grips it, and the
// least a dragged column or row keeps, so that it can be found again.
constexpr int kGrip = 3;
constexpr int kLeastSection = 8;

// The size line "rows#columns": an empty part is 0, a third part ignored.
int SizePart(const QStringList& parts, int i) {
  const QString part = i < parts.size() ? parts[i].trimmed() : QString();
  return part.isEmpty() ? 0 : ParseInt(part);
}

}  // namespace

// The base string grid's start: 5 x 5 cells of 64 x 24, one fixed row and
// column, lines 1 px wide but not drawn, no editing, single cells selected.
// The fixed cells are shown again by three views laid over the grid's own
// (rows, columns, corner); they share its cells and follow its scrolling,
// so the grid scrolls by pixels to keep them in line.
TSkGrid::TSkGrid(QWidget* parent) : QTableWidget(5, 5, parent) {
  fontFixed.font = fontCell.font = font();
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setDefaultSectionSize(64);
  verticalHeader()->setDefaultSectionSize(24);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // Widths and heights are the description's, however small.
  horizontalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setMinimumSectionSize(0);
  setHorizontalScrollMode(ScrollPerPixel);
  setVerticalScrollMode(ScrollPerPixel);
  setShowGrid(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(true);
  setItemDelegate(new GridCellPainter(this));
  frozenRows_ = makeFrozenView();
  frozenColumns_ = makeFrozenView();
  frozenCorner_ = makeFrozenView();
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    sectionResized(Qt::Horizontal, column, size);
    // A column set on its own refits the rows at once; a change of many
    // widths, or a drag until it ends, holds it.
    if (!holdFit_) FitRowHeights();
  });
  connect(verticalHeader(), &QHeaderView::sectionResized, this,
          [this](int row, int, int size) { sectionResized(Qt::Vertical, row, size); });
  // The frozen views' own ranges follow their sizes a little later than the
  // grid's, and a view may scroll itself on a change of cells: each change
  // on either side puts them back in line with the grid.
  const auto follow = [this](QScrollBar* grid, QScrollBar* frozen) {
    const auto line = [grid, frozen] { frozen->setValue(grid->value()); };
    connect(grid, &QScrollBar::valueChanged, frozen, line);
    connect(frozen, &QScrollBar::valueChanged, grid, line);
    connect(frozen, &QScrollBar::rangeChanged, grid, line);
  };
  follow(horizontalScrollBar(), frozenRows_->horizontalScrollBar());
  follow(verticalScrollBar(), frozenColumns_->verticalScrollBar());
  viewport()->installEventFilter(this);
}

QTableView* TSkGrid::makeFrozenView() {
  auto* view = new QTableView(this);
  view->setModel(model());
  view->setItemDelegate(itemDelegate());
  view->horizontalHeader()->hide();
  view->verticalHeader()->hide();
  view->horizontalHeader()->setMinimumSectionSize(0);
  view->verticalHeader()->setMinimumSectionSize(0);
  view->horizontalHeader()->setDefaultSectionSize(horizontalHeader()->defaultSectionSize());
  view->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setHorizontalScrollMode(ScrollPerPixel);
  view->setVerticalScrollMode(ScrollPerPixel);
  view->setFrameShape(QFrame::NoFrame);
  view->setShowGrid(false);
  view->setWordWrap(true);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setFocusPolicy(Qt::NoFocus);
  view->setAutoScroll(false);
  // The grid takes its mouse and wheel: the view would scroll itself to a
  // clicked cell and leave the grid's scrolling.
  view->viewport()->setMouseTracking(true);
  view->viewport()->installEventFilter(this);
  return view;
}

int TSkGrid::frozenWidth() const {
  int width = 0;
  for (int c = 0; c < std::min(fixedColumns, columnCount()); ++c) width += columnWidth(c);
  return width;
}

int TSkGrid::frozenHeight() const {
  int height = 0;
  for (int r = 0; r < std::min(fixedRows, rowCount()); ++r) height += rowHeight(r);
  return height;
}

void TSkGrid::placeFrozenViews() {
  if (!frozenCorner_) return;  // the base grid lays itself out before they exist
  const QRect area = viewport()->geometry();
  const int width = std::min(frozenWidth(), area.width()), height = std::min(frozenHeight(), area.height());
  frozenRows_->setGeometry(area.x(), area.y(), area.width(), height);
  frozenColumns_->setGeometry(area.x(), area.y(), width, area.height());
  frozenCorner_->setGeometry(area.x(), area.y(), width, height);
  frozenRows_->setVisible(height > 0);
  frozenColumns_->setVisible(width > 0);
  frozenCorner_->setVisible(width > 0 && height > 0);
  frozenCorner_->raise();
}

void TSkGrid::updateGeometries() {
  QTableWidget::updateGeometries();
  placeFrozenViews();
}

// Only the sizes each view shows are passed on: the frozen rows need every
// column, the frozen columns every row.
void TSkGrid::sectionResized(Qt::Orientation orientation, int section, int size) {
  if (!frozenCorner_) return;
  if (orientation == Qt::Horizontal) {
    frozenRows_->setColumnWidth(section, size);
    if (section >= fixedColumns) return;
    frozenColumns_->setColumnWidth(section, size);
    frozenCorner_->setColumnWidth(section, size);
  } else {
    frozenColumns_->setRowHeight(section, size);
    if (section >= fixedRows) return;
    frozenRows_->setRowHeight(section, size);
    frozenCorner_->setRowHeight(section, size);
  }
  placeFrozenViews();  // a fixed section changed the frozen area
}

QModelIndex TSkGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (rowCount() <= fixedRows || columnCount() <= fixedColumns) return {};
  const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
  if (!next.isValid()) return next;
  return model()->index(std::max(next.row(), fixedRows), std::max(next.column(), fixedColumns));
}

QItemSelectionModel::SelectionFlags TSkGrid::selectionCommand(const QModelIndex& index, const QEvent* event) const {
  if (index.isValid() && isFixedCell(index.row(), index.column())) return QItemSelectionModel::NoUpdate;
  return QTableWidget::selectionCommand(index, event);
}

void TSkGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid() || isFixedCell(index.row(), index.column())) return;
  QTableWidget::scrollTo(index, hint);
  const QRect cell = visualRect(index);
  if (const int hidden = frozenWidth() - cell.left(); hidden > 0)
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
  if (const int hidden = frozenHeight() - cell.top(); hidden > 0)
    verticalScrollBar()->setValue(verticalScrollBar()->value() - hidden);
}

int TSkGrid::gripAt(const QTableView* view, Qt::Orientation orientation, QPoint at) const {
  const bool columns = orientation == Qt::Horizontal;
  const int p = columns ? at.x() : at.y();
  const int count = columns ? columnCount() : rowCount();
  int under = columns ? view->columnAt(p) : view->rowAt(p);
  if (under < 0) under = count - 1;  // past the last section
  for (int s = under; s >= std::max(0, under - 1); --s) {
    const int edge = columns ? view->columnViewportPosition(s) + view->columnWidth(s)
                             : view->rowViewportPosition(s) + view->rowHeight(s);
    if (std::abs(p - edge) <= kGrip) return s;
  }
  return -1;
}

// Columns are resized from the frozen rows, rows from the frozen columns,
// both from the corner, as a grid with fixed cells lets its user do.
bool TSkGrid::frozenMouse(QTableView* view, QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // The frozen views stay in place while a section is dragged, so a place
  // in the grid measures the drag.
  const QPoint place = view->viewport()->mapTo(this, at);
  const auto grip = [&](Qt::Orientation o) {
    const bool allowed = o == Qt::Horizontal ? view != frozenColumns_ : view != frozenRows_;
    return allowed ? gripAt(view, o, at) : -1;
  };
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (event->button() != Qt::LeftButton) break;
      for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        const int section = grip(o);
        if (section < 0) continue;
        const bool columns = o == Qt::Horizontal;
        drag_ = {o, section, columns ? place.x() : place.y(), columns ? columnWidth(section) : rowHeight(section)};
        holdFit_ = columns;
        break;
      }
      break;
    case QEvent::MouseMove:
      if (drag_.section >= 0) {
        const bool columns = drag_.orientation == Qt::Horizontal;
        const int size = std::max(kLeastSection, drag_.size + (columns ? place.x() : place.y()) - drag_.from);
        if (columns) setColumnWidth(drag_.section, size);
        else setRowHeight(drag_.section, size);
      } else if (grip(Qt::Horizontal) >= 0) {
        view->viewport()->setCursor(Qt::SplitHCursor);
      } else if (grip(Qt::Vertical) >= 0) {
        view->viewport()->setCursor(Qt::SplitVCursor);
      } else {
        view->viewport()->unsetCursor();
      }
      break;
    case QEvent::MouseButtonRelease:
      if (drag_.section < 0 || event->button() != Qt::LeftButton) break;
      if (drag_.orientation == Qt::Horizontal) {
        holdFit_ = false;
        FitRowHeights();
      }
      drag_ = {};
      break;
    default:
      break;
  }
  // Nothing reaches the view itself: a fixed cell is never selected.
  return true;
}

bool TSkGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewport() && event->type() == QEvent::Resize) placeFrozenViews();
  for (QTableView* view : {frozenRows_, frozenColumns_, frozenCorner_}) {
    if (!view || watched != view->viewport()) continue;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        return frozenMouse(view, static_cast<QMouseEvent*>(event));
      case QEvent::Wheel:
        QApplication::sendEvent(viewport(), event);
        return true;
      default:
        return QTableWidget::eventFilter(watched, event);
    }
  }
  return QTableWidget::eventFilter(watched, event);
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
    for (QTableView* view : {frozenRows_, frozenColumns_, frozenCorner_})
      view->horizontalHeader()->setDefaultSectionSize(width);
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

}  // namespace tobrina
