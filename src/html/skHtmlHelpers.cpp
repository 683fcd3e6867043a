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
#include "controls/skSimple.h"
#include "interp/skUseStract.h"
#include "pack/gPack.h"
#include "platform/disk.h"
#include "platform/uiservices.h"

namespace tobrina {
namespace {

const QString kMessageDescription = QStringLiteral("struct_message.txt");

// "All pages" asks for pages 1 to this; the document has fewer.
constexpr int kAllPagesLast = 9999;
// The page margin, in pixels at 96 dpi (2 cm); the layout scales it to the printer.
constexpr qreal kPageMargin = 2 / 2.54 * 96;

void ShowThemedBox(const QString& text, const TextFont* font) {
  if (font)
    Ui().showMessageInFont(text, font->font, font->color);
  else
    ShowThemedMessage(text);
}

// A copy of the document laid out on the printer's pages. The original is
// its parent, so pictures load through the view as they do on screen.
std::unique_ptr<QTextDocument> PrinterLayout(QTextDocument& document, QPrinter& printer) {
  std::unique_ptr<QTextDocument> copy(document.clone(&document));
  copy->documentLayout()->setPaintDevice(&printer);
  QTextFrameFormat frame = copy->rootFrame()->frameFormat();
  frame.setMargin(kPageMargin);
  copy->rootFrame()->setFrameFormat(frame);
  copy->setPageSize(QSizeF(printer.width(), printer.height()));
  return copy;
}

void PrintPageRange(QTextDocument& layout, QPrinter& printer, int first, int last) {
  QPainter painter;
  if (!painter.begin(&printer)) return;
  const QSizeF page = layout.pageSize();
  for (int i = first; i <= last; ++i) {
    if (i > first && !printer.newPage()) break;
    const QRectF view(0, (i - 1) * page.height(), page.width(), page.height());
    painter.save();
    painter.translate(0, -view.top());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    // Paper is white whatever the screen's colours are.
    context.palette.setColor(QPalette::Text, Qt::black);
    layout.documentLayout()->draw(&painter, context);
    painter.restore();
  }
  painter.end();
}

}  // namespace

void ShowMessageBox(const QString& text, const TextFont* font) {
  if (!PackFileExists(kMessageDescription)) {
    ShowThemedBox(text, font);
    return;
  }
  auto window = std::make_unique<TfrmFORM>(QApplication::activeWindow());
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  bool shown = false;
  {
    TSkStract interpreter(window.get(), kMessageDescription);
    interpreter.LoadDescription();
    interpreter.ActivateDescription();
    // A missing label is reported by the lookup; the text then goes to the
    // theme's dialog rather than being lost in an empty window.
    if (TSkLabel* label = interpreter.GetLabel(QStringLiteral("label_messge"))) {
      label->SetWideCaption(text);
      Ui().runModal(window.get());
      shown = true;
    }
  }
  window.reset();
  if (!shown) ShowThemedBox(text, font);
}

int PrintedPageCount(QTextDocument& document, QPrinter& printer) {
  return PrinterLayout(document, printer)->pageCount();
}

void PrintHtmlView(QTextBrowser& view) {
  QPointer<QTextBrowser> guard(&view);
  bool busy = false;
  try {
    QPrinter printer(QPrinter::HighResolution);
    if (const QString title = view.documentTitle(); !title.isEmpty()) printer.setDocName(title);
    BusyCursor(true);
    busy = true;
    const int pages = PrintedPageCount(*view.document(), printer);
    busy = false;
    BusyCursor(false);
    const auto chosen = Ui().choosePrintPages(printer, PrintDialogRequest{1, pages, 1, pages});
    // Pending events or the dialog's loop may have closed the view.
    if (!chosen || !guard) return;
    const auto layout = PrinterLayout(*view.document(), printer);
    const int first = chosen->range ? std::max(chosen->first, 1) : 1;
    const int last = std::min(chosen->range ? chosen->last : kAllPagesLast, layout->pageCount());
    if (first <= last) PrintPageRange(*layout, printer, first, last);
  } catch (...) {
    if (busy) BusyCursor(false);
  }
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
