#include "print/MetaFilePrinter.h"

#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <utility>
#include <variant>

namespace tobrina {

// --- the recorded page ------------------------------------------------------

namespace {

// Everything of the painter's state a recorded drawing needs, kept once per
// change and shared by the commands drawn under it.
struct RecordedState {
  QPen pen;
  QBrush brush;
  QFont font;
  QPointF brushOrigin;
  QBrush background;
  Qt::BGMode backgroundMode = Qt::TransparentMode;
  QTransform transform;
  bool clipped = false;
  QPainterPath clip;  // in device pixels
  QPainter::RenderHints hints;
  qreal opacity = 1.0;
  QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
};

struct SetState { std::size_t index; };
struct DrawPath { QPainterPath path; };
struct DrawRects { std::vector<QRectF> rects; };
struct DrawLines { std::vector<QLineF> lines; };
struct DrawEllipse { QRectF rect; };
struct DrawPoints { std::vector<QPointF> points; };
struct DrawPolygon { QPolygonF polygon; QPaintEngine::PolygonDrawMode mode; };
struct DrawPixmap { QRectF target; QPixmap pixmap; QRectF source; };
struct DrawImage { QRectF target; QImage image; QRectF source; Qt::ImageConversionFlags flags; };
struct DrawPackPicture { QRectF target; std::shared_ptr<const TPackPicture> picture; };
struct DrawTiled { QRectF target; QPixmap pixmap; QPointF offset; };
struct DrawText { QPointF position; QString text; QFont font; };

using Command = std::variant<SetState, DrawPath, DrawRects, DrawLines, DrawEllipse, DrawPoints, DrawPolygon,
                             DrawPixmap, DrawImage, DrawPackPicture, DrawTiled, DrawText>;

// A font as the printer sized it, so that replay on a screen of another
// resolution draws it at the same size in page pixels.
QFont DeviceFont(const QFont& font, int dpi) {
  QFont f = font;
  if (font.pointSizeF() > 0 && dpi > 0) f.setPixelSize(std::max(1, qRound(font.pointSizeF() * dpi / 72.0)));
  return f;
}

}  // namespace

struct TPagePicture::Data {
  std::vector<RecordedState> states;
  std::vector<Command> commands;
  std::unique_ptr<QPaintEngine> engine;
  std::size_t drawings = 0;
  std::shared_ptr<const TPackPicture> nextPicture;  // the picture the stand-in drawn next is
};

class TRecordingEngine final : public QPaintEngine {
 public:
  explicit TRecordingEngine(TPagePicture& page) : QPaintEngine(AllFeatures), page_(page) {}

  bool begin(QPaintDevice*) override {
    stateDirty_ = true;
    current_ = RecordedState{};
    return true;
  }
  bool end() override { return true; }
  Type type() const override { return User; }

  void updateState(const QPaintEngineState& s) override {
    const auto flags = s.state();
    if (flags & DirtyPen) current_.pen = s.pen();
    if (flags & DirtyBrush) current_.brush = s.brush();
    if (flags & DirtyBrushOrigin) current_.brushOrigin = s.brushOrigin();
    if (flags & DirtyFont) current_.font = DeviceFont(s.font(), page_.metrics_.dpiY);
    if (flags & DirtyBackground) current_.background = s.backgroundBrush();
    if (flags & DirtyBackgroundMode) current_.backgroundMode = s.backgroundMode();
    if (flags & DirtyTransform) current_.transform = s.transform();
    if (flags & DirtyHints) current_.hints = s.renderHints();
    if (flags & DirtyOpacity) current_.opacity = s.opacity();
    if (flags & DirtyCompositionMode) current_.composition = s.compositionMode();
    if (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) {
      QPainter* p = painter();
      current_.clipped = p && p->hasClipping();
      current_.clip = current_.clipped ? p->transform().map(p->clipPath()) : QPainterPath();
    }
    stateDirty_ = true;
  }

