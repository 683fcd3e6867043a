#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <atomic>

#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "pack/packpicture.h"
#include "pack/packwriter.h"
#include "platform/codepage.h"
#include "platform/jpeg.h"
#include "platform/uiservices.h"
#include "support.h"

namespace tobrina::test {
namespace {

const QString kMissing = QStringLiteral("Не найден файл \r\n");
const QString kBadSignature = QStringLiteral("Неверная сигнатура архива");

class Pack : public PackTest {
 protected:
  void SetUp() override { SetExeFolderOverride(temp.path()); }
  // Opens a pack written into the temporary folder, the collection's, by its full path.
  void openPack(const std::vector<PackFile>& files) {
    SetExeFolderOverride(temp.path());
    packPath = temp.file(QStringLiteral("interface.dat"));
    WritePack(packPath, files);
    ASSERT_TRUE(OpenPack(packPath));
  }
  QByteArray load(const QString& name) {
    QByteArray bytes;
    LoadPackFile(bytes, name);
    return bytes;
  }
  QString packPath;
  ScopedScriptedUi ui;
};

TEST_F(Pack, NamesResolveLowerCasedAndLaterEntryWins) {
  openPack({{"work\\header.html", "header"},
            {"Work\\Upper.html", "never found"},
            {"dup.txt", "first"},
            {"dup.txt", "second"},
            {"\xEF\xE0\xEF\xEA\xE0\\\xF4\xE0\xE9\xEB.txt", "cyrillic"}});  // папка\файл.txt
  EXPECT_EQ(load(QStringLiteral("Work\\Header.HTML")), "header");
  EXPECT_EQ(load(QStringLiteral("dup.txt")), "second");
  EXPECT_EQ(load(QStringLiteral("ПАПКА\\Файл.TXT")), "cyrillic");
  EXPECT_EQ(PackIndexOf(QStringLiteral("work\\upper.html")), -1) << "entries stored with capitals are never found";
  EXPECT_EQ(PackState().entryCount, 5u);
  // The absolute name made of the collection's folder and a relative name finds the same entry.
  EXPECT_EQ(load(ExeFolder() + QStringLiteral("work\\header.html")), "header");
  EXPECT_EQ(load(temp.file(QStringLiteral("WORK/./x/../header.html"))), "header");
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join(u'|').toStdString();
}

TEST_F(Pack, ScrambledEntriesComeBackPlainAndOtherFlagsAreStoredAsIs) {
  packPath = temp.file(QStringLiteral("interface.dat"));
  {
    PackWriter w(packPath);
    w.add("s.txt", "secret bytes \x01\xFF", true);
    w.add("p.txt", "plain", false);
    TData two;  // flag 2 is plain too: point it at p.txt's data
    two.name = "two.txt";
    two.nameLength = 7;
    two.position = kPackHeaderSize + 15;
    two.size = 5;
    two.flag = 2;
    w.addRawEntry(two);
    ASSERT_EQ(w.finish(), QString());
  }
  ASSERT_TRUE(OpenPack(packPath));
  EXPECT_EQ(load(QStringLiteral("s.txt")), QByteArray("secret bytes \x01\xFF"));
  EXPECT_EQ(load(QStringLiteral("p.txt")), "plain");
  EXPECT_EQ(load(QStringLiteral("two.txt")), "plain");
  // Stored bytes really are scrambled.
  QFile raw(packPath);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  EXPECT_FALSE(raw.readAll().contains("secret"));
}

TEST_F(Pack, MissingNameReportsEveryTimeEmptyNameNever) {
  openPack({{"a.txt", "a"}});
  EXPECT_EQ(load(QStringLiteral("pics\\none.jpg")), QByteArray());
  EXPECT_TRUE(LoadPackPicture(QStringLiteral("pics\\none.jpg")).isNull());
  EXPECT_EQ(load(QString()), QByteArray());
  EXPECT_EQ(ui->texts(), QStringList({kMissing + QStringLiteral("pics\\none.jpg"),
                                      kMissing + QStringLiteral("pics\\none.jpg")}));
  auto stream = OpenPackStream(QStringLiteral("nothing.txt"));
  EXPECT_FALSE(stream->found());
  EXPECT_EQ(stream->size(), 0);
}

TEST_F(Pack, LooseFilesBesideAndAboveThePack) {
  openPack({{"in_pack.txt", "packed"}});
  temp.write(QStringLiteral("Loose\\File.TXT"), "loose");
  temp.write(QStringLiteral("in_pack.txt"), "shadowed by the pack");
  QDir(temp.path()).mkpath(QStringLiteral("shared"));
  temp.write(QStringLiteral("shared/a.txt"), "beside");
  // Loose files lie under the collection's folder, wherever the pack was opened from.
  const QString sub = temp.file(QStringLiteral("sub"));
  QDir().mkpath(sub);
  WritePack(sub + QStringLiteral("/interface.dat"), {{"x", "x"}});
  ASSERT_TRUE(OpenPack(sub + QStringLiteral("/interface.dat")));
  EXPECT_EQ(load(QStringLiteral("shared\\a.txt")), "beside");
  EXPECT_EQ(load(QStringLiteral("sub\\..\\shared\\a.txt")), "beside");
  ASSERT_TRUE(OpenPack(packPath));
  EXPECT_EQ(load(QStringLiteral("loose\\file.txt")), "loose");
  EXPECT_EQ(load(QStringLiteral("in_pack.txt")), "packed");
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join(u'|').toStdString();
}

TEST_F(Pack, PackFileExistsLooksInPackThenBesideTheExecutable) {
  openPack({{"work\\item.html", "i"}});
  SetExeFolderOverride(temp.path());
  temp.write(QStringLiteral("skin/main.skn"), "s");
  EXPECT_TRUE(PackFileExists(QStringLiteral("work\\item.html")));
  EXPECT_TRUE(PackFileExists(QStringLiteral("\\skin\\main.skn")));
  EXPECT_TRUE(PackFileExists(ExeFolder() + QStringLiteral("work\\item.html")));
  EXPECT_TRUE(PackFileExists(temp.file(QStringLiteral("skin/main.skn"))));
  EXPECT_FALSE(PackFileExists(QStringLiteral("work\\other.html")));
  EXPECT_FALSE(PackFileExists(QString()));
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(Pack, LeadingSeparatorNamesLieUnderTheBaseFolder) {
  openPack({{"work\\item.html", "packed"}});
  SetExeFolderOverride(temp.path());
  temp.write(QStringLiteral("skin/main.skn"), "loose");
  for (const QString& name : {QStringLiteral("/work/item.html"), QStringLiteral("\\work\\item.html"),
                              QStringLiteral("/work\\item.html")}) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(PackFileExists(name));
    EXPECT_EQ(load(name), "packed");
  }
  for (const QString& name : {QStringLiteral("/skin/main.skn"), QStringLiteral("\\skin\\main.skn")}) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(PackFileExists(name));
    EXPECT_EQ(load(name), "loose");
  }
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join(u'|').toStdString();
  EXPECT_FALSE(PackFileExists(QStringLiteral("/work/other.html")));
}

// Packs that are not packs: what OpenPack says and what the reader falls back to.
TEST_F(Pack, DamagedPacksFallBackToLooseFiles) {
  struct Case {
    const char* what;
    QByteArray bytes;
    QStringList messages;
  };
  QByteArray good;
  {
    WritePack(temp.file(QStringLiteral("good.dat")), {{"struct_main.txt", "packed"}});
    QFile f(temp.file(QStringLiteral("good.dat")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    good = f.readAll();
  }
  QByteArray dirPastEnd = good;
  dirPastEnd[7] = char(dirPastEnd.size() + 10);  // directory position beyond the file
  QByteArray dirAtEnd = good;
  dirAtEnd[7] = char(dirAtEnd.size());  // a directory with no entry
  dirAtEnd[8] = 0;
  QByteArray truncated = good.left(good.size() - 3);  // last entry cut short
  QByteArray dirPast4G = good;
  dirPast4G[11] = 1;  // bit 32 of the position: 2^32 + 15 + 6
  const std::vector<Case> cases = {
      {"wrong signature", QByteArray("XMA") + good.mid(3), {kBadSignature}},
      {"shorter than the header", "BMA\0\0", {kBadSignature}},
      {"directory past the end", dirPastEnd, {}},
      {"directory holds no entry", dirAtEnd, {}},
      {"last entry cut short", truncated, {}},
      {"directory past 4 GiB", dirPast4G,
       {QStringLiteral("Архив %1: каталог по позиции 4294967317 за пределами 4 ГиБ не поддерживается.")}},
  };
  temp.write(QStringLiteral("struct_main.txt"), "loose");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui->clear();
    const QString path = temp.write(QStringLiteral("interface.dat"), c.bytes);
    EXPECT_FALSE(OpenPack(path));
    EXPECT_FALSE(PackState().entries.has_value());
    QStringList expected;
    for (const QString& m : c.messages) expected << (m.contains(u"%1") ? m.arg(path) : m);
    EXPECT_EQ(ui->texts(), expected);
    EXPECT_EQ(load(QStringLiteral("struct_main.txt")), "loose");
  }
}

TEST_F(Pack, EmptyPackOpensWithoutEntriesAndMissingPackIsSilent) {
  const QString path = temp.write(QStringLiteral("interface.dat"), {});
  temp.write(QStringLiteral("struct_main.txt"), "loose");
  EXPECT_TRUE(OpenPack(path));
  EXPECT_EQ(PackState().entryCount, 0u);
  EXPECT_EQ(load(QStringLiteral("struct_main.txt")), "loose");
  EXPECT_FALSE(OpenPack(temp.file(QStringLiteral("none.dat"))));
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(Pack, EntryReachingPastTheEndIsNeverReadOutsideTheFile) {
  packPath = temp.file(QStringLiteral("interface.dat"));
  {
    PackWriter w(packPath);
    w.add("ok.txt", "fine", false);
    TData bad;
    bad.name = "bad.txt";
    bad.nameLength = 7;
    bad.position = kPackHeaderSize;
    bad.size = 0xFFFFFFF0u;
    w.addRawEntry(bad);
    TData far;
    far.name = "far.txt";
    far.nameLength = 7;
    far.position = 0xFFFFFFF0u;
    far.size = 0x20;  // position + size overflows 32 bits
    w.addRawEntry(far);
    ASSERT_EQ(w.finish(), QString());
  }
  ASSERT_TRUE(OpenPack(packPath));
  for (const char* name : {"bad.txt", "far.txt"}) {
    ui->clear();
    QByteArray bytes;
    EXPECT_FALSE(LoadPackFile(bytes, QString::fromLatin1(name)));
    EXPECT_TRUE(bytes.isEmpty());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, QStringLiteral("Файл %1 в архиве %2 повреждён: его данные выходят за конец архива.")
                                        .arg(QString::fromLatin1(name), packPath));
  }
  EXPECT_EQ(load(QStringLiteral("ok.txt")), "fine");
}

TEST_F(Pack, ReadPackTextEndsEveryLineAndSubstitutes) {
  openPack({{"t.txt", "a%sb%S\r\nline2\rline3\nlast"},
            {"nul.txt", QByteArray("before\0after", 12)},
            {"utf8.txt", "\xEF\xBB\xBF\xD0\xB4\xD0\xB0"},
            {"cp.txt", "\xE4\xE0"}});
  EXPECT_EQ(ReadPackText(QStringLiteral("t.txt"), QStringLiteral("x")),
            QStringLiteral("axbx\r\nline2\r\nline3\r\nlast\r\n"));
  EXPECT_EQ(ReadPackText(QStringLiteral("t.txt")), QStringLiteral("a%sb%S\r\nline2\r\nline3\r\nlast\r\n"));
  EXPECT_EQ(ReadPackText(QStringLiteral("nul.txt")), QStringLiteral("before\r\n"));
  EXPECT_EQ(ReadPackText(QStringLiteral("utf8.txt")), QStringLiteral("да\r\n"));
  EXPECT_EQ(ReadPackText(QStringLiteral("cp.txt")), QStringLiteral("да\r\n"));
  EXPECT_EQ(ReadPackText(QStringLiteral("missing.txt")), QString());
}

TEST_F(Pack, PicturesDecodeByContentWhateverTheirName) {
  QImage red(4, 3, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QByteArray bmp = ImageBytes(red, "BMP"), png = ImageBytes(red, "PNG"), jpeg = EncodeJpeg(red, 95).value();
  // A red 4 x 3 GIF89a.
  const QByteArray gif = QByteArray::fromBase64("R0lGODlhBAADAPAAAP8AAAAAACH5BAAAAAAALAAAAAAEAAMAAAIDhI9WADs=");
  openPack({{"p.bmp", bmp}, {"p.jpg", jpeg}, {"jpeg_as.png", jpeg}, {"bmp_as.png", bmp}, {"png_as.jpg", png},
            {"p.png", png}, {"gif_as.jpg", gif}, {"p.gif", gif}, {"junk.png", "not a picture at all"}});
  for (const char* name : {"P.BMP", "p.jpg", "jpeg_as.png", "bmp_as.png", "png_as.jpg", "p.png", "gif_as.jpg", "p.gif"}) {
    const QImage image = LoadPackPicture(QString::fromLatin1(name));
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_EQ(image.size(), QSize(4, 3)) << name;
    EXPECT_GT(qRed(image.pixel(1, 1)), 240) << name;
  }
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
  // Bytes of no known kind are what the name says, and its decoder says why not.
  EXPECT_TRUE(LoadPackPicture(QStringLiteral("junk.png")).isNull());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_TRUE(ui->messages[0].text.startsWith(QStringLiteral("Не удалось прочитать рисунок junk.png: ")));
}


// --- pictures kept until drawn ----------------------------------------------

QByteArray Jpeg(QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return EncodeJpeg(image, 95).value();
}

// Opened from the header alone; decoded once when asked for, finished then,
// and cached; a smaller size asked for may come at a reduced scale.
TEST_F(Pack, APackPictureDecodesWhenAskedAndOnceWhileCached) {
  openPack({{"card.jpg", Jpeg({800, 600}, Qt::red)}, {"junk.jpg", "not a picture"}});
  const quint64 before = PackPictureDecodes();
  int finished = 0;
  auto picture = TPackPicture::Open(QStringLiteral("card.jpg"), [&finished](QImage& image) {
    ++finished;
    image.fill(Qt::blue);
  });
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->naturalSize(), QSize(800, 600));
  EXPECT_EQ(PackPictureDecodes(), before) << "opening reads the header only";

  const QImage reduced = picture->Image(QSize(150, 100));
  EXPECT_EQ(reduced.size(), QSize(200, 150)) << "the smallest reduced scale that gives the size asked";
  EXPECT_EQ(reduced.pixel(5, 5), qRgb(0, 0, 255)) << "finished as decoded";
  EXPECT_EQ(picture->Image(QSize(150, 100)).cacheKey(), reduced.cacheKey());
  EXPECT_EQ(picture->Image().size(), QSize(800, 600)) << "the whole picture decodes anew";
  EXPECT_EQ(picture->Image(QSize(150, 100)).size(), QSize(800, 600)) << "and serves the smaller size too";
  EXPECT_EQ(PackPictureDecodes(), before + 2);
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(PackPictureCacheBytes(), 800 * 600 * 4);
  picture.reset();
  EXPECT_EQ(PackPictureCacheBytes(), 0) << "a picture gone takes its decoded pixels along";
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();

  // Missing, or no picture: said as LoadPackPicture says it, nothing opened.
  EXPECT_FALSE(TPackPicture::Open(QStringLiteral("none.jpg")));
  EXPECT_FALSE(TPackPicture::Open(QStringLiteral("junk.jpg")));
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[0].text, kMissing + QStringLiteral("none.jpg"));
  EXPECT_TRUE(ui->messages[1].text.startsWith(QStringLiteral("Не удалось прочитать рисунок junk.jpg: ")));
}

// However many pictures are drawn, the cache holds at most its limit, the
// oldest dropped first.
TEST_F(Pack, PackPictureCacheStaysWithinItsLimit) {
  const QSize size(1024, 1024);  // 4 MiB decoded
  const int count = int(kPackPictureCacheBytes / (size.width() * size.height() * 4)) + 3;
  const QByteArray jpeg = Jpeg(size, Qt::gray);
  std::vector<PackFile> files;
  for (int i = 0; i < count; ++i) files.push_back({QByteArray("p") + QByteArray::number(i) + ".jpg", jpeg});
  openPack(files);
  std::vector<std::shared_ptr<const TPackPicture>> pictures;
  for (int i = 0; i < count; ++i) {
    pictures.push_back(TPackPicture::Open(QStringLiteral("p%1.jpg").arg(i)));
    ASSERT_TRUE(pictures.back());
    EXPECT_FALSE(pictures.back()->Image().isNull());
    EXPECT_LE(PackPictureCacheBytes(), kPackPictureCacheBytes);
  }
  const quint64 decodes = PackPictureDecodes();
  pictures.back()->Image();
  EXPECT_EQ(PackPictureDecodes(), decodes) << "the newest is still cached";
  pictures.front()->Image();
  EXPECT_EQ(PackPictureDecodes(), decodes + 1) << "the oldest was dropped";
}

// Drawn on a printer or a PDF a picture is whole; on an image at the
// reduced scale the target allows. A picture that no longer reads is said
// once and drawn as nothing.
TEST_F(Pack, APackPictureDrawsWholeOnPaperReducedOnScreen) {
  const QString loose = temp.write(QStringLiteral("loose/card.jpg"), Jpeg({800, 600}, Qt::red));
  auto picture = TPackPicture::Open(loose);
  ASSERT_TRUE(picture);
  QImage screen(400, 300, QImage::Format_RGB32);
  screen.fill(Qt::white);
  {
    QPainter p(&screen);
    picture->Draw(p, QRectF(0, 0, 200, 150));
  }
  EXPECT_GT(qRed(screen.pixel(100, 75)), 240);
  EXPECT_EQ(screen.pixel(300, 200), qRgb(255, 255, 255));
  EXPECT_EQ(PackPictureCacheBytes(), 200 * 150 * 4);
  {
    QPdfWriter pdf(temp.file(QStringLiteral("card.pdf")));
    QPainter p(&pdf);
    picture->Draw(p, QRectF(0, 0, 200, 150));
  }
  EXPECT_EQ(PackPictureCacheBytes(), 800 * 600 * 4);

  picture = TPackPicture::Open(loose);
  ASSERT_TRUE(QFile::remove(loose));
  for (int i = 0; i < 2; ++i) {
    QPainter p(&screen);
    picture->Draw(p, QRectF(0, 0, 200, 150));
  }
  EXPECT_EQ(ui->texts(), QStringList{kMissing + loose});
}
// Drawn on paper in the order given, each picture is decoded on another
// thread while the one before it is written: the same pixels, finished as
// ever, and a picture that fails there is decoded again and said once.
TEST_F(Pack, PicturesDrawnInOrderAreDecodedAheadAsTheyWouldBeInTurn) {
  openPack({{"c0.jpg", Jpeg({640, 480}, Qt::red)}, {"c2.jpg", Jpeg({640, 480}, Qt::blue)}});
  // Good when opened, no picture by the time it is drawn.
  const QString spoilt = temp.write(QStringLiteral("loose/c1.jpg"), Jpeg({640, 480}, Qt::green));
  std::atomic<int> finished = 0, aside = 0;
  QThread* const interface = QThread::currentThread();
  const TPackPicture::Finish invert = [&finished, &aside, interface](QImage& image) {
    image.invertPixels();
    ++finished;
    if (QThread::currentThread() != interface) ++aside;
  };
  std::vector<std::shared_ptr<const TPackPicture>> pictures;
  for (const QString& name : {QStringLiteral("c0.jpg"), spoilt, QStringLiteral("c2.jpg")})
    pictures.push_back(TPackPicture::Open(name, invert));
  ASSERT_TRUE(pictures[0] && pictures[1] && pictures[2]) << ui->texts().join('|').toStdString();
  temp.write(QStringLiteral("loose/c1.jpg"), "not a picture");
  TPackPicture::DrawnInOrder(pictures);
  const quint64 before = PackPictureDecodes();
  {
    QPdfWriter pdf(temp.file(QStringLiteral("cards.pdf")));
    QPainter p(&pdf);
    for (const auto& picture : pictures) picture->Draw(p, QRectF(0, 0, 320, 240));
  }
  EXPECT_EQ(PackPictureDecodes(), before + 3);
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(aside, 1) << "the last was decoded while the first was written";
  EXPECT_EQ(pictures[2]->Image().pixel(10, 10) | 0x00030303u, qRgb(255, 255, 0) | 0x00030303u) << "blue, inverted";
  EXPECT_EQ(PackPictureDecodes(), before + 3) << "kept in the cache";
  ASSERT_EQ(ui->messages.size(), 1u) << ui->texts().join('|').toStdString();
  EXPECT_TRUE(ui->messages[0].text.startsWith(QStringLiteral("Не удалось прочитать рисунок ") + spoilt + ": "));

  // Pictures let go of while the next one is being decoded.
  pictures = {TPackPicture::Open(QStringLiteral("c0.jpg")), TPackPicture::Open(QStringLiteral("c2.jpg"))};
  TPackPicture::DrawnInOrder(pictures);
  {
    QPdfWriter pdf(temp.file(QStringLiteral("gone.pdf")));
    QPainter p(&pdf);
    pictures.front()->Draw(p, QRectF(0, 0, 320, 240));
    pictures.clear();
  }
  EXPECT_EQ(PackPictureCacheBytes(), 0);
}

}  // namespace
}  // namespace tobrina::test
