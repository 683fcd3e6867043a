#pragma once
// The per-user store of named strings that stands in for the registry of the
// current user. Key paths are registry-style ("\Software\Tobrina\Main"); key
// paths and value names compare without regard to case, as the registry's
// do. The store is an INI file under the XDG config folder; every write that
// changes it is synced at once through an atomic replace of the file, so a
// crash never loses what was stored before. A file that cannot be read is
// moved aside, with a message, rather than overwritten.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QSettings;

namespace tobrina {

class UserStore final {
 public:
  explicit UserStore(const QString& filePath);
  ~UserStore();
  UserStore(const UserStore&) = delete;
  UserStore& operator=(const UserStore&) = delete;

  // The store in use: "tobrina/user-state.ini" under the XDG config folder.
  static UserStore& Instance();
  // Replaces the store in use (tests point it at a temporary file) and
  // hands back the one it replaces.
  static std::unique_ptr<UserStore> Install(std::unique_ptr<UserStore> store);
  static QString DefaultFilePath();

  std::optional<QString> read(const QString& keyPath, const QString& name) const;
  bool write(const QString& keyPath, const QString& name, const QString& value);
  bool remove(const QString& keyPath, const QString& name);
  // Writes and removes several values of one key in a single replace of
  // the file.
  bool update(const QString& keyPath, const std::vector<std::pair<QString, QString>>& values,
              const QStringList& removed);
  bool keyExists(const QString& keyPath) const;
  QStringList valueNames(const QString& keyPath) const;
  QString filePath() const;
  // Where an unreadable file was moved to; empty when none was.
  QString setAsidePath() const { return setAside_; }
  // False when an unreadable file could not be moved aside: nothing is
  // then read from it or written over it.
  bool usable() const { return usable_; }

 private:
  bool sync();
  bool holds(const QString& key, const QString& value) const;

  std::unique_ptr<QSettings> settings_;  // none while the store is unusable
  bool written_ = true;  // false while the file lags behind a failed write
  QString setAside_;
  bool usable_ = true;
};

}  // namespace tobrina
