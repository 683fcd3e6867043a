// The full-text search over a synthetic collection of 10,000 entries, for a
// word in one entry in a hundred and for a word in none, by scanning every
// page and with the pack's index. Beside it, in the same run: the floor (the same pages read from the pack with a plain
// case-insensitive byte search) and ripgrep over the same pages extracted to
// a folder.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>

#include "app/uFind.h"
#include "app/uMain.h"
#include "collection.h"
#include "controls/skSimple.h"
#include "html/skHTML.h"
#include "interp/skUseStract.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "pack/packwriter.h"
#include "platform/codepage.h"
#include "search/ftindex.h"

using namespace tobrina;
using namespace tobrina::bench;

namespace {

constexpr int kEntries = 10000;

struct SearchCollection {
  SyntheticCollection files;
  QStringList pages;  // pack names, in catalogue order
  QString extracted;  // the same pages as plain files, for ripgrep
  qint64 bytes = 0;   // of all pages
  int planted = 0;    // entries holding the planted word
};

const SearchCollection& Collection(int entries = kEntries) {
  static std::map<int, std::unique_ptr<SearchCollection>> collections;
  std::unique_ptr<SearchCollection>& made = collections[entries];
  if (made) return *made;
  made = std::make_unique<SearchCollection>();
  SearchCollection& c = *made;
  const QString name = QStringLiteral("search%1").arg(entries);
  c.files = WriteSyntheticCollection(Scratch().filePath(name), entries, LooseFiles::Remove);
  if (!c.files.error.isEmpty()) {
    std::fprintf(stderr, "search collection: %s\n", qPrintable(c.files.error));
    std::abort();
  }
  c.extracted = Scratch().filePath(name + QStringLiteral("-extracted"));
  OpenPack(c.files.folder + QStringLiteral("/interface.dat"));
  QByteArray bytes;
  int index = 0;
  for (int s = 0; s < int(c.files.sectionSizes.size()); ++s) {
    for (int e = 0; e < c.files.sectionSizes[std::size_t(s)]; ++e, ++index) {
      const QString page = SyntheticCollection::PageName(s, e);
      c.pages << page;
      if (HasPlantedWord(index)) ++c.planted;
      const QString path = c.extracted + u'/' + QString(page).replace(u'\\', u'/');
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile out(path);
      if (!LoadPackFile(bytes, page) || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) std::abort();
      c.bytes += bytes.size();
    }
  }
  ClosePack();
  return c;
}

QString Word(const benchmark::State& state) {
  return QString::fromUtf16(state.range(0) == 0 ? kPlantedWord : kAbsentWord);
}
int Expected(const benchmark::State& state, const SearchCollection& c) { return state.range(0) == 0 ? c.planted : 0; }

void Report(benchmark::State& state, const SearchCollection& c, int found) {
  state.SetLabel(state.range(0) == 0 ? "word in 1% of entries" : "word in none");
  state.SetBytesProcessed(state.iterations() * c.bytes);
  state.counters["found"] = found;
  if (found != Expected(state, c)) state.SkipWithError("found a different number of entries");
}

void BM_FullTextSearch(benchmark::State& state) {
  const SearchCollection& c = Collection(int(state.range(1)));
  SetExeFolderOverride(c.files.folder);
  SetFullTextIndexEnabled(false);
  auto window = std::make_unique<TfrmMain>();
  TFrmFind& find = *window->findWindow();
  find.searchText = Word(state).toLower();
  for (auto _ : state) find.SearchFullText();
  Report(state, c, int(find.found.size()));
  window.reset();
  ClosePack();
  SetFullTextIndexEnabled(true);
}

qint64 IndexEntrySize() {
  for (const TData& e : *PackState().entries)
    if (e.name == kFullTextIndexName) return e.size;
  return 0;
}

// The same search answered with the index; the first search, which reads and
// checks the index, is timed apart.
void BM_IndexedSearch(benchmark::State& state) {
  const SearchCollection& c = Collection(int(state.range(1)));
  SetExeFolderOverride(c.files.folder);
  auto window = std::make_unique<TfrmMain>();
  TFrmFind& find = *window->findWindow();
  find.searchText = Word(state).toLower();
  const int reads = FullTextIndexReads();
  const auto start = std::chrono::steady_clock::now();
  find.SearchFullText();
  state.counters["first_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  for (auto _ : state) find.SearchFullText();
  Report(state, c, int(find.found.size()));
  if (FullTextIndexReads() != reads + 1) state.SkipWithError("the index was not read once");
  state.counters["index_bytes"] = double(IndexEntrySize());
  state.counters["pages_bytes"] = double(c.bytes);
  window.reset();
  ClosePack();
}

// Building the index of the 10,000 pages (the pack tool does it in build).
void BM_BuildIndex(benchmark::State& state) {
  const SearchCollection& c = Collection(int(state.range(0)));
  SetExeFolderOverride(c.files.folder);
  OpenPack(c.files.folder + QStringLiteral("/interface.dat"));
  QByteArray catalogue;
  LoadPackFile(catalogue, ExeFolder() + QStringLiteral("topic.xml"));
  const QString folder = ExeFolder();
  qint64 size = 0;
  for (auto _ : state) {
    const PackedSoFar packed{*PackState().entries, PackState().stamp};
    size = BuildFullTextIndex(catalogue, packed, [&](const QString& page) -> std::optional<QByteArray> {
             QByteArray bytes;
             if (!LoadPackFile(bytes, folder + page)) return std::nullopt;
             return bytes;
           }).size();
  }
  state.counters["index_bytes"] = double(size);
  state.counters["pages_bytes"] = double(c.bytes);
  state.counters["ratio"] = double(size) / double(c.bytes);
  ClosePack();
}

// An index as large as the real one of 10,000 pages in which every trigram's
// list reads the same bytes: 200,000 pages, 300,000 trigrams, one list. A
// reader that checked each list on its own would decode 6e10 numbers.
QByteArray HostileIndex() {
  constexpr quint32 kPages = 200000, kGrams = 300000;
  QByteArray out("TFX2");
  auto put = [&out](quint64 v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(char((v >> (8 * i)) & 0xFF));
  };
  put(0, 4);
  put(0, 4);
  put(0, 8);
  put(kPages, 4);
  for (quint32 p = 0; p < kPages; ++p) {
    const QByteArray name = "pages\\h" + QByteArray::number(p) + ".html";
    put(quint64(name.size()), 2);
    out.append(name);
    put(100, 4);
  }
  put(kGrams, 4);
  for (quint32 g = 0; g < kGrams; ++g) {
    put(0x10000 + g, 6);
    put(0, 4);
    put(kPages, 4);
  }
  QByteArray postings(1, '\0');
  postings.append(QByteArray(kPages - 1, '\1'));
  put(quint64(postings.size()), 4);
  return out + postings;
}

// The first search of a collection whose pack carries the hostile index: it
// must cost about what the scan costs (BM_FullTextSearch), the index read once.
void BM_HostileIndexFirstSearch(benchmark::State& state) {
  const SearchCollection& c = Collection();
  const QString folder = Scratch().filePath(QStringLiteral("hostile"));
  static const bool written = [&] {
    QDir().mkpath(folder);
    OpenPack(c.files.folder + QStringLiteral("/interface.dat"));
    PackWriter writer(folder + QStringLiteral("/interface.dat"));
    for (int i = 0; i < int(PackState().entries->size()); ++i) {
      const TData& e = (*PackState().entries)[std::size_t(i)];
      if (e.name == kFullTextIndexName) continue;
      QByteArray bytes;
      ExtractPackEntry(bytes, i);
      writer.add(e.name, bytes, false);
    }
    writer.add(kFullTextIndexName, HostileIndex(), false);
    ClosePack();
    return writer.finish().isEmpty();
  }();
  if (!written) {
    state.SkipWithError("could not write the pack");
    return;
  }
  SetExeFolderOverride(folder);
  int found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<TfrmMain>();  // a new start: the index is read again
    TFrmFind& find = *window->findWindow();
    find.searchText = Word(state).toLower();
    state.ResumeTiming();
    find.SearchFullText();
    state.PauseTiming();
    found = int(find.found.size());
    window.reset();
    ClosePack();
    state.ResumeTiming();
  }
  state.counters["index_bytes"] = double(HostileIndex().size());
  Report(state, c, found);
}

// The same collection with only its loose files, no pack.
const SyntheticCollection& LooseCollection() {
  static const SyntheticCollection loose = [] {
    SyntheticCollection c = WriteSyntheticCollection(Scratch().filePath(QStringLiteral("search-loose")), kEntries);
    if (c.error.isEmpty() && !QFile::remove(c.folder + QStringLiteral("/interface.dat")))
      c.error = QStringLiteral("cannot remove the pack");
    return c;
  }();
  return loose;
}

// A start and the first full-text search, as a user who starts the reader to
// search: the window made over the collection, then the search. The packed
// collection (index read and checked at this search) is timed; the same
// collection as loose files, which is always scanned, is the floor beside it.
// The contents page is made beside them; when it is shown is told apart.
struct StartTimes {
  double search = 0;    // seconds to the search's results
  double contents = 0;  // seconds to the contents page shown
};
StartTimes StartAndSearch(const QString& folder, const QString& word, int& found) {
  SetExeFolderOverride(folder);
  const auto start = std::chrono::steady_clock::now();
  const auto since = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  auto window = std::make_unique<TfrmMain>();
  TFrmFind& find = *window->findWindow();
  find.searchText = word.toLower();
  find.SearchFullText();
  StartTimes times;
  times.search = since();
  if (window->html) window->html->FinishPendingPage();
  times.contents = since();
  found = int(find.found.size());
  window.reset();
  ClosePack();
  return times;
}

void BM_FirstSearchAfterStart(benchmark::State& state) {
  const SearchCollection& c = Collection();
  const SyntheticCollection& loose = LooseCollection();
  if (!loose.error.isEmpty()) {
    state.SkipWithError(qPrintable(loose.error));
    return;
  }
  double packedSeconds = 0, looseSeconds = 0, contentsSeconds = 0;
  int found = 0, looseFound = 0;
  const int reads = FullTextIndexReads();
  for (auto _ : state) {
    const StartTimes packed = StartAndSearch(c.files.folder, Word(state), found);
    state.SetIterationTime(packed.search);
    packedSeconds += packed.search;
    contentsSeconds += packed.contents;
    looseSeconds += StartAndSearch(loose.folder, Word(state), looseFound).search;
  }
  const double n = double(state.iterations());
  state.counters["loose_ms"] = looseSeconds / n * 1e3;
  state.counters["ratio"] = packedSeconds / looseSeconds;
  state.counters["contents_shown_ms"] = contentsSeconds / n * 1e3;
  Report(state, c, found);
  if (looseFound != found) state.SkipWithError("the loose files gave other results");
  if (FullTextIndexReads() != reads + int(state.iterations())) state.SkipWithError("the index was not read at each start");
}

// windows-1251 folded to lower case: Latin, Cyrillic and Ё.
std::array<unsigned char, 256> FoldTable() {
  std::array<unsigned char, 256> fold{};
  for (int b = 0; b < 256; ++b) fold[std::size_t(b)] = (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF) ? b + 32 : b;
  fold[0xA8] = 0xB8;
  return fold;
}

void BM_FloorPlainSearch(benchmark::State& state) {
  const SearchCollection& c = Collection();
  SetExeFolderOverride(c.files.folder);
  OpenPack(c.files.folder + QStringLiteral("/interface.dat"));
  static const std::array<unsigned char, 256> fold = FoldTable();
  const QByteArray needle = EncodeCp1251(Word(state).toLower()).value_or(QByteArray());
  const QString folder = ExeFolder();
  QByteArray bytes;
  std::vector<unsigned char> folded;
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (const QString& page : c.pages) {
      bytes.clear();
      LoadPackFile(bytes, folder + page);
      folded.resize(std::size_t(bytes.size()));
      const auto* from = reinterpret_cast<const unsigned char*>(bytes.constData());
      for (std::size_t i = 0; i < folded.size(); ++i) folded[i] = fold[from[i]];
      if (memmem(folded.data(), folded.size(), needle.constData(), std::size_t(needle.size()))) ++found;
    }
  }
  Report(state, c, found);
  ClosePack();
}

