// The picture strip of 200 thumbnails: selecting each item in turn (the
// strip rendered anew, its pictures read through the pack reader, and the
// view painted), beside a bare QTextBrowser given the same markup with
// setHtml and painted. Each reports the median time per selection.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTextBrowser>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "collection.h"
#include "controls/skListImg.h"
#include "html/skHTML.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "platform/jpeg.h"

using namespace tobrina;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kItems = 200;
constexpr QSize kThumbnail(48, 30);
constexpr QSize kStrip(800, 70);

// The thumbnails and the list file, written once into the scratch folder,
// which becomes the reader's folder.
QString StripFolder() {
  static const QString folder = [] {
    const QString root = bench::Scratch().filePath(QStringLiteral("strip"));
    QDir(root).mkpath(QStringLiteral("pics/small"));
    QByteArray list;
    for (int i = 0; i < kItems; ++i) {
      QImage image(kThumbnail, QImage::Format_RGB32);
      image.fill(QColor::fromHsv((i * 37) % 360, 60, 240));
      const auto jpeg = EncodeJpeg(image, 90);
      if (!jpeg) std::abort();
      QFile file(QStringLiteral("%1/pics/small/t%2.jpg").arg(root).arg(i, 3, 10, QLatin1Char('0')));
      if (!file.open(QIODevice::WriteOnly) || file.write(*jpeg) != jpeg->size()) std::abort();
      list += QStringLiteral("pics\\small\\t%1.jpg=pics\\f%1.jpg;Рисунок %2\r\n")
                  .arg(i, 3, 10, QLatin1Char('0'))
                  .arg(i + 1)
                  .toUtf8();
    }
    QFile file(root + QStringLiteral("/figures.txt"));
    if (!file.open(QIODevice::WriteOnly) || file.write("\xEF\xBB\xBF" + list) < 0) std::abort();
    return root;
  }();
  return folder;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The markup of every selection, for the bare view to load.
std::vector<QString> markups;
double stripMedian = 0;

void BM_StripSelectEach(benchmark::State& state) {
  SetExeFolderOverride(StripFolder());
  OpenPack(QString::fromLatin1(kPackFileName));  // none there: the loose files
  TListImg strip(nullptr);
  strip.nextGif = QStringLiteral("next.png");
  strip.prevGif = QStringLiteral("prev.png");
  strip.resize(kStrip);
  strip.show();
  strip.LoadList(QStringLiteral("figures.txt"));
  QCoreApplication::processEvents();
  std::vector<double> each;
  for (auto _ : state) {
    markups.clear();
    const auto start = Clock::now();
    for (int i = 0; i < kItems; ++i) {
      const auto one = Clock::now();
      strip.SelectIndex(i);
      QCoreApplication::processEvents();
      each.push_back(Millis(Clock::now() - one));
      state.PauseTiming();
      markups.push_back(strip.markup().join(QStringLiteral("\r\n")));
      state.ResumeTiming();
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  if (strip.selectedIndex() != kItems - 1) state.SkipWithError("the last item was not selected");
  stripMedian = Median(each);
  state.counters["median_ms"] = stripMedian;
  state.counters["items"] = kItems;
  ClosePack();
  SetExeFolderOverride({});
}

// The same markups in a QTextBrowser of its own, its pictures read from disk.
void BM_BareSetHtml(benchmark::State& state) {
  if (markups.empty()) {
    state.SkipWithError("run BM_StripSelectEach first");
    return;
  }
  QTextBrowser view;
  view.setSearchPaths({StripFolder()});
  view.resize(kStrip);
  view.show();
  QCoreApplication::processEvents();
  if (view.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pics/small/t000.jpg"))).isNull()) {
    state.SkipWithError("the bare view finds no thumbnail");
    return;
  }
  std::vector<double> each;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (const QString& markup : markups) {
      const auto one = Clock::now();
      // The toolkit reads "/" as the folder separator.
      view.setHtml(QString(markup).replace(u'\\', u'/'));
      QCoreApplication::processEvents();
      each.push_back(Millis(Clock::now() - one));
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  const double median = Median(each);
  state.counters["median_ms"] = median;
  if (median > 0) state.counters["strip_vs_bare"] = stripMedian / median;
}

}  // namespace

BENCHMARK(BM_StripSelectEach)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSetHtml)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
