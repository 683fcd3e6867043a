#pragma once
// Helpers for printing tests. scripts/run-tests.sh (or, by hand,
// `eval "$(scripts/start-cups.sh DIR)"`) starts two private CUPS servers:
// CUPS_SERVER points at one whose default queue "PDF" is cups-pdf writing to
// TOBRINA_PDF_OUT, TOBRINA_CUPS_EMPTY at one with no queue at all. A test
// that needs them fails when they are missing; it never skips.

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

namespace tobrina::test {

// The folder where cups-pdf writes the queue's files; empty, with a test
// failure, when the private servers are not running.
QString PdfOutFolder();
// The socket of the server with no queue; empty, with a test failure, when
// it is not running.
QByteArray EmptyCupsServer();

// A print job's PDF, as cups-pdf writes it: the file is named after the job
// title, every character but letters and digits made "_" and a short
// extension cut. Make it before printing, then wait.
class PrintedPdf final {
 public:
  explicit PrintedPdf(QString jobTitle);
  // Path of a file named after the title that appeared after construction
  // and is complete (its size stays put and pdfinfo reads it); empty, with a
  // test failure, when none is there within the time.
  QString wait(int timeoutMs = 30000) const;

 private:
  QString title_;
  QDateTime start_;
};

// Page count through pdfinfo, -1 when it cannot read the file.
int PdfPageCount(const QString& pdf);
// One page (from 1) rendered through pdftoppm at the resolution; null when
// the page cannot be rendered.
QImage PdfPage(const QString& pdf, int page, int dpi = 72);

// Points the process's printing at another CUPS server socket for its
// lifetime, then back. Qt asks libcups every time, but libcups keeps the
// server it first read from CUPS_SERVER (per thread), so this resets it too.
// Printers and QPrinter objects made before keep the old server.
class ScopedCupsServer final {
 public:
  explicit ScopedCupsServer(const QByteArray& socket);
  ~ScopedCupsServer();
  ScopedCupsServer(const ScopedCupsServer&) = delete;
  ScopedCupsServer& operator=(const ScopedCupsServer&) = delete;

 private:
  QByteArray saved_;
  bool wasSet_;
};

}  // namespace tobrina::test
