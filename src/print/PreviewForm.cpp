#include "print/PreviewForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <cfenv>
#include <cmath>
#include <limits>

#include "controls/skPanel.h"
#include "controls/skSimple.h"
#include "html/skHTML.h"
#include "html/skHtmlHelpers.h"
#include "interp/skCommand.h"
#include "interp/skUseStract.h"
#include "platform/uiservices.h"
#include "print/Gopage.h"
#include "print/PrintStatusForm.h"
#include "print/vwPrint.h"

namespace tobrina {
namespace {


// "All pages" of the print dialog.
constexpr int kHighestPage = 9999;

// Button groups of the tool bar: pressing one releases the others of its group.
constexpr int kPageCountGroup = 7201;
constexpr int kFitGroup = 7202;
constexpr int kMouseModeGroup = 7203;

struct ZoomItem {
  const char16_t* text;
  double scale;  // 0: computed
};
// Index 0 fits the whole page, 1 the width, 2 keeps the zoom as it is.
const ZoomItem kZoomItems[] = {
    {u"Страница целиком", 0}, {u"По ширине страницы", 0}, {u"Вручную", 0}, {u"25%", 0.25},
    {u"50%", 0.5},            {u"75%", 0.75},             {u"100%", 1.0},  {u"125%", 1.25},
    {u"150%", 1.5},           {u"200%", 2.0},             {u"300%", 3.0},  {u"400%", 4.0},
};
constexpr int kZoomCount = int(std::size(kZoomItems));
constexpr int kZoomFitPage = 0;
constexpr int kZoomFitWidth = 1;
constexpr int kZoomManual = 2;

// Halves go to the even neighbour.
int RoundHalfEven(double value) {
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  std::fesetround(mode);
  return int(r);
}

// The label captions are format texts ("Страница %d из %d", "%g"). A text
// without placeholders gets the values appended, so the number is never lost.
QString FormatCaption(const QString& format, std::initializer_list<double> values) {
  const QVariantList args(values.begin(), values.end());
  FormatOptions options;
  options.cutReals = true;
  QString out = FormatTemplate(format, args, &options);
  if (options.used == 0)
    for (double v : values) out += (out.isEmpty() ? QString() : QStringLiteral(" ")) + QString::number(v, 'g', 15);
  return out;
}

}  // namespace

QPoint PageNumberPlace(int textWidth, double printScale, int pageWidth) {
  return {pageWidth - RoundHalfEven(textWidth * printScale) - 5, RoundHalfEven(30 * printScale) + 10};
}

// --- page boxes --------------------------------------------------------------------

TPageBox::TPageBox(QWidget* parent, TfrmPreviewForm& form, int offset)
    : QWidget(parent), form_(form), offset_(offset) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, p.color(QPalette::Base));
  setPalette(p);
}

void TPageBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  form_.PaintPage(painter, size(), form_.CurrentPage + offset_);
}

void TPageBox::mousePressEvent(QMouseEvent* event) {
  form_.PagePress(event->button(), event->buttons(), event->pos().x(), event->pos().y(), offset_);
}

void TPageBox::mouseMoveEvent(QMouseEvent* event) { form_.PageMove(event->pos().x(), event->pos().y()); }

void TPageBox::mouseReleaseEvent(QMouseEvent*) { form_.PageRelease(); }

// --- the preview window ------------------------------------------------------------

