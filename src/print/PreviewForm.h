#pragma once
// The print preview: an HTML view's printed pages recorded once on the page
// recorder and shown scaled in one or two page boxes, with zoom, paging,
// page numbers, print scale and orientation.

#include <QJsonObject>
#include <QPoint>
#include <QPointer>
#include <memory>

#include "controls/skForm.h"
#include "controls/skPanel.h"
#include "controls/skSimple.h"
#include "html/skHTML.h"
#include "print/MetaFilePrinter.h"
#include "interp/skCommand.h"

namespace tobrina {

// The print preview's description.
inline const QString kPreviewDescription = QStringLiteral("struct_print.txt");

class TSkStract;
class TSkSpeedButton;
class TSkComboBox;
class TSkLabel;
class TSkScrollBox;
class TfrmPreviewForm;
struct RHelpAction;

// Where a page number of the given text width ends (x) and starts from the
// top (y) on a page of that width at the print scale; halves round to even.
QPoint PageNumberPlace(int textWidth, double printScale, int pageWidth);

// One page box: a sheet of paper showing one recorded page. Both boxes
// take the mouse, so the magnifier and the hand work on either page.
class TPageBox final : public QWidget {
  Q_OBJECT
 public:
  TPageBox(QWidget* parent, TfrmPreviewForm& form, int offset);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TfrmPreviewForm& form_;
  int offset_;  // from the current page
};

class TfrmPreviewForm final : public TSkForm {
  Q_OBJECT
 public:
  // Records the view's pages at once; metrics, when given, replace the
  // default printer's (tests, and PDF output without a printer).
  TfrmPreviewForm(QWidget* owner, TSkHtml& view, const TPrinterMetrics* metrics = nullptr);
  ~TfrmPreviewForm() override;

  // The user cancelled while the pages were first recorded.
  bool cancelled() const { return cancelled_; }

  void PreviewAction(const RHelpAction& record);
  // The words the window's own code answers, one row each.
  static std::span<const TWindowWord<TfrmPreviewForm>> Words();
  void SetPage(int n);
  void UpdatePageButtons();
  void LayoutPages();
  // Records the pages again through the status window; true when cancelled.
  bool Reformat();
  void DrawPageNumber(QPainter& canvas, int page, int width);
  // Mouse on a page box (0 the first, 1 the second), in its coordinates.
  void PagePress(Qt::MouseButton button, Qt::MouseButtons held, int x, int y, int box = 0);
  void PageMove(int x, int y);
  void PageRelease();
  void PaintPage(QPainter& painter, const QSize& box, int index);

  // pages (recorded), page (current, from 1), zoom (per cent).
  QJsonObject CheckState() const;

  TMetaFilePrinter& recorder() { return *recorder_; }
  TSkStract* interpreter() const { return interpreter_.get(); }
  TSkHtml* view() const { return view_; }
  QWidget* pageArea() const { return pageArea_; }
  QWidget* firstBox() const { return firstBox_; }
  QWidget* secondBox() const { return secondBox_; }
  TSkScrollBox* scrollBox() const { return scrollBox_; }
  TSkSpeedButton* button(const QString& word) const;
  TSkComboBox* zoomList() const { return zoomList_; }
  TSkComboBox* pageList() const { return pageList_; }

  int CurrentPage = 0;
  double ZoomFactor = 1.0;
  bool PageNumbersOn = false;
  bool PrintZoomOn = false;
  int orientTag = 0;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FindObjects();
  void StartState();
  void Orient();
  void PrintRange(int from, int to, bool messageFont);
  void PrintSelect();
  void PrintEveryOther(int first);
  void GoToPage();
  void RunZoom();
  void SetModeCursor(const QCursor& cursor);
  void SetDown(const char* button, bool down);
  void GoTo(int page);
  void MouseMode(bool zoom);
  void PagesShown(bool two);
  void Fit(bool whole);
  void ShowPrintZoom();
  void OnClose();
  int pageCount() const { return recorder_ ? recorder_->PageCount() : 0; }

  QPointer<TSkHtml> view_;
  std::unique_ptr<TMetaFilePrinter> recorder_;
  std::unique_ptr<TSkStract> interpreter_;
  QPointer<TSkScrollBox> scrollBox_;
  QPointer<QWidget> pageArea_;
  QPointer<TPageBox> firstBox_;
  QPointer<TPageBox> secondBox_;
  QPointer<TSkComboBox> zoomList_;
  QPointer<TSkComboBox> pageList_;
  QPointer<TSkLabel> labelNumber_, labelZoom_, labelZoomPrint_;
  QString numberFormat_, zoomFormat_, zoomPrintFormat_;
  bool cancelled_ = false;
  bool closed_ = false;
  bool placed_ = false;
  bool dragging_ = false;
  int pressX_ = 0, pressY_ = 0;
};

}  // namespace tobrina
