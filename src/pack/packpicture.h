#pragma once
// A pack picture kept as its name until it is drawn, so that a document of
// a thousand cards holds none of them decoded. Drawing decodes it through
// a small cache of decoded pictures that every such picture shares.

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class QPainter;
class QRectF;

namespace tobrina {

class TPackPicture final : public std::enable_shared_from_this<TPackPicture> {
 public:
  // Done to each picture as it is decoded, before it is cached (recolouring).
  using Finish = std::function<void(QImage&)>;

  // Reads the picture's header to check it: null when the file is missing
  // or is no picture, reported as LoadPackPicture reports it.
  static std::shared_ptr<const TPackPicture> Open(const QString& name, Finish finish = {});
  ~TPackPicture();
  TPackPicture(const TPackPicture&) = delete;
  TPackPicture& operator=(const TPackPicture&) = delete;

  const QString& name() const { return name_; }
  QSize naturalSize() const { return size_; }
  // Decoded and finished, from the cache or read and decoded anew; null when
  // it no longer decodes (reported once). With atLeast, a JPEG may come at
  // a reduced scale that still gives at least that size.
  QImage Image(QSize atLeast = {}) const;
  // Draws the whole picture over target, as a document draws its pictures:
  // whole for a printer or a PDF; on a screen or an image at the reduced
  // scale that the target's size there allows. A device that keeps pack
  // pictures gets the picture, not its pixels.
  void Draw(QPainter& painter, const QRectF& target) const;

  // What Draw draws on a keeping device once it was told of the picture.
  static const QPixmap& StandIn();
  // Pictures that a printer draws in this order: while one is written, the
  // next is decoded on another thread.
  static void DrawnInOrder(const std::vector<std::shared_ptr<const TPackPicture>>& pictures);

 private:
  TPackPicture(const QString& name, QSize size, Finish finish);
  void DecodeAhead() const;
  QString name_;
  QSize size_;
  Finish finish_;
  quint64 id_;
  mutable bool failed_ = false;
  mutable std::weak_ptr<const TPackPicture> next_;
  mutable std::shared_future<QImage> ahead_;  // decoded and finished on another thread
};

// A paint device that records pack pictures as they are rather than their
// pixels: told which picture comes, it takes the stand-in drawn next for it.
class TPackPictureKeeper {
 public:
  virtual ~TPackPictureKeeper() = default;
  virtual void KeepNext(std::shared_ptr<const TPackPicture> picture) = 0;
};

// The decoded pictures the cache may hold, in bytes: the pictures of two
// pages of the largest grid at 1024 x 768 in full colour.
inline constexpr qsizetype kPackPictureCacheBytes = 64 << 20;
// What the cache holds now, and how many pictures were decoded so far.
qsizetype PackPictureCacheBytes();
quint64 PackPictureDecodes();

}  // namespace tobrina