TfrmPreviewForm::TfrmPreviewForm(QWidget* owner, TSkHtml& view, const TPrinterMetrics* metrics)
    : TSkForm(owner), view_(&view), recorder_(std::make_unique<TMetaFilePrinter>()) {
  setObjectName(QStringLiteral("frmPreview"));
  setWindowTitle(QStringLiteral("Предварительный просмотр"));
  resize(783, 540);
  if (metrics) recorder_->UseMetrics(*metrics);

  interpreter_ = TSkStract::ForWindow(
      this, kPreviewDescription, [this](const RHelpAction& r) { PreviewAction(r); }, nullptr, false);

  scrollBox_ = interpreter_->GetScrollBox(QStringLiteral("ScrollBox"));
  QWidget* host = scrollBox_ ? scrollBox_->area() : static_cast<QWidget*>(this);
  pageArea_ = new QWidget(host);
  pageArea_->setObjectName(QStringLiteral("PageArea"));
  pageArea_->setAutoFillBackground(true);
  QPalette shadow = pageArea_->palette();
  shadow.setColor(QPalette::Window, shadow.color(QPalette::Dark));
  pageArea_->setPalette(shadow);
  pageArea_->setGeometry(0, 0, 553, 353);
  pageArea_->show();
  firstBox_ = new TPageBox(pageArea_, *this, 0);
  firstBox_->setObjectName(QStringLiteral("FirstPage"));
  firstBox_->setGeometry(44, 32, 209, 265);
  secondBox_ = new TPageBox(pageArea_, *this, 1);
  secondBox_->setObjectName(QStringLiteral("SecondPage"));
  secondBox_->setGeometry(260, 32, 209, 265);
  secondBox_->hide();

  cancelled_ = Reformat();

  FindObjects();
  StartState();
  movableByBody = true;
  resizeCallback = [this](int, int) { LayoutPages(); };
  LayoutPages();
  SetPage(0);
  UpdatePageButtons();
  ShowPrintZoom();
  interpreter_->RunLoadAction();
}

TfrmPreviewForm::~TfrmPreviewForm() {
  OnClose();
  resizeCallback = nullptr;
  delete firstBox_.data();
  delete secondBox_.data();
  delete pageArea_.data();
  interpreter_.reset();
  recorder_.reset();
}

bool TfrmPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  // Every window sees the application's events; the scroll box follows the
  // window after the window's own resize.
  // Compared as plain objects: a scroll box being destroyed is no longer one.
  if (event->type() == QEvent::Resize && scrollBox_ && watched == static_cast<QObject*>(scrollBox_.data()))
    LayoutPages();
  return TSkForm::eventFilter(watched, event);
}

TSkSpeedButton* TfrmPreviewForm::button(const QString& word) const {
  return interpreter_ ? interpreter_->FindSpeedButtonByAction(word, QString()) : nullptr;
}

void TfrmPreviewForm::FindObjects() {
  TSkStract& s = *interpreter_;
  zoomList_ = s.FindComboByAction(QStringLiteral("zoom"));
  pageList_ = s.FindComboByAction(QStringLiteral("select_page"));
  labelNumber_ = s.FindQuiet<TSkLabel>(QStringLiteral("label_number"), Kind::Label);
  labelZoom_ = s.FindQuiet<TSkLabel>(QStringLiteral("label_zoom"), Kind::Label);
  labelZoomPrint_ = s.FindQuiet<TSkLabel>(QStringLiteral("label_zoom_print"), Kind::Label);
  if (labelNumber_) numberFormat_ = labelNumber_->wideCaption();
  if (labelZoom_) zoomFormat_ = labelZoom_->wideCaption();
  if (labelZoomPrint_) zoomPrintFormat_ = labelZoomPrint_->wideCaption();
}

void TfrmPreviewForm::StartState() {
  auto group = [this](const char16_t* word, int number, bool down) {
    if (TSkSpeedButton* b = button(QString::fromUtf16(word))) {
      b->setGroup(number);
      b->setDown(down);
    }
  };
  group(u"one_page", kPageCountGroup, true);
  group(u"two_page", kPageCountGroup, false);
  group(u"fit_page", kFitGroup, false);
  group(u"fit_width_page", kFitGroup, false);
  group(u"zoom_page", kMouseModeGroup, true);
  group(u"move_page", kMouseModeGroup, false);
  for (const char16_t* word : {u"num_page", u"print_zoom", u"orient_page"}) {
    if (TSkSpeedButton* b = button(QString::fromUtf16(word))) {
      b->setCheckable(true);
      b->setDown(false);
    }
  }
  if (zoomList_) {
    zoomList_->clear();
    zoomList_->values.clear();
    for (const ZoomItem& item : kZoomItems) zoomList_->AddComboItem(QString::fromUtf16(item.text), QString());
    zoomList_->setReadOnly(true);
    zoomList_->setCurrentIndex(kZoomFitPage);
  }
  if (pageList_) {
    pageList_->setReadOnly(true);
    pageList_->setToolTipDuration(-1);
  }
  PrintZoomOn = false;
  SetModeCursor(NamedCursor(kCursorZoom));
}

