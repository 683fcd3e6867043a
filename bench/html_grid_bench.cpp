// An html grid of 500 rows by 20 columns: building its table and showing it
// (laid out and painted), beside a bare QTextBrowser given the same markup
// with setHtml and painted. Reports the median time of each.

#include <QCoreApplication>
#include <QTextBrowser>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "html/skHtmlGrid.h"

using namespace tobrina;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 500;
constexpr int kColumns = 20;
constexpr QSize kView(1000, 700);

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_HtmlGridShow(benchmark::State& state) {
  TskHtmlGrid grid(nullptr);
  grid.setRefresh(false);
  TGridHtml& table = grid.grid();
  table.SetRowCount(kRows);
  table.SetColumnCount(kColumns);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) table.cell(r, c) = QStringLiteral("Ячейка %1.%2").arg(r + 1).arg(c + 1);
  table.firstColumnWidth = 120;
  table.columnWidth = 60;
  grid.resize(kView);
  grid.show();
  QTextBrowser bare;
  bare.resize(kView);
  bare.show();
  QCoreApplication::processEvents();
  grid.setRefresh(true);  // the first build, not timed
  QCoreApplication::processEvents();
  const QString markup = table.output().join(QStringLiteral("\r\n"));

  // Each build is timed beside the bare load, so that a busy machine slows both alike.
  std::vector<double> gridTimes, bareTimes;
  for (auto _ : state) {
    auto start = Clock::now();
    grid.RefreshGrid();
    grid.viewport()->repaint();
    gridTimes.push_back(Millis(Clock::now() - start));
    start = Clock::now();
    bare.setHtml(markup);
    bare.viewport()->repaint();
    bareTimes.push_back(Millis(Clock::now() - start));
    state.SetIterationTime(gridTimes.back() / 1000);
  }
  if (grid.document()->blockCount() < kRows * kColumns) state.SkipWithError("the grid shows too few cells");
  state.counters["grid_median_ms"] = Median(gridTimes);
  state.counters["bare_median_ms"] = Median(bareTimes);
  state.counters["grid_vs_bare"] = Median(gridTimes) / Median(bareTimes);
}

}  // namespace

BENCHMARK(BM_HtmlGridShow)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
