#include "platform/codepage.h"
#include "support.h"

namespace tobrina::test {
namespace {

TEST(Codepage, EveryByteRoundTrips) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(char(b));
  const QString text = DecodeCp1251(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(text[0xC0], QChar(u'А'));
  EXPECT_EQ(text[0xFF], QChar(u'я'));
  EXPECT_EQ(text[0xA8], QChar(u'Ё'));
  EXPECT_EQ(text[0xB9], QChar(u'№'));
  EXPECT_EQ(EncodeCp1251(text), std::optional<QByteArray>(all));
}

TEST(Codepage, EncodingRefusesWhatTheCodePageLacks) {
  EXPECT_EQ(EncodeCp1251(u"Ёлка №1"), std::optional<QByteArray>("\xA8\xEB\xEA\xE0 \xB9" "1"));
  EXPECT_FALSE(EncodeCp1251(u"日本").has_value());
  EXPECT_EQ(EncodeCp1251Lossy(u"a日b"), "a?b");
}

TEST(Codepage, TextFilesAreUtf8WithAMarkOrWhenValidElseTheCodePage) {
  const QString caption = QStringLiteral("Поток: ёж №1");
  const struct {
    const char* what;
    QByteArray bytes;
    QString text;
  } cases[] = {
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + caption.toUtf8(), caption},
      {"UTF-8 without a mark", caption.toUtf8(), caption},
      {"windows-1251", *EncodeCp1251(caption), caption},
      {"one windows-1251 capital", "\xC0", QStringLiteral("А")},
      {"plain ASCII", "abc", QStringLiteral("abc")},
      {"UTF-8 cut in a character", caption.toUtf8().chopped(2), DecodeCp1251(caption.toUtf8().chopped(2))},
      {"an overlong form is not UTF-8", "\xC0\x80", QStringLiteral("А\u0402")},
      {"a surrogate is not UTF-8", "\xED\xA0\x80", DecodeCp1251("\xED\xA0\x80")},
      {"past U+10FFFF is not UTF-8", "\xF4\x90\x80\x80", DecodeCp1251("\xF4\x90\x80\x80")},
      {"a four-byte character", "\xF0\x9F\x98\x80", QString::fromUtf8("\xF0\x9F\x98\x80")},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeTextFile(c.bytes), c.text) << c.what;
  EXPECT_EQ(LowerText(u"ЁЛКА Ї"), QStringLiteral("ёлка ї"));
  EXPECT_TRUE(SameText(u"Work\\Header.HTML", u"work\\header.html"));
}

}  // namespace
}  // namespace tobrina::test