void TfrmPreviewForm::showEvent(QShowEvent* event) {
  // With an owner it opens over it, as every owned window does; alone it
  // opens centred on the screen unless the description places it.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!placed_ && !parentWidget() && screen) {
    placed_ = true;
    const QRect area = screen->availableGeometry();
    QRect r = geometry();
    if (!leftGiven) r.moveLeft(std::max(area.left(), area.center().x() - r.width() / 2));
    if (!topGiven) r.moveTop(std::max(area.top(), area.center().y() - r.height() / 2));
    move(r.topLeft());
  }
  TSkForm::showEvent(event);
  LayoutPages();
  SetPage(0);
  UpdatePageButtons();
  ShowPrintZoom();
  if (interpreter_)
    for (QObject* b : interpreter_->registry(Kind::SpeedButton)) static_cast<QWidget*>(b)->update();
}

void TfrmPreviewForm::closeEvent(QCloseEvent* event) {
  OnClose();
  TSkForm::closeEvent(event);
}

void TfrmPreviewForm::OnClose() {
  if (closed_) return;
  closed_ = true;
  // Landscape is the printer's own setting: it would outlive the preview.
  if (recorder_ && recorder_->Orientation() == 1) {
    recorder_->SetOrientation(0);
    Reformat();
  }
  if (view_) view_->pageHeader = nullptr;
}

QJsonObject TfrmPreviewForm::CheckState() const {
  return QJsonObject{{QStringLiteral("pages"), pageCount()},
                     {QStringLiteral("page"), CurrentPage + 1},
                     {QStringLiteral("zoom"), ZoomFactor * 100}};
}

bool TfrmPreviewForm::Reformat() {
  if (!view_) return true;
  TPrnStatusForm status(this, &messageFont);
  return status.FormatPages(*view_, *recorder_);
}

void TfrmPreviewForm::SetDown(const char* name, bool down) {
  if (TSkSpeedButton* b = button(QLatin1String(name))) b->setDown(down);
}

void TfrmPreviewForm::GoTo(int page) {
  SetPage(page);
  UpdatePageButtons();
}

void TfrmPreviewForm::MouseMode(bool zoom) {
  SetModeCursor(NamedCursor(zoom ? kCursorZoom : kCursorHandOpened));
  SetDown("zoom_page", zoom);
  SetDown("move_page", !zoom);
  SetDown("print_zoom", false);
}

void TfrmPreviewForm::PagesShown(bool two) {
  if (zoomList_) zoomList_->setCurrentIndex(kZoomManual);
  RunZoom();
  SetDown("fit_page", false);
  SetDown("fit_width_page", false);
  SetDown("two_page", two);
  SetDown("one_page", !two);
  LayoutPages();
}

void TfrmPreviewForm::Fit(bool whole) {
  // The page-count buttons are left as they are: the layout keeps two
  // pages for the whole-page fit and goes back to one for the width.
  SetDown("fit_page", whole);
  SetDown("fit_width_page", !whole);
  if (zoomList_) zoomList_->setCurrentIndex(whole ? kZoomFitPage : kZoomFitWidth);
  RunZoom();
}

