#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <memory>
#include <vector>

#include "html/skHTML.h"
#include "pack/packpicture.h"
#include "platform/jpeg.h"
#include "print/MetaFilePrinter.h"
#include "support.h"

namespace tobrina::test {
namespace {

// A small sheet: 100 dpi, 800 x 1000 with the printable area 20 px in.
TPrinterMetrics SmallSheet() {
  TPrinterMetrics m;
  m.dpiX = m.dpiY = 100;
  m.physicalWidth = 800;
  m.physicalHeight = 1000;
  m.offsetX = m.offsetY = 20;
  m.pageWidth = 760;
  m.pageHeight = 960;
  return m;
}

void Draw(TMetaFilePrinter& recorder) { recorder.Canvas().fillRect(QRect(0, 0, 10, 10), Qt::black); }

TEST(PageRecorder, KeepsEveryDrawnPageAndDropsAnUndrawnLastOne) {
  struct Row {
    const char* what;
    bool drawLast;
    int expected;
  };
  const Row rows[] = {
      {"a final page begun but never drawn on", false, 3},
      {"three pages, the last one drawn on", true, 3},
  };
  for (const Row& row : rows) {
    TMetaFilePrinter recorder;
    recorder.UseMetrics(SmallSheet());
    recorder.BeginDoc();
    for (int page = 0; page < 3; ++page) {
      if (page > 0) recorder.NewPage();
      Draw(recorder);
    }
    if (!row.drawLast) recorder.NewPage();
    recorder.EndDoc();
    EXPECT_EQ(recorder.PageCount(), row.expected) << row.what;
    EXPECT_FALSE(recorder.Printing());
  }
}

TEST(PageRecorder, BeginDocTwiceStartsAgainFromPageZero) {
  TMetaFilePrinter recorder;
  recorder.UseMetrics(SmallSheet());
  recorder.BeginDoc();
  Draw(recorder);
  recorder.NewPage();
  Draw(recorder);
  recorder.BeginDoc();
  EXPECT_EQ(recorder.PageCount(), 1) << "the first run's pages are freed";
  recorder.Canvas().fillRect(QRect(0, 0, 5, 5), Qt::red);
  recorder.EndDoc();
  ASSERT_EQ(recorder.PageCount(), 1);
  // Page 0 is the second run's: white paper and one red block.
  EXPECT_EQ(recorder.Page(0).CommandCount(), 2u);
}

// Replays a page as the preview does: the whole sheet scaled into the
// image, the page's origin at the printable area's corner.
QImage Replay(const TMetaFilePrinter& recorder, int index, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::gray);
  QPainter painter(&image);
  const TPrinterMetrics m = recorder.Metrics();
  painter.scale(double(size.width()) / m.physicalWidth, double(size.height()) / m.physicalHeight);
  painter.translate(m.offsetX, m.offsetY);
  recorder.Page(index).Play(painter);
  return image;
}

TEST(PageRecorder, ADocumentsPageReplaysWithItsContentInPlace) {
  TSkHtml view(nullptr);
  QImage blueBlock(200, 100, QImage::Format_RGB32);
  blueBlock.fill(QColor(0, 0, 255));
  view.document()->addResource(QTextDocument::ImageResource, QUrl("blue.png"), blueBlock);
  view.setHtml("<html><body style='margin:0'><img src='blue.png' width=200 height=100></body></html>");
  TMetaFilePrinter recorder;
  recorder.UseMetrics(SmallSheet());
  ASSERT_TRUE(view.PrintTo(recorder));
  ASSERT_EQ(recorder.PageCount(), 1);
  // At half size: the sheet is 400 x 500, the printable area starts at 10,10.
  const QImage page = Replay(recorder, 0, QSize(400, 500));
  EXPECT_EQ(page.pixelColor(2, 2), QColor(Qt::white)) << "the margin outside the printable area is paper too";
  EXPECT_EQ(page.pixelColor(395, 495), QColor(Qt::white));
  // Find the blue block: it sits inside the page margin, left and top.
  QRect blue;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (page.pixelColor(x, y) == QColor(0, 0, 255)) blue |= QRect(x, y, 1, 1);
  ASSERT_FALSE(blue.isEmpty());
  EXPECT_GT(blue.left(), 10);
  EXPECT_GT(blue.top(), 10);
  EXPECT_LT(blue.right(), 200);
  EXPECT_LT(blue.bottom(), 250);
  // 200 x 100 pixels at 96 dpi are 208 x 104 at 100 dpi, 104 x 52 at half size.
  EXPECT_NEAR(blue.width(), 104, 3);
  EXPECT_NEAR(blue.height(), 52, 3);
}

// Records the cache keys of the pictures a replay draws.
class PictureKeys final : public QPaintDevice {
 public:
  PictureKeys() : engine_(std::make_unique<Engine>(*this)) {}
  QPaintEngine* paintEngine() const override { return engine_.get(); }
  std::vector<qint64> keys;

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
      case PdmHeight: return 1000;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 100;
      case PdmDepth: return 32;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  class Engine final : public QPaintEngine {
   public:
    explicit Engine(PictureKeys& owner) : QPaintEngine(AllFeatures), owner_(owner) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap& pm, const QRectF&) override { owner_.keys.push_back(pm.cacheKey()); }
    void drawImage(const QRectF&, const QImage& image, const QRectF&, Qt::ImageConversionFlags) override {
      owner_.keys.push_back(image.cacheKey());
    }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    Type type() const override { return User; }

   private:
    PictureKeys& owner_;
  };
  std::unique_ptr<Engine> engine_;
};

