// The HTML view's printed pages: the document laid out on a printer's
// pages and drawn page by page on a page target.

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cmath>
#include <limits>
#include <QTextDocument>
#include <QTextFrame>
#include <memory>

#include "html/skHTML.h"
#include "html/skPictureHandler.h"
#include "platform/pagetarget.h"

namespace tobrina {
namespace {

// The page margin, in pixels at 96 dpi (2 cm); the layout scales it to the printer.
constexpr qreal kPageMargin = 2 / 2.54 * 96;

// A copy of the document laid out on pages of the given size on the device.
// The original is its parent, so pictures load through the view as on screen.
std::unique_ptr<QTextDocument> PagedLayout(QTextDocument& document, QPaintDevice& device, QSizeF page,
                                           const std::shared_ptr<TPackPictures>& packPictures) {
  std::unique_ptr<QTextDocument> copy(document.clone(&document));
  if (!packPictures->isEmpty()) TPackPictureHandler::Install(*copy, packPictures);
  copy->documentLayout()->setPaintDevice(&device);
  QTextFrameFormat frame = copy->rootFrame()->frameFormat();
  frame.setMargin(kPageMargin);
  copy->rootFrame()->setFrameFormat(frame);
  copy->setPageSize(page);
  return copy;
}

// The pages from the first that holds anything to the last that does. A
// page break before the first content or after the last would otherwise
// cost a blank sheet, and documents put together from page templates (the
// card printout) start and end with one.
struct PageSpan {
  int first = 1;
  int count = 1;
};
PageSpan ContentPages(QTextDocument& layout) {
  QAbstractTextDocumentLayout* documentLayout = layout.documentLayout();
  const int pages = layout.pageCount();
  const qreal height = layout.pageSize().height();
  if (height <= 0) return {1, pages};
  qreal top = std::numeric_limits<qreal>::max(), bottom = std::numeric_limits<qreal>::lowest();
  for (auto it = layout.rootFrame()->begin(); !it.atEnd(); ++it) {
    QRectF r;
    if (QTextFrame* frame = it.currentFrame())
      r = documentLayout->frameBoundingRect(frame);
    else if (const QTextBlock block = it.currentBlock(); block.length() > 1)
      r = documentLayout->blockBoundingRect(block);
    if (r.height() <= 0) continue;
    top = std::min(top, r.top());
    bottom = std::max(bottom, r.bottom());
  }
  if (top > bottom) return {1, pages};
  const int first = std::clamp(int(top / height) + 1, 1, pages);
  const int last = std::clamp(int(std::ceil(bottom / height)), first, pages);
  return {first, last - first + 1};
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
    const auto day = DayDocument();
    const auto layout = PagedLayout(day ? *day : *document(), target.LayoutDevice(), page, packPictures_);
    const PageSpan span = ContentPages(*layout);
    const int last = std::min(to, span.count);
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
      const QRectF view(0, (span.first + i - 2) * page.height(), page.width(), page.height());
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

int TSkHtml::PrintedPageCount(QPrinter& device) {
  const TPrinterMetrics m = MetricsOf(device);
  const double scale = SaneScale(printScale);
  const auto day = DayDocument();
  return ContentPages(
             *PagedLayout(day ? *day : *document(), device, QSizeF(m.pageWidth * scale, m.pageHeight * scale), packPictures_))
      .count;
}

bool TSkHtml::ReplaceImageById(const QString& id, const QImage& image) {
  return renameImages({id}, [this, &image](qsizetype, const QString& name) {
           replacedImages_.insert(name, image);
           document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
         }) > 0;
}

int TSkHtml::ReplaceImagesById(const std::vector<IdPicture>& pictures) {
  QStringList ids;
  ids.reserve(qsizetype(pictures.size()));
  for (const auto& [id, picture] : pictures) ids << (picture ? id : QString());
  // Before the elements change: laying them out again must not decode.
  if (!pictures.empty()) TPackPictureHandler::Install(*document(), packPictures_);
  return renameImages(ids, [this, &pictures](qsizetype index, const QString& name) {
    packPictures_->insert(name, pictures[std::size_t(index)].second);
  });
}

int TSkHtml::renameImages(const QStringList& ids,
                          const std::function<void(qsizetype index, const QString& name)>& keep) {
  // The id stays with the element as its anchor name. One pass finds the
  // elements of every id: a card document has thousands.
  QHash<QString, qsizetype> wanted;
  for (qsizetype i = 0; i < ids.size(); ++i)
    if (!ids[i].isEmpty()) wanted.insert(ids[i], i);  // a later one of the same id wins, as one by one
  struct Found {
    int position, length;
    QTextImageFormat format;
  };
  QHash<qsizetype, std::vector<Found>> found;
  QTextDocument* doc = document();
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      if (!format.isImageFormat()) continue;
      for (const QString& anchor : format.anchorNames())
        if (const auto w = wanted.constFind(anchor); w != wanted.cend())
          found[*w].push_back({fragment.position(), fragment.length(), format.toImageFormat()});
    }
  }
  if (found.isEmpty()) return 0;
  QTextCursor cursor(doc);
  cursor.beginEditBlock();
  for (qsizetype i = 0; i < ids.size(); ++i) {
    const auto it = found.find(i);
    if (it == found.end()) continue;
    const QString name = QStringLiteral("tobrina-image:%1").arg(replacedImages_.size() + packPictures_->size() + 1);
    keep(i, name);
    for (Found& f : *it) {
      f.format.setName(name);
      cursor.setPosition(f.position);
      cursor.setPosition(f.position + f.length, QTextCursor::KeepAnchor);
      cursor.setCharFormat(f.format);
    }
  }
  cursor.endEditBlock();
  return int(found.size());
}

// --- pack pictures in a document ------------------------------------------------

namespace {
// The standard handler sizes a pack picture from the size given and this
// stand-in, which only has to be a picture.
const QString kSizeStandIn = QStringLiteral("tobrina-picture-size:");
}  // namespace

TPackPictureHandler::TPackPictureHandler(QAbstractTextDocumentLayout* layout, QTextObjectInterface* standard,
                                         std::shared_ptr<const TPackPictures> pictures)
    : QObject(layout), standard_(standard), pictures_(std::move(pictures)) {}

void TPackPictureHandler::Install(QTextDocument& document, std::shared_ptr<const TPackPictures> pictures) {
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  QTextObjectInterface* current = layout->handlerForObject(QTextFormat::ImageObject);
  if (!current) return;
  // Again each time: a document loaded anew has no resources.
  QImage standIn(1, 1, QImage::Format_ARGB32_Premultiplied);
  standIn.fill(Qt::transparent);
  document.addResource(QTextDocument::ImageResource, QUrl(kSizeStandIn), standIn);
  if (auto* installed = dynamic_cast<TPackPictureHandler*>(current)) {
    installed->pictures_ = std::move(pictures);
    return;
  }
  // The layout keeps its own handler as its child; this one delegates to it.
  layout->registerHandler(QTextFormat::ImageObject, new TPackPictureHandler(layout, current, std::move(pictures)));
}

QSizeF TPackPictureHandler::intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) {
  const QTextImageFormat image = format.toImageFormat();
  const auto it = pictures_->constFind(image.name());
  if (it == pictures_->cend()) return standard_->intrinsicSize(doc, posInDocument, format);
  // A side not given follows the other in the picture's proportions, as
  // the standard handler has it; the scale to the device is its own.
  const QSizeF natural = (*it)->naturalSize();
  const bool hasWidth = image.hasProperty(QTextFormat::ImageWidth);
  const bool hasHeight = image.hasProperty(QTextFormat::ImageHeight);
  QTextImageFormat sized = image;
  if (!hasWidth)
    sized.setWidth(hasHeight ? qRound(qRound(image.height()) * (natural.width() / natural.height())) : natural.width());
  if (!hasHeight)
    sized.setHeight(hasWidth ? qRound(qRound(image.width()) * (natural.height() / natural.width())) : natural.height());
  sized.setName(kSizeStandIn);
  return standard_->intrinsicSize(doc, posInDocument, sized);
}

void TPackPictureHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                                     const QTextFormat& format) {
  const auto it = pictures_->constFind(format.toImageFormat().name());
  if (it == pictures_->cend()) return standard_->drawObject(painter, rect, doc, posInDocument, format);
  (*it)->Draw(*painter, rect);
}

}  // namespace tobrina