void BM_Ripgrep(benchmark::State& state) {
  const SearchCollection& c = Collection();
  const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
  if (rg.isEmpty()) {
    state.SkipWithError("rg is not installed");
    return;
  }
  // The pages are windows-1251, as the reader reads them; rg must be told.
  const QStringList arguments{QStringLiteral("-j1"), QStringLiteral("-l"), QStringLiteral("-i"), QStringLiteral("-F"),
                              QStringLiteral("-E"), QStringLiteral("windows-1251"), Word(state), c.extracted};
  int found = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    QProcess process;
    process.start(rg, arguments);
    process.waitForFinished(-1);
    const QByteArray out = process.readAllStandardOutput();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    found = int(out.count('\n'));
  }
  Report(state, c, found);
}

BENCHMARK(BM_FullTextSearch)->ArgsProduct({{0, 1}, {kEntries}})->ArgNames({"absent", "entries"})->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_IndexedSearch)->ArgsProduct({{0, 1}, {kEntries}})->ArgNames({"absent", "entries"})->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_FirstSearchAfterStart)->DenseRange(0, 1)->ArgName("absent")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_HostileIndexFirstSearch)->DenseRange(0, 1)->ArgName("absent")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildIndex)->Arg(kEntries)->ArgName("entries")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FloorPlainSearch)->DenseRange(0, 1)->ArgName("absent")->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_Ripgrep)->DenseRange(0, 1)->ArgName("absent")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// 100,000 entries take minutes to write and pack: only on request.
const bool kLarge = [] {
  if (qEnvironmentVariableIsEmpty("TOBRINA_BENCH_LARGE")) return false;
  constexpr int large = 100000;
  benchmark::RegisterBenchmark("BM_FullTextSearch", BM_FullTextSearch)
      ->ArgsProduct({{0, 1}, {large}})->ArgNames({"absent", "entries"})->Unit(benchmark::kMillisecond)->Iterations(2);
  benchmark::RegisterBenchmark("BM_IndexedSearch", BM_IndexedSearch)
      ->ArgsProduct({{0, 1}, {large}})->ArgNames({"absent", "entries"})->Unit(benchmark::kMillisecond)->Iterations(20);
  benchmark::RegisterBenchmark("BM_BuildIndex", BM_BuildIndex)
      ->Arg(large)->ArgName("entries")->Unit(benchmark::kMillisecond)->Iterations(1);
  return true;
}();

}  // namespace