TEST(PageRecorder, PicturesAreKeptSharedNotCopied) {
  QImage picture(320, 240, QImage::Format_RGB32);
  picture.fill(Qt::green);
  TMetaFilePrinter recorder;
  recorder.UseMetrics(SmallSheet());
  recorder.BeginDoc();
  recorder.Canvas().drawImage(QRectF(0, 0, 320, 240), picture);
  recorder.NewPage();
  recorder.Canvas().drawImage(QRectF(10, 10, 160, 120), picture);
  recorder.EndDoc();
  ASSERT_EQ(recorder.PageCount(), 2);
  for (int page = 0; page < 2; ++page) {
    PictureKeys device;
    QPainter painter(&device);
    recorder.Page(page).Play(painter);
    painter.end();
    EXPECT_EQ(device.keys, std::vector<qint64>{picture.cacheKey()}) << "page " << page;
  }
}

// A picture given to a document by its id, drawn on several pages: every
// page refers to one shared picture.
TEST(PageRecorder, ADocumentsPictureIsSharedAcrossPages) {
  TSkHtml view(nullptr);
  QString html = "<html><body>";
  for (int i = 0; i < 4; ++i) html += "<p><img id='card' src='none.jpg' width=600 height=450></p>";
  view.setHtml(html + "</body></html>");
  QImage picture(600, 450, QImage::Format_RGB32);
  picture.fill(QColor(200, 40, 40));
  ASSERT_TRUE(view.ReplaceImageById("card", picture));
  TMetaFilePrinter recorder;
  recorder.UseMetrics(SmallSheet());
  ASSERT_TRUE(view.PrintTo(recorder));
  ASSERT_GE(recorder.PageCount(), 2);
  std::vector<qint64> keys;
  for (int page = 0; page < recorder.PageCount(); ++page) {
    PictureKeys device;
    QPainter painter(&device);
    recorder.Page(page).Play(painter);
    painter.end();
    keys.insert(keys.end(), device.keys.begin(), device.keys.end());
  }
  ASSERT_EQ(keys.size(), 4u);
  for (qint64 key : keys) EXPECT_EQ(key, keys.front()) << "one picture, not a copy per drawing";
}


// Where a colour is on a page, roughly (JPEG edges blur).
QRect AreaOf(const QImage& page, QColor colour) {
  QRect area;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (const QColor p = page.pixelColor(x, y); std::abs(p.red() - colour.red()) < 60 &&
                                                 std::abs(p.green() - colour.green()) < 60 &&
                                                 std::abs(p.blue() - colour.blue()) < 60)
        area |= QRect(x, y, 1, 1);
  return area;
}

// Pack pictures given to a document: laying its pages out and recording
// them decodes nothing, and the pages keep the pictures, not their pixels.
// Replayed, every page shows its pictures where the same document given
// the decoded pictures shows them, each picture decoded once for them all.
TEST(PageRecorder, PackPicturesAreDecodedOnlyWhenARecordedPageIsDrawn) {
  TempFolder temp;
  QImage red(600, 450, QImage::Format_RGB32), blue(600, 450, QImage::Format_RGB32);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  const QString redFile = temp.write("red.jpg", *EncodeJpeg(red, 95));
  const QString blueFile = temp.write("blue.jpg", *EncodeJpeg(blue, 95));
  // A side not given follows the other in the picture's proportions.
  const QString html = "<html><body><p><img id='r' width=600 height=450></p><p><img id='b'></p>"
                       "<p><img id='r' height=225></p><p><img id='b' width=300></p></body></html>";
  TSkHtml packed(nullptr), decoded(nullptr);
  packed.setHtml(html);
  decoded.setHtml(html);
  ASSERT_EQ(packed.ReplaceImagesById({{"r", TPackPicture::Open(redFile)}, {"b", TPackPicture::Open(blueFile)}}), 2);
  ASSERT_TRUE(decoded.ReplaceImageById("r", red));
  ASSERT_TRUE(decoded.ReplaceImageById("b", blue));

  const quint64 before = PackPictureDecodes();
  TMetaFilePrinter packedPages, decodedPages;
  packedPages.UseMetrics(SmallSheet());
  decodedPages.UseMetrics(SmallSheet());
  ASSERT_TRUE(packed.PrintTo(packedPages));
  ASSERT_TRUE(decoded.PrintTo(decodedPages));
  EXPECT_EQ(PackPictureDecodes(), before) << "laid out and recorded without decoding";
  EXPECT_EQ(PackPictureCacheBytes(), 0);
  ASSERT_GE(packedPages.PageCount(), 2);
  ASSERT_EQ(packedPages.PageCount(), decodedPages.PageCount());
  for (int i = 0; i < packedPages.PageCount(); ++i) {
    SCOPED_TRACE(i);
    const QImage page = Replay(packedPages, i, QSize(400, 500)), reference = Replay(decodedPages, i, QSize(400, 500));
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
      const QRect area = AreaOf(page, colour), expected = AreaOf(reference, colour);
      EXPECT_EQ(area.isEmpty(), expected.isEmpty());
      EXPECT_NEAR(area.left(), expected.left(), 1);
      EXPECT_NEAR(area.top(), expected.top(), 1);
      EXPECT_NEAR(area.right(), expected.right(), 1);
      EXPECT_NEAR(area.bottom(), expected.bottom(), 1);
    }
  }
  EXPECT_EQ(PackPictureDecodes(), before + 2);
}
}  // namespace
}  // namespace tobrina::test
