// Inputs made to exhaust the reader meet a limit and a message naming the file.

#include <QBuffer>
#include <QFile>
#include <QImage>

#include "controls/skGrid.h"
#include "html/skHtmlGrid.h"
#include "controls/skTreeView.h"
#include "interp/interp_support.h"
#include "pack/catalogue.h"
#include "pack/gPack.h"
#include "platform/jpeg.h"

namespace tobrina::test {
namespace {

class Limits : public InterpTest {
 protected:
  // Loose files lie beside a pack, as in a collection.
  void SetUp() override {
    // The folder override comes before the pack is written and opened, so the pack and every loose
    // file the tests later write into temp are looked up in the same folder.
    SetExeFolderOverride(temp.path());
    WritePack(temp.file("interface.dat"), {{"x.txt", "x"}});
    ASSERT_TRUE(OpenPack(temp.file("interface.dat")));
  }
  // Returns an empty string when no message was shown, so a contains() check on it fails instead
  // of reading past an empty list.
  QString lastMessage() { return ui->messages.empty() ? QString() : ui->messages.back().text; }
  // Searches every message, for cases where the one naming the file is not the last one shown.
  bool said(const QString& part) {
    for (const auto& m : ui->messages)
      if (m.text.contains(part)) return true;
    return false;
  }
};

// Follows only the first child at each level and counts the steps down, so a root with one child
// that has one child gives 2.
int Depth(const QTreeWidgetItem* item) {
  int depth = 0;
  while (item->childCount() > 0) item = item->child(0), ++depth;
  return depth;
}

TEST_F(Limits, TreeNestedPastTheLimitIsRaisedToIt) {
  QByteArray file;
  // Line n is indented by n spaces, so each "node" sits one level under the line before it; the
  // final unindented "top" must still become a second top-level item after the nesting was cut
  // short.
  for (int level = 0; level < kMaxTreeDepth + 10; ++level) file += QByteArray(level, ' ') + "node\r\n";
  file += "top\r\n";
  temp.write("deep.txt", file);
  QWidget host;
  TSkTree tree(&host);
  tree.LoadTree("deep.txt");
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  // The chain through first children stops at exactly the limit, so the levels past it were
  // neither nested deeper nor lost from the tree.
  EXPECT_EQ(Depth(tree.topLevelItem(0)), kMaxTreeDepth);
  EXPECT_EQ(tree.topLevelItem(1)->text(0), "top");
  EXPECT_TRUE(lastMessage().contains("deep.txt")) << lastMessage().toStdString();

  // A three-level file loaded afterwards must show no message, so the warning is not left over
  // from the deep file.
  ui->messages.clear();
  temp.write("fine.txt", "a\r\n b\r\n  c\r\n");
  tree.LoadTree("fine.txt");
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(Limits, CatalogueNestedTooDeepIsRefused) {
  // The XML nests depth + 2 elements, counting root and s, so kMaxCatalogueDepth - 3 stays under
  // the limit while 100000 goes far past it.
  const auto nested = [](int depth) {
    QByteArray xml = "<root><s>";
    for (int i = 0; i < depth; ++i) xml += "<e>";
    for (int i = 0; i < depth; ++i) xml += "</e>";
    return xml + "</s></root>";
  };
  TCatalogue catalogue;
  EXPECT_TRUE(catalogue.load(nested(kMaxCatalogueDepth - 3)));
  // The refused load follows a successful one, so the checks below show that a failure also drops
  // what the earlier load had read.
  EXPECT_FALSE(catalogue.load(nested(100000)));
  EXPECT_FALSE(catalogue.loaded());
  EXPECT_EQ(catalogue.sectionCount(), 0);
  // The error names the limit as a number.
  EXPECT_TRUE(catalogue.error().contains(QString::number(kMaxCatalogueDepth)));
  // Entities of a document type are not expanded: a "billion laughs" stays text.
  EXPECT_TRUE(catalogue.load(R"(<?xml version="1.0"?><!DOCTYPE r [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;">]>)"
                             R"(<root><s zetka_name="&b;"/></root>)"));
  EXPECT_EQ(QString::fromUtf8(catalogue.section(0).attribute("zetka_name").value()), "&b;");
}

TEST_F(Limits, FileLargerThanTheLimitIsNotRead) {
  QFile big(temp.file("pages/huge.html"));
  temp.write("pages/huge.html", "");
  // Resizing to one byte over the limit needs no real data, so the test stays cheap.
  ASSERT_TRUE(big.resize(kMaxWholeFile + 1));  // sparse: nothing is written
  QByteArray bytes;
  // The pack-style backslash path finds the loose file under temp.
  EXPECT_FALSE(LoadPackFile(bytes, "pages\\huge.html"));
  EXPECT_TRUE(bytes.isEmpty());
  // The message must name the path exactly as it was asked for, backslashes included.
  EXPECT_TRUE(lastMessage().contains("pages\\huge.html") && lastMessage().contains("256")) << lastMessage().toStdString();
  // The same file shrunk to 4 bytes loads, so the refusal came from the size alone.
  ASSERT_TRUE(big.resize(4));
  EXPECT_TRUE(LoadPackFile(bytes, "pages\\huge.html"));
  EXPECT_EQ(bytes.size(), 4);
}

TEST_F(Limits, DescriptionSectionsPastTheLimitAreNotBuilt) {
  QString text = "[frm]\ntype=form\n";
  for (int i = 0; i < kMaxDescriptionSections + 5; ++i) text += QString("[m%1]\ntype=pop_menu\n").arg(i);
  build(text, "struct_big.txt");
  // The limit counts every section, the form included, so kMaxDescriptionSections - 1 menus are
  // built and the rest are dropped with a message naming the file.
  EXPECT_EQ(names(Kind::PopMenu).size(), kMaxDescriptionSections - 1);  // the form is one of them
  EXPECT_TRUE(said("struct_big.txt"));
}

// A size line with one part 0 needs no cell lines, so only the limit stops
// it from making millions of rows; a description's size is held within it.
TEST_F(Limits, GridClaimingHugeSizeIsRefusedWithNothingChanged) {
  QWidget host;
  TSkGrid grid(&host);
  TskHtmlGrid htmlGrid(&host);
  // Both grids first hold one cell, "old", so each refused load can be checked for leaving it as
  // it was.
  temp.write("small.txt", "1#1\r\nold\r\n");
  grid.LoadGridFile("small.txt");
  htmlGrid.LoadGridFile("small.txt");
  // The sizes are a single number with no "#", each side alone at zero, and two sides whose
  // product is large.
  for (const char* size : {"55551080", "0#99999999", "20000#0", "2000#2000"}) {
    SCOPED_TRACE(size);
    ui->messages.clear();
    temp.write("huge.txt", QByteArray(size) + "\r\n");
    grid.LoadGridFile("huge.txt");
    // Checks one row and one column in a single value: 2 rows and 1 column would give 21.
    EXPECT_EQ(grid.rowCount() * 10 + grid.columnCount(), 11);
    EXPECT_EQ(grid.cellText(0, 0), "old");
    EXPECT_TRUE(said("huge.txt"));
    ui->messages.clear();
    htmlGrid.LoadGridFile("huge.txt");
    EXPECT_EQ(htmlGrid.grid().cell(0, 0), "old");
    EXPECT_TRUE(said("huge.txt"));
  }
  TGridHtml described;
  // Columns are set first, so they take up to kMaxGridSide; the rows are then cut so that rows
  // times columns stays within kMaxGridCells.
  described.SetColumnCount(100000000);
  described.SetRowCount(100000000);
  EXPECT_EQ(described.columnCount(), kMaxGridSide);
  EXPECT_EQ(described.rowCount(), kMaxGridCells / kMaxGridSide);
}

// A picture whose header claims more pixels than any screen shows is refused
// from its header, before anything is allocated for it.
TEST_F(Limits, PictureClaimingHugeSizeIsRefusedFromItsHeader) {
  QImage small(8, 8, QImage::Format_RGB32);
  small.fill(Qt::red);
  QByteArray jpeg = *EncodeJpeg(small, 90);
  // The SOF0 marker is followed by a 2-byte length and 1-byte precision, then the big-endian
  // height and width at offsets 5 to 8.
  const qsizetype sof = jpeg.indexOf("\xFF\xC0");
  ASSERT_GT(sof, 0);
  jpeg[sof + 5] = char(0xFD), jpeg[sof + 6] = char(0xE8);  // height 65000
  jpeg[sof + 7] = char(0xFD), jpeg[sof + 8] = char(0xE8);  // width 65000
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  small.save(&buffer, "BMP");
  const qint32 huge = 100000;
  // In the BMP info header, width and height are 4-byte signed values at offsets 18 and 22; the
  // value is copied in the host's byte order.
  bmp.replace(18, 4, QByteArray(reinterpret_cast<const char*>(&huge), 4));  // width
  bmp.replace(22, 4, QByteArray(reinterpret_cast<const char*>(&huge), 4));  // height
  for (const char* name : {"pics\\huge.jpg", "pics\\huge.bmp"}) {
    SCOPED_TRACE(name);
    ui->messages.clear();
    temp.write(name, QByteArray(name).endsWith("jpg") ? jpeg : bmp);
    // A refused picture comes back null, and the last message names the file and the size its
    // header claimed.
    EXPECT_TRUE(LoadPackPicture(name).isNull());
    EXPECT_TRUE(lastMessage().contains(name)) << lastMessage().toStdString();
    EXPECT_TRUE(lastMessage().contains("65000") || lastMessage().contains("100000")) << lastMessage().toStdString();
  }
}

}  // namespace
}  // namespace tobrina::test
