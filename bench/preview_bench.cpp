// The print preview of a 100-page card document (400 JPEG pictures of
// 1024 x 768, four to a page): recording its pages on the page recorder,
// beside Qt's own path for the same document, QTextDocument::print to a PDF
// file. The process's peak memory is reported beside the decoded pictures'
// size.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "collection.h"
#include "html/skHTML.h"
#include "platform/jpeg.h"
#include "print/MetaFilePrinter.h"

using namespace tobrina;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPages = 100;
constexpr int kPicturesPerPage = 4;
constexpr int kPictures = kPages * kPicturesPerPage;
constexpr QSize kPictureSize(1024, 768);

// A card: a figure on a coloured ground with its number, different for each.
QImage DrawCard(int index) {
  QImage image(kPictureSize, QImage::Format_RGB32);
  image.fill(QColor::fromHsv((index * 37) % 360, 40, 250));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 6));
  p.setBrush(QColor::fromHsv((index * 53) % 360, 160, 220));
  const int n = 3 + index % 5;
  QPolygonF figure;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    figure << QPointF(512 + 300 * std::cos(a), 400 + 300 * std::sin(a));
  }
  p.drawPolygon(figure);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(72);
  p.setFont(font);
  p.drawText(QRect(0, 640, 1024, 120), Qt::AlignCenter, QStringLiteral("Карточка %1").arg(index + 1));
  return image;
}

struct CardDocument {
  std::vector<QImage> pictures;  // decoded from their JPEG files
  QString html;
  double picturesMiB = 0;
};

// Encoded once, decoded as the print window decodes them.
const CardDocument& Cards() {
  static const CardDocument document = [] {
    CardDocument d;
    d.pictures.reserve(kPictures);
    for (int i = 0; i < kPictures; ++i) {
      const auto jpeg = EncodeJpeg(DrawCard(i), 90);
      if (!jpeg) std::abort();
      d.pictures.push_back(DecodeJpeg(*jpeg));
      d.picturesMiB += double(d.pictures.back().sizeInBytes()) / (1024 * 1024);
    }
    d.html = QStringLiteral("<html><body>");
    for (int page = 0; page < kPages; ++page) {
      d.html += page + 1 < kPages ? QStringLiteral("<table style='page-break-after:always' cellspacing=8>")
                                  : QStringLiteral("<table cellspacing=8>");
      for (int row = 0; row < 2; ++row) {
        d.html += QStringLiteral("<tr>");
        for (int column = 0; column < 2; ++column) {
          const int i = page * kPicturesPerPage + row * 2 + column;
          d.html += QStringLiteral("<td><img id='card%1' src='card%1.jpg' width=320 height=240></td>").arg(i);
        }
        d.html += QStringLiteral("</tr>");
      }
      d.html += QStringLiteral("</table>");
    }
    d.html += QStringLiteral("</body></html>");
    return d;
  }();
  return document;
}

// The view the print window hands to the preview: the pictures given by id.
std::unique_ptr<TSkHtml> CardView() {
  const CardDocument& cards = Cards();
  auto view = std::make_unique<TSkHtml>(nullptr);
  view->setHtml(cards.html);
  for (int i = 0; i < kPictures; ++i) view->ReplaceImageById(QStringLiteral("card%1").arg(i), cards.pictures[i]);
  return view;
}

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024;
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double recordSeconds = 0;

void BM_PreviewRecording(benchmark::State& state) {
  Cards();
  auto view = CardView();
  int pages = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    TMetaFilePrinter recorder;
    recorder.UseMetrics(bench::LaserA4());
    view->PrintTo(recorder);
    pages = recorder.PageCount();
    recordSeconds = Seconds(start);
    state.SetIterationTime(recordSeconds);
    // The peak while the recorded pages are still held.
    state.counters["peak_MiB"] = PeakMiB();
  }
  state.counters["pages"] = pages;
  state.counters["pictures_MiB"] = Cards().picturesMiB;
  if (pages != kPages) state.SkipWithError("the document did not take 100 pages");
}

// Qt's own path: the same document printed to a PDF file.
void BM_QtPrintToPdf(benchmark::State& state) {
  auto view = CardView();
  const QString file = bench::Scratch().filePath(QStringLiteral("cards.pdf"));
  for (auto _ : state) {
    const auto start = Clock::now();
    QPdfWriter writer(file);
    writer.setResolution(bench::LaserA4().dpiX);
    writer.setPageSize(QPageSize(QPageSize::A4));
    view->document()->print(&writer);
    const double seconds = Seconds(start);
    state.SetIterationTime(seconds);
    if (recordSeconds > 0) state.counters["record_vs_qt"] = recordSeconds / seconds;
  }
  state.counters["peak_MiB"] = PeakMiB();
}

}  // namespace

BENCHMARK(BM_PreviewRecording)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtPrintToPdf)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
