#include <QApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include "app/checkmode.h"
#include "app/cli.h"
#include "app/instance.h"
#include "app/services.h"
#include "app/uMain.h"
#include "app/watch.h"
#include "html/skHTML.h"
#include "pack/gHelpers.h"
#include "platform/firstpaint.h"
#include "platform/uiservices.h"

using namespace tobrina;

namespace {

// SIGTERM, SIGINT and SIGHUP end the reader as closing its window does: the
// place of reading is saved and the collection's socket removed. The handler
// only writes a byte; the event loop does the rest.
int signalPipe[2] = {-1, -1};

void QuitOnSignals(QCoreApplication& app) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  struct sigaction action {};
  action.sa_handler = [](int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
  };
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
  auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
    char byte;
    [[maybe_unused]] const auto read = ::read(signalPipe[1], &byte, 1);
    QCoreApplication::quit();
  });
}

}  // namespace

int main(int argc, char** argv) {
  // A peer that hangs up makes a write fail; it must not end the reader.
  std::signal(SIGPIPE, SIG_IGN);
  InstallWindowServices();
  const bool check = argc > 1 && qstrcmp(argv[1], "--check") == 0;
  if (check) {
    // No display needed, unless the caller names one (films draw only on one).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tobrina"));
    CheckOptions options;
    if (!ParseCheckArguments(app.arguments().mid(1), options)) return 2;
    return RunCheck(options);
  }

  // Help, version, a bad argument and the hand-over to a running reader
  // need no display.
  StartOptions start;
  TInstanceStart instance;
  {
    QCoreApplication probe(argc, argv);
    start = ParseCommandLine(QCoreApplication::arguments(), ExeFolder(), SampleFolder(ExeFolder()));
    if (start.action != StartOptions::Action::Read) {
      std::fputs(start.text.toLocal8Bit().constData(), start.action == StartOptions::Action::Fail ? stderr : stdout);
      return start.exitCode();
    }
    instance = StartInstance(CollectionKey(start.folder, start.packFile), start.open);
    if (!instance.message.isEmpty()) std::fputs((instance.message + u'\n').toLocal8Bit().constData(), stderr);
    switch (instance.result) {
      case TInstanceStart::Result::Delivered:
        if (start.watch)
          std::fputs(QStringLiteral("Коллекция уже открыта в читалке, она показана. Правки видны в ней сразу, "
                                    "только если она запущена с --watch.\n")
                         .toLocal8Bit()
                         .constData(),
                     stderr);
        return 0;
      case TInstanceStart::Result::Refused:
        return 1;
      case TInstanceStart::Result::Read:
        break;
    }
  }
  // A restarted reader must find the collection free, or it would hand over to this one.
  SetBeforeRestart(ReleaseInstance);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tobrina"));
  QApplication::setApplicationDisplayName(QStringLiteral("Тобрина"));
  QApplication::setDesktopFileName(QStringLiteral("org.tobrina.Tobrina"));
  // The reader speaks Russian whatever the desktop's language: so do the
  // toolkit's own dialogs (files, printing, colours, buttons).
  const auto translations = InstallToolkitTranslations();
  SetExeFolderOverride(start.folder);
  SetPackFileOverride(start.packFile);
  QuitOnSignals(app);
  auto* server = new TInstanceServer(&app);
  // Without it the reader still works, only alone.
  if (!instance.name.isEmpty()) server->listen(instance.name);
  instance.lock.reset();  // a start waiting on it now finds this reader

  InstallUi(std::make_unique<QtUi>());
  // Made before the window, so that what its first build reports reaches the strip too.
  std::unique_ptr<TCollectionWatch> watch;
  if (start.watch) watch = std::make_unique<TCollectionWatch>(start.folder, start.packFile);
  TfrmMain window;
  if (watch) watch->Attach(window);
  // The start-up benchmark times the whole process up to the first page.
  if (qEnvironmentVariableIsSet("TOBRINA_QUIT_AFTER_START")) {
    QWidget* page = window.html ? window.html->viewport() : &window;
    page->installEventFilter(new QuitAfterFirstPaint(&window));
  }
  window.show();
  QObject::connect(server, &TInstanceServer::openRequested, &window, [&window](const QString& address) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    if (!address.isEmpty()) window.OpenAddress(address);
  });
  if (!start.open.isEmpty()) QTimer::singleShot(0, &window, [&window, &start] { window.OpenAddress(start.open); });
  return app.exec();
}
