// Print templates with slot markers. The input: a byte for the grid size, a
// byte for the number of entries, then fields split at 0x01: per entry its
// picture pattern and count, then the header, front and back templates.

#include <cstdint>

#include "print/uPrint.h"

using namespace tobrina;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int n = int(data[0] % 6) - 1;
  const int jobCount = data[1] % 5;
  const QStringList fields =
      QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2)).split(QChar(1));
  qsizetype next = 0;
  const auto field = [&] { return next < fields.size() ? fields[next++] : QString(); };
  std::vector<TPrintJob> jobs;
  for (int j = 0; j < jobCount; ++j) {
    const QString pattern = field();
    jobs.push_back(TPrintJob{pattern, field(), QStringLiteral("entry")});
  }
  const QString header = field(), front = field(), back = field();
  const auto document = AssemblePrintDocument(jobs, n, [&](const QString& name) {
    if (name == kPrintHeader || name == kPrintFooter) return header;
    return name.contains(QStringLiteral("per")) ? front : back;
  });
  (void)document;
  (void)GridSize(header);
  return 0;
}
