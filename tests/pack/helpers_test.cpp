#include <QFont>

#include "pack/gHelpers.h"
#include "platform/convert.h"
#include "support.h"

namespace tobrina::test {
namespace {

class Helpers : public PackTest {};

TEST_F(Helpers, Paths) {
  SetExeFolderOverride(QStringLiteral("/opt/tobrina"));
  EXPECT_EQ(ExeFolder(), QStringLiteral("/opt/tobrina/"));
  struct Row {
    const char* what;
    QString got, want;
  };
  const Row rows[] = {
      {"exe relative, slashes", ExeRelativePath(QStringLiteral("pic/a.jpg")), QStringLiteral("/opt/tobrina/pic\\a.jpg")},
      {"exe relative drops one backslash", ExeRelativePath(QStringLiteral("\\skin\\main.skn")),
       QStringLiteral("/opt/tobrina/skin\\main.skn")},
      {"exe relative of empty", ExeRelativePath({}), QString()},
      {"exe relative of drive path", ExeRelativePath(QStringLiteral("C:\\x")), QStringLiteral("C:\\x")},
      {"trailing backslash added", WithTrailingBackslash(QStringLiteral("C:\\a")), QStringLiteral("C:\\a\\")},
      {"trailing backslash kept", WithTrailingBackslash(QStringLiteral("C:\\a\\")), QStringLiteral("C:\\a\\")},
      {"trailing backslash of empty", WithTrailingBackslash({}), QString()},
      {"without trailing backslash", WithoutTrailingBackslash(QStringLiteral("C:\\a\\")), QStringLiteral("C:\\a")},
      {"file suffix", WithFileSuffix(QStringLiteral("work\\item.html"), QStringLiteral("x")),
       QStringLiteral("work\\itemx.html")},
      {"file suffix without extension", WithFileSuffix(QStringLiteral("a.b\\item"), QStringLiteral("x")),
       QStringLiteral("a.b\\itemx")},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
}

TEST_F(Helpers, TextCutting) {
  QString list = QStringLiteral("a**b");
  const QString star = QStringLiteral("*");
  EXPECT_EQ(SplitToken(list, star), QStringLiteral("a"));
  EXPECT_EQ(SplitToken(list, star), QString());
  EXPECT_EQ(SplitToken(list, star), QStringLiteral("b"));
  EXPECT_EQ(list, QString());

  EXPECT_EQ(TextBefore(QStringLiteral("k=v=w"), QStringLiteral("=")), QStringLiteral("k"));
  EXPECT_EQ(TextBefore(QStringLiteral("kv"), QStringLiteral("=")), QStringLiteral("kv"));
  EXPECT_EQ(LastPos(QStringLiteral(" "), QStringLiteral(" abc")), 1);
  EXPECT_EQ(LastPos(QStringLiteral("b"), QStringLiteral("abcb")), 4);
  EXPECT_EQ(LastPos(QStringLiteral("xyz"), QStringLiteral("xy")), 0);

  QString two = QStringLiteral("one two");
  EXPECT_EQ(SplitAtLast(two, QStringLiteral(" ")), QStringLiteral(" two"));
  EXPECT_EQ(two, QStringLiteral("one"));
  QString none = QStringLiteral("solo");
  EXPECT_EQ(SplitAtLast(none, QStringLiteral(" ")), QStringLiteral("solo"));
  EXPECT_EQ(none, QString());

  QString chars = QStringLiteral("abcdef");
  EXPECT_EQ(CutChars(2, chars), QStringLiteral("ab"));
  EXPECT_EQ(chars, QStringLiteral("cdef"));
  EXPECT_EQ(CutChars(9, chars), QStringLiteral("cdef"));
  EXPECT_EQ(chars, QString());

  EXPECT_EQ(ShortenText(QStringLiteral("one two three"), 10), QStringLiteral("one two..."));
  EXPECT_EQ(ShortenText(QStringLiteral("abcdefghijkl"), 5), QStringLiteral("abcd"));
  EXPECT_EQ(ShortenText(QStringLiteral(" bcdefghijkl"), 5), QStringLiteral("..."));
  EXPECT_EQ(ShortenText(QStringLiteral("abcd"), 5), QStringLiteral("abcd"));
  EXPECT_EQ(ShortenText(QStringLiteral("abcde"), 0), QStringLiteral("abcde"));

  EXPECT_EQ(HexRgbToBgr(QStringLiteral("123456")), QStringLiteral("563412"));
  EXPECT_EQ(HexRgbToBgr(QStringLiteral("12345678")), QStringLiteral("563412"));
  EXPECT_EQ(HexRgbToBgr(QStringLiteral("F00")), QStringLiteral("F00"));
  EXPECT_TRUE(IsEven(-4));
  EXPECT_FALSE(IsEven(-3));

  QStringList names;
  ListNames({QStringLiteral("a=1"), QStringLiteral("b"), QStringLiteral("c=3=4")}, names);
  EXPECT_EQ(names, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST_F(Helpers, IndexOfSubstringMatchesLongerNumbersAndIgnoresCase) {
  const QStringList favourites = {QStringLiteral("Запись=ZETKA*1*23"), QStringLiteral("other=zetka*1*2")};
  EXPECT_EQ(IndexOfSubstring(favourites, QStringLiteral("zetka*1*2"), 0), 0);
  EXPECT_EQ(IndexOfSubstring(favourites, QStringLiteral("zetka*1*2"), 1), 1);
  EXPECT_EQ(IndexOfSubstring(favourites, QStringLiteral("запись"), 0, {}, true), 0);
  EXPECT_EQ(IndexOfSubstring(favourites, QStringLiteral("OTHER"), 0, {}, true), 1);
  EXPECT_EQ(IndexOfSubstring(favourites, QStringLiteral("zetka"), 0, {}, true), -1);
  EXPECT_EQ(IndexOfSubstring({}, QStringLiteral("x"), 0), -1);
  std::vector<int> steps;
  EXPECT_EQ(IndexOfSubstring(favourites, QStringLiteral("none"), 0, [&](int n) { steps.push_back(n); }), -1);
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

TEST_F(Helpers, BooleansAndColours) {
  EXPECT_TRUE(ParseBool(QStringLiteral("  TRUE "), false));
  EXPECT_TRUE(ParseBool(QStringLiteral("1"), false));
  EXPECT_FALSE(ParseBool(QStringLiteral("0"), true));
  EXPECT_TRUE(ParseBool(QStringLiteral("yes"), true));
  EXPECT_FALSE(ParseBool(QStringLiteral("yes"), false));
  EXPECT_EQ(BoolText(true), QStringLiteral("1"));

  const QColor red(255, 0, 0);
  EXPECT_EQ(ParseColor(QStringLiteral("#FF0000")), red);
  EXPECT_EQ(ParseColor(QStringLiteral("$0000FF")), red);
  EXPECT_EQ(ParseColor(QStringLiteral("0000ff")), red);
  EXPECT_EQ(ParseColor(QStringLiteral("#F00")), QColor(0, 0x0F, 0)) << "short #: the number F00";
  EXPECT_EQ(ParseColor(QString()), QColor(Qt::black));
  for (const char* bad : {"red", "#GG0000", "$", "-5", "1234567890"}) {
    EXPECT_THROW(ParseColor(QString::fromLatin1(bad)), ConversionError) << bad;
  }
  try {
    ParseColor(QStringLiteral("abcz"));
    FAIL();
  } catch (const ConversionError& e) {
    EXPECT_EQ(e.text(), QStringLiteral("'$abcz' is not a valid integer value"));
  }
}

TEST_F(Helpers, Integers) {
  EXPECT_EQ(ParseInt(QStringLiteral("42")), 42);
  EXPECT_EQ(ParseInt(QStringLiteral(" -7")), -7);
  EXPECT_EQ(ParseInt(QStringLiteral("$FF")), 255);
  EXPECT_EQ(ParseInt(QStringLiteral("0x10")), 16);
  EXPECT_EQ(ParseInt(QStringLiteral("$FFFFFFFF")), -1);
  EXPECT_EQ(ParseInt(QStringLiteral("-2147483648")), std::numeric_limits<int>::min());
  for (const char* bad : {"", "abc", "12 ", "2147483648", "1.5", "$"}) {
    EXPECT_THROW(ParseInt(QString::fromLatin1(bad)), ConversionError) << bad;
  }
  EXPECT_EQ(ParseIntOr(QStringLiteral("x"), 9), 9);
  try {
    ParseInt(QStringLiteral("abc"));
  } catch (const ConversionError& e) {
    EXPECT_EQ(e.text(), QStringLiteral("'abc' is not a valid integer value"));
  }
}

TEST_F(Helpers, FontsChangeOnlyTheFieldsGiven) {
  TextFont base;
  base.font = QFont(QStringLiteral("Arial"), 10);
  base.font.setBold(true);
  base.color = Qt::green;

  TextFont name = base;
  ParseFont(name, QStringLiteral("Tahoma"));
  EXPECT_EQ(name.font.family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(name.font.pointSize(), 10);
  EXPECT_TRUE(name.font.bold());
  EXPECT_EQ(name.color, QColor(Qt::green));

  TextFont colour = base;
  ParseFont(colour, QStringLiteral("**#0000FF*U"));
  EXPECT_EQ(colour.font.family(), QStringLiteral("Arial"));
  EXPECT_EQ(colour.font.pointSize(), 10);
  EXPECT_EQ(colour.color, QColor(0, 0, 255));
  EXPECT_TRUE(colour.font.underline());
  EXPECT_FALSE(colour.font.bold()) << "a style field replaces the whole style";

  TextFont all = base;
  ParseFont(all, QStringLiteral("Verdana*14*FF0000*ib"));
  EXPECT_EQ(all.font.pointSize(), 14);
  EXPECT_EQ(all.color, QColor(0, 0, 255));
  EXPECT_TRUE(all.font.italic());
  EXPECT_TRUE(all.font.bold());
  EXPECT_FALSE(all.font.underline());

  TextFont bad = base;
  EXPECT_THROW(ParseFont(bad, QStringLiteral("Arial*big")), ConversionError);
}

TEST(FormatTemplate, Placeholders) {
  struct Row {
    const char* format;
    QVariantList args;
    const char* want;
  };
  const Row rows[] = {
      {"%s and %d", {"a", 5}, "a and 5"},
      {"%s", {7}, "7"},
      {"%3:s %s", {"a", "b", "c", "d", "e"}, "d e"},
      {"%1:s%s%0:s%s", {"a", "b", "c"}, "bcab"},
      {"100%% of %s", {"x"}, "100% of x"},
      {"[%5s][%-5s][%5s]", {"ab", "cd", "toolong"}, "[   ab][cd   ][toolong]"},
      {"[%5d][%-4d]", {-42, 7}, "[  -42][7   ]"},
      {"%.3d|%6.3d|%.2d", {-5, 7, 12345}, "-005|   007|12345"},
      {"%.2s|%.s|%-6.3s|", {"abcdef", "abc", "abcdef"}, "ab||abc   |"},
      {"%1:-4s|%0:3d", {5, "a"}, "a   |  5"},
      {"%x %X %4x %.4x %x", {255, 10, 255, 255, -1}, "FF A   FF 00FF FFFFFFFF"},
      {"%d", {qint64(-9223372036854775807LL - 1)}, "-9223372036854775808"},
      {"%d %x", {quint64(18446744073709551615ULL), qint64(-1)}, "18446744073709551615 FFFFFFFFFFFFFFFF"},
      // What does not fit stops the formatting: the rest stays as written.
      {"a %d b %s", {"text", "x"}, "a %d b %s"},
      {"%s %d %s", {"a", 1.5, "c"}, "a %d %s"},
      {"%s, %s, %s", {"a"}, "a, %s, %s"},
      {"%5:s %s", {"a"}, "%5:s %s"},
      {"%2:s %s", {"a", "b", "c"}, "c %s"},
      {"%s", {}, "%s"},
      {"%q %s", {1, "b"}, "%q %s"},
      {"end %", {}, "end %"},
      {"%-", {"a"}, "%-"},
      {"%:s", {"a"}, "%:s"},
      {"%99999999999s|%s", {"a", "b"}, "%99999999999s|%s"},
      {"%.99999999999d", {1}, "%.99999999999d"},
      {"%4294967296:s", {"a"}, "%4294967296:s"},
      {"no placeholders", {"unused"}, "no placeholders"},
      // Numbers for captions.
      {"%g%%|%.1f|%n|%e|%s", {37.5, 2.26, 3, 100.0, 0.5}, "37.5%|2.3|3.00|100|0.5"},
  };
  for (const Row& r : rows) EXPECT_EQ(FormatTemplate(QString::fromUtf8(r.format), r.args), r.want) << r.format;
  // Captions may ask for an integer of a real; the placeholders filled are counted.
  FormatOptions options;
  options.cutReals = true;
  EXPECT_EQ(FormatTemplate("Страница %d из %d", {3.0, 12.9}, &options), "Страница 3 из 12");
  EXPECT_EQ(options.used, 2);
}

}  // namespace
}  // namespace tobrina::test