  void drawPath(const QPainterPath& path) override { add(DrawPath{path}); }
  void drawRects(const QRectF* rects, int count) override { add(DrawRects{{rects, rects + count}}); }
  void drawRects(const QRect* rects, int count) override {
    std::vector<QRectF> r(rects, rects + count);
    add(DrawRects{std::move(r)});
  }
  void drawLines(const QLineF* lines, int count) override { add(DrawLines{{lines, lines + count}}); }
  void drawLines(const QLine* lines, int count) override {
    std::vector<QLineF> l(lines, lines + count);
    add(DrawLines{std::move(l)});
  }
  void drawEllipse(const QRectF& rect) override { add(DrawEllipse{rect}); }
  void drawEllipse(const QRect& rect) override { add(DrawEllipse{QRectF(rect)}); }
  void drawPoints(const QPointF* points, int count) override { add(DrawPoints{{points, points + count}}); }
  void drawPoints(const QPoint* points, int count) override {
    std::vector<QPointF> p(points, points + count);
    add(DrawPoints{std::move(p)});
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    add(DrawPolygon{QPolygonF(QList<QPointF>(points, points + count)), mode});
  }
  void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
    QPolygonF polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i) polygon << QPointF(points[i]);
    add(DrawPolygon{std::move(polygon), mode});
  }
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
    auto picture = std::exchange(page_.d_->nextPicture, nullptr);
    if (picture && pm.cacheKey() == TPackPicture::StandIn().cacheKey())
      add(DrawPackPicture{r, std::move(picture)});
    else
      add(DrawPixmap{r, pm, sr});
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override {
    add(DrawImage{r, image, sr, flags});
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& offset) override {
    add(DrawTiled{r, pm, offset});
  }
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    add(DrawText{p, item.text(), DeviceFont(item.font(), page_.metrics_.dpiY)});
  }

 private:
  void add(Command&& command) {
    auto& d = *page_.d_;
    if (stateDirty_) {
      d.states.push_back(current_);
      d.commands.emplace_back(SetState{d.states.size() - 1});
      stateDirty_ = false;
    }
    d.commands.push_back(std::move(command));
    ++d.drawings;
  }
  TPagePicture& page_;
  RecordedState current_;
  bool stateDirty_ = true;
};

TPagePicture::TPagePicture(const TPrinterMetrics& metrics) : metrics_(metrics), d_(std::make_unique<Data>()) {
  d_->engine = std::make_unique<TRecordingEngine>(*this);
}

TPagePicture::~TPagePicture() = default;

QPaintEngine* TPagePicture::paintEngine() const { return d_->engine.get(); }

bool TPagePicture::IsEmpty() const { return d_->drawings == 0; }
std::size_t TPagePicture::CommandCount() const { return d_->drawings; }
void TPagePicture::KeepNext(std::shared_ptr<const TPackPicture> picture) { d_->nextPicture = std::move(picture); }

int TPagePicture::metric(PaintDeviceMetric m) const {
  const auto& mm = metrics_;
  switch (m) {
    case PdmWidth: return mm.pageWidth;
    case PdmHeight: return mm.pageHeight;
    case PdmWidthMM: return mm.dpiX > 0 ? qRound(mm.pageWidth * 25.4 / mm.dpiX) : 0;
    case PdmHeightMM: return mm.dpiY > 0 ? qRound(mm.pageHeight * 25.4 / mm.dpiY) : 0;
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmPhysicalDpiX: return mm.dpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY: return mm.dpiY;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
  }
  return 0;
}

