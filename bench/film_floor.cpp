// The floor of the film benchmark: a bare web view that loads Ruffle and a
// film, with nothing of the reader's (no module, bridge or interceptor).
// The film is the control film the reader plays; its first frame calls
// tbState, which the page turns into a title the program waits for. Each of
// COUNT films gets a new view and page, as a plain program would do it; a
// line "drawn" goes to stdout when a film's first frame has run.
// Its name keeps it out of run-bench.sh's tobrina_bench* glob.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// fetch() knows no custom scheme in this engine: the same shim the reader's
// page has, then Ruffle with the reader's settings.
constexpr char kPage[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8">
<style>html,body{margin:0;width:100%;height:100%;overflow:hidden}ruffle-player{width:100%;height:100%;display:block}</style>
<script>
const nativeFetch = window.fetch.bind(window);
window.fetch = function (input, init) {
  const url = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
  if (!String(url).startsWith("floor:")) return nativeFetch(input, init);
  return new Promise((resolve, reject) => {
    const xhr = new XMLHttpRequest();
    xhr.open("GET", url);
    xhr.responseType = "arraybuffer";
    xhr.onload = () => {
      const type = xhr.getResponseHeader("Content-Type") || "application/octet-stream";
      const response = new Response(xhr.response, { status: 200, headers: { "Content-Type": type } });
      Object.defineProperty(response, "url", { value: String(url) });
      resolve(response);
    };
    xhr.onerror = () => reject(new TypeError("cannot load " + url));
    xhr.send();
  });
};
window.RufflePlayer = { config: { publicPath: "floor://x/ruffle/", polyfills: false, autoplay: "on",
  unmuteOverlay: "hidden", splashScreen: false, contextMenu: "off", letterbox: "on", allowScriptAccess: true,
  openUrlMode: "deny", allowNetworking: "all", warnOnUnsupportedContent: false, showSwfDownload: false,
  logLevel: "error", preferredRenderer: "canvas" } };
window.tbState = (frame, total) => { if (total > 0) document.title = "drawn"; };
window.addEventListener("load", () => {
  const player = window.RufflePlayer.newest().createPlayer();
  document.body.appendChild(player);
  player.ruffle().load({ url: "floor://x/film/control.swf", allowScriptAccess: true });
});
</script>
<script src="ruffle/ruffle.js"></script></head><body></body></html>)";

QString ruffleFolder, filmFolder;

class Files final : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override {
    const QString path = job->requestUrl().path();
    QByteArray data, type = "application/octet-stream";
    if (path == u"/index.html") {
      data = kPage;
      type = "text/html";
    } else if (path.startsWith(u"/ruffle/")) {
      data = Read(ruffleFolder + path.mid(7));
      if (path.endsWith(u".wasm")) type = "application/wasm";
      if (path.endsWith(u".js")) type = "text/javascript";
    } else if (path.startsWith(u"/film/")) {
      data = Read(filmFolder + path.mid(5));
      type = "application/x-shockwave-flash";
    }
    if (data.isEmpty()) return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    auto* buffer = new QBuffer(job);
    buffer->setData(data);
    job->reply(type, buffer);
  }

 private:
  static QByteArray Read(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tobrina_film_floor RUFFLE_FOLDER FILM_FOLDER COUNT\n");
    return 2;
  }
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QWebEngineUrlScheme scheme("floor");
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                  QWebEngineUrlScheme::CorsEnabled | QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
  QWebEngineUrlScheme::registerScheme(scheme);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  ruffleFolder = QString::fromLocal8Bit(argv[1]);
  filmFolder = QString::fromLocal8Bit(argv[2]);
  const int count = std::max(1, atoi(argv[3]));
  QWebEngineProfile profile;  // off the record
  Files files;
  profile.installUrlSchemeHandler("floor", &files);
  for (int i = 0; i < count; ++i) {
    QElapsedTimer clock;
    clock.start();
    bool drawn = false;
    {
      auto page = std::make_unique<QWebEnginePage>(&profile);
      QWebEngineView view;
      page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
      view.setPage(page.get());
      QObject::connect(page.get(), &QWebEnginePage::titleChanged, [&](const QString& title) {
        if (title == u"drawn") drawn = true;
      });
      view.resize(400, 300);
      view.setUrl(QUrl(QStringLiteral("floor://x/index.html")));
      view.show();
      while (!drawn && clock.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (!drawn) return 1;
    std::printf("drawn %.1f\n", double(clock.nsecsElapsed()) / 1e6);
    std::fflush(stdout);
  }
  return 0;
}
