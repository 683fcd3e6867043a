#pragma once
// The reader's command line:
//
//   tobrina [--open ADDRESS] [--watch] [COLLECTION]
//   tobrina --help | --version
//   tobrina --check ...            (see checkmode.h; parsed there)
//
// COLLECTION is a folder (loose files or an interface.dat inside) or a pack
// file of any name. Without it the reader runs from its own folder and, when
// no collection lies there, from the installed sample. The collection's
// folder stands in for the executable's folder everywhere.

#include <QString>
#include <QStringList>

namespace tobrina {

struct StartOptions {
  enum class Action { Read, Help, Version, Fail };
  Action action = Action::Read;
  QString folder;    // the collection's folder, with a trailing separator
  QString packFile;  // the pack to open: "interface.dat" or a full path
  QString open;      // an entry address or a page name to open after start-up
  bool watch = false;  // follow the loose files and show edits at once (see watch.h)
  QString text;      // help or version text for stdout, or the message for stderr
  int exitCode() const { return action == Action::Fail ? 2 : 0; }
};

// True when the folder holds a collection: a pack or a main description.
bool HasCollection(const QString& folder);

// The collection a path names: a folder that holds one, or a pack file of
// any name (its folder holds the loose files). Sets folder (with a trailing
// separator) and packFile ("interface.dat" or the pack's full path); the
// message when the path names no collection, else empty.
QString LocateCollection(const QString& path, QString& folder, QString& packFile);

// The installed sample collection, relative to the executable's folder.
QString SampleFolder(const QString& exeFolder);

// Parses the whole argument list (the program name first). exeFolder and
// sampleFolder are where to look when no collection is given.
StartOptions ParseCommandLine(const QStringList& arguments, const QString& exeFolder, const QString& sampleFolder);

// A short stable name for a collection: the same folder or pack file gives
// the same key however it was written on the command line.
QString CollectionKey(const QString& folder, const QString& packFile);

}  // namespace tobrina