void TPagePicture::Play(QPainter& painter) const {
  painter.save();
  const QTransform base = painter.worldTransform();
  const bool baseClipped = painter.hasClipping();
  const QPainterPath baseClip = baseClipped ? base.map(painter.clipPath()) : QPainterPath();
  for (const Command& command : d_->commands) {
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, SetState>) {
            const RecordedState& s = d_->states[c.index];
            painter.setPen(s.pen);
            painter.setBrush(s.brush);
            painter.setBrushOrigin(s.brushOrigin);
            painter.setFont(s.font);
            painter.setBackground(s.background);
            painter.setBackgroundMode(s.backgroundMode);
            painter.setRenderHints(s.hints);
            painter.setOpacity(s.opacity);
            painter.setCompositionMode(s.composition);
            painter.setWorldTransform(QTransform());
            painter.setClipping(false);
            if (baseClipped) painter.setClipPath(baseClip);
            if (s.clipped) {
              painter.setWorldTransform(base);
              painter.setClipPath(s.clip, baseClipped ? Qt::IntersectClip : Qt::ReplaceClip);
            }
            painter.setWorldTransform(s.transform * base);
          } else if constexpr (std::is_same_v<T, DrawPath>) {
            painter.drawPath(c.path);
          } else if constexpr (std::is_same_v<T, DrawRects>) {
            painter.drawRects(c.rects.data(), int(c.rects.size()));
          } else if constexpr (std::is_same_v<T, DrawLines>) {
            painter.drawLines(c.lines.data(), int(c.lines.size()));
          } else if constexpr (std::is_same_v<T, DrawEllipse>) {
            painter.drawEllipse(c.rect);
          } else if constexpr (std::is_same_v<T, DrawPoints>) {
            painter.drawPoints(c.points.data(), int(c.points.size()));
          } else if constexpr (std::is_same_v<T, DrawPolygon>) {
            if (c.mode == QPaintEngine::PolylineMode)
              painter.drawPolyline(c.polygon);
            else
              painter.drawPolygon(c.polygon, c.mode == QPaintEngine::WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
          } else if constexpr (std::is_same_v<T, DrawPixmap>) {
            painter.drawPixmap(c.target, c.pixmap, c.source);
          } else if constexpr (std::is_same_v<T, DrawImage>) {
            painter.drawImage(c.target, c.image, c.source, c.flags);
          } else if constexpr (std::is_same_v<T, DrawPackPicture>) {
            c.picture->Draw(painter, c.target);
          } else if constexpr (std::is_same_v<T, DrawTiled>) {
            painter.drawTiledPixmap(c.target, c.pixmap, c.offset);
          } else if constexpr (std::is_same_v<T, DrawText>) {
            painter.setFont(c.font);
            painter.drawText(c.position, c.text);
          }
        },
        command);
  }
  painter.restore();
}

// --- the page recorder --------------------------------------------------------

TMetaFilePrinter::TMetaFilePrinter() = default;

TMetaFilePrinter::~TMetaFilePrinter() {
  canvas_.reset();
  FreePages();
}

void TMetaFilePrinter::FreePages() {
  canvas_.reset();
  pages_.clear();
}

void TMetaFilePrinter::UseMetrics(const TPrinterMetrics& metrics) {
  metrics_ = metrics;
  fixedMetrics_ = true;
}

void TMetaFilePrinter::BeginDoc() {
  QPrinter* printer = fixedMetrics_ ? nullptr : SelectedPrinter();
  if (!fixedMetrics_ && !printer) throw PrinterError(QStringLiteral("Принтер не доступен"));
  printing_ = true;
  FreePages();
  if (printer) metrics_ = MetricsOf(*printer);
  NewPage();
}

void TMetaFilePrinter::NewPage() {
  auto page = std::make_unique<TPagePicture>(metrics_);
  const bool first = !canvas_;
  auto canvas = std::make_unique<QPainter>(page.get());
  // White paper over the whole sheet, in printable-area pixels.
  canvas->fillRect(QRect(-metrics_.offsetX, -metrics_.offsetY, metrics_.physicalWidth, metrics_.physicalHeight),
                   Qt::white);
  if (first) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    canvas->setFont(font);
    canvas->setBrush(Qt::NoBrush);
  }
  canvas_ = std::move(canvas);  // ends the previous page
  pages_.push_back(std::move(page));
  canvasUsed_ = false;
}

QPainter& TMetaFilePrinter::Canvas() {
  if (!canvas_) throw PrinterError(QStringLiteral("Printer is not currently printing"));
  canvasUsed_ = true;
  return *canvas_;
}

QPaintDevice& TMetaFilePrinter::LayoutDevice() {
  if (pages_.empty()) throw PrinterError(QStringLiteral("Printer is not currently printing"));
  return *pages_.back();
}

void TMetaFilePrinter::EndDoc() {
  printing_ = false;
  canvas_.reset();
  // A page begun for what never came is no page.
  if (!canvasUsed_ && !pages_.empty()) pages_.pop_back();
  canvasUsed_ = false;
}

void TMetaFilePrinter::SetOrientation(int orientation) {
  orientation_ = orientation;
  QPrinter* printer = SelectedPrinter();
  if (!printer) return;
  const auto wanted = orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
  if (printer->setPageOrientation(wanted))
    orientation_ = printer->pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
}

}  // namespace tobrina
