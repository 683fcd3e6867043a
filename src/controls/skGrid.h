#pragma once
// The striped string grid.

#include <QTableView>
#include <QTableWidget>

#include "controls/skControl.h"

namespace tobrina {

// A grid's size, from a file or a description: generous for any table a
// reader can look at, and far below what would exhaust memory.
inline constexpr int kMaxGridSide = 10'000;
inline constexpr int kMaxGridCells = 1'000'000;
inline bool GridSizeAllowed(int rows, int columns) {
  return rows <= kMaxGridSide && columns <= kMaxGridSide && qint64(rows) * columns <= kMaxGridCells;
}
// The message for a grid file past those limits.
QString GridTooLargeMessage(const QString& fileName);

// A striped string grid. Row 0 and column 0 are fixed (headers); the
// first column and every cell of the first row take the fixed colour.
// Fixed cells stay in view while the grid scrolls and are never selected;
// the user drags their boundaries to resize columns and rows.
class TSkGrid final : public QTableWidget, public SkControl {
  Q_OBJECT
 public:
  // Beyond this many rows or columns the grid is not printed.
  static constexpr int kPrintLimit = 500;

  explicit TSkGrid(QWidget* parent);
  TextFont fontFixed, fontCell;
  QColor colorOdd, colorEven, colorFixed;  // invalid: not set
  bool ownDrawing = false;                 // any colour key switches it on
  bool stripesByRows = true;
  int printColumns = 0;                    // per printed table besides column 0; 0: all

  void setWidthFixed(int width);
  int widthFixed() const { return widthFixed_; }
  // The default column width; column 0 keeps the fixed width when one is set.
  void setWidthCell(int width);

  QString cellText(int row, int column) const;
  void setCellText(int row, int column, const QString& text);
  bool isFixedCell(int row, int column) const { return row < fixedRows || column < fixedColumns; }
  int fixedRows = 1, fixedColumns = 1;
  // The colour a cell is painted with (invalid when that colour is unset).
  QColor cellColor(int row, int column) const;

  // "rows#columns", then the cells in row-major order one a line. Too few
  // lines change nothing; a size that is not a number throws. False, with
  // nothing changed, for a size past the grid limits.
  bool LoadGridLines(const QStringList& lines);
  void LoadGridFile(const QString& fileName);
  // Every row's height for its texts at the column widths: rows x columns
  // measurements, so a change of many widths refits once, not per column.
  void FitRowHeights();
  int rowFits() const { return rowFits_; }

  // The printout's tables, one per group of print columns; empty past the
  // print limit.
  QStringList PrintLines() const;

  // The views that keep the fixed rows, the fixed columns and their corner
  // in view, over the grid's own cells.
  QTableView* frozenRows() const { return frozenRows_; }
  QTableView* frozenColumns() const { return frozenColumns_; }
  QTableView* frozenCorner() const { return frozenCorner_; }
  int frozenWidth() const;
  int frozenHeight() const;
  // Scrolls a cell out from under the fixed ones; fixed cells are always in view.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;
  void updateGeometries() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableView* makeFrozenView();
  void placeFrozenViews();
  void sectionResized(Qt::Orientation orientation, int section, int size);
  // The section whose far edge lies under the pointer, or -1.
  int gripAt(const QTableView* view, Qt::Orientation orientation, QPoint at) const;
  bool frozenMouse(QTableView* view, QMouseEvent* event);

  QTableView* frozenRows_ = nullptr;  // all three made at construction
  QTableView* frozenColumns_ = nullptr;
  QTableView* frozenCorner_ = nullptr;
  struct Drag {
    Qt::Orientation orientation = Qt::Horizontal;
    int section = -1;  // -1: no drag
    int from = 0;      // the pointer's x or y in the grid at the press
    int size = 0;      // the section's size at the press
  } drag_;
  int widthFixed_ = 0;
  bool widthFixedSet_ = false;
  bool holdFit_ = false;  // widths are changing together
  int rowFits_ = 0;
};

}  // namespace tobrina
