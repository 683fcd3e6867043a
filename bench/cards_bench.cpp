// Long card jobs: the print window's document of 4, 1,000 and 4,000 cards
// of 1024 x 768 (entries of four, two entries to a page pair of the 2 x 2
// grid) previewed (recorded, then every page painted as the preview paints
// it) and printed to a PDF file. The floor: every picture read from the
// pack and decoded once. Beside it, what Qt's own PDF writer takes to write
// the same pictures, decoded beforehand and not timed: printing cannot go
// below the decode and that. Peaks never go down within a process, so each
// run is a child run of this program that does one job and exits.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "collection.h"
#include "html/skHTML.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "pack/packwriter.h"
#include "platform/jpeg.h"
#include "platform/uiservices.h"
#include "platform/userstore.h"
#include "print/MetaFilePrinter.h"
#include "print/uPrint.h"
#include "print/vwPrint.h"

using namespace tobrina;

namespace {

constexpr int kPicturesPerEntry = 4;
constexpr int kGrid = 2;
// Cards are drawn from this many different pictures, so that the pack is
// made in seconds; each card is still its own file, decoded on its own.
constexpr int kDistinctCards = 61;
constexpr int kMostCards = 4000;
constexpr int kTimeoutMs = 30 * 60 * 1000;

QString EntryPattern(int entry) { return QStringLiteral("cards\\e%1.jpg").arg(entry, 4, 10, QLatin1Char('0')); }

// The pack of kMostCards cards and the sample's print templates; made once.
const QString& CardFolder() {
  static const QString folder = [] {
    const QString path = bench::Scratch().filePath(QStringLiteral("cards"));
    QDir().mkpath(path);
    PackWriter writer(QDir(path).filePath(QString::fromLatin1(kPackFileName)));
    const QDir templates(QStringLiteral(TOBRINA_SOURCE_DIR "/content/content"));
    for (const QString& file : templates.entryList({QStringLiteral("print_zetka_*.html")}, QDir::Files)) {
      QFile f(templates.filePath(file));
      if (!f.open(QIODevice::ReadOnly) || !writer.add((QStringLiteral("content\\") + file).toLatin1(), f.readAll(), false))
        return QString();
    }
    std::vector<QByteArray> jpegs;
    for (int i = 0; i < kDistinctCards; ++i) jpegs.push_back(EncodeJpeg(bench::DrawCard(i), 90).value_or(QByteArray()));
    for (int card = 0; card < kMostCards; ++card) {
      const QString name = PictureName(EntryPattern(card / kPicturesPerEntry), card % kPicturesPerEntry + 1);
      if (!writer.add(name.toLower().toLatin1(), jpegs[std::size_t(card % kDistinctCards)], false)) return QString();
    }
    return writer.finish().isEmpty() ? path : QString();
  }();
  return folder;
}

long PeakKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

// Child mode: one job over `cards` cards, then "seconds peak_kb pages" on stdout.
int RunJob(const QString& job, int cards, const QString& folder) {
  SetExeFolderOverride(folder);
  QDir::setCurrent(folder);
  if (!OpenPack(QString::fromLatin1(kPackFileName))) return 1;
  const QString root = ExeFolder();
  std::vector<TPrintJob> jobs;
  for (int entry = 0; entry * kPicturesPerEntry < cards; ++entry)
    jobs.push_back({EntryPattern(entry), QString::number(kPicturesPerEntry), QStringLiteral("entry")});
  const TPrintDocument doc =
      AssemblePrintDocument(jobs, kGrid, [&root](const QString& name) { return ReadPackText(root + name); });
  QElapsedTimer clock;
  clock.start();
  int pages = 0;
  if (job == u"floor") {
    for (const QString& name : doc.pictures)
      if (LoadPackPicture(root + name).isNull()) return 1;
  } else if (job == u"pdf-writer") {
    // Four pictures to an A4 page at 300 dpi, each decoded outside the clock.
    QPdfWriter pdf(QDir(folder).filePath(QStringLiteral("writer-%1.pdf").arg(cards)));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(300);
    QPainter painter(&pdf);
    const QRect page = painter.viewport();
    const QSize cell(page.width() / kGrid, page.height() / kGrid);
    double drawing = 0;
    for (qsizetype i = 0; i < doc.pictures.size(); ++i) {
      const QImage picture = LoadPackPicture(root + doc.pictures[i]);
      if (picture.isNull()) return 1;
      clock.restart();
      const int slot = int(i % (kGrid * kGrid));
      if (slot == 0 && i > 0) pdf.newPage();
      painter.drawImage(QRect(QPoint(slot % kGrid * cell.width(), slot / kGrid * cell.height()), cell), picture);
      drawing += double(clock.nsecsElapsed()) / 1e9;
    }
    clock.restart();
    painter.end();
    std::printf("%.3f %ld %d\n", drawing + double(clock.nsecsElapsed()) / 1e9, PeakKb(), pages);
    return 0;
  } else {
    const std::unique_ptr<TSkHtml> view = CardView(nullptr, doc, root, kDefaultPaper, kDefaultInk);
    if (!view) return 1;
    if (job == u"preview") {
      TMetaFilePrinter recorder;
      recorder.UseMetrics(bench::LaserA4());
      view->PrintTo(recorder);
      pages = recorder.PageCount();
      // Every page once, in a page box of the preview's size.
      QImage box(600, 848, QImage::Format_RGB32);
      const TPrinterMetrics sheet = bench::LaserA4();
      for (int i = 0; i < pages; ++i) {
        box.fill(Qt::white);
        QPainter p(&box);
        p.scale(box.width() / double(sheet.physicalWidth), box.height() / double(sheet.physicalHeight));
        p.translate(sheet.offsetX, sheet.offsetY);
        recorder.Page(i).Play(p);
      }
    } else {
      TvwPrinter printer;
      printer.OutputToFile(QDir(folder).filePath(QStringLiteral("cards-%1.pdf").arg(cards)));
      if (!PrintViewPages(*view, printer, 1, 9999)) return 1;
      pages = -1;
    }
  }
  const double seconds = double(clock.nsecsElapsed()) / 1e9;
  std::printf("%.3f %ld %d\n", seconds, PeakKb(), pages);
  return 0;
}

struct Figures {
  double seconds = 0;
  double peakMiB = 0;
};
std::map<std::pair<QString, int>, Figures> results;

void Child(benchmark::State& state, const QString& job) {
  const int cards = int(state.range(0));
  if (CardFolder().isEmpty()) return state.SkipWithError("the card pack was not made");
  Figures figures;
  for (auto _ : state) {
    QProcess p;
    // No printer of the machine's is asked for or used: the PDF goes to a
    // file at A4, as without a printer.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), bench::Scratch().filePath(QStringLiteral("no-cups.sock")));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--job"), job, QString::number(cards), CardFolder()});
    if (!p.waitForFinished(kTimeoutMs) || p.exitCode() != 0) return state.SkipWithError("the child run failed");
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    if (f.size() != 3) return state.SkipWithError("the child run said nothing");
    figures = {f[0].toDouble(), f[1].toDouble() / 1024};
    state.SetIterationTime(figures.seconds);
  }
  results[{job, cards}] = figures;
  state.counters["peak_MiB"] = figures.peakMiB;
  if (job != u"floor") {
    if (const auto floor = results.find({QStringLiteral("floor"), cards}); floor != results.end() && floor->second.seconds > 0)
      state.counters["vs_floor"] = figures.seconds / floor->second.seconds;
    const auto writer = results.find({QStringLiteral("pdf-writer"), cards});
    if (const auto floor = results.find({QStringLiteral("floor"), cards});
        job == u"print" && writer != results.end() && floor != results.end())
      state.counters["vs_decode_and_writer"] = figures.seconds / (floor->second.seconds + writer->second.seconds);
    if (const auto few = results.find({job, 4}); few != results.end() && cards != 4)
      state.counters["over_4_MiB"] = figures.peakMiB - few->second.peakMiB;
  }
}

void BM_DecodeEveryCardOnce(benchmark::State& state) { Child(state, QStringLiteral("floor")); }
void BM_PreviewCards(benchmark::State& state) { Child(state, QStringLiteral("preview")); }
void BM_PrintCardsToPdf(benchmark::State& state) { Child(state, QStringLiteral("print")); }
void BM_PdfWriterOfDecodedCards(benchmark::State& state) { Child(state, QStringLiteral("pdf-writer")); }

}  // namespace

BENCHMARK(BM_DecodeEveryCardOnce)->Arg(4)->Arg(1000)->Arg(kMostCards)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewCards)->Arg(4)->Arg(1000)->Arg(kMostCards)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfWriterOfDecodedCards)->Arg(4)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintCardsToPdf)->Arg(4)->Arg(1000)->Arg(kMostCards)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::Scratch().isValid()) return 1;
  auto ui = std::make_unique<ScriptedUi>();
  ScriptedUi* messages = ui.get();
  InstallUi(std::move(ui));
  UserStore::Install(std::make_unique<UserStore>(bench::Scratch().filePath(QStringLiteral("user-state.ini"))));
  if (argc == 5 && QByteArray(argv[1]) == "--job") {
    const int rc = RunJob(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]));
    for (const QString& text : messages->texts()) std::fprintf(stderr, "the reader said: %s\n", qPrintable(text));
    return rc == 0 && messages->texts().isEmpty() ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
