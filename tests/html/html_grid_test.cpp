/*
 * Tests TGridHtml, which reads grid text made of a "rows#columns" line followed by one line per
 * cell in row-major order, and turns the cells into HTML table lines with striped backgrounds. It
 * also tests TskHtmlGrid, the interpreter control that loads such a file from the pack, applies
 * its description keys and builds the table once. The plain tests drive the grid class through
 * LoadGridLines or LoadGridStream, the resize calls and BuildTable, whose lines are also kept in
 * output(). The HtmlGridTest fixture writes a pack with one grid file and builds windows from
 * descriptions.
 */
#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/checkmode.h"
#include "html/skHtmlGrid.h"
#include "interp/interp_support.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "platform/convert.h"

namespace tobrina::test {
namespace {

// Reads every cell through rowCount and columnCount, so a grid compares as nested lists: no rows
// gives an empty list, and rows without columns give empty inner lists.
QList<QStringList> Cells(const TGridHtml& grid) {
  QList<QStringList> rows;
  for (int r = 0; r < grid.rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < grid.columnCount(); ++c) row << grid.cell(r, c);
    rows << row;
  }
  return rows;
}

TGridHtml Loaded(const QStringList& lines) {
  TGridHtml grid;
  grid.LoadGridLines(lines);
  return grid;
}

TEST(GridHtml, LoadGridLinesReadsSizeThenCellsRowByRow) {
  struct Case {
    const char* what;
    QStringList lines;
    QList<QStringList> cells;
  };
  // The header gives rows, then columns: "2#3" needs six cell lines, and with only five the table
  // keeps {{"old"}}. "#" reads both parts as 0 and gives no rows, and "2#" gives two rows with no
  // cells.
  const Case cases[] = {
      {"cells in row-major order", {"2#2", "a", "b", "x", "y"}, {{"a", "b"}, {"x", "y"}}},
      {"lines after the cells ignored", {"1#2", "a", "b", "c"}, {{"a", "b"}}},
      {"text after a second # ignored", {"1#1#9", "a"}, {{"a"}}},
      {"empty cell lines stay empty", {"1#2", "", "b"}, {{"", "b"}}},
      {"too few lines change nothing", {"2#3", "1", "2", "3", "4", "5"}, {{"old"}}},
      {"no lines change nothing", {}, {{"old"}}},
      {"empty parts read as 0", {"#"}, {}},
      {"no columns keep the rows", {"2#"}, {{}, {}}},
  };
  for (const Case& c : cases) {
    // Each case starts from a 1x1 grid holding "old", which shows whether the load replaced the
    // table.
    TGridHtml grid = Loaded({"1#1", "old"});
    grid.LoadGridLines(c.lines);
    EXPECT_EQ(Cells(grid), c.cells) << c.what;
  }
}

TEST(GridHtml, SizeThatIsNotANumberThrowsAndKeepsTheTable) {
  TGridHtml grid = Loaded({"1#1", "old"});
  // A part that is not a number throws ConversionError, and the check below shows the old table is
  // still in place afterwards.
  EXPECT_THROW(grid.LoadGridLines({"2#x", "a", "b"}), ConversionError);
  EXPECT_THROW(grid.LoadGridLines({"two#1", "a", "b"}), ConversionError);
  EXPECT_EQ(Cells(grid), QList<QStringList>{{"old"}});
}

TEST(GridHtml, LoadGridStreamSplitsAnyLineBreakAndDecodesTheCodePage) {
  // CRLF, a lone LF and a lone CR all end lines here; the bytes are in the code page, so the cell
  // only matches after decoding.
  QByteArray bytes("2#1\r\n\xCA\xF0\xF3\xE3\nb\r");  // Круг in windows-1251
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  TGridHtml grid;
  grid.LoadGridStream(stream);
  EXPECT_EQ(Cells(grid), (QList<QStringList>{{QStringLiteral("Круг")}, {"b"}}));
}

TEST(GridHtml, ResizingKeepsLeadingCellsAndPadsWithBlanks) {
  TGridHtml grid = Loaded({"5#1", "1", "2", "3", "4", "5"});
  // Shrinking keeps the leading rows, and growing pads new cells with a single space. ClearCells
  // empties every cell to "" but keeps the 4x1 size.
  grid.SetRowCount(3);
  EXPECT_EQ(Cells(grid), (QList<QStringList>{{"1"}, {"2"}, {"3"}}));
  grid.SetColumnCount(2);
  grid.SetRowCount(4);
  EXPECT_EQ(Cells(grid), (QList<QStringList>{{"1", " "}, {"2", " "}, {"3", " "}, {" ", " "}}));
  grid.SetColumnCount(1);
  grid.ClearCells();
  EXPECT_EQ(Cells(grid), (QList<QStringList>{{""}, {""}, {""}, {""}}));
}

TEST(GridHtml, BuildTableWritesStripedRowsAndNbspForEmptyCells) {
  // Output lines are: 0 the table tag, 1 <tr>, 2 and 3 the first row's cells, 4 </tr>, 5 <tr>, 6
  // and 7 the second row's cells. Striped by rows, row 0 is #CCCCCC and row 1 is #FFFFFF; an empty
  // cell becomes &nbsp; and markup passes through as written.
  TGridHtml grid = Loaded({"2#2", "a", "", "x", "<b>y</b>"});
  EXPECT_EQ(grid.BuildTable(), (QStringList{
                                   R"(<table width="100%" height="100%" border="0" cellpadding="5" cellspacing="1">)",
                                   "<tr>",
                                   R"(<td bgcolor="#CCCCCC">a</td>)",
                                   R"(<td bgcolor="#CCCCCC">&nbsp;</td>)",
                                   "</tr>",
                                   "<tr>",
                                   R"(<td bgcolor="#FFFFFF">x</td>)",
                                   R"(<td bgcolor="#FFFFFF"><b>y</b></td>)",
                                   "</tr>",
                                   "</table>",
                               }));
  // With stripesByRows off, the colour goes by column: colorOdd for column 0 and colorEven for
  // column 1, in every row.
  grid.stripesByRows = false;
  grid.colorOdd = "#111111";
  grid.colorEven = "red";
  grid.BuildTable();
  EXPECT_EQ(grid.output()[2], R"(<td bgcolor="#111111">a</td>)");
  EXPECT_EQ(grid.output()[3], R"(<td bgcolor="red">&nbsp;</td>)");
  EXPECT_EQ(grid.output()[6], R"(<td bgcolor="#111111">x</td>)");
  EXPECT_EQ(grid.output()[7], R"(<td bgcolor="red"><b>y</b></td>)");

  // Zero rows give an empty list rather than an empty table.
  grid.SetRowCount(0);
  EXPECT_TRUE(grid.BuildTable().isEmpty());
}

TEST(GridHtml, ColumnWidthsGiveTheTableWidthAndTheFirstRowsCells) {
  TGridHtml grid = Loaded({"2#3", "a", "b", "c", "d", "e", "f"});
  grid.firstColumnWidth = 100;
  grid.columnWidth = 50;
  grid.tableWidth = 300;  // only without column widths
  const QStringList& out = grid.BuildTable();
  EXPECT_EQ(out[0], R"(<table width="200" height="100%" border="0" cellpadding="5" cellspacing="1">)");
  EXPECT_TRUE(out[2].startsWith(R"(<td Width="100" bgcolor=")"));
  EXPECT_TRUE(out[3].startsWith(R"(<td Width="50" bgcolor=")"));
  EXPECT_TRUE(out[4].startsWith(R"(<td Width="50" bgcolor=")"));
  for (int line : {7, 8, 9}) EXPECT_TRUE(out[line].startsWith(R"(<td bgcolor=")")) << line;

  // These checks read through out, the reference taken from the first BuildTable call, so they
  // expect each rebuild to refill that same list. With no first column width, all three columns
  // use 50, so the width is 150.
  grid.firstColumnWidth = 0;  // every column 50 wide
  grid.BuildTable();
  EXPECT_TRUE(out[0].startsWith(R"(<table width="150" )"));
  EXPECT_TRUE(out[2].startsWith(R"(<td Width="50" bgcolor=")"));

  // Widths whose sum no integer holds give the largest one, not a wrapped negative.
  grid.columnWidth = 2'000'000'000;
  // Three columns of 2,000,000,000 sum to 6,000,000,000, which is more than an int holds, so the
  // width is clamped to 2147483647.
  grid.BuildTable();
  EXPECT_TRUE(out[0].startsWith(R"(<table width="2147483647" )")) << out[0].toStdString();
}

TEST(GridHtml, TableWidthAndHeightRules) {
  struct Case {
    const char* what;
    int width, height;
    const char* line;
  };
  // Width and height follow the same rules: 0 gives 100%, a negative value leaves the attribute
  // out, and a positive value is pixels. The cellSpacing of 4 shows up as cellspacing.
  const Case cases[] = {
      {"0 is the whole page", 0, 0, R"(<table width="100%" height="100%" border="0" cellpadding="5" cellspacing="4">)"},
      {"negative gives no attribute", -1, -1, R"(<table border="0" cellpadding="5" cellspacing="4">)"},
      {"positive is pixels", 320, -5, R"(<table width="320" border="0" cellpadding="5" cellspacing="4">)"},
      {"height alone", -1, 40, R"(<table height="40" border="0" cellpadding="5" cellspacing="4">)"},
  };
  for (const Case& c : cases) {
    TGridHtml grid = Loaded({"1#1", "a"});
    grid.cellSpacing = 4;
    grid.tableWidth = c.width;
    grid.tableHeight = c.height;
    EXPECT_EQ(grid.BuildTable().first(), c.line) << c.what;
  }
}

// Html grids built from descriptions, their grid files in a pack.
class HtmlGridTest : public InterpTest {
 protected:
  void SetUp() override {
    SetExeFolderOverride(temp.path());
    // One 2x2 grid file with CRLF line breaks, whose second header cell is stored in the code
    // page.
    WritePack(temp.file(QString::fromLatin1(kPackFileName)),
              {{"tables\\shapes.txt", "2#2\r\nFigure\r\n\xCF\xEB\xEE\xF9\xE0\xE4\xFC\r\nSquare\r\na*a\r\n", true}});
    ASSERT_TRUE(OpenPack(temp.file(QString::fromLatin1(kPackFileName))));
  }
  // Finds the object named g of kind HtmlGrid without reporting; it yields null when the build
  // made no such object.
  TskHtmlGrid* grid() { return stract->FindQuiet<TskHtmlGrid>(QStringLiteral("g"), Kind::HtmlGrid); }
};

TEST_F(HtmlGridTest, KeysApplyBeforeTheOneBuildAndLoadReadsThePack) {
  // width_row=80 gives both columns 80, so the table is 160 wide. color_noteven sets column 0 to
  // #EEEEEE, color_line=false stripes by column, size_bordur=0 becomes cellspacing 0, and the font
  // keys set the document's default font. A buildCount of 1 shows that all keys were applied
  // before the single build.
  build(QStringLiteral("[f]\ntype=form\n[g]\ntype=html_grid\nload=tables\\shapes.txt\nwidth_row=80\n"
                       "color_noteven=#EEEEEE\ncolor_line=false\nsize_bordur=0\nfont_name=Serif\nfont_size=14\n"));
  ASSERT_TRUE(grid());
  EXPECT_EQ(grid()->buildCount(), 1);
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(grid()->grid().output(), (QStringList{
                                         R"(<table width="160" height="100%" border="0" cellpadding="5" cellspacing="0">)",
                                         "<tr>",
                                         R"(<td Width="80" bgcolor="#EEEEEE">Figure</td>)",
                                         R"(<td Width="80" bgcolor="#FFFFFF">Площадь</td>)",
                                         "</tr>",
                                         "<tr>",
                                         R"(<td bgcolor="#EEEEEE">Square</td>)",
                                         R"(<td bgcolor="#FFFFFF">a*a</td>)",
                                         "</tr>",
                                         "</table>",
                                     }));
  EXPECT_TRUE(grid()->toPlainText().contains(QStringLiteral("Площадь")));
  EXPECT_EQ(grid()->document()->defaultFont().family(), "Serif");
  EXPECT_EQ(grid()->document()->defaultFont().pointSize(), 14);

  // A later load shows the table again.
  grid()->LoadGridFile(QStringLiteral("tables\\shapes.txt"));
  EXPECT_EQ(grid()->buildCount(), 2);
}

TEST_F(HtmlGridTest, SizeKeysMakeBlankCellsAndCenterWrapsTheTable) {
  // line=2 and row=3 give two rows of three cells: 1 table tag plus 2 * (1 + 3 + 1) row lines plus
  // 1 closing tag, 12 lines in all. The cells are the single-space blanks from resizing,
  // width_table=-1 removes the width, and center adds a second, outer table.
  build(QStringLiteral("[f]\ntype=form\n[g]\ntype=html_grid\nline=2\nrow=3\ncenter=true\nwidth_table=-1\n"));
  EXPECT_EQ(grid()->buildCount(), 1);
  EXPECT_EQ(grid()->grid().output().size(), 1 + 2 * 5 + 1);
  EXPECT_EQ(grid()->grid().output()[2], R"(<td bgcolor="#CCCCCC"> </td>)");
  EXPECT_EQ(grid()->toHtml().count(QStringLiteral("<table")), 2);  // the centring table around ours
}

TEST_F(HtmlGridTest, MissingGridFileIsReportedAndLeavesTheTable) {
  build(QStringLiteral("[f]\ntype=form\n[g]\ntype=html_grid\nline=1\nrow=1\nload=tables\\none.txt\n"));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, QStringLiteral("struct_t.txt:7: Не найден файл \r\ntables\\none.txt"));
  EXPECT_EQ(grid()->grid().rowCount(), 1);
  EXPECT_EQ(grid()->buildCount(), 1);
}

TEST_F(HtmlGridTest, CheckModeReportsTheMarkup) {
  temp.write("struct_t.txt", "[f]\r\ntype=form\r\n[g]\r\ntype=html_grid\r\nload=tables\\shapes.txt\r\n");
  CheckOptions options;
  options.folder = temp.path();
  options.window = "struct_t.txt";
  bool error = false;
  const QJsonObject report =
      QJsonDocument::fromJson(CheckReport(options, &error)).object()["windows"].toArray()[0].toObject();
  EXPECT_FALSE(error);
  QJsonArray markup;
  for (const QJsonValue o : report["objects"].toArray())
    if (o["name"] == "g") markup = o["markup"].toArray();
  ASSERT_EQ(markup.size(), 10);
  EXPECT_EQ(markup[3], R"(<td bgcolor="#CCCCCC">Площадь</td>)");
}

}  // namespace
}  // namespace tobrina::test
