// The picture strip of 200 thumbnails: selecting each item in turn (the
// strip rendered anew, its pictures read through the pack reader, and the
// view painted), beside a bare QTextBrowser given the same markup with
// setHtml and painted. Reports the median time of each per selection.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTextBrowser>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "collection.h"
#include "html/skListImg.h"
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

void BM_StripSelectEach(benchmark::State& state) {
  SetExeFolderOverride(StripFolder());
  OpenPack(QString::fromLatin1(kPackFileName));  // none there: the loose files
  TListImg strip(nullptr);
  strip.nextGif = QStringLiteral("next.png");
  strip.prevGif = QStringLiteral("prev.png");
  strip.resize(kStrip);
  strip.show();
  strip.LoadList(QStringLiteral("figures.txt"));
  // The bare view reads the same thumbnails from disk; "/" separates its folders.
  QTextBrowser bare;
  bare.setSearchPaths({StripFolder()});
  bare.resize(kStrip);
  bare.show();
  QCoreApplication::processEvents();
  if (bare.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pics/small/t000.jpg"))).isNull()) {
    state.SkipWithError("the bare view finds no thumbnail");
    return;
  }
  // Each selection is timed beside the bare load of its markup, so that a
  // busy machine slows both alike.
  std::vector<double> stripTimes, bareTimes;
  for (auto _ : state) {
    double total = 0;
    for (int i = 0; i < kItems; ++i) {
      auto start = Clock::now();
      strip.SelectIndex(i);
      QCoreApplication::processEvents();
      stripTimes.push_back(Millis(Clock::now() - start));
      total += stripTimes.back();
      const QString markup = strip.markup().join(QStringLiteral("\r\n")).replace(u'\\', u'/');
      start = Clock::now();
      bare.setHtml(markup);
      QCoreApplication::processEvents();
      bareTimes.push_back(Millis(Clock::now() - start));
    }
    state.SetIterationTime(total / 1000);
  }
  if (strip.selectedIndex() != kItems - 1) state.SkipWithError("the last item was not selected");
  state.counters["strip_median_ms"] = Median(stripTimes);
  state.counters["bare_median_ms"] = Median(bareTimes);
  state.counters["strip_vs_bare"] = Median(stripTimes) / Median(bareTimes);
  ClosePack();
  SetExeFolderOverride({});
}

}  // namespace

BENCHMARK(BM_StripSelectEach)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
