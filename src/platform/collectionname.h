#pragma once
// The name of one file of the collection. Descriptions, pages, the catalogue
// and the command line write names the Windows way, in any letter case, with
// "\" or "/", relative to a page or to the collection's folder, sometimes as
// a whole path, sometimes with "#anchor". A name is made into this type once,
// where it enters; the pack looks it up by its key and the disk by its path.

#include <QByteArray>
#include <QString>

namespace tobrina {

// The folder every collection name counts from, with a trailing separator
// ("/home/u/course/"). Unless set, the folder of the running program.
QString CollectionRoot();
// An empty folder goes back to the program's own.
void SetCollectionRoot(const QString& folder);

// The pack's key of a relative name: lower case, "\" separators,
// windows-1251 bytes. Empty when a character has no windows-1251 byte.
QByteArray PackKey(QStringView relative);

class CollectionName {
 public:
  CollectionName() = default;
  // text as the collection writes it. A name counts from folder (itself a
  // name relative to the root, "pages\"; none is the root), one leading "\"
  // or "/" or not; a whole path under the root is made relative. A name that
  // leads out of the root (a whole path elsewhere that is a file on disk, or
  // ".." past the root) is kept as a disk path: the pack never has it.
  // "#" is part of the name ("s1_e1#2.jpg" is a card).
  explicit CollectionName(QStringView text, QStringView folder = {});
  // A link: what follows the first "#" is its anchor.
  static CollectionName FromLink(QStringView link, QStringView folder = {});

  bool isEmpty() const { return relative_.isEmpty(); }
  bool outside() const { return outside_; }
  // "pages\a.htm" in the case it was written; an outside name's disk path.
  const QString& relative() const { return relative_; }
  // What followed "#", without it.
  const QString& anchor() const { return anchor_; }
  const QByteArray& packKey() const { return key_; }
  // Where it lies on disk, spelt as written ("/home/u/course/pages/a.htm");
  // FindDiskFile matches it without regard to case.
  QString diskPath() const;
  // The folder part with its trailing "\" ("pages\"); empty at the root.
  QString folder() const;
  // ".htm", lower case; empty when the last part has no dot.
  QString extension() const;
  // The root followed by the relative name ("/home/u/course/pages\a.htm"):
  // the form the reader's windows and messages show.
  QString path() const;
  // path() with "#anchor" when there is one.
  QString pathWithAnchor() const;

  CollectionName withoutAnchor() const;
  // The same name with text put before its extension: "find.png" -> "find@2x.png".
  CollectionName withSuffix(QStringView text) const;

  // The same file: names differing only in letter case or separators are one.
  friend bool operator==(const CollectionName& a, const CollectionName& b);

 private:
  QString relative_;
  QString anchor_;
  QByteArray key_;
  bool outside_ = false;
};

}  // namespace tobrina
