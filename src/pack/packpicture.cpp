#include "pack/packpicture.h"

#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QThreadPool>
#include <QtMath>
#include <list>

#include "pack/gPack.h"
#include "platform/jpeg.h"

namespace tobrina {

namespace {

// The most recently drawn pictures first, dropped from the back once the
// bytes go over the limit.
class DecodedCache {
 public:
  const QImage* find(quint64 id) {
    const auto it = index_.constFind(id);
    if (it == index_.cend()) return nullptr;
    entries_.splice(entries_.begin(), entries_, *it);
    return &entries_.front().image;
  }
  void insert(quint64 id, const QImage& image) {
    const qsizetype size = image.sizeInBytes();
    if (size > kPackPictureCacheBytes) return;
    remove(id);
    while (!entries_.empty() && bytes_ + size > kPackPictureCacheBytes) remove(entries_.back().id);
    entries_.push_front({id, image});
    index_.insert(id, entries_.begin());
    bytes_ += size;
  }
  void remove(quint64 id) {
    const auto it = index_.find(id);
    if (it == index_.end()) return;
    bytes_ -= (*it)->image.sizeInBytes();
    entries_.erase(*it);
    index_.erase(it);
  }
  qsizetype bytes() const { return bytes_; }

 private:
  struct Entry {
    quint64 id;
    QImage image;
  };
  std::list<Entry> entries_;
  QHash<quint64, std::list<Entry>::iterator> index_;
  qsizetype bytes_ = 0;
};

DecodedCache& Cache() {
  static DecodedCache cache;
  return cache;
}

quint64 decodes = 0;

// One thread: it keeps one picture in hand beside the one being written.
QThreadPool& AheadPool() {
  static QThreadPool pool;
  static const bool single = (pool.setMaxThreadCount(1), true);
  Q_UNUSED(single);
  return pool;
}

}  // namespace

TPackPicture::TPackPicture(const QString& name, QSize size, Finish finish)
    : name_(name), size_(size), finish_(std::move(finish)) {
  static quint64 next = 0;
  id_ = ++next;
}

TPackPicture::~TPackPicture() { Cache().remove(id_); }

std::shared_ptr<const TPackPicture> TPackPicture::Open(const QString& name, Finish finish) {
  QByteArray bytes;
  if (!LoadPackFile(bytes, name)) return nullptr;
  QSize size = PictureNaturalSize(bytes, name);
  if (size.isEmpty() || qint64(size.width()) * size.height() > kMaxPicturePixels) {
    // Decoding says what is wrong with it; a header read amiss costs this decode only.
    const QImage image = DecodePackPicture(bytes, name);
    if (image.isNull()) return nullptr;
    size = image.size();
  }
  return std::shared_ptr<const TPackPicture>(new TPackPicture(name, size, std::move(finish)));
}

QImage TPackPicture::Image(QSize atLeast) const {
  if (const QImage* cached = Cache().find(id_)) {
    const bool whole = cached->size() == size_;
    if (whole || (!atLeast.isEmpty() && cached->width() >= atLeast.width() && cached->height() >= atLeast.height()))
      return *cached;
  }
  if (failed_) return {};
  if (ahead_.valid()) {
    QImage image = ahead_.get();
    ahead_ = {};
    if (!image.isNull()) {
      ++decodes;
      Cache().insert(id_, image);
      return image;
    }
    // It failed there: decoded again here, where the failure is reported.
  }
  QImage image = LoadPackPicture(name_, atLeast);
  ++decodes;
  if (image.isNull()) {
    failed_ = true;
    return image;
  }
  if (finish_) finish_(image);
  Cache().insert(id_, image);
  return image;
}

void TPackPicture::Draw(QPainter& painter, const QRectF& target) const {
  if (auto* keeper = dynamic_cast<TPackPictureKeeper*>(painter.device())) {
    keeper->KeepNext(shared_from_this());
    painter.drawPixmap(target, StandIn(), QRectF(0, 0, 1, 1));
    return;
  }
  QSize atLeast;
  if (const QPaintEngine* engine = painter.paintEngine(); engine && engine->type() == QPaintEngine::Raster) {
    const QRectF onDevice = painter.deviceTransform().mapRect(target);
    atLeast = QSize(qCeil(onDevice.width()), qCeil(onDevice.height()));
  }
  const QImage image = Image(atLeast);
  if (atLeast.isEmpty())
    if (const std::shared_ptr<const TPackPicture> next = next_.lock()) next->DecodeAhead();
  if (!image.isNull()) painter.drawImage(target, image, QRectF(image.rect()));
}

void TPackPicture::DecodeAhead() const {
  if (failed_ || ahead_.valid() || Cache().find(id_)) return;
  // The pack is read here; a missing file is left to Image to report.
  QByteArray bytes;
  if (!PackFileExists(name_) || !LoadPackFile(bytes, name_)) return;
  auto promise = std::make_shared<std::promise<QImage>>();
  ahead_ = promise->get_future().share();
  AheadPool().start([promise, bytes, name = name_, finish = finish_] {
    QImage image = DecodePackPictureQuietly(bytes, name);
    if (!image.isNull() && finish) finish(image);
    promise->set_value(std::move(image));
  });
}

void TPackPicture::DrawnInOrder(const std::vector<std::shared_ptr<const TPackPicture>>& pictures) {
  for (std::size_t i = 0; i + 1 < pictures.size(); ++i) pictures[i]->next_ = pictures[i + 1];
}

const QPixmap& TPackPicture::StandIn() {
  // Never freed: a pixmap may not outlive the application object.
  static const QPixmap* pixmap = [] {
    auto* p = new QPixmap(1, 1);
    p->fill(Qt::transparent);
    return p;
  }();
  return *pixmap;
}

qsizetype PackPictureCacheBytes() { return Cache().bytes(); }
quint64 PackPictureDecodes() { return decodes; }

}  // namespace tobrina
