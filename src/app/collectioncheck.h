#pragma once
// The collection checker of the pack tool: reads a whole collection as the
// reader would, without a display, and lists what is wrong with it, each
// problem at its file and line.

#include <QString>
#include <vector>

namespace tobrina {

struct CollectionProblem {
  enum class Severity { Error, Warning };
  QString file;  // the collection's name of the file ("struct_main.txt")
  int line = 1;
  Severity severity = Severity::Error;
  QString message;
};

// Every problem of the collection at path (a folder or a pack of any name),
// sorted by file and line. A path that names no collection gives one
// problem naming the path.
std::vector<CollectionProblem> CheckCollection(const QString& path);

// "FILE:LINE: error: message" lines, then the count; or, with json, one
// JSON document {"problems": [...], "errors": N, "warnings": M}.
QByteArray FormatProblems(const std::vector<CollectionProblem>& problems, bool json);

}  // namespace tobrina
