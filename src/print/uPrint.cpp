#include "print/uPrint.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QListWidgetItem>
#include <QRegularExpression>
#include <QSet>
#include <QScopeGuard>
#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "controls/skControl.h"
#include "controls/skSimple.h"
#include "html/skHTML.h"
#include "html/skHtmlHelpers.h"
#include "interp/skCommand.h"
#include "interp/skUseStract.h"
#include "print/vwPrint.h"
#include "pack/catalogue.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "pack/packpicture.h"
#include "platform/gSystem.h"
#include "platform/uiservices.h"

namespace tobrina {

namespace {
const QString kNothingChosen = QStringLiteral("Выберите документы для печати");
const QString kNoPrinter = QStringLiteral("Принтер не найден.");

// A count as the catalogue gives it; none when it is no decimal number.
std::optional<int> PictureCount(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return n;
}
}  // namespace

QString SlotMarker(qint64 slot) { return u'x' + QString::number(slot) + u'x'; }

QString PictureName(const QString& pattern, int i) {
  return WithFileSuffix(pattern, u'#' + QString::number(i));
}

int GridSize(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok, 10);
  return ok && n > 0 ? n : 0;
}

QString FrontTemplateName(int n) {
  return WithFileSuffix(QStringLiteral("content\\print_zetka_per.html"), QString::number(n));
}
QString BackTemplateName(int n) {
  return WithFileSuffix(QStringLiteral("content\\print_zetka_zad.html"), QString::number(n));
}

TPrintDocument AssemblePrintDocument(const std::vector<TPrintJob>& jobs, int n,
                                     const std::function<QString(const QString&)>& readTemplate) {
  TPrintDocument doc;
  // Every count is checked first: a bad one must not cost a half-built document.
  std::vector<int> counts;
  counts.reserve(jobs.size());
  for (const TPrintJob& job : jobs) {
    const std::optional<int> count = PictureCount(job.count);
    if (!count || *count > kMaxPicturesPerEntry) {
      doc.error = QStringLiteral("Неверное число картинок (count) у записи «%1»: \"%2\"").arg(job.entryName, job.count);
      return doc;
    }
    counts.push_back(*count);
  }
  const QString front = readTemplate(FrontTemplateName(n));
  const QString back = readTemplate(BackTemplateName(n));
  const QString header = readTemplate(kPrintHeader);
  const qint64 perPage = qint64(n) * n;
  doc.blocks << header;
  QString f = front, b = back;
  qint64 s = 0;
  auto emitPage = [&] {
    doc.blocks << f << b;
    f = front;
    b = back;
    s = 1;
  };
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    if (++s > perPage) emitPage();
    const int count = counts[j];
    for (int i = 1; i <= count; ++i) {
      const QString name = PictureName(jobs[j].pattern, i);
      doc.pictures << name;
      (i % 2 == 0 ? b : f).replace(SlotMarker(s), name, Qt::CaseSensitive);
      if (i < count) {
        if (i % 2 == 0) ++s;
        if (s > perPage) emitPage();
      }
    }
  }
  doc.blocks << f << b << readTemplate(kPrintFooter);
  return doc;
}

quint32 WindowsColor(const QColor& color) {
  return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}
