// The picture pipeline of the print window's card document: 100 JPEG cards
// of 1024x768 read from a pack made by our pack writer, decoded through
// libjpeg-turbo, recoloured (or left alone at the default colours) and
// handed to the document's image elements. Beside it, the floor: a bare
// libjpeg-turbo decode of the same bytes already in memory.

#include <QDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

#include "collection.h"
#include "html/skHTML.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "pack/packwriter.h"
#include "platform/jpeg.h"
#include "print/uPrint.h"

using namespace tobrina;
using namespace tobrina::bench;

namespace {

constexpr int kCards = 100;

QString CardName(int i) { return QStringLiteral("cards\\c%1#1.jpg").arg(i, 3, 10, QLatin1Char('0')); }

struct Fixture {
  std::vector<QByteArray> jpegs;
  QString document;
  Fixture() {
    const QString folder = Scratch().filePath(QStringLiteral("cards"));
    QDir().mkpath(folder);
    PackWriter writer(QDir(folder).filePath(QString::fromLatin1(kPackFileName)));
    QString cells;
    for (int i = 0; i < kCards; ++i) {
      jpegs.push_back(*EncodeJpeg(DrawCard(i), 90));
      if (!writer.add(CardName(i).toLower().toLatin1(), jpegs.back(), false)) std::abort();
      cells += QStringLiteral("<p><img id=\"%1\" width=\"280\" height=\"210\"></p>").arg(CardName(i));
    }
    if (!writer.finish().isEmpty()) std::abort();
    document = QStringLiteral("<html><body>") + cells + QStringLiteral("</body></html>");
    SetExeFolderOverride(folder);
    QDir::setCurrent(folder);
    if (!OpenPack(QString::fromLatin1(kPackFileName))) std::abort();
  }
};

Fixture& Cards() {
  static Fixture fixture;
  return fixture;
}

// range(0): 0 at the default colours, 1 with paper and ink chosen.
void BM_CardPictures(benchmark::State& state) {
  Fixture& cards = Cards();
  const quint32 ink = state.range(0) ? 0x800000 : kDefaultInk;
  TSkHtml view(nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    view.LoadText(cards.document);
    state.ResumeTiming();
    for (int i = 0; i < kCards; ++i) {
      QImage picture = LoadPackPicture(CardName(i));
      RecolorPicture(picture, kDefaultPaper, ink);
      if (!view.ReplaceImageById(CardName(i), picture)) std::abort();
    }
  }
  state.counters[QStringLiteral("pictures/s").toStdString()] =
      benchmark::Counter(double(kCards), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CardPictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BareJpegDecode(benchmark::State& state) {
  Fixture& cards = Cards();
  for (auto _ : state)
    for (const QByteArray& jpeg : cards.jpegs) benchmark::DoNotOptimize(DecodeJpeg(jpeg).constBits());
  state.counters[QStringLiteral("pictures/s").toStdString()] =
      benchmark::Counter(double(kCards), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BareJpegDecode)->Unit(benchmark::kMillisecond);

// The same, with every picture kept until the end, as a document keeps its
// pictures: fresh memory for each, which the bare decode reuses.
void BM_BareJpegDecodeKept(benchmark::State& state) {
  Fixture& cards = Cards();
  std::vector<QImage> kept;
  kept.reserve(cards.jpegs.size());
  for (auto _ : state) {
    for (const QByteArray& jpeg : cards.jpegs) kept.push_back(DecodeJpeg(jpeg));
    state.PauseTiming();
    kept.clear();
    state.ResumeTiming();
  }
  state.counters[QStringLiteral("pictures/s").toStdString()] =
      benchmark::Counter(double(kCards), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BareJpegDecodeKept)->Unit(benchmark::kMillisecond);

}  // namespace
