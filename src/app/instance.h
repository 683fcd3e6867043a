#pragma once
// One reader per collection. The first reader of a collection listens on a
// local socket named after the user and the collection; a later start for the
// same collection connects, sends the address it was asked to open and ends.
//
// The exchange is one line each way, UTF-8: "open ADDRESS\n" (the address
// may be empty: the reader only comes to the front), answered by "ok\n".

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace tobrina {

class TInstanceServer final : public QObject {
  Q_OBJECT
 public:
  explicit TInstanceServer(QObject* parent = nullptr);

  // "tobrina-" + user id + "-" + collection key, in $XDG_RUNTIME_DIR when
  // there is one.
  static QString ServerName(const QString& collectionKey);
  enum class HandOverResult {
    Delivered,  // a running reader took the address
    NoReader,   // nobody listens: this start is the collection's reader
    NoAnswer,   // a reader is there but did not answer in time (busy or hung)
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

// Stops the listening of this process's reader, if any (before a restart).
void ReleaseInstance();

}  // namespace tobrina
