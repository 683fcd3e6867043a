// The films window started with a loaded film: time until the film's first
// frame has run (its first report reached the control), beside a floor in
// the same run, a bare web view loading Ruffle and the same film
// (tobrina_film_floor); and the reader's peak memory with and without the
// web view. Peaks never go down within a process, so each memory figure
// comes from a child run of this program that builds one window and exits.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

#include "controls/skFlash.h"
#include "controls/skForm.h"
#include "flash/controlfilm.h"
#include "flash/swf.h"
#include "interp/skUseStract.h"
#include "pack/gHelpers.h"
#include "platform/uiservices.h"

using namespace tobrina;

namespace {

constexpr int kTimeoutMs = 120000;

// The films window as the sample has it: film, track bar, label, buttons.
QString FilmsWindow(bool withFilm) {
  QString text = QStringLiteral(
      "[frmFilms]\ntype=form\nwidth=640\nheight=480\n"
      "[track_film]\ntype=track_bar\nleft=10\ntop=330\nwidth=400\nheight=30\n"
      "[label_film]\ntype=label\nleft=10\ntop=370\nwidth=600\nheight=20\n"
      "[but_pause]\ntype=button\nleft=10\ntop=400\nwidth=80\nheight=28\ncaption=Пауза\naction=flash_pause*flash_film\n"
      "[flash_film]\ntype=flash\nleft=10\ntop=10\nwidth=400\nheight=300\ntrack_bar=track_film\n");
  if (withFilm) text += QStringLiteral("load=films\\triangle.swf\n");
  return text;
}

struct Window {
  std::unique_ptr<TfrmFORM> form;
  std::unique_ptr<TSkStract> stract;
};

Window Build(const QString& folder, bool withFilm) {
  const QString path = folder + QStringLiteral("/struct_films.txt");
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(FilmsWindow(withFilm).toUtf8());
  f.close();
  Window w;
  w.form = std::make_unique<TfrmFORM>();
  w.stract = std::make_unique<TSkStract>(w.form.get(), path);
  w.stract->LoadDescription();
  w.stract->ActivateDescription();
  w.form->show();
  return w;
}

// Milliseconds from the start of the build until the film reported its
// first frame; -1 when it did not within the timeout.
double StartFilmsWindow(const QString& folder, Window& w) {
  QElapsedTimer clock;
  clock.start();
  w = Build(folder, true);
  TSkFlash* flash = w.stract->GetFlash(QStringLiteral("flash_film"));
  while (flash && !flash->filmRunning()) {
    if (clock.elapsed() > kTimeoutMs) return -1;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return double(clock.nsecsElapsed()) / 1e6;
}

long StatusKb(const QString& file, const char* field) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
  return 0;
}

// The web engine's helper processes (the renderer runs Ruffle).
long ChildrenRssKb() {
  long total = 0;
  const QString self = QString::number(QCoreApplication::applicationPid());
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[1] == self.toLatin1())
      total += StatusKb(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:");
  }
  return total;
}

// Child mode: one window, then "drawn" as soon as the film has started and
// "ms peak_kb children_kb" on stdout.
int MeasureOnce(bool withFilm, const QString& folder) {
  SetExeFolderOverride(folder);
  QDir::setCurrent(folder);
  Window w;
  double ms = 0;
  if (withFilm) {
    ms = StartFilmsWindow(folder, w);
    std::printf("drawn\n");
    std::fflush(stdout);
  } else {
    w = Build(folder, false);
    QCoreApplication::processEvents();
  }
  std::printf("%.1f %ld %ld\n", ms, StatusKb(QStringLiteral("/proc/self/status"), "VmHWM:"), ChildrenRssKb());
  return 0;
}

// The sample film and, for the floor, the control film the reader makes of it.
QString FilmFolder() {
  static QTemporaryDir dir;
  static bool made = [] {
    QDir().mkpath(dir.filePath(QStringLiteral("films")));
    QDir().mkpath(dir.filePath(QStringLiteral("floor")));
    const QString film = dir.filePath(QStringLiteral("films/triangle.swf"));
    const QString sample = QCoreApplication::applicationDirPath() + QStringLiteral("/../films/triangle.swf");
    if (!QFile::copy(sample, film)) return false;
    QFile in(film), out(dir.filePath(QStringLiteral("floor/control.swf")));
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = in.readAll();
    const swf::SwfFilm read = swf::ReadSwf(bytes, film);
    out.write(swf::MakeControlFilm(read.header, QStringLiteral("floor://x/film/triangle.swf")));
    return read.ok() && QFile::copy(film, dir.filePath(QStringLiteral("floor/triangle.swf")));
  }();
  return made ? dir.path() : QString();
}

// A child process; the times from its start until each line "drawn ...",
// and its last line.
struct ChildResult {
  std::vector<double> drawnMs;
  QList<QByteArray> last;
  bool ok = false;
};

ChildResult RunChild(const QString& program, const QStringList& arguments) {
  ChildResult r;
  QProcess p;
  QElapsedTimer clock;
  QByteArray pending;
  QObject::connect(&p, &QProcess::readyReadStandardOutput, [&] {
    const double now = double(clock.nsecsElapsed()) / 1e6;
    pending += p.readAllStandardOutput();
    int cut;
    while ((cut = pending.indexOf('\n')) >= 0) {
      const QByteArray line = pending.left(cut).trimmed();
      pending.remove(0, cut + 1);
      if (line.startsWith("drawn"))
        r.drawnMs.push_back(now);
      else
        r.last = line.split(' ');
    }
  });
  clock.start();
  p.start(program, arguments);
  if (!p.waitForFinished(kTimeoutMs + 10000)) p.kill();
  r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return r;
}

