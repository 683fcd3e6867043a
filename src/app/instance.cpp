#include "app/instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <cerrno>

namespace tobrina {
namespace {
// A request is one short line; anything longer is not ours.
constexpr qint64 kMaxRequest = 64 * 1024;
const QByteArray kPrefix = QByteArrayLiteral("open ");

bool CheckFolder(const QString& path, bool create, QString* why) {
  const auto fail = [&](const QString& reason) {
    if (why) *why = QStringLiteral("папка %1 %2").arg(path, reason);
    return false;
  };
  const QByteArray native = QFile::encodeName(path);
  if (create && ::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return fail(QStringLiteral("не создаётся"));
  // lstat: in a shared temporary folder anyone may have put a link there first.
  struct stat st {};
  if (::lstat(native.constData(), &st) != 0) return fail(QStringLiteral("недоступна"));
  if (S_ISLNK(st.st_mode)) return fail(QStringLiteral("— символическая ссылка"));
  if (!S_ISDIR(st.st_mode)) return fail(QStringLiteral("— не папка"));
  if (st.st_uid != ::getuid()) return fail(QStringLiteral("принадлежит другому пользователю"));
  if ((st.st_mode & 077) != 0)
    return fail(QStringLiteral("открыта другим пользователям (права %1, нужны 700)")
                    .arg(uint(st.st_mode & 0777), 3, 8, QLatin1Char('0')));
  return true;
}

bool IsOurs(qintptr socketDescriptor) { return PeerUserId(socketDescriptor) == uint(::getuid()); }

}  // namespace

bool PrivateFolder(const QString& path, QString* why) { return CheckFolder(path, true, why); }

std::optional<uint> PeerUserId(qintptr socketDescriptor) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (socketDescriptor < 0 ||
      ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      size != sizeof credentials)
    return std::nullopt;
  return uint(credentials.uid);
}

TInstanceServer::TInstanceServer(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("instanceServer"));
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &TInstanceServer::accept);
}

QString TInstanceServer::SocketFolder(QString* why) {
  // The session's runtime folder is emptied at logout; it is used only when
  // it really is ours alone, as it should be.
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (QDir::isAbsolutePath(runtime) && CheckFolder(runtime, false, nullptr)) return QDir::cleanPath(runtime);
  // The temporary folder is shared: a name there is anyone's to take first.
  const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("tobrina-%1").arg(::getuid()));
  return PrivateFolder(own, why) ? own : QString();
}

QString TInstanceServer::ServerName(const QString& collectionKey, QString* why) {
  const QString folder = SocketFolder(why);
  if (folder.isEmpty()) return {};
  return QDir(folder).filePath(QStringLiteral("tobrina-%1-%2").arg(::getuid()).arg(collectionKey));
}

TInstanceServer::HandOverResult TInstanceServer::HandOver(const QString& name, const QString& address,
                                                          int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name);
  // A socket without a listener refuses at once; that is a dead reader's.
  if (!socket.waitForConnected(timeoutMs)) return HandOverResult::NoReader;
  // Addresses go only to our own reader.
  if (!IsOurs(socket.socketDescriptor())) return HandOverResult::Stranger;
  QByteArray line = address.toUtf8();
  line.replace('\n', ' ');
  socket.write(kPrefix + line + '\n');
  if (!socket.waitForBytesWritten(timeoutMs)) return HandOverResult::NoAnswer;
  while (!socket.canReadLine())
    if (!socket.waitForReadyRead(timeoutMs)) return HandOverResult::NoAnswer;
  return socket.readLine().trimmed() == "ok" ? HandOverResult::Delivered : HandOverResult::NoAnswer;
}

bool TInstanceServer::listen(const QString& name) {
  if (server_.listen(name)) return true;
  if (server_.serverError() != QAbstractSocket::AddressInUseError) return false;
  // Nobody answered the hand-over, so the socket is a dead reader's.
  QLocalServer::removeServer(name);
  return server_.listen(name);
}

void TInstanceServer::accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    if (!IsOurs(socket->socketDescriptor())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequest) socket->abort();
        return;
      }
      const QByteArray line = socket->readLine(kMaxRequest).trimmed();
      if (!line.startsWith(kPrefix.trimmed())) {
        socket->abort();
        return;
      }
      socket->write("ok\n");
      socket->flush();
      socket->disconnectFromServer();
      emit openRequested(QString::fromUtf8(line.mid(kPrefix.size()).trimmed()));
    });
    if (socket->canReadLine()) emit socket->readyRead();  // it came before we listened for it
  }
}

TInstanceStart StartInstance(const QString& collectionKey, const QString& address, int timeoutMs) {
  using Result = TInstanceStart::Result;
  TInstanceStart start;
  QString why;
  start.name = TInstanceServer::ServerName(collectionKey, &why);
  if (start.name.isEmpty()) {
    start.message = QStringLiteral("Читалка работает без связи с другими своими запусками: %1.").arg(why);
    return start;
  }
  start.lock = std::make_unique<QLockFile>(start.name + QStringLiteral(".lock"));
  // Only a dead holder's lock is stale; a live one holds it for one start.
  start.lock->setStaleLockTime(0);
  // The holder may spend a whole hand-over on a hung reader before it
  // starts its own window and listens.
  if (!start.lock->tryLock(3 * timeoutMs)) {
    if (start.lock->error() == QLockFile::LockFailedError) {
      start.result = Result::Refused;
      start.message = QStringLiteral("Читалка этой коллекции уже запускается, но не отвечает.");
      start.lock.reset();
      return start;
    }
    // Without the lock a start still finds a running reader; only two starts
    // at the same moment could both become readers.
    start.message = QStringLiteral("Не создаётся файл блокировки %1.").arg(start.lock->fileName());
    start.lock.reset();
  }
  switch (TInstanceServer::HandOver(start.name, address, timeoutMs)) {
    case TInstanceServer::HandOverResult::Delivered:
      start.result = Result::Delivered;
      break;
    case TInstanceServer::HandOverResult::NoAnswer:
      // A second reader would write over the first one's saved state.
      start.result = Result::Refused;
      start.message = QStringLiteral("Читалка этой коллекции уже запущена, но не отвечает.");
      break;
    case TInstanceServer::HandOverResult::Stranger:
      // Its name cannot be taken over, and the address is not for it.
      start.result = Result::Refused;
      start.message = QStringLiteral("На сокете %1 отвечает процесс другого пользователя; адрес ему не передан, "
                                     "читалка не запущена.")
                          .arg(start.name);
      break;
    case TInstanceServer::HandOverResult::NoReader:
      return start;  // the lock stays held until this start listens
  }
  start.lock.reset();
  return start;
}

void ReleaseInstance() {
  if (QCoreApplication* app = QCoreApplication::instance())
    if (auto* server = app->findChild<TInstanceServer*>(QStringLiteral("instanceServer"))) server->close();
}

}  // namespace tobrina
