#pragma once
// The striped string grid.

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
  // The printout in the print preview, or the message for a grid too large.
  void PrintGrid();

 private:
  int widthFixed_ = 0;
  bool widthFixedSet_ = false;
  bool holdFit_ = false;  // widths are changing together
  int rowFits_ = 0;
};

}  // namespace tobrina
