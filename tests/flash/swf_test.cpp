#include <gtest/gtest.h>

#include <QtEndian>

#include "flash/controlfilm.h"
#include "flash/swf.h"

namespace tobrina::swf {
namespace {

// A film of three frames, 320x240 at 24 fps, with a shape, a placement and
// an FSCommand: what the reader must find in every compression.
QByteArray SmallFilm(char compression, bool as3 = false) {
  SwfWriter w(8, QSize(320, 240), 24);
  w.FileAttributes(as3);
  w.Background(Rgb{1, 2, 3});
  ShapeBuilder shape;
  shape.Polygon({{10, 10}, {100, 10}, {50, 80}}, Rgb{200, 0, 0}, Rgb{0, 0, 0}, 2);
  w.Tag(kDefineShape, shape.DefineShape(1));
  w.PlaceObject(1, 1);
  ActionAssembler a;
  a.FsCommand(QStringLiteral("label"), QStringLiteral("l*x"));
  w.DoAction(a);
  for (int i = 0; i < 3; ++i) w.ShowFrame();
  return w.Finish(compression);
}

TEST(Swf, EveryCompressionReadsBackTheSameFilm) {
  QByteArray plainTags;
  for (char c : {'F', 'C', 'Z'}) {
    SCOPED_TRACE(c);
    const QByteArray bytes = SmallFilm(c);
    EXPECT_EQ(bytes.left(3), QByteArray(1, c) + "WS");
    const SwfFilm film = ReadSwf(bytes, QStringLiteral("f.swf"));
    ASSERT_TRUE(film.ok()) << film.error.toStdString();
    EXPECT_EQ(film.header.compression, c);
    EXPECT_EQ(film.header.version, 8);
    EXPECT_EQ(film.header.frame, QRect(0, 0, 320 * 20, 240 * 20));
    EXPECT_DOUBLE_EQ(film.header.frameRate, 24.0);
    EXPECT_EQ(film.header.frameCount, 3);
    EXPECT_FALSE(film.header.as3);
    EXPECT_EQ(film.header.background, (Rgb{1, 2, 3}));
    EXPECT_EQ(qsizetype(film.header.fileLength), film.body.size() + 8);

    QList<int> codes;
    SwfTagReader tags(film.tags());
    SwfTag tag;
    QByteArray action;
    while (tags.Next(tag)) {
      codes << tag.code;
      if (tag.code == kDoAction) action = tag.body.toByteArray();
    }
    EXPECT_FALSE(tags.truncated());
    EXPECT_EQ(codes, (QList<int>{kFileAttributes, kSetBackgroundColor, kDefineShape, kPlaceObject2, kDoAction,
                                 kShowFrame, kShowFrame, kShowFrame}));
    // GetURL "FSCommand:label" with the arguments as target, then the end.
    EXPECT_EQ(action, QByteArray("\x83\x14\x00" "FSCommand:label\0l*x\0\0", 3 + 0x14 + 1));
    if (c == 'F') plainTags = film.tags().toByteArray();
    else EXPECT_EQ(film.tags().toByteArray(), plainTags);
  }
  EXPECT_TRUE(ReadSwf(SmallFilm('C', true)).header.as3);
}

TEST(Swf, BadFilmsAreRefusedWithAMessageNamingTheFile) {
  const QByteArray good = SmallFilm('F');
  auto withLength = [](QByteArray bytes, quint32 length) {
    qToLittleEndian(length, bytes.data() + 4);
    return bytes;
  };
  const QByteArray cws = SmallFilm('C');
  const QByteArray zws = SmallFilm('Z');
  const struct {
    const char* what;
    QByteArray bytes;
    const char* message;  // part of the error; empty: the film reads
  } cases[] = {
      {"empty", QByteArray(), "too short"},
      {"head cut short", good.left(5), "too short"},
      {"no signature", "GIF89a" + good.mid(6), "no FWS, CWS or ZWS"},
      {"claims more than the limit", withLength(good, kMaxExpandedSize + 1), "more than the 67108864 bytes"},
      {"claims the limit exactly", withLength(good, kMaxExpandedSize), ""},
      {"claims less than its head", withLength(good, 4), "below its own head"},
      {"body cut before the frame count", good.left(10), "cut short before its frame count"},
      {"zlib stream garbage", cws.left(8) + QByteArray(40, '\x55'), "damaged zlib data"},
      {"zlib stream cut short", cws.left(14), "cut short before its frame count"},
      {"LZMA head cut short", zws.left(12), "LZMA head cut short"},
      {"LZMA stream garbage", zws.left(17) + QByteArray(40, '\xFF'), ""},
      {"tags cut short", good.left(good.size() - 20), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SwfFilm film = ReadSwf(c.bytes, QStringLiteral("films/bad.swf"));
    if (*c.message == 0) {
      // Whatever is left is walked without reading outside the buffer.
      SwfTagReader tags(film.ok() ? film.tags() : QByteArrayView());
      SwfTag tag;
      while (tags.Next(tag)) {
      }
      continue;
    }
    EXPECT_FALSE(film.ok());
    EXPECT_TRUE(film.error.startsWith(u"films/bad.swf: ")) << film.error.toStdString();
    EXPECT_TRUE(film.error.contains(QString::fromUtf8(c.message))) << film.error.toStdString();
    EXPECT_TRUE(film.body.isEmpty());
  }
  QString error;
  EXPECT_FALSE(ReadSwfHeader(withLength(SmallFilm('Z'), 0xFFFFFFFF), &error));
  EXPECT_TRUE(error.contains(u"4294967295"));
}

TEST(Swf, CutTagsStopTheWalkAndSayTruncated) {
  const SwfFilm film = ReadSwf(SmallFilm('F'));
  ASSERT_TRUE(film.ok());
  const QByteArrayView tags = film.tags();
  SwfTagReader cut(tags.first(tags.size() - 3));  // inside the last ShowFrame/End
  SwfTag tag;
  int n = 0;
  while (cut.Next(tag)) ++n;
  EXPECT_EQ(n, 7);
  EXPECT_TRUE(cut.truncated());
  // A long tag claiming more than there is.
  const QByteArray lying("\x3F\x03\xFF\xFF\xFF\x7F" "abc", 9);
  SwfTagReader liar(lying);
  EXPECT_FALSE(liar.Next(tag));
  EXPECT_TRUE(liar.truncated());
}

TEST(Swf, ControlFilmTakesTheStageOfTheFilmItShows) {
  SwfHeader shown;
  shown.frame = QRect(0, 0, 400 * 20, 300 * 20);
  shown.frameRate = 12;
  shown.frameCount = 96;
  shown.background = Rgb{9, 8, 7};
  const SwfFilm control = ReadSwf(MakeControlFilm(shown, QStringLiteral("tobrina-flash://player/film/1.swf")));
  ASSERT_TRUE(control.ok()) << control.error.toStdString();
  EXPECT_EQ(control.header.frame, shown.frame);
  EXPECT_DOUBLE_EQ(control.header.frameRate, 12.0);
  EXPECT_EQ(control.header.frameCount, 1);
  EXPECT_EQ(control.header.background, shown.background);
  EXPECT_TRUE(control.body.contains(QByteArray("tobrina-flash://player/film/1.swf\0_level1", 42)));
}

}  // namespace
}  // namespace tobrina::swf
