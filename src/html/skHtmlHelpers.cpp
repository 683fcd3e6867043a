#include "html/skHtmlHelpers.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <memory>

#include "controls/skForm.h"
#include "controls/skGrid.h"
#include "controls/skImage.h"
#include "controls/skSimple.h"
#include "html/skHTML.h"
#include "pack/gPack.h"
#include "pack/gSystem.h"
#include "print/uMetaFilePrinter.h"
#include "print/uPreview.h"
#include "pack/gSystem.h"
#include "platform/disk.h"
#include "platform/uiservices.h"

namespace tobrina {
namespace {

// "All pages" asks for pages 1 to this; the document has fewer.
constexpr int kAllPagesLast = 9999;

void ShowThemedBox(const QString& text, const TextFont* font) {
  if (font)
    Ui().showMessageInFont(text, font->font, font->color);
  else
    ShowThemedMessage(text);
}

}  // namespace

DescribedMessageBox& MessageWindow() {
  static DescribedMessageBox show;
  return show;
}

void SetDescribedMessageBox(DescribedMessageBox show) { MessageWindow() = std::move(show); }

void ShowMessageBox(const QString& text, const TextFont* font) {
  if (MessageWindow() && MessageWindow()(text)) return;
  ShowThemedBox(text, font);
}

void PrintHtmlView(TSkHtml& view) {
  QPointer<TSkHtml> guard(&view);
  bool busy = false;
  try {
    TvwPrinter printer;
    printer.title = view.documentTitle();
    BusyCursor(true);
    busy = true;
    // Only a proposal: another printer, paper or orientation chosen in the
    // dialog lays the document out anew, so the range may go past it.
    const int pages = view.PrintedPageCount(printer);
    busy = false;
    BusyCursor(false);
    const auto chosen = Ui().choosePrintPages(printer.Printer(), PrintDialogRequest{1, kAllPagesLast, 1, pages});
    // Pending events or the dialog's loop may have closed the view.
    if (!chosen || !guard) return;
    const int first = chosen->range ? std::max(chosen->first, 1) : 1;
    const int last = chosen->range ? chosen->last : kAllPagesLast;
    if (first <= last) PrintViewPages(view, printer, first, last);
  } catch (const PrinterError& error) {
    if (busy) BusyCursor(false);
    // Printing that silently does nothing leaves the reader waiting at the printer.
    ShowThemedMessage(error.text);
  } catch (...) {
    if (busy) BusyCursor(false);
  }
}

void PreviewHtmlView(QWidget* owner, TSkHtml& view) {
  if (NoPrinter(QStringLiteral("Принтер не найден."))) return;
  auto window = std::make_unique<TfrmPreviewForm>(owner, view);
  if (!window->cancelled()) Ui().runModal(window.get());
  window->close();
}

void PrintGrid(TSkGrid& grid) {
  if (grid.rowCount() > TSkGrid::kPrintLimit || grid.columnCount() > TSkGrid::kPrintLimit) {
    ShowMessageBox(QStringLiteral("Слишком большая таблица"));
    return;
  }
  QWidget* owner = grid.parentWidget() ? grid.parentWidget() : &grid;
  TSkHtml view(owner);
  view.hide();
  view.setDefaultFontName(grid.fontCell.font.family());
  if (grid.fontCell.font.pointSize() > 0) view.setDefaultFontSize(grid.fontCell.font.pointSize());
  QStringList lines = grid.PrintLines();
  // Browsers read a bare "&nbsp" as a blank; Qt's reader shows it as text.
  for (QString& line : lines)
    if (line == u"&nbsp") line = QStringLiteral("&nbsp;");
  EndHtmlDocument(lines);
  BeginHtmlDocument(lines, QString());
  view.LoadLines(lines);
  PreviewHtmlView(owner, view);
}

void PrintImage(TSkImage& image) {
  if (image.pictureName().isEmpty()) return;
  QWidget* owner = image.parentWidget() ? image.parentWidget() : &image;
  TSkHtml view(owner);
  view.hide();
  QStringList lines;
  BeginHtmlDocument(lines, QString());
  const QString file = ExpandPath(image.pictureName(), ExeFolder());
  lines << QStringLiteral("<img src=\"%1\">").arg(file.toHtmlEscaped());
  EndHtmlDocument(lines);
  view.LoadLines(lines);
  PreviewHtmlView(owner, view);
}

bool PrintViewPages(TSkHtml& view, TvwPrinter& printer, int first, int last) {
  // A job with no page still feeds a blank sheet. Page 1 always exists, so
  // only a later start is counted, on the printer as the dialog left it.
  if (first > 1 && first > view.PrintedPageCount(printer)) return true;
  if (printer.title.isEmpty()) printer.title = view.documentTitle();
  TvwPrinter* previous = ReplaceCurrentPrinter(&printer);
  struct Restore {
    TvwPrinter* previous;
    ~Restore() { ReplaceCurrentPrinter(previous); }
  } restore{previous};
  return view.PrintTo(printer, first, last);
}

bool SaveHtmlViewAsPdf(TSkHtml& view) {
  const QString title = view.documentTitle();
  QString file = Ui().saveFileName(FileDialogRequest{QStringLiteral("Сохранить в PDF"), QStringLiteral("PDF (*.pdf)"),
                                                     title.isEmpty() ? QString() : title + QStringLiteral(".pdf")});
  if (file.isEmpty()) return false;
  if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
  try {
    TvwPrinter printer;
    printer.OutputToFile(file);
    BusyCursor(true);
    const bool done = PrintViewPages(view, printer, 1, kAllPagesLast);
    BusyCursor(false);
    return done;
  } catch (const PrinterError& error) {
    BusyCursor(false);
    ShowThemedMessage(error.text);
  }
  return false;
}

void BeginHtmlDocument(QStringList& lines, const QString& bodyAttributes) {
  lines.insert(0, QStringLiteral("<body ") + bodyAttributes + u'>');
  lines.insert(0, QStringLiteral("<head></head>"));
  lines.insert(0, QStringLiteral("<html>"));
}

void EndHtmlDocument(QStringList& lines) {
  lines << QStringLiteral("</body>") << QStringLiteral("</html>");
}

QString StripExeFolder(const QString& path) {
  const QString exe = NativePath(ExeFolder());
  if (path.size() < exe.size() || NativePath(path.left(exe.size())).compare(exe, Qt::CaseInsensitive) != 0)
    return path;
  return path.mid(exe.size());
}

QString AskFileName(const QString& filter) { return Ui().openFileName({QString(), filter, QString()}); }

void BusyCursor(bool on) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (on) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return;
  }
  QCoreApplication::processEvents();
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

}  // namespace tobrina
