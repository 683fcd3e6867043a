// The HTML view's printed pages: the document laid out on a printer's
// pages and drawn page by page on a page target.

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <memory>

#include "html/skHTML.h"
#include "print/uMetaFilePrinter.h"

namespace tobrina {
namespace {

// The page margin, in pixels at 96 dpi (2 cm); the layout scales it to the printer.
constexpr qreal kPageMargin = 2 / 2.54 * 96;

// A copy of the document laid out on pages of the given size on the device.
// The original is its parent, so pictures load through the view as on screen.
std::unique_ptr<QTextDocument> PagedLayout(QTextDocument& document, QPaintDevice& device, QSizeF page) {
  std::unique_ptr<QTextDocument> copy(document.clone(&document));
  copy->documentLayout()->setPaintDevice(&device);
  QTextFrameFormat frame = copy->rootFrame()->frameFormat();
  frame.setMargin(kPageMargin);
  copy->rootFrame()->setFrameFormat(frame);
  copy->setPageSize(page);
  return copy;
}

double SaneScale(double scale) { return scale > 0.01 && scale < 100 ? scale : 1.0; }

}  // namespace

bool TSkHtml::PrintTo(TPageTarget& target, int from, int to) {
  stopPrinting_ = false;
  if (pageProgress) pageProgress(0);
  target.BeginDoc();
  bool stopped = false;
  try {
    const TPrinterMetrics m = target.Metrics();
    const double scale = SaneScale(printScale);
    const QSizeF page(m.pageWidth * scale, m.pageHeight * scale);
    const auto layout = PagedLayout(*document(), target.LayoutDevice(), page);
    const int last = std::min(to, layout->pageCount());
    for (int i = std::max(from, 1); i <= last; ++i) {
      if (pageProgress) pageProgress(i);
      if (stopPrinting_) {
        stopped = true;
        break;
      }
      if (i > std::max(from, 1)) target.NewPage();
      QPainter& canvas = target.Canvas();
      canvas.save();
      canvas.setRenderHint(QPainter::LosslessImageRendering, losslessPictures);
      canvas.scale(1 / scale, 1 / scale);
      const QRectF view(0, (i - 1) * page.height(), page.width(), page.height());
      canvas.translate(0, -view.top());
      canvas.setClipRect(view);
      QAbstractTextDocumentLayout::PaintContext context;
      context.clip = view;
      // Paper is white whatever the screen's colours are.
      context.palette.setColor(QPalette::Text, Qt::black);
      layout->documentLayout()->draw(&canvas, context);
      canvas.restore();
      if (pageHeader) {
        canvas.save();
        pageHeader(canvas, i, m.pageWidth);
        canvas.restore();
      }
    }
  } catch (...) {
    target.Abort();
    throw;
  }
  if (stopped)
    target.Abort();
  else
    target.EndDoc();
  stopPrinting_ = false;
  return !stopped;
}

int TSkHtml::PrintedPageCount(TvwPrinter& printer) {
  QPrinter& device = printer.Printer();
  const TPrinterMetrics m = MetricsOf(device);
  const double scale = SaneScale(printScale);
  return PagedLayout(*document(), device, QSizeF(m.pageWidth * scale, m.pageHeight * scale))->pageCount();
}

bool TSkHtml::ReplaceImageById(const QString& id, const QImage& image) {
  // The id stays with the element as its anchor name.
  struct Found {
    int position, length;
    QTextImageFormat format;
  };
  std::vector<Found> found;
  QTextDocument* doc = document();
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      if (format.isImageFormat() && format.anchorNames().contains(id))
        found.push_back({fragment.position(), fragment.length(), format.toImageFormat()});
    }
  }
  if (found.empty()) return false;
  const QString name = QStringLiteral("tobrina-image:%1").arg(replacedImages_.size() + 1);
  replacedImages_.insert(name, image);
  doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
  for (Found& f : found) {
    f.format.setName(name);
    QTextCursor cursor(doc);
    cursor.setPosition(f.position);
    cursor.setPosition(f.position + f.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(f.format);
  }
  return true;
}

}  // namespace tobrina