std::span<const TWindowWord<TfrmPreviewForm>> TfrmPreviewForm::Words() {
  using F = TfrmPreviewForm;
  static const TWindowWord<F> kWords[] = {
      {"select_page", "переходит на страницу, выбранную в списке страниц",
       [](F& f, const RCommand&) {
         if (f.pageList_ && f.pageList_->currentIndex() >= 0 && f.pageList_->currentIndex() != f.CurrentPage)
           f.GoTo(f.pageList_->currentIndex());
       }},
      {"zoom", "применяет масштаб, выбранный в списке масштабов",
       [](F& f, const RCommand&) {
         // The second pass sees the scroll bars the first one brought or took away.
         f.LayoutPages();
         f.LayoutPages();
       }},
      {"print", "печатает страницы, выбранные в диалоге печати", [](F& f, const RCommand&) { f.PrintSelect(); }},
      {"print_select", "печатает страницы, выбранные в диалоге печати", [](F& f, const RCommand&) { f.PrintSelect(); }},
      {"print_no_event", "печатает нечётные страницы", [](F& f, const RCommand&) { f.PrintEveryOther(1); }},
      {"print_event", "печатает чётные страницы", [](F& f, const RCommand&) { f.PrintEveryOther(2); }},
      {"orient_page", "меняет книжную ориентацию на альбомную и обратно", [](F& f, const RCommand&) { f.Orient(); }},
      {"first_page", "первая страница", [](F& f, const RCommand&) { f.GoTo(0); }},
      {"prev_page", "предыдущая страница", [](F& f, const RCommand&) { f.GoTo(f.CurrentPage - 1); }},
      {"next_page", "следующая страница", [](F& f, const RCommand&) { f.GoTo(f.CurrentPage + 1); }},
      {"last_page", "последняя страница", [](F& f, const RCommand&) { f.GoTo(f.pageCount() - 1); }},
      {"goto_page", "спрашивает номер страницы и переходит на неё", [](F& f, const RCommand&) { f.GoToPage(); }},
      {"zoom_page", "мышь увеличивает страницу (лупа)", [](F& f, const RCommand&) { f.MouseMode(true); }},
      {"move_page", "мышь двигает страницу (рука)", [](F& f, const RCommand&) { f.MouseMode(false); }},
      {"one_page", "показывает одну страницу", [](F& f, const RCommand&) { f.PagesShown(false); }},
      {"two_page", "показывает две страницы рядом", [](F& f, const RCommand&) { f.PagesShown(true); }},
      {"fit_page", "масштаб: страница целиком", [](F& f, const RCommand&) { f.Fit(true); }},
      {"fit_width_page", "масштаб: по ширине страницы", [](F& f, const RCommand&) { f.Fit(false); }},
      {"print_zoom", "включает и выключает масштаб печати",
       [](F& f, const RCommand&) {
         f.PrintZoomOn = !f.PrintZoomOn;
         f.SetDown("print_zoom", f.PrintZoomOn);
         f.SetDown("zoom_page", true);
         f.SetModeCursor(NamedCursor(kCursorZoom));
       }},
      {"num_page", "включает и выключает номера страниц",
       [](F& f, const RCommand&) {
         f.PageNumbersOn = !f.PageNumbersOn;
         f.SetDown("num_page", f.PageNumbersOn);
         if (f.view_) {
           if (f.PageNumbersOn)
             f.view_->pageHeader = [&f](QPainter& canvas, int page, int width) { f.DrawPageNumber(canvas, page, width); };
           else
             f.view_->pageHeader = nullptr;
         }
         f.Reformat();
         if (f.firstBox_) f.firstBox_->update();
       }},
      {"save_pdf", "сохраняет документ в файл PDF",
       [](F& f, const RCommand&) {
         if (f.view_) SaveHtmlViewAsPdf(*f.view_);
       }},
  };
  return kWords;
}

void TfrmPreviewForm::PreviewAction(const RHelpAction& record) {
  RunWindowAction(Words(), *this, record.Action, [](const RCommand&, const QString& action) -> QString { return action; });
}

void TfrmPreviewForm::RunZoom() {
  RHelpAction zoom;
  zoom.Action = QStringLiteral("zoom");
  PreviewAction(zoom);
}

void TfrmPreviewForm::SetModeCursor(const QCursor& cursor) {
  if (firstBox_) firstBox_->setCursor(cursor);
  if (secondBox_) secondBox_->setCursor(cursor);
}

