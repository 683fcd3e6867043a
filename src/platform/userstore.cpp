#include "platform/userstore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <utility>

#include "platform/uiservices.h"

namespace tobrina {
namespace {

std::unique_ptr<UserStore>& Current() {
  static std::unique_ptr<UserStore> store;
  return store;
}

// "\Software\Tobrina\Main" -> "software/tobrina/main"
QString GroupOf(const QString& keyPath) {
  QString path = keyPath.toLower();
  path.replace(u'\\', u'/');
  return path.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

QString KeyOf(const QString& keyPath, const QString& name) {
  const QString group = GroupOf(keyPath);
  // Value names may hold "/" or "\"; neither may split the key.
  QString value = name.toLower();
  value.replace(u'/', u'|').replace(u'\\', u'|');
  return group.isEmpty() ? value : group + u'/' + value;
}

// Why an existing file cannot serve as the store; empty when it can or
// when there is no file. The INI reader would drop what it cannot parse,
// or mangle bytes that are not UTF-8, and the next write would make that
// loss final.
QString WhyUnreadable(const QString& path) {
  if (!QFileInfo::exists(path)) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return file.errorString();
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return file.errorString();
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(bytes);
  if (utf8.hasError()) return QStringLiteral("текст не в кодировке UTF-8");
  const QSettings probe(path, QSettings::IniFormat);
  if (probe.status() != QSettings::NoError) return QStringLiteral("строки не в формате INI");
  return {};
}

QString FreeSetAsideName(const QString& path) {
  const QString base =
      path + QStringLiteral(".bad-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString name = base;
  for (int n = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n) name = base + u'-' + QString::number(n);
  return name;
}

}  // namespace

UserStore::UserStore(const QString& filePath) {
  if (const QString why = WhyUnreadable(filePath); !why.isEmpty()) {
    const QString aside = FreeSetAsideName(filePath);
    if (QDir().rename(filePath, aside)) {
      setAside_ = aside;
      ShowPlainMessage(QStringLiteral("Файл настроек %1 не читается (%2). Он сохранён как %3; избранное и положения "
                                      "окон начаты заново.")
                           .arg(filePath, why, aside));
    } else {
      usable_ = false;
      ShowPlainMessage(QStringLiteral("Файл настроек %1 не читается (%2), и переименовать его не удалось. Пока он на "
                                      "месте, избранное и положения окон не сохраняются.")
                           .arg(filePath, why));
    }
  }
  if (!usable_) return;
  settings_ = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
  settings_->setAtomicSyncRequired(true);
}

UserStore::~UserStore() = default;

QString UserStore::DefaultFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/tobrina/user-state.ini");
}

UserStore& UserStore::Instance() {
  auto& store = Current();
  if (!store) store = std::make_unique<UserStore>(DefaultFilePath());
  return *store;
}

std::unique_ptr<UserStore> UserStore::Install(std::unique_ptr<UserStore> store) {
  return std::exchange(Current(), std::move(store));
}

std::optional<QString> UserStore::read(const QString& keyPath, const QString& name) const {
  if (!usable_) return std::nullopt;
  const QVariant v = settings_->value(KeyOf(keyPath, name));
  if (!v.isValid()) return std::nullopt;
  return v.toString();
}

bool UserStore::sync() {
  QDir().mkpath(QFileInfo(settings_->fileName()).absolutePath());
  settings_->sync();
  written_ = settings_->status() == QSettings::NoError;
  return written_;
}

// What the file holds already is not written again: a quit that repeats the
// window's place then costs no replace of the file and no wait on the disk.
// After a failed write the memory is ahead of the file, so nothing is taken
// as held until a write succeeds.
bool UserStore::holds(const QString& key, const QString& value) const {
  if (!written_) return false;
  const QVariant stored = settings_->value(key);
  return stored.userType() == QMetaType::QString && stored.toString() == value;
}

bool UserStore::write(const QString& keyPath, const QString& name, const QString& value) {
  return update(keyPath, {{name, value}}, {});
}

bool UserStore::remove(const QString& keyPath, const QString& name) { return update(keyPath, {}, {name}); }

bool UserStore::update(const QString& keyPath, const std::vector<std::pair<QString, QString>>& values,
                       const QStringList& removed) {
  if (!usable_) return false;
  bool changed = !written_;
  for (const auto& [name, value] : values) {
    const QString key = KeyOf(keyPath, name);
    if (holds(key, value)) continue;
    settings_->setValue(key, value);
    changed = true;
  }
  for (const QString& name : removed) {
    const QString key = KeyOf(keyPath, name);
    if (written_ && !settings_->contains(key)) continue;
    settings_->remove(key);
    changed = true;
  }
  return !changed || sync();
}

bool UserStore::keyExists(const QString& keyPath) const {
  const QString group = GroupOf(keyPath);
  if (!usable_) return false;
  if (group.isEmpty()) return true;
  settings_->beginGroup(group);
  const bool exists = !settings_->allKeys().isEmpty();
  settings_->endGroup();
  return exists;
}

QStringList UserStore::valueNames(const QString& keyPath) const {
  if (!usable_) return {};
  settings_->beginGroup(GroupOf(keyPath));
  const QStringList names = settings_->childKeys();
  settings_->endGroup();
  return names;
}

QString UserStore::filePath() const { return usable_ ? settings_->fileName() : QString(); }

}  // namespace tobrina
