#pragma once
// One reader per collection. The first reader of a collection listens on a
// local socket named after the user and the collection; a later start for the
// same collection connects, sends the address it was asked to open and ends.
//
// The exchange is one line each way, UTF-8: "open ADDRESS\n" (the address
// may be empty: the reader only comes to the front), answered by "ok\n".
// Either side talks only to a process of the same user.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace tobrina {

class TInstanceServer final : public QObject {
  Q_OBJECT
 public:
  explicit TInstanceServer(QObject* parent = nullptr);

  // The folder of the sockets: $XDG_RUNTIME_DIR when it is ours and private,
  // else "tobrina-UID" in the temporary folder, made on first use. Empty,
  // with the reason in *why, when that folder is not safe to use.
  static QString SocketFolder(QString* why = nullptr);
  // "tobrina-" + user id + "-" + collection key in SocketFolder(); empty
  // when there is no safe folder.
  static QString ServerName(const QString& collectionKey, QString* why = nullptr);
  enum class HandOverResult {
    Delivered,  // a running reader took the address
    NoReader,   // nobody listens: this start is the collection's reader
    NoAnswer,   // a reader is there but did not answer in time (busy or hung)
    Stranger,   // another user's process listens there; it was told nothing
  };
  static HandOverResult HandOver(const QString& name, const QString& address, int timeoutMs = 10000);

  // Listens under the name. A socket that no reader answers on is what a
  // killed reader left behind: it is removed first.
  bool listen(const QString& name);
  // Stops listening, so that a reader started next takes over the name.
  void close() { server_.close(); }

 signals:
  void openRequested(const QString& address);

 private:
  void accept();

  QLocalServer server_;
};

// Makes the folder with mode 0700 when it is missing, then checks that it is
// a folder of ours, not a symbolic link, that nobody else may enter. False,
// with the reason in *why, when it is not.
bool PrivateFolder(const QString& path, QString* why = nullptr);

// The user id of the process at the other end of a local socket.
std::optional<uint> PeerUserId(qintptr socketDescriptor);

// What a start does about the collection's running reader. The check and
// the listening that follows it are one step between starts: the lock
// beside the socket is held from the hand-over until the new reader
// listens, so two starts at once end with one reader.
struct TInstanceStart {
  enum class Result {
    Read,       // this start is the reader: listen under name (if any), then drop the lock
    Delivered,  // the running reader took the address: end with 0
    Refused,    // a reader that cannot be told is there: end with 1
  };
  Result result = Result::Read;
  QString name;     // where to listen; empty: the reader runs alone
  QString message;  // for stderr: why it runs alone, or why it was refused
  std::unique_ptr<QLockFile> lock;
};
TInstanceStart StartInstance(const QString& collectionKey, const QString& address, int timeoutMs = 10000);

// Stops the listening of this process's reader, if any (before a restart).
void ReleaseInstance();

}  // namespace tobrina