void TfrmPreviewForm::ShowPrintZoom() {
  if (!labelZoomPrint_ || !view_) return;
  labelZoomPrint_->SetWideCaption(FormatCaption(zoomPrintFormat_, {100 / view_->printScale}) + u'%');
}

void TfrmPreviewForm::SetPage(int n) {
  if (n < 0) n = 0;
  CurrentPage = n;
  const int count = pageCount();
  if (count > 0 && count < n + 1) {
    SetPage(count - 1);
    UpdatePageButtons();
    return;
  }
  if (labelNumber_) labelNumber_->SetWideCaption(FormatCaption(numberFormat_, {double(n + 1), double(count)}));
  if (pageList_) {
    const QSignalBlocker quiet(pageList_);
    pageList_->clear();
    pageList_->values.clear();
    for (int i = 1; i <= count; ++i) pageList_->AddComboItem(QString::number(i), QString());
  }
  if (firstBox_) firstBox_->update();
  if (secondBox_) secondBox_->update();
  if (pageList_) {
    const QSignalBlocker quiet(pageList_);
    pageList_->setCurrentIndex(CurrentPage);
  }
}

void TfrmPreviewForm::UpdatePageButtons() {
  const int count = pageCount();
  const bool next = CurrentPage + 1 < count;
  const bool prev = CurrentPage > 0;
  auto enable = [this](const char16_t* word, bool on) {
    if (TSkSpeedButton* b = button(QString::fromUtf16(word))) b->setEnabled(on);
  };
  enable(u"next_page", next);
  enable(u"prev_page", prev);
  enable(u"first_page", prev);
  enable(u"last_page", next);
  enable(u"goto_page", count > 1);
}

void TfrmPreviewForm::LayoutPages() {
  if (!firstBox_ || !secondBox_ || !pageArea_ || !recorder_) return;
  TSkSpeedButton* one = button(QStringLiteral("one_page"));
  TSkSpeedButton* two = button(QStringLiteral("two_page"));
  TSkSpeedButton* fit = button(QStringLiteral("fit_page"));
  TSkSpeedButton* fitWidth = button(QStringLiteral("fit_width_page"));
  if (one && two && !one->down() && !two->down()) one->setDown(true);
  int zoomIndex = -1;
  if (zoomList_) {
    if (zoomList_->currentIndex() < 0) zoomList_->setCurrentIndex(kZoomFitPage);
    zoomIndex = zoomList_->currentIndex();
    if (fit && fitWidth) {
      fit->setDown(zoomIndex == kZoomFitPage);
      fitWidth->setDown(zoomIndex == kZoomFitWidth);
    }
  }
  // A page width is one page's: that fit shows one page. The whole-page fit
  // keeps two pages and fits them both.
  if (zoomIndex == kZoomFitWidth && one && two) {
    one->setDown(true);
    two->setDown(false);
  }
  const bool showSecond = two && two->down();
  const int pagesAcross = showSecond ? 2 : 1;

  const double P = logicalDpiX();
  const QSize client = scrollBox_ ? scrollBox_->viewport()->size() : size();
  const int W = client.width(), H = client.height();
  const TPrinterMetrics m = recorder_->Metrics();
  const double PW = m.physicalWidth, PH = m.physicalHeight;
  const double RX = m.dpiX > 0 ? m.dpiX : 1, RY = m.dpiY > 0 ? m.dpiY : 1;
  const double inf = std::numeric_limits<double>::infinity();
  const double heightFit = PH > 0 ? ((H - 20) / P) / (PH / RY) : inf;
  // Each page shown takes its width and a 20-pixel gap.
  const double widthFit = PW > 0 ? ((double(W) / pagesAcross - 20) / P) / (PW / RX) : inf;
  // Without a page size there is nothing to fit: the zoom stays.
  const double bothFit = PH > 0 || PW > 0 ? std::min(heightFit, widthFit) : ZoomFactor;

  double scale = ZoomFactor;
  if (!zoomList_) {
    scale = bothFit;
  } else if (zoomIndex == kZoomFitPage) {
    scale = bothFit;
  } else if (zoomIndex == kZoomFitWidth) {
    scale = PW > 0 ? widthFit : ZoomFactor;
  } else if (zoomIndex == kZoomManual) {
    scale = ZoomFactor;
  } else {
    scale = zoomIndex > kZoomManual && zoomIndex < kZoomCount ? kZoomItems[zoomIndex].scale : 1.0;
  }

  const int boxHeight = int(std::trunc(P * scale * PH / RY));
  const int boxWidth = int(std::trunc(P * scale * PW / RX));
  firstBox_->resize(boxWidth, boxHeight);
  secondBox_->resize(boxWidth, boxHeight);
  secondBox_->setVisible(showSecond);

  int contentWidth = boxWidth + 20;
  if (showSecond) contentWidth += boxWidth + 20;
  const int areaHeight = boxHeight + 20 < H ? H - 1 : boxHeight + 20;
  const int areaWidth = contentWidth < W ? W - 1 : contentWidth;
  pageArea_->setGeometry(0, 0, areaWidth, areaHeight);

  const int top = areaHeight > boxHeight + 20 ? areaHeight / 2 - boxHeight / 2 : 10;
  const int left = contentWidth < areaWidth ? areaWidth / 2 - (contentWidth - 20) / 2 : 10;
  firstBox_->move(left, top);
  secondBox_->move(left + boxWidth + 20, top);
  if (scrollBox_) scrollBox_->area()->resize(pageArea_->size().expandedTo(scrollBox_->viewport()->size()));

  ZoomFactor = scale;
  if (labelZoom_) labelZoom_->SetWideCaption(FormatCaption(zoomFormat_, {scale * 100}) + u'%');
}

