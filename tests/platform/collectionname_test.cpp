#include <QDir>

#include "platform/collectionname.h"
#include "support.h"

namespace tobrina::test {
namespace {

class CollectionNames : public ::testing::Test {
 protected:
  void SetUp() override { SetCollectionRoot(temp.path()); }
  void TearDown() override { SetCollectionRoot({}); }
  TempFolder temp;
};

// However a name is written, it comes to one relative name and one pack key.
TEST_F(CollectionNames, EveryWayOfWritingANameGivesOneName) {
  const QString root = temp.path();
  struct Row {
    const char* what;
    QString text;
    QString folder;
    QString relative;
  };
  const Row rows[] = {
      {"relative", "pages\\a.htm", "", "pages\\a.htm"},
      {"forward slashes", "pages/a.htm", "", "pages\\a.htm"},
      {"beside a page", "a.htm", "pages\\", "pages\\a.htm"},
      {"one leading separator counts from the folder", "\\a.htm", "pages\\", "pages\\a.htm"},
      {"leading / that is no file", "/pics/cat.jpg", "", "pics\\cat.jpg"},
      {"up and down", "..\\pics\\.\\cat.jpg", "pages\\", "pics\\cat.jpg"},
      {"doubled separators", "pics\\\\cat.jpg", "", "pics\\cat.jpg"},
      {"whole path under the root", root + "/pages\\a.htm", "pages\\", "pages\\a.htm"},
      {"whole path, other case", root.toUpper() + "/Pages/A.htm", "", "Pages\\A.htm"},
      {"drive letter", "C:" + root + "\\pages\\a.htm", "", "pages\\a.htm"},
      {"a card keeps its #", "pics\\s1_e1#2.jpg", "", "pics\\s1_e1#2.jpg"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const CollectionName name(row.text, row.folder);
    EXPECT_FALSE(name.outside());
    EXPECT_EQ(name.relative(), row.relative);
    EXPECT_EQ(name.packKey(), PackKey(row.relative.toLower()));
    EXPECT_EQ(name.path(), CollectionRoot() + row.relative);
  }
  EXPECT_TRUE(CollectionName(u"PAGES/A.HTM") == CollectionName(u"pages\\a.htm"));
  EXPECT_FALSE(CollectionName(u"pages\\a.htm") == CollectionName(u"pages\\b.htm"));
  EXPECT_EQ(CollectionName(u"Фото\\Кот.JPG").packKey(), QByteArray("\xF4\xEE\xF2\xEE\\\xEA\xEE\xF2.jpg"));
}

// Names that lead out of the collection are disk paths and never pack keys.
TEST_F(CollectionNames, NamesLeavingTheRootAreOutside) {
  const TempFolder elsewhere;
  const QString file = elsewhere.write("x.htm", "x");
  for (const QString& text : {file, QStringLiteral("..\\x.htm"), QStringLiteral("pages\\..\\..\\x.htm")}) {
    SCOPED_TRACE(text.toStdString());
    const CollectionName name(text);
    EXPECT_TRUE(name.outside());
    EXPECT_TRUE(name.packKey().isEmpty());
    EXPECT_FALSE(name.diskPath().startsWith(QDir::cleanPath(temp.path()) + u'/'));
  }
  EXPECT_EQ(CollectionName(file).diskPath(), QDir::cleanPath(file));
}

TEST_F(CollectionNames, LinksCarryTheirAnchorApart) {
  const CollectionName link = CollectionName::FromLink(u"b.htm#part2", u"pages\\");
  EXPECT_EQ(link.relative(), "pages\\b.htm");
  EXPECT_EQ(link.anchor(), "part2");
  EXPECT_EQ(link.pathWithAnchor(), CollectionRoot() + "pages\\b.htm#part2");
  EXPECT_TRUE(link.withoutAnchor().anchor().isEmpty());
  const CollectionName here = CollectionName::FromLink(u"#top", u"pages\\");
  EXPECT_TRUE(here.isEmpty());
  EXPECT_EQ(here.anchor(), "top");
  EXPECT_EQ(CollectionName(u"skin\\find.png").withSuffix(u"@2x").relative(), "skin\\find@2x.png");
  EXPECT_EQ(CollectionName(u"skin\\find.png").withSuffix(u"@2x").packKey(), QByteArray("skin\\find@2x.png"));
}

}  // namespace
}  // namespace tobrina::test
