#pragma once
// Live reload for authors ("tobrina --watch"): the reader follows the loose
// files of its collection while it runs. A changed description, or a file a
// description names (its skin, the pictures the skin names, lists), builds
// the windows made from it again where they stand; a changed page, style
// sheet or picture of a page shown reloads that view at its place. While
// watching, every message goes to a strip at the foot of the main window
// instead of a box that waits for an answer.

#include <QFileSystemWatcher>
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

class QLabel;

namespace tobrina {

class CollectionName;
class TfrmMain;
class TSkForm;

// The messages since the last change, newest last, over the foot of the
// window, with a button that puts them away.
class TProblemStrip final : public QFrame {
  Q_OBJECT
 public:
  explicit TProblemStrip(QWidget* window);

  void Add(const QString& message);
  void Clear();
  const QStringList& messages() const { return messages_; }
  QString shownText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();

  QLabel* label_;
  QStringList messages_;
};

class WatchUi;

class TCollectionWatch final : public QObject {
  Q_OBJECT
 public:
  // Puts the watching services over the ones installed: from now on messages
  // wait for the strip, which Attach makes.
  TCollectionWatch(const QString& folder, const QString& packFile);
  // The services from before come back.
  ~TCollectionWatch() override;
  TCollectionWatch(const TCollectionWatch&) = delete;
  TCollectionWatch& operator=(const TCollectionWatch&) = delete;

  // Shows the strip on the main window and starts watching.
  void Attach(TfrmMain& main);
  TProblemStrip* strip() const { return strip_; }

 signals:
  // A round of changes has been handled.
  void handled();

 private:
  struct Stamp {
    qint64 modified = 0;  // ms since the epoch
    qint64 size = -1;
    bool operator==(const Stamp&) const = default;
  };
  void watchFolder(const QString& folder, int depth, QSet<QString>* added);
  void noteFile(const QString& path);
  void rescan(const QString& folder, QSet<QString>& changed);
  void changed();
  void process();
  void handle(const QSet<QString>& paths);

  QString root_;      // the collection's folder, native, with a trailing "/"
  QString packPath_;  // the pack, native and whole
  QFileSystemWatcher watcher_;
  QTimer settle_;
  QHash<QString, Stamp> files_;  // every file seen, by native path
  QSet<QString> watched_;        // those watched one by one
  QSet<QString> folders_;
  QSet<QString> dirtyFiles_;
  QSet<QString> dirtyFolders_;
  std::vector<QPointer<TSkForm>> retry_;  // windows that were busy when their turn came
  QPointer<TfrmMain> main_;
  QPointer<TProblemStrip> strip_;
  WatchUi* ui_;  // owned by the installed services
  std::function<bool(const QString&)> describedBox_;  // put aside while watching
  bool processing_ = false;
  bool tooManyNoted_ = false;
};

}  // namespace tobrina
