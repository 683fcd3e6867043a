// A diagram of 1,000 strips: reading its data file and the first paint,
// beside 1,000 bare labels with the same texts laid out in a column and painted.

#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <vector>

#include "controls/skDiagram.h"
#include "pack/gHelpers.h"

using namespace tobrina;

namespace {

constexpr int kStrips = 1000;

struct Fixture {
  QTemporaryDir dir;
  QByteArray data;
  Fixture() {
    for (int i = 0; i < kStrips; ++i) data += "Строка " + QByteArray::number(i) + '=' + QByteArray::number(i * 37 % 1000) + "\r\n";
    QFile f(dir.filePath(QStringLiteral("d.txt")));
    if (!f.open(QIODevice::WriteOnly) || f.write("\xEF\xBB\xBF" + data) < 0) std::abort();
    f.close();
    SetExeFolderOverride(dir.path());
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_DiagramLoadAndFirstPaint(benchmark::State& state) {
  Data();
  for (auto _ : state) {
    QWidget parent;
    parent.resize(300, kStrips * 20);
    auto* d = new TskDiagram(&parent);
    if (!d->LoadDiagramFile(QStringLiteral("d.txt")) || d->strips().size() != kStrips) std::abort();
    QPixmap shot = parent.grab();
    benchmark::DoNotOptimize(shot);
  }
  state.counters["strips"] = kStrips;
}
BENCHMARK(BM_DiagramLoadAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_BareLabels(benchmark::State& state) {
  const QStringList lines = QString::fromUtf8(Data().data).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  for (auto _ : state) {
    QWidget parent;
    parent.resize(300, kStrips * 20);
    auto* column = new QVBoxLayout(&parent);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    for (const QString& line : lines) {
      auto* label = new QLabel(line, &parent);
      label->setFixedHeight(20);
      column->addWidget(label);
    }
    QPixmap shot = parent.grab();
    benchmark::DoNotOptimize(shot);
  }
  state.counters["labels"] = kStrips;
}
BENCHMARK(BM_BareLabels)->Unit(benchmark::kMillisecond);

}  // namespace
