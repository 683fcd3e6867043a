#pragma once
// The page recorder: every page of a job kept as a replayable picture, for
// the preview to show and to print again.

#include <QImage>
#include <QPaintDevice>
#include <QString>
#include <memory>
#include <vector>

#include "pack/packpicture.h"
#include "platform/pagetarget.h"

class QPainter;
class QPrinter;

namespace tobrina {

// A page recorded as drawing commands against a printer's metrics. Pictures
// drawn on it are kept as shared references to the drawn image, never copied
// or re-encoded; pack pictures as themselves, decoded again when replayed.
class TPagePicture final : public QPaintDevice, public TPackPictureKeeper {
 public:
  explicit TPagePicture(const TPrinterMetrics& metrics);
  ~TPagePicture() override;
  TPagePicture(const TPagePicture&) = delete;
  TPagePicture& operator=(const TPagePicture&) = delete;

  QPaintEngine* paintEngine() const override;
  // Replays the page on the painter, whose transform maps the printable
  // area's printer pixels to where the page goes.
  void Play(QPainter& painter) const;
  bool IsEmpty() const;
  std::size_t CommandCount() const;
  void KeepNext(std::shared_ptr<const TPackPicture> picture) override;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  friend class TRecordingEngine;
  struct Data;
  TPrinterMetrics metrics_;
  std::unique_ptr<Data> d_;
};

// The page recorder: one TPagePicture per page, made against the default
// printer's metrics. A page begun but never drawn on is dropped at EndDoc.
class TMetaFilePrinter final : public TPageTarget {
 public:
  TMetaFilePrinter();
  ~TMetaFilePrinter() override;

  // "Принтер не доступен" (PrinterError) when no printer is installed.
  void BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  QPainter& Canvas() override;
  QPaintDevice& LayoutDevice() override;
  TPrinterMetrics Metrics() const override { return metrics_; }

  int PageCount() const { return int(pages_.size()); }
  const TPagePicture& Page(int index) const { return *pages_.at(std::size_t(index)); }
  bool Printing() const { return printing_; }

  // 0 portrait, 1 landscape. Sets the selected printer's orientation and
  // keeps what the printer then reports; o itself when it refuses.
  void SetOrientation(int orientation);
  int Orientation() const { return orientation_; }

  // Metrics to record against instead of the default printer's (tests and
  // PDF output without a printer).
  void UseMetrics(const TPrinterMetrics& metrics);

 private:
  void FreePages();
  std::vector<std::unique_ptr<TPagePicture>> pages_;
  std::unique_ptr<QPainter> canvas_;
  bool canvasUsed_ = false;
  bool printing_ = false;
  int orientation_ = 0;
  TPrinterMetrics metrics_;
  bool fixedMetrics_ = false;
};

}  // namespace tobrina
