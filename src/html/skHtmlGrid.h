#pragma once
// The HTML grid: a table of strings held by TGridHtml and shown as striped
// HTML table markup in an HTML view.

#include <QIODevice>
#include <QStringList>
#include <memory>
#include <vector>

#include "html/skHTML.h"

namespace tobrina {

// Rows of cell strings and the markup built from them. Every row always
// holds exactly columnCount() cells.
class TGridHtml final {
 public:
  // Table width and height: 0 gives "100%", negative no attribute, positive pixels.
  int tableWidth = 0;
  int tableHeight = 0;
  QString colorBorder = QStringLiteral("#FFFFFF");  // kept, the markup has no border
  int cellSpacing = 1;
  QString colorOdd = QStringLiteral("#CCCCCC");   // 1st, 3rd ... row or column
  QString colorEven = QStringLiteral("#FFFFFF");  // 2nd, 4th ...
  bool stripesByRows = true;
  int firstColumnWidth = 0;  // 0: not set
  int columnWidth = 0;       // every column, or every one after the first when that has its own

  int rowCount() const { return rowCount_; }
  int columnCount() const { return columnCount_; }
  // From 0; the cell must exist.
  QString& cell(int row, int column) { return rows_[row][column]; }
  const QString& cell(int row, int column) const { return rows_[row][column]; }

  // New cells hold a single blank.
  void SetRowCount(int count);
  void SetColumnCount(int count);
  void ClearCells();

  // The grid file: "rows#columns", then one cell a line in row-major order.
  // A file with fewer cell lines than its size changes nothing. Throws
  // ConversionError when a size is not a number. False, with nothing
  // changed, for a size past the grid limits.
  bool LoadGridLines(const QStringList& lines);
  bool LoadGridStream(QIODevice& stream);

  const QStringList& BuildTable();
  const QStringList& output() const { return output_; }

 private:
  int rowCount_ = 0;
  int columnCount_ = 0;
  std::vector<QStringList> rows_;
  QStringList output_;
};

class TskHtmlGrid final : public TSkHtml {
  Q_OBJECT
 public:
  explicit TskHtmlGrid(QWidget* parent);
  ~TskHtmlGrid() override;

  TGridHtml& grid() { return *grid_; }
  const TGridHtml& grid() const { return *grid_; }

  // Off while the description's keys are applied, so that the table is
  // built once when it is switched back on.
  bool refresh() const { return refresh_; }
  void setRefresh(bool on);

  // Reads the grid file through the pack and shows the table again.
  void LoadGridFile(const QString& name);
  void RefreshGrid();

  bool centered = false;
  // How many times the table has been built and shown.
  int buildCount() const { return buildCount_; }

 private:
  std::unique_ptr<TGridHtml> grid_;
  bool refresh_ = true;
  int buildCount_ = 0;
};

}  // namespace tobrina
