#pragma once
// The printer-like targets a document lays its pages out on: the page
// recorder, which keeps every page as a replayable picture for the preview,
// and the printing object that sends pages to the selected print queue.

#include <QImage>
#include <QPaintDevice>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

class QPainter;
class QPrinter;

namespace tobrina {

// A misuse of a print job or a printer that cannot be used.
class PrinterError final : public std::runtime_error {
 public:
  explicit PrinterError(const QString& message) : std::runtime_error(message.toStdString()), text(message) {}
  QString text;
};

// What the printer reports, in printer pixels.
struct TPrinterMetrics {
  int dpiX = 0, dpiY = 0;
  int physicalWidth = 0, physicalHeight = 0;  // the whole sheet
  int offsetX = 0, offsetY = 0;               // from the sheet's corner to the printable area
  int pageWidth = 0, pageHeight = 0;          // the printable area
};

// The process's printer settings, bound to the default queue when it was
// first asked for (or when the default changed since). Orientation set here
// lasts for every later job. Null when no printer is installed.
QPrinter* SelectedPrinter();
TPrinterMetrics MetricsOf(QPrinter& printer);

// A page recorded as drawing commands against a printer's metrics. Pictures
// drawn on it are kept as shared references to the drawn image, never copied
// or re-encoded.
class TPagePicture final : public QPaintDevice {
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

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  friend class TRecordingEngine;
  struct Data;
  TPrinterMetrics metrics_;
  std::unique_ptr<Data> d_;
};

// One side of a job: what a document's page loop draws on.
class TPageTarget {
 public:
  virtual ~TPageTarget() = default;
  virtual void BeginDoc() = 0;
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
  // Ends the job early; the default ends it as usual.
  virtual void Abort() { EndDoc(); }
  // The painter of the current page, in printer pixels from the printable
  // area's corner.
  virtual QPainter& Canvas() = 0;
  // The device text is laid out against (its resolution sizes fonts and pictures).
  virtual QPaintDevice& LayoutDevice() = 0;
  virtual TPrinterMetrics Metrics() const = 0;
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

// Sends pages to the selected print queue (or, with OutputToFile, to a PDF
// file). The job's title is cut to 31 characters.
class TvwPrinter final : public TPageTarget {
 public:
  TvwPrinter();
  ~TvwPrinter() override;

  QString title;
  // Writes the job to this PDF file instead of the queue (A4 when no printer).
  void OutputToFile(const QString& pdfFile);

  // "Printing in progress" when a job is open.
  void BeginDoc() override;
  // The rest: "Printer is not currently printing" outside a job.
  void NewPage() override;
  void EndDoc() override;
  void Abort() override;
  QPainter& Canvas() override;
  QPaintDevice& LayoutDevice() override;
  TPrinterMetrics Metrics() const override;
  int PageWidth();
  int PageHeight();

  bool Printing() const { return printing_; }
  bool Aborted() const { return aborted_; }
  int PageNumber() const { return pageNumber_; }
  // The printer the job goes to ("Printer selected is not valid" when there is none).
  QPrinter& Printer();

 private:
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> canvas_;
  QString outputFile_;
  bool printing_ = false;
  bool aborted_ = false;
  int pageNumber_ = 0;
};

// The printer an abort check consults; Replace returns the previous one.
TvwPrinter* CurrentPrinter();
TvwPrinter* ReplaceCurrentPrinter(TvwPrinter* printer);

}  // namespace tobrina
