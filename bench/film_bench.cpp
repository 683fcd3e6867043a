// The films window started with a loaded film: time until the film shows
// its first frame, and the reader's peak memory with and without the web
// view. Peaks never go down within a process, so each memory figure comes
// from a child run of this program that builds one window and exits.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

#include "controls/skFlash.h"
#include "controls/skForm.h"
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

// Child mode: one window, then "ms peak_kb children_kb" on stdout.
int MeasureOnce(bool withFilm, const QString& folder) {
  SetExeFolderOverride(folder);
  QDir::setCurrent(folder);
  Window w;
  double ms = 0;
  if (withFilm) {
    ms = StartFilmsWindow(folder, w);
  } else {
    w = Build(folder, false);
    QCoreApplication::processEvents();
  }
  std::printf("%.1f %ld %ld\n", ms, StatusKb(QStringLiteral("/proc/self/status"), "VmHWM:"), ChildrenRssKb());
  return 0;
}

QString FilmFolder() {
  static QTemporaryDir dir;
  static bool made = [] {
    QDir().mkpath(dir.filePath(QStringLiteral("films")));
    return QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../films/triangle.swf"),
                       dir.filePath(QStringLiteral("films/triangle.swf")));
  }();
  return made ? dir.path() : QString();
}

void ChildRun(benchmark::State& state, bool withFilm) {
  if (FilmFolder().isEmpty()) return state.SkipWithError("no films/triangle.swf beside the build");
  double ms = 0, peak = 0, children = 0;
  for (auto _ : state) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {withFilm ? QStringLiteral("--measure-with") : QStringLiteral("--measure-without"), FilmFolder()});
    p.waitForFinished(kTimeoutMs + 10000);
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    if (f.size() != 3 || f[0].toDouble() < 0) return state.SkipWithError("the child run failed");
    ms += f[0].toDouble();
    peak += f[1].toDouble();
    children += f[2].toDouble();
  }
  const double n = double(state.iterations());
  if (withFilm) state.counters["first_frame_ms"] = ms / n;
  state.counters["reader_peak_MiB"] = peak / n / 1024;
  state.counters["web_processes_MiB"] = children / n / 1024;
}

void BM_FilmsWindowWithoutWebView(benchmark::State& state) { ChildRun(state, false); }
void BM_FilmsWindowColdStart(benchmark::State& state) { ChildRun(state, true); }

// Within one process, after the engine has started once.
void BM_FilmsWindowWarmStart(benchmark::State& state) {
  if (FilmFolder().isEmpty()) return state.SkipWithError("no films/triangle.swf beside the build");
  SetExeFolderOverride(FilmFolder());
  QDir::setCurrent(FilmFolder());
  double total = 0;
  for (auto _ : state) {
    Window w;
    const double ms = StartFilmsWindow(FilmFolder(), w);
    if (ms < 0) return state.SkipWithError("the film did not start");
    total += ms;
    state.SetIterationTime(ms / 1000);
  }
  state.counters["first_frame_ms"] = total / double(state.iterations());
}

BENCHMARK(BM_FilmsWindowWithoutWebView)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilmsWindowColdStart)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilmsWindowWarmStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallUi(std::make_unique<ScriptedUi>());
  if (argc == 3 && (qstrcmp(argv[1], "--measure-with") == 0 || qstrcmp(argv[1], "--measure-without") == 0))
    return MeasureOnce(qstrcmp(argv[1], "--measure-with") == 0, QString::fromLocal8Bit(argv[2]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