QColor ColorOfWindows(quint32 value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

void RecolorPicture(QImage& picture, quint32 paper, quint32 ink) {
  if ((paper == kDefaultPaper && ink == kDefaultInk) || picture.isNull()) return;
  if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
    picture.convertTo(QImage::Format_RGB32);
  // Two colours need one bit a pixel: a document holds hundreds of cards,
  // and a full-colour copy of each would cost 32 times the memory.
  QImage result(picture.size(), QImage::Format_MonoLSB);
  if (result.isNull()) return;
  result.setColorTable({ColorOfWindows(ink).rgb(), ColorOfWindows(paper).rgb()});
  const int width = picture.width();
  for (int y = 0; y < picture.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(std::as_const(picture).scanLine(y));
    uchar* out = result.scanLine(y);
    std::fill_n(out, result.bytesPerLine(), uchar(0));
    int x = 0;
#if defined(__SSE2__)
    // Sixteen pixels at a time: red + green + blue > 599 as a lane mask,
    // packed to bytes whose sign bits give two bytes of the line.
    const __m128i channel = _mm_set1_epi32(0xFF);
    const __m128i limit = _mm_set1_epi32(599);
    for (; x + 16 <= width; x += 16) {
      __m128i lightLanes[4];
      for (int q = 0; q < 4; ++q) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x + 4 * q));
        const __m128i sum = _mm_add_epi32(
            _mm_add_epi32(_mm_and_si128(v, channel), _mm_and_si128(_mm_srli_epi32(v, 8), channel)),
            _mm_and_si128(_mm_srli_epi32(v, 16), channel));
        lightLanes[q] = _mm_cmpgt_epi32(sum, limit);
      }
      const __m128i packed = _mm_packs_epi16(_mm_packs_epi32(lightLanes[0], lightLanes[1]),
                                             _mm_packs_epi32(lightLanes[2], lightLanes[3]));
      const int bits = _mm_movemask_epi8(packed);  // pixel x + i in bit i
      out[x >> 3] = uchar(bits);
      out[(x >> 3) + 1] = uchar(bits >> 8);
    }
#endif
    for (; x < width; ++x) {
      const QRgb p = in[x];
      if (qRed(p) + qGreen(p) + qBlue(p) >= 600) out[x >> 3] |= uchar(1 << (x & 7));
    }
  }
  picture = std::move(result);
}