void TfrmPreviewForm::PaintPage(QPainter& painter, const QSize& box, int index) {
  if (!recorder_ || index < 0 || index >= recorder_->PageCount()) return;
  if (index > CurrentPage && !(button(QStringLiteral("two_page")) && button(QStringLiteral("two_page"))->down()))
    return;
  const TPrinterMetrics m = recorder_->Metrics();
  if (m.physicalWidth <= 0 || m.physicalHeight <= 0) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The whole sheet into the box; the page's own origin is the printable
  // area's corner, inside the sheet by the printer's offsets.
  painter.scale(double(box.width()) / m.physicalWidth, double(box.height()) / m.physicalHeight);
  painter.translate(m.offsetX, m.offsetY);
  recorder_->Page(index).Play(painter);
}

void TfrmPreviewForm::PagePress(Qt::MouseButton pressed, Qt::MouseButtons held, int x, int y, int box) {
  TSkSpeedButton* printZoom = button(QStringLiteral("print_zoom"));
  TSkSpeedButton* zoom = button(QStringLiteral("zoom_page"));
  TSkSpeedButton* move = button(QStringLiteral("move_page"));
  const bool printZoomUp = !printZoom || !printZoom->down();
  if (printZoom && printZoom->down()) {
    if (!view_) return;
    double& scale = view_->printScale;
    bool changed = false;
    if (pressed == Qt::RightButton && 100 / scale > 50) {
      scale *= 1.25;
      changed = true;
    } else if (pressed == Qt::LeftButton && 100 / scale < 150) {
      scale /= 1.25;
      changed = true;
    }
    if (changed) {
      Reformat();
      if (firstBox_) firstBox_->update();
      UpdatePageButtons();
      SetPage(CurrentPage);
    }
    ShowPrintZoom();
  } else if (zoom && zoom->down() && printZoomUp) {
    if (!firstBox_ || !secondBox_ || firstBox_->width() <= 0 || firstBox_->height() <= 0) return;
    const double fx = double(x) / firstBox_->width();
    const double fy = double(y) / firstBox_->height();
    if (held & Qt::LeftButton && ZoomFactor < 20) ZoomFactor *= 1.25;
    if (held & Qt::RightButton && ZoomFactor > 0.1) ZoomFactor /= 1.25;
    if (zoomList_) zoomList_->setCurrentIndex(kZoomManual);
    LayoutPages();
    // A point on the second page lies that page's distance further right.
    const int across = box == 1 && secondBox_->isVisibleTo(pageArea_) ? secondBox_->x() - firstBox_->x() : 0;
    if (scrollBox_) {
      scrollBox_->horizontalScrollBar()->setValue(across + int(std::trunc(firstBox_->width() * fx)) -
                                                  scrollBox_->width() / 2);
      scrollBox_->verticalScrollBar()->setValue(int(std::trunc(firstBox_->height() * fy)) - scrollBox_->height() / 2);
    }
  } else if (move && move->down() && printZoomUp) {
    pressX_ = x;
    pressY_ = y;
    dragging_ = true;
  }
}

