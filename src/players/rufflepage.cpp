#include "players/rufflepage.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <QOpenGLContext>
#include <QPointer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <unistd.h>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace tobrina {

Q_LOGGING_CATEGORY(lcFlash, "tobrina.flash", QtWarningMsg)

namespace {

constexpr char kScheme[] = "tobrina-flash";

// The interceptor sees requests only. WebRTC opens sockets of its own and a
// preconnect opens one with no request, so the engine, which nothing but the
// films uses, sends UDP only through a proxy and resolves no host or address.
constexpr char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
constexpr char kEngineFlags[] =
    "--force-webrtc-ip-handling-policy=disable_non_proxied_udp \"--host-resolver-rules=MAP * ~NOTFOUND\"";

QHash<int, QByteArray>& Films() {
  static QHash<int, QByteArray> films;
  return films;
}

class FlashSchemeHandler final : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override {
    const QString path = job->requestUrl().path();
    QByteArray data, type;
    if (path == u"/" || path == u"/index.html") {
      data = ReadAll(QStringLiteral(":/flash/page/index.html"));
      type = "text/html";
    } else if (path == u"/player.js") {
      data = ReadAll(QStringLiteral(":/flash/page/player.js"));
      type = "text/javascript";
    } else if (path == u"/qwebchannel.js") {
      data = ReadAll(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
      type = "text/javascript";
    } else if (path.startsWith(u"/ruffle/")) {
      const QString name = path.mid(8);
      const QString folder = RuffleFolder();
      if (!name.contains(u'/') && !name.startsWith(u'.') && !folder.isEmpty())
        data = ReadAll(folder + u'/' + name);
      type = name.endsWith(u".wasm") ? "application/wasm" : name.endsWith(u".js") ? "text/javascript" : "application/octet-stream";
    } else if (path.startsWith(u"/film/") && path.endsWith(u".swf")) {
      bool ok = false;
      const int id = path.mid(6, path.size() - 10).toInt(&ok);
      if (ok) data = Films().value(id);
      type = "application/x-shockwave-flash";
    }
    if (data.isEmpty()) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(data);
    job->reply(type, buffer);
  }

 private:
  static QByteArray ReadAll(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

// Films may ask for any address; nothing but our own scheme is let through,
// so a film never reaches the network.
class LocalOnly final : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QString scheme = info.requestUrl().scheme();
    if (scheme != QLatin1String(kScheme) && scheme != u"data" && scheme != u"blob") info.block(true);
  }
};

// The page's console goes to the log: Ruffle says there why a film fails.
class FlashWebPage final : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override {
    if (level == ErrorMessageLevel)
      qCWarning(lcFlash).noquote() << source << line << message;
    else
      qCDebug(lcFlash).noquote() << source << line << message;
  }
};

// The pages' owner. Made before the profile and the drawing context, so
// that at the application's end it and its pages go first: a profile must
// outlive its pages.
QObject* pageOwner = nullptr;
QPointer<FlashPage> keptPage;

QString FlashPageUrl() { return QStringLiteral("tobrina-flash://player/index.html"); }

}  // namespace

QString RuffleFolder() {
  const QString exe = QCoreApplication::applicationDirPath();
  for (const QString& folder : {exe + QStringLiteral("/ruffle"), exe + QStringLiteral("/../share/tobrina/ruffle")})
    if (QFile::exists(folder + QStringLiteral("/ruffle.js"))) return QDir::cleanPath(folder);
  return QString();
}

QWebEngineProfile* FlashProfile() {
  static QWebEngineProfile* profile = [] {
    // Chromium will not start its sandbox as root (as in containers and the
    // test machines); only then does it run without one.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // A local scheme: its pages may not reach remote addresses.
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                    QWebEngineUrlScheme::CorsEnabled | QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(scheme);
    // The engine reads its flags when the first profile starts it. Ours go
    // after the user's, and only for that moment: programs the reader starts
    // later get the environment as it was.
    const bool userSet = qEnvironmentVariableIsSet(kFlagsVariable);
    const QByteArray userFlags = qgetenv(kFlagsVariable);
    qputenv(kFlagsVariable, userFlags + ' ' + kEngineFlags);
    pageOwner = new QObject(QCoreApplication::instance());
    // The engine draws through a context it shares with the application's
    // windows. An application makes that context at its start only when
    // told to; the reader is not, so that one without films never makes it.
    if (!QOpenGLContext::globalShareContext()) {
      auto* share = new QOpenGLContext(QCoreApplication::instance());
      share->create();
      qt_gl_set_global_share_context(share);
    }
    auto* p = new QWebEngineProfile(QCoreApplication::instance());  // off the record: nothing on disk
    if (userSet)
      qputenv(kFlagsVariable, userFlags);
    else
      qunsetenv(kFlagsVariable);
    p->installUrlSchemeHandler(kScheme, new FlashSchemeHandler(p));
    p->setUrlRequestInterceptor(new LocalOnly(p));
    return p;
  }();
  return profile;
}

int AddServedFilm(const QByteArray& bytes) {
  static int next = 0;
  Films().insert(++next, bytes);
  return next;
}

void RemoveServedFilm(int id) { Films().remove(id); }

QString ServedFilmUrl(int id) { return QStringLiteral("tobrina-flash://player/film/%1.swf").arg(id); }

FlashPage::FlashPage(QObject* parent) : QObject(parent) {
  page_ = new FlashWebPage(FlashProfile(), this);
  page_->setBackgroundColor(Qt::transparent);
  QWebEngineSettings* settings = page_->settings();
  settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  // A film can run script in the page; it gets no way out (see FlashProfile).
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
  settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
  bridge_ = new FlashBridge(this);
  auto* channel = new QWebChannel(this);
  channel->registerObject(QStringLiteral("bridge"), bridge_);
  page_->setWebChannel(channel);
  connect(bridge_, &FlashBridge::pageIsReady, this, [this] {
    ready_ = true;
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& command : waiting) command();
  });
  connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] {
    broken_ = true;
    if (keptPage == this) {
      keptPage = nullptr;
      deleteLater();
    }
  });
  page_->setUrl(QUrl(FlashPageUrl()));
}

FlashPage* FlashPage::Take() {
  FlashProfile();
  FlashPage* page = keptPage;
  keptPage = nullptr;
  return page ? page : new FlashPage(pageOwner);
}

void FlashPage::Give(FlashPage* page) {
  if (!page) return;
  page->waiting_.clear();
  if (page->broken_ || keptPage) {
    // It may be the page whose report is running now.
    page->deleteLater();
    return;
  }
  if (page->ready_) emit page->bridge_->clear();
  keptPage = page;
}

void FlashPage::WhenReady(std::function<void()> command) {
  if (ready_)
    command();
  else
    waiting_.push_back(std::move(command));
}

}  // namespace tobrina