QString FloorProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/tobrina_film_floor"); }
QString RuffleBeside() { return QCoreApplication::applicationDirPath() + QStringLiteral("/ruffle"); }

// The floor's figures, for the ratios of the runs after them.
double floorColdMs = 0, floorNextMs = 0;

void ChildRun(benchmark::State& state, bool withFilm) {
  if (FilmFolder().isEmpty()) return state.SkipWithError("no films/triangle.swf beside the build");
  double ms = 0, processMs = 0, peak = 0, children = 0;
  for (auto _ : state) {
    const ChildResult r =
        RunChild(QCoreApplication::applicationFilePath(),
                 {withFilm ? QStringLiteral("--measure-with") : QStringLiteral("--measure-without"), FilmFolder()});
    const QList<QByteArray>& f = r.last;
    if (!r.ok || f.size() != 3 || f[0].toDouble() < 0 || (withFilm && r.drawnMs.empty()))
      return state.SkipWithError("the child run failed");
    ms += f[0].toDouble();
    if (withFilm) processMs += r.drawnMs.front();
    peak += f[1].toDouble();
    children += f[2].toDouble();
  }
  const double n = double(state.iterations());
  if (withFilm) {
    state.counters["first_frame_ms"] = ms / n;
    state.counters["process_ms"] = processMs / n;
    if (floorColdMs > 0) state.counters["x_floor"] = processMs / n / floorColdMs;
  }
  state.counters["reader_peak_MiB"] = peak / n / 1024;
  state.counters["web_processes_MiB"] = children / n / 1024;
}

void BM_FilmsWindowWithoutWebView(benchmark::State& state) { ChildRun(state, false); }
void BM_FilmsWindowColdStart(benchmark::State& state) { ChildRun(state, true); }

// The floor: a fresh process showing the film, and within one process the
// films after the first, each in a view and page of its own.
void BM_FilmFloor(benchmark::State& state) {
  if (FilmFolder().isEmpty()) return state.SkipWithError("no films/triangle.swf beside the build");
  if (!QFile::exists(RuffleBeside() + QStringLiteral("/ruffle.js")))
    return state.SkipWithError("no Ruffle beside the build");
  double cold = 0, next = 0;
  int nextCount = 0;
  for (auto _ : state) {
    const ChildResult r =
        RunChild(FloorProgram(), {RuffleBeside(), FilmFolder() + QStringLiteral("/floor"), QStringLiteral("3")});
    if (!r.ok || r.drawnMs.size() != 3) return state.SkipWithError("the floor's run failed");
    cold += r.drawnMs[0];
    for (size_t i = 1; i < r.drawnMs.size(); ++i, ++nextCount) next += r.drawnMs[i] - r.drawnMs[i - 1];
  }
  floorColdMs = cold / double(state.iterations());
  floorNextMs = next / std::max(1, nextCount);
  state.counters["process_ms"] = floorColdMs;
  state.counters["next_film_ms"] = floorNextMs;
}

// Within one process, after a first film has started the engine: the
// second film and those after it, each in a films window of its own.
void BM_FilmsWindowWarmStart(benchmark::State& state) {
  if (FilmFolder().isEmpty()) return state.SkipWithError("no films/triangle.swf beside the build");
  SetExeFolderOverride(FilmFolder());
  QDir::setCurrent(FilmFolder());
  {
    Window first;
    if (StartFilmsWindow(FilmFolder(), first) < 0) return state.SkipWithError("the film did not start");
  }
  double total = 0;
  for (auto _ : state) {
    Window w;
    const double ms = StartFilmsWindow(FilmFolder(), w);
    if (ms < 0) return state.SkipWithError("the film did not start");
    total += ms;
    state.SetIterationTime(ms / 1000);
  }
  const double mean = total / double(state.iterations());
  state.counters["first_frame_ms"] = mean;
  if (floorNextMs > 0) state.counters["x_floor"] = mean / floorNextMs;
}

BENCHMARK(BM_FilmsWindowWithoutWebView)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilmFloor)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilmsWindowColdStart)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilmsWindowWarmStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The runs and their children keep whatever they store in folders of
  // their own, never the tester's.
  QTemporaryDir home;
  if (!qEnvironmentVariableIsSet("TOBRINA_BENCH_HOME")) {
    if (!home.isValid()) return 1;
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
      const QString path = home.filePath(QString::fromLatin1(variable));
      QDir().mkpath(path);
      qputenv(variable, QFile::encodeName(path));
    }
    QFile::setPermissions(home.filePath(QStringLiteral("XDG_RUNTIME_DIR")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("TOBRINA_BENCH_HOME", QFile::encodeName(home.path()));
  }
  QApplication app(argc, argv);
  InstallUi(std::make_unique<ScriptedUi>());
  if (argc == 3 && (qstrcmp(argv[1], "--measure-with") == 0 || qstrcmp(argv[1], "--measure-without") == 0))
    return MeasureOnce(qstrcmp(argv[1], "--measure-with") == 0, QString::fromLocal8Bit(argv[2]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
