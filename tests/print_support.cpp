#include "print_support.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace tobrina::test {
namespace {

const char kStartHint[] =
    " is not set: the private CUPS servers are not running (scripts/run-tests.sh starts them; "
    "by hand: eval \"$(scripts/start-cups.sh SCRATCH)\")";

QByteArray RequiredVariable(const char* name) {
  const QByteArray value = qgetenv(name);
  if (value.isEmpty()) ADD_FAILURE() << name << kStartHint;
  return value;
}

// cups-pdf's spelling of a title in a file name, reduced further so that a
// title and a file name can be compared: letters and digits stay, the rest
// becomes "_", outer "_" go.
QString FileTitle(const QString& title) {
  QString out = title;
  for (QChar& c : out)
    if (!c.isLetterOrNumber()) c = u'_';
  while (out.startsWith(u'_')) out.remove(0, 1);
  while (out.endsWith(u'_')) out.chop(1);
  return out;
}

// Output of a tool, or a null array when it fails.
QByteArray Run(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
  QByteArray out = p.readAllStandardOutput();
  if (out.isNull()) out = QByteArray("");
  return out;
}

bool PdfReadable(const QString& pdf) { return !Run("pdfinfo", {pdf}).isNull(); }

using CupsSetServer = void (*)(const char*);

void ResetCupsServer() {
  // libcups is loaded by Qt's print support already; the handle only finds it.
  static CupsSetServer set = [] {
    void* lib = dlopen("libcups.so.2", RTLD_NOW);
    return lib ? reinterpret_cast<CupsSetServer>(dlsym(lib, "cupsSetServer")) : nullptr;
  }();
  ASSERT_NE(set, nullptr) << "libcups.so.2 not found";
  set(nullptr);  // read CUPS_SERVER again and drop the open connection
}

}  // namespace

QString PdfOutFolder() { return QFile::decodeName(RequiredVariable("TOBRINA_PDF_OUT")); }

QByteArray EmptyCupsServer() { return RequiredVariable("TOBRINA_CUPS_EMPTY"); }

PrintedPdf::PrintedPdf(QString jobTitle)
    : title_(FileTitle(jobTitle)), start_(QDateTime::currentDateTime().addMSecs(-5)) {}

QString PrintedPdf::wait(int timeoutMs) const {
  const QString folder = PdfOutFolder();
  if (folder.isEmpty()) return {};
  QString candidate;
  qint64 lastSize = -1;
  QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired()) {
    const QFileInfoList files = QDir(folder).entryInfoList({"*.pdf"}, QDir::Files, QDir::Time);
    for (const QFileInfo& f : files) {
      if (f.lastModified() < start_ || !FileTitle(f.completeBaseName()).contains(title_)) continue;
      if (f.filePath() == candidate && f.size() == lastSize && f.size() > 0 && PdfReadable(candidate))
        return candidate;
      if (f.filePath() != candidate || f.size() != lastSize) {
        candidate = f.filePath();
        lastSize = f.size();
      }
      break;
    }
    QThread::msleep(100);
  }
  ADD_FAILURE() << "no complete PDF for the job \"" << title_.toStdString() << "\" in " << folder.toStdString()
                << " after " << timeoutMs << " ms";
  return {};
}

int PdfPageCount(const QString& pdf) {
  const QByteArray info = Run("pdfinfo", {pdf});
  for (const QByteArray& line : info.split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

QImage PdfPage(const QString& pdf, int page, int dpi) {
  const QString n = QString::number(page);
  const QByteArray png =
      Run("pdftoppm", {"-r", QString::number(dpi), "-f", n, "-l", n, "-singlefile", "-png", pdf});
  return QImage::fromData(png, "PNG");
}

ScopedCupsServer::ScopedCupsServer(const QByteArray& socket)
    : saved_(qgetenv("CUPS_SERVER")), wasSet_(qEnvironmentVariableIsSet("CUPS_SERVER")) {
  qputenv("CUPS_SERVER", socket);
  ResetCupsServer();
}

ScopedCupsServer::~ScopedCupsServer() {
  if (wasSet_)
    qputenv("CUPS_SERVER", saved_);
  else
    qunsetenv("CUPS_SERVER");
  ResetCupsServer();
}

}  // namespace tobrina::test
