#include "platform/collectionname.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <optional>

#include "platform/codepage.h"
#include "platform/disk.h"

namespace tobrina {
namespace {

QString& RootOverride() {
  static QString folder;
  return folder;
}

// A native folder keeps native separators.
QString WithSeparator(QString folder) {
  if (folder.isEmpty() || !IsPathSeparator(folder.back())) folder += folder.startsWith(u'/') ? u'/' : u'\\';
  return folder;
}

// The root as a clean absolute path with "/" and no trailing separator.
QString CleanRoot() { return QDir::cleanPath(QDir::current().absoluteFilePath(NativePath(CollectionRoot()))); }

// path lies under root (both clean, native): the rest after it, else nullopt.
std::optional<QString> UnderRoot(const QString& path, const QString& root) {
  if (root == u"/") return path.mid(1);
  if (path.compare(root, Qt::CaseInsensitive) == 0) return QString();
  if (path.size() <= root.size() || path[root.size()] != u'/' ||
      QStringView(path).left(root.size()).compare(root, Qt::CaseInsensitive) != 0)
    return std::nullopt;
  return path.mid(root.size() + 1);
}

}  // namespace

QString CollectionRoot() {
  if (!RootOverride().isEmpty()) return RootOverride();
  QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                             : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  return WithSeparator(dir.isEmpty() ? QStringLiteral("/") : dir);
}

void SetCollectionRoot(const QString& folder) { RootOverride() = folder.isEmpty() ? QString() : WithSeparator(folder); }

QByteArray PackKey(QStringView relative) {
  QString name = LowerText(relative);
  name.replace(u'/', u'\\');
  return EncodeCp1251(name).value_or(QByteArray());
}

CollectionName CollectionName::FromLink(QStringView link, QStringView folder) {
  const qsizetype hash = link.indexOf(u'#');
  CollectionName name(hash < 0 ? link : link.left(hash), folder);
  if (hash >= 0) name.anchor_ = link.mid(hash + 1).toString();
  return name;
}

CollectionName::CollectionName(QStringView text, QStringView folder) {
  if (text.isEmpty()) return;

  QString joined;
  if (IsRootedName(text)) {
    QString native = NativePath(text.size() >= 2 && text[1] == u':' ? text.mid(2) : text);
    if (!native.startsWith(u'/')) native.prepend(u'/');
    const QString clean = QDir::cleanPath(native);
    if (const auto rest = UnderRoot(clean, CleanRoot())) {
      joined = *rest;
    } else if (text.startsWith(u'/') && !QFileInfo(clean).isFile()) {
      // "/a.htm" that is no file on disk is written the Windows way: "\a.htm".
      joined = folder.toString() + text.mid(1).toString();
    } else {
      outside_ = true;
      relative_ = clean;
      return;
    }
  } else {
    joined = folder.toString() + text.toString();
  }

  QList<QStringView> parts;
  const QStringView all(joined);
  for (qsizetype start = 0; start <= all.size();) {
    qsizetype end = start;
    while (end < all.size() && !IsPathSeparator(all[end])) ++end;
    const QStringView part = all.mid(start, end - start);
    start = end + 1;
    if (part.isEmpty() || part == u".") continue;
    if (part == u"..") {
      if (parts.isEmpty()) {
        // Past the root: only the disk can have it.
        outside_ = true;
        relative_ = QDir::cleanPath(CleanRoot() + u'/' + NativePath(joined));
        return;
      }
      parts.removeLast();
      continue;
    }
    parts.append(part);
  }
  for (const QStringView part : parts) {
    if (!relative_.isEmpty()) relative_ += u'\\';
    relative_ += part;
  }
  key_ = PackKey(relative_);
}

QString CollectionName::diskPath() const {
  if (outside_ || relative_.isEmpty()) return relative_;
  return NativePath(CollectionRoot() + relative_);
}

QString CollectionName::folder() const { return outside_ ? QString() : FolderOf(relative_); }

QString CollectionName::extension() const { return FileExtension(relative_).toLower(); }

QString CollectionName::path() const {
  if (outside_ || relative_.isEmpty()) return relative_;
  return CollectionRoot() + relative_;
}

QString CollectionName::pathWithAnchor() const { return anchor_.isEmpty() ? path() : path() + u'#' + anchor_; }

CollectionName CollectionName::withoutAnchor() const {
  CollectionName name = *this;
  name.anchor_.clear();
  return name;
}

CollectionName CollectionName::withSuffix(QStringView text) const {
  CollectionName name = *this;
  name.relative_.insert(relative_.size() - FileExtension(relative_).size(), text);
  if (!outside_) name.key_ = PackKey(name.relative_);
  return name;
}

bool operator==(const CollectionName& a, const CollectionName& b) {
  if (a.outside_ != b.outside_) return false;
  if (!a.outside_ && !a.key_.isEmpty()) return a.key_ == b.key_;
  return a.relative_.compare(b.relative_, Qt::CaseInsensitive) == 0;
}

}  // namespace tobrina