std::unique_ptr<TSkHtml> CardView(QWidget* owner, const TPrintDocument& doc, const QString& folder, quint32 paper,
                                  quint32 ink) {
  auto view = std::make_unique<TSkHtml>(owner);
  view->hide();
  view->LoadText(doc.blocks.join(QStringLiteral("\r\n")));
  // Kept compressed: each is decoded, and recoloured, when its page is drawn.
  TPackPicture::Finish recolour;
  if (paper != kDefaultPaper || ink != kDefaultInk) recolour = [paper, ink](QImage& p) { RecolorPicture(p, paper, ink); };
  std::vector<TSkHtml::IdPicture> pictures;
  std::vector<std::shared_ptr<const TPackPicture>> inOrder;
  pictures.reserve(std::size_t(doc.pictures.size()));
  for (const QString& name : doc.pictures) {
    auto picture = TPackPicture::Open(folder + name, recolour);  // a missing or broken picture is reported there
    if (!picture) return nullptr;
    inOrder.push_back(picture);
    pictures.emplace_back(name, std::move(picture));
  }
  TPackPicture::DrawnInOrder(inOrder);
  view->ReplaceImagesById(pictures);
  // A slot left empty prints as paper, not as the view's missing-picture sign.
  static const QRegularExpression slotId(QStringLiteral(R"(\bid\s*=\s*["']?(x\d+x)\b)"));
  QSet<QString> emptySlots;
  for (const QString& block : doc.blocks)
    for (auto it = slotId.globalMatch(block); it.hasNext();) emptySlots.insert(it.next().captured(1));
  if (!emptySlots.isEmpty()) {
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    for (const QString& id : std::as_const(emptySlots)) view->ReplaceImageById(id, blank);
  }
  // Two-colour cards stay two-colour in a PDF; photographs may be re-encoded.
  view->losslessPictures = paper != kDefaultPaper || ink != kDefaultInk;
  return view;
}

TfrmPrint::TfrmPrint(QWidget* owner, const std::vector<pugi::xml_node>& entries, std::vector<pugi::xml_node>& printList)
    : TSkForm(owner), entries_(entries), printList_(printList) {
  setObjectName(QStringLiteral("frmPrint"));
  setWindowTitle(QStringLiteral("Печать"));
  BuildFromDescription();
  rebuildCallback = [this] {
    if (printing_ || interpreter_->running()) return false;
    // The marks made in the list are kept before the list goes.
    const bool shown = isVisible();
    if (shown) SyncChecks();
    TSkStract::Rebuild(interpreter_, [this] { BuildFromDescription(); });
    interpreter_->RunLoadAction();
    if (SampleLabel && PaperColor != kDefaultPaper) SetBackgroundColor(SampleLabel, ColorOfWindows(PaperColor));
    if (SampleLabel && InkColor != kDefaultInk) SetTextColor(SampleLabel, ColorOfWindows(InkColor));
    if (shown && ViewMode == 0) ShowAllEntries(false);
    if (shown && ViewMode != 0) ShowPrintList(false);
    return true;
  };
  interpreter_->RunLoadAction();
}

void TfrmPrint::BuildFromDescription() {
  interpreter_ = TSkStract::ForWindow(
      this, kPrintExDescription, [this](const RHelpAction& r) { PrintWindowAction(r); },
      [this](QWidget* parent, const QString& name, const QStringList& lines, const QString& type) {
        CreateCustomControl(parent, name, lines, type);
      },
      true);

  TSkStract& s = *interpreter_;
  list = s.GetListBox(QStringLiteral("list_sel_zetk"));
  if (list) {
    // A click shows the entry's page instead of running an action string.
    disconnect(list, &TSkListBox::clickedItem, interpreter_.get(), nullptr);
    connect(list, &TSkListBox::clickedItem, this, [this] { ShowSample(); });
  }
  sampleView = s.GetHtml(QStringLiteral("html"));
}

TfrmPrint::~TfrmPrint() {
  interpreter_.reset();
}

void TfrmPrint::closeEvent(QCloseEvent* event) {
  SyncChecks();
  TSkForm::closeEvent(event);
}

std::span<const TWindowWord<TfrmPrint>> TfrmPrint::Words() {
  static const TWindowWord<TfrmPrint> kWords[] = {
      {"show_sel", "показывает отобранные для печати статьи", [](TfrmPrint& p, const RCommand&) { p.ShowPrintList(true); }},
      {"show_all", "показывает все статьи", [](TfrmPrint& p, const RCommand&) { p.ShowAllEntries(true); }},
      {"check", "отбирает для печати все статьи",
       [](TfrmPrint& p, const RCommand&) {
         p.printList_ = p.entries_;
         p.ViewMode = 1;
         p.ShowPrintList(false);
       }},
      {"uncheck", "снимает отбор со всех статей",
       [](TfrmPrint& p, const RCommand&) {
         p.printList_.clear();
         p.ShowPrintList(false);
       }},
      {"print", "печатает карточки отобранных статей", [](TfrmPrint& p, const RCommand&) { p.PrintEntries(PrintTarget::Printer); }},
      {"preview", "показывает карточки в предварительном просмотре",
       [](TfrmPrint& p, const RCommand&) { p.PrintEntries(PrintTarget::Preview); }},
      {"pdf", "сохраняет карточки в файл PDF", [](TfrmPrint& p, const RCommand&) { p.PrintEntries(PrintTarget::Pdf); }},
      {"sel_font", "выбирает цвет текста карточек", [](TfrmPrint& p, const RCommand&) { p.chooseColor(true); }},
      {"sel_fon", "выбирает цвет фона карточек", [](TfrmPrint& p, const RCommand&) { p.chooseColor(false); }},
  };
  return kWords;
}

void TfrmPrint::PrintWindowAction(const RHelpAction& record) {
  RunWindowAction(Words(), *this, record.Action, [](const RCommand& c, const QString&) -> QString { return c.Word; });
}

void TfrmPrint::chooseColor(bool ink) {
  const std::optional<QColor> chosen = Ui().chooseColor(ColorOfWindows(ink ? InkColor : PaperColor));
  if (!chosen) return;
  const QColor colour = ColorOfWindows(WindowsColor(*chosen));  // no alpha
  if (ink) {
    InkColor = WindowsColor(colour);
    if (SampleLabel) SetTextColor(SampleLabel, colour);
  } else {
    PaperColor = WindowsColor(colour);
    if (SampleLabel) SetBackgroundColor(SampleLabel, colour);
  }
}

void TfrmPrint::CreateCustomControl(QWidget* parent, const QString& name, const QStringList& lines,
                                    const QString& type) {
  if (type.compare(QLatin1String(kSampleLabelType), Qt::CaseInsensitive) != 0) {
    ShowPlainMessage(QStringLiteral("Неизвестный контрол:") + name);
    return;
  }
  auto value = [&lines](QStringView key) {
    for (const QString& line : lines) {
      const qsizetype eq = line.indexOf(u'=');
      if (eq > 0 && QStringView(line).left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
        return line.mid(eq + 1).trimmed();
    }
    return QString();
  };
  delete SampleLabel;  // a second description of it replaces the first
  SampleLabel = new TSkLabel(parent ? parent : this);
  SampleLabel->setObjectName(name);
  SampleLabel->setAutoSize(false);
  SampleLabel->setAlignment(Qt::AlignCenter);
  KeepTrueColours(SampleLabel);
  SetBackgroundColor(SampleLabel, ColorOfWindows(kDefaultPaper));
  if (const QString v = value(u"anchor"); !v.isEmpty()) ApplyAnchor(SampleLabel, v);
  if (const QString v = value(u"caption"); !v.isEmpty()) SampleLabel->SetWideCaption(v);
  if (const QString v = value(u"hint"); !v.isEmpty()) SampleLabel->setToolTip(v);
  if (const QString v = value(u"font"); !v.isEmpty()) {
    TextFont font = TextFontOf(SampleLabel);
    ApplyTextFont(SampleLabel, ParseFont(font, v));
  }
  SampleLabel->show();
}

pugi::xml_node TfrmPrint::rowEntry(int row) const {
  const std::vector<pugi::xml_node>& rows = ViewMode == 0 ? entries_ : printList_;
  return row >= 0 && std::size_t(row) < rows.size() ? rows[std::size_t(row)] : pugi::xml_node();
}

void TfrmPrint::setRowChecked(int row, bool checked) {
  if (!list || row < 0 || row >= list->count()) return;
  list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool TfrmPrint::rowChecked(int row) const {
  return list && row >= 0 && row < list->count() && list->item(row)->checkState() == Qt::Checked;
}

void TfrmPrint::SyncChecks() {
  if (!list) return;
  if (ViewMode == 0) {
    printList_.clear();
    for (int i = 0; i < list->count() && std::size_t(i) < entries_.size(); ++i)
      if (rowChecked(i)) printList_.push_back(entries_[std::size_t(i)]);
  } else {
    for (qsizetype i = qsizetype(printList_.size()) - 1; i >= 0; --i)
      if (!rowChecked(int(i))) printList_.erase(printList_.begin() + i);
  }
}

void TfrmPrint::SetViewMode(int mode) {
  const int scroll = list ? list->scrollPosition() : 0;
  if (isVisible()) SyncChecks();
  ViewMode = mode;
  QCoreApplication::processEvents();
  if (mode == 0 && list) list->setScrollPosition(scroll);
}

void TfrmPrint::setViewButtons() {
  TSkStract& s = *interpreter_;
  auto* all = s.FindQuiet<TSkSpeedButton>(QStringLiteral("but_show_all"), Kind::SpeedButton);
  auto* chosen = s.FindQuiet<TSkSpeedButton>(QStringLiteral("but_show_sel"), Kind::SpeedButton);
  // Only the current view's button is down, grouped in the description or not.
  if (all) all->setDown(ViewMode == 0);
  if (chosen) chosen->setDown(ViewMode == 1);
}

namespace {
void AddRow(TSkListBox& list, pugi::xml_node entry, bool checked) {
  list.AddListItem(TCatalogue::EntryName(entry), QString());
  QListWidgetItem* item = list.item(list.count() - 1);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}
}  // namespace

void TfrmPrint::ShowAllEntries(bool sync) {
  if (sync)
    SetViewMode(0);
  else
    ViewMode = 0;
  setViewButtons();
  if (!list) return;
  const int scroll = list->scrollPosition();
  const int selected = list->currentRow();
  {
    list->setUpdatesEnabled(false);
    const auto done = qScopeGuard([this] { list->setUpdatesEnabled(true); });
    list->ClearListItems();
    for (const pugi::xml_node& entry : entries_)
      AddRow(*list, entry, std::find(printList_.begin(), printList_.end(), entry) != printList_.end());
    if (list->count() > 0) {
      list->setCurrentRow(0);
      ShowSample();
    }
  }
  list->setScrollPosition(scroll);
  // No row selected before: the first row stays chosen, as its page is shown.
  if (selected >= 0 && selected < list->count() - 1) list->setCurrentRow(selected);
}

void TfrmPrint::ShowPrintList(bool sync) {
  if (sync) SetViewMode(1);
  if (printList_.empty()) {
    ShowAllEntries(sync);
    return;
  }
  ViewMode = 1;
  setViewButtons();
  if (!list) return;
  list->ClearListItems();
  for (const pugi::xml_node& entry : printList_) AddRow(*list, entry, true);
  list->setCurrentRow(0);
  ShowSample();
}

void TfrmPrint::ShowSample() {
  if (!list || !sampleView || list->selectedItems().isEmpty()) return;
  const QString page = TCatalogue::EntryPage(rowEntry(list->currentRow()));
  if (!page.isEmpty()) sampleView->LoadFile(page);
}

void TfrmPrint::PrintEntries(PrintTarget target) {
  // A message box or the print dialog runs a loop in which the button can be pressed again.
  if (printing_) return;
  printing_ = true;
  const auto done = qScopeGuard([this] { printing_ = false; });
  if (ViewMode == 0)
    ShowAllEntries(true);
  else
    ShowPrintList(true);
  SyncChecks();
  if (printList_.empty()) {
    ShowMessageBox(kNothingChosen, &messageFont);
    return;
  }
  // A PDF needs no printer: that is what it is for.
  if (target != PrintTarget::Pdf && NoPrinter(kNoPrinter)) return;

  std::vector<TPrintJob> jobs;
  jobs.reserve(printList_.size());
  for (const pugi::xml_node& entry : printList_)
    jobs.push_back({TCatalogue::EntryAttribute(entry, "file"), TCatalogue::EntryAttribute(entry, "count"),
                    TCatalogue::EntryName(entry)});
  auto* grid = interpreter_->FindQuiet<TSkComboBox>(QStringLiteral("cb_count"), Kind::ComboBox);
  const int n = GridSize(grid ? grid->currentText() : QString());
  const QString folder = ExeFolder();
  TPrintDocument doc = AssemblePrintDocument(jobs, n, [&folder](const QString& name) { return ReadPackText(folder + name); });
  lastPictures_ = doc.pictures;
  if (!doc.error.isEmpty()) {
    ShowMessageBox(doc.error, &messageFont);
    return;
  }

  // Hidden, on the main window: printing needs a view, not a window.
  QWidget* owner = parentWidget() ? parentWidget() : this;
  const std::unique_ptr<TSkHtml> view = CardView(owner, doc, folder, PaperColor, InkColor);
  if (!view) return;
  switch (target) {
    case PrintTarget::Preview: PreviewHtmlView(owner, *view); break;
    case PrintTarget::Printer: PrintHtmlView(*view); break;
    case PrintTarget::Pdf: SaveHtmlViewAsPdf(*view); break;
  }
}

}  // namespace tobrina
