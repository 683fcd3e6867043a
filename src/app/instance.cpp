#include "app/instance.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

namespace tobrina {
namespace {
// A request is one short line; anything longer is not ours.
constexpr qint64 kMaxRequest = 64 * 1024;
const QByteArray kPrefix = QByteArrayLiteral("open ");
}  // namespace

TInstanceServer::TInstanceServer(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("instanceServer"));
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &TInstanceServer::accept);
}

QString TInstanceServer::ServerName(const QString& collectionKey) {
  const QString name = QStringLiteral("tobrina-%1-%2").arg(::getuid()).arg(collectionKey);
  // The user's runtime folder is private and emptied at logout; without one
  // the toolkit puts the socket in the temporary folder.
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo(runtime).isDir() ? QDir(runtime).filePath(name) : name;
}

TInstanceServer::HandOverResult TInstanceServer::HandOver(const QString& name, const QString& address,
                                                          int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name);
  // A socket without a listener refuses at once; that is a dead reader's.
  if (!socket.waitForConnected(timeoutMs)) return HandOverResult::NoReader;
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

void ReleaseInstance() {
  if (QCoreApplication* app = QCoreApplication::instance())
    if (auto* server = app->findChild<TInstanceServer*>(QStringLiteral("instanceServer"))) server->close();
}

}  // namespace tobrina