void TfrmPreviewForm::PageMove(int x, int y) {
  if (!dragging_ || !scrollBox_) return;
  QScrollBar* h = scrollBox_->horizontalScrollBar();
  QScrollBar* v = scrollBox_->verticalScrollBar();
  h->setValue(h->value() + pressX_ - x);
  v->setValue(v->value() + pressY_ - y);
}

void TfrmPreviewForm::PageRelease() { dragging_ = false; }

void TfrmPreviewForm::DrawPageNumber(QPainter& canvas, int page, int width) {
  const double scale = view_ ? view_->printScale : 1.0;
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(8);
  canvas.setFont(font);
  canvas.setBackgroundMode(Qt::TransparentMode);
  canvas.setPen(Qt::black);
  const QString text = QString::number(page);
  const QFontMetrics metrics(font, canvas.device());
  const int textWidth = metrics.horizontalAdvance(text);
  const QPoint place = PageNumberPlace(textWidth, scale, width);
  // Right-aligned: x is where the text ends; y is its top.
  canvas.drawText(QRect(place.x() - textWidth, place.y(), textWidth, metrics.height()), Qt::AlignRight | Qt::AlignTop,
                  text);
}

void TfrmPreviewForm::Orient() {
  TSkSpeedButton* b = button(QStringLiteral("orient_page"));
  recorder_->SetOrientation(orientTag == 0 ? 1 : 0);
  const bool landscape = recorder_->Orientation() == 1;
  orientTag = landscape ? 1 : 0;
  if (b) b->setDown(landscape);
  if (Reformat()) return;
  LayoutPages();
  SetPage(CurrentPage >= pageCount() ? pageCount() - 1 : CurrentPage);
  UpdatePageButtons();
}

void TfrmPreviewForm::PrintRange(int from, int to, bool withMessageFont) {
  if (!view_) return;
  TPrnStatusForm status(this, withMessageFont ? &messageFont : nullptr);
  status.PrintPages(*view_, from, to);
}

void TfrmPreviewForm::PrintSelect() {
  if (!view_) return;
  try {
    TvwPrinter printer;
    const auto chosen =
        Ui().choosePrintPages(printer.Printer(), PrintDialogRequest{1, kHighestPage, 1, std::max(1, pageCount())});
    if (!chosen || !view_) return;
    const int from = chosen->range ? chosen->first : 1;
    const int to = chosen->range ? chosen->last : kHighestPage;
    // The job goes where the dialog pointed the printer (a queue or a file).
    TPrnStatusForm status(this, &messageFont);
    status.PrintPagesOn(*view_, printer, from, to);
  } catch (const PrinterError& error) {
    ShowThemedMessage(error.text);
  }
}

void TfrmPreviewForm::PrintEveryOther(int first) {
  if (!view_) return;
  TPrnStatusForm status(this);
  for (int i = first; i <= pageCount(); i += 2) {
    // A cancelled page ends the run: the reader wants none of the rest.
    if (!view_ || status.PrintPages(*view_, i, i)) return;
  }
}

void TfrmPreviewForm::GoToPage() {
  TGoPageForm dialog(this, pageCount(), CurrentPage + 1, &messageFont);
  if (Ui().runModal(&dialog) != QDialog::Accepted) return;
  SetPage(dialog.pageNum()->value() - 1);
  UpdatePageButtons();
}

}  // namespace tobrina
