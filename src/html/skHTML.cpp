#include "html/skHTML.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QThread>
#include <QTextBlock>
#include <QTreeWidgetItemIterator>
#include <algorithm>

#include "controls/skPopMenu.h"
#include "controls/skSkin.h"
#include "controls/skSimple.h"
#include "controls/skTreeView.h"
#include "html/skHtmlHelpers.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "platform/gSystem.h"
#include "platform/codepage.h"
#include "platform/disk.h"
#include "platform/uiservices.h"
#include "platform/userstore.h"

namespace tobrina {
namespace {

bool IsPictureExtension(const QString& ext) {
  return ext == u".jpg" || ext == u".jpeg" || ext == u".gif" || ext == u".bmp" || ext == u".png";
}

bool IsPageExtension(const QString& ext) { return ext == u".htm" || ext == u".html"; }

// "http://...", "mailto:..." and the like; a drive letter ("C:") is no scheme.
bool HasUrlScheme(const QString& target) {
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  return scheme.match(target).hasMatch();
}

// A clicked link as the page wrote it: relative names decoded (Cyrillic file
// names arrive percent-encoded), web addresses as they are.
QString DecodedUrlText(const QUrl& url) {
  if (url.scheme().size() > 1) return url.toString();
  QString text = url.scheme().isEmpty() ? QString() : url.scheme() + u':';
  text += url.path(QUrl::FullyDecoded);
  if (url.hasQuery()) text += u'?' + url.query(QUrl::FullyDecoded);
  if (url.hasFragment()) text += u'#' + url.fragment(QUrl::FullyDecoded);
  return text;
}

// The document reads a linked style sheet only when its type is written
// exactly "text/css"; pages often leave the type out or write it in capitals.
QString NormalizeStyleSheetLinks(const QString& html) {
  if (!html.contains(QStringLiteral("<link"), Qt::CaseInsensitive)) return html;
  static const QRegularExpression link(QStringLiteral("<link\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression rel(QStringLiteral("\\srel\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]*))"),
                                      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression type(QStringLiteral("\\stype\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]*))"),
                                       QRegularExpression::CaseInsensitiveOption);
  const auto value = [](const QRegularExpressionMatch& m) {
    return (m.captured(1) + m.captured(2) + m.captured(3)).trimmed().toLower();
  };
  QString out;
  qsizetype copied = 0;
  for (auto it = link.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    QString tag = m.captured();
    const QStringList rels = value(rel.match(tag)).split(u' ', Qt::SkipEmptyParts);
    if (!rels.contains(u"stylesheet") || rels.contains(u"alternate")) continue;
    const QRegularExpressionMatch typed = type.match(tag);
    if (typed.hasMatch()) {
      if (value(typed) != u"text/css" || typed.captured(1) == u"text/css") continue;
      tag.remove(typed.capturedStart(), typed.capturedLength());
    }
    tag.insert(5, QStringLiteral(" type=\"text/css\""));
    out += QStringView(html).mid(copied, m.capturedStart() - copied);
    out += tag;
    copied = m.capturedEnd();
  }
  if (copied == 0) return html;
  out += QStringView(html).mid(copied);
  return out;
}

// A style sheet's "@import" and "url(...)" name files relative to the sheet,
// as in every browser; the document asks for them by the bare text, so each
// relative name is rewritten to its full, clean path under the sheet's folder.
// The same file then always has the same name, which also ends a sheet that
// imports itself or a ring of them: the document reads each name once.
const QRegularExpression& SheetReference() {
  static const QRegularExpression reference(
      QStringLiteral(R"re((@import\s+)(?:"([^"\r\n]*)"|'([^'\r\n]*)')|url\(\s*(?:"([^"\r\n]*)"|'([^'\r\n]*)'|([^)"'\s]*))\s*\))re"),
      QRegularExpression::CaseInsensitiveOption);
  return reference;
}

// The name a reference gives when it is the sheet's to resolve: web and data
// addresses, names from the collection's root and references within a
// document stay as they are.
QString RelativeReference(const QRegularExpressionMatch& m) {
  QString name;
  for (int group = 2; group <= 6 && name.isEmpty(); ++group) name = m.captured(group);
  const QUrl url(name);
  if (name.isEmpty() || name.startsWith(u'#') || url.scheme().size() > 1 || IsRootedName(name)) return {};
  return name;
}

QString ResolveSheetReferences(const QString& css, const QString& sheetFile) {
  if (!css.contains(QStringLiteral("@import"), Qt::CaseInsensitive) &&
      !css.contains(QStringLiteral("url("), Qt::CaseInsensitive))
    return css;
  const QString folder = FolderOf(sheetFile);
  QString out;
  qsizetype copied = 0;
  for (auto it = SheetReference().globalMatch(css); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString name = RelativeReference(m);
    if (name.isEmpty()) continue;
    const QString resolved = QDir::cleanPath(NativePath(folder) + u'/' + NativePath(name));
    out += QStringView(css).mid(copied, m.capturedStart() - copied);
    out += m.captured(1).isEmpty() ? QStringLiteral("url(\"%1\")").arg(resolved)
                                   : m.captured(1) + u'"' + resolved + u'"';
    copied = m.capturedEnd();
  }
  if (copied == 0) return css;
  out += QStringView(css).mid(copied);
  return out;
}

// Markup longer than this is made into a document off the interface thread:
// about 35 ms of the document's own import here, a contents page of a few
// thousand entries.
constexpr qsizetype kBackgroundPageChars = 256 * 1024;

// A document whose resources come from a function while it is being made.
class TSourcedDocument final : public QTextDocument {
 public:
  std::function<QVariant(int type, const QUrl& url)> source;

 protected:
  QVariant loadResource(int type, const QUrl& url) override {
    return source ? source(type, url) : QTextDocument::loadResource(type, url);
  }
};

QString ResourceKey(int type, const QUrl& url) { return QString::number(type) + u' ' + url.toString(); }

QString ImgTag(const QString& source) {
  return QStringLiteral("<img src=\"") + source.toHtmlEscaped() + QStringLiteral("\">");
}

}  // namespace

QStringList SheetReferences(const QString& css) {
  QStringList names;
  for (auto it = SheetReference().globalMatch(css); it.hasNext();)
    if (const QString name = RelativeReference(it.next()); !name.isEmpty()) names << name;
  return names;
}

TSkHtml::TSkHtml(QWidget* parent) : QTextBrowser(parent) {
  setOpenLinks(false);
  setFrameShape(QFrame::NoFrame);
  document()->setDocumentMargin(12);  // text never touches the view's edge
  setDefaultBackground(Qt::white);
  connect(&TSkSkinSignals::Instance(), &TSkSkinSignals::nightModeChanged, this, &TSkHtml::Restyle);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { OpenLink(DecodedUrlText(url)); });
  openPictureWindow = [](const QString& file, const QString& target) { OpenPictureWindow(file, target); };
}

// The page a worker thread makes. The view owns it and joins the worker
// before it reads what the worker wrote.
struct TSkHtml::BackgroundPage {
  quint64 generation = 0;
  QString html;
  int position = 0;
  // As the view's own document is set up.
  QFont font;
  QString styleSheet;
  qreal margin = 0;
  QTextOption textOption;
  bool designMetrics = false;
  // What the head of the page loads (style sheets and their imports), read
  // beforehand by the view; the worker only reads it.
  QHash<QString, QVariant> resources;
  std::unique_ptr<TSourcedDocument> document;
  bool missed = false;  // the page asked for something not read beforehand
  std::unique_ptr<QThread> worker;
  ~BackgroundPage() {
    if (worker) worker->wait();
  }
  // A document set up as the view's own, its resources from source.
  std::unique_ptr<TSourcedDocument> blankDocument() const {
    auto doc = std::make_unique<TSourcedDocument>();
    doc->setDefaultFont(font);
    doc->setDefaultStyleSheet(styleSheet);
    doc->setDocumentMargin(margin);
    doc->setDefaultTextOption(textOption);
    doc->setUseDesignMetrics(designMetrics);
    return doc;
  }
};

TSkHtml::~TSkHtml() { dropBackgroundPage(); }

// --- loading ---------------------------------------------------------------

// Beside the page shown first, then from the collection's folder.
CollectionName TSkHtml::resolvePage(const QString& name) const {
  const CollectionName beside = CollectionName::FromLink(name, current_.folder());
  if (beside.isEmpty() || PackFileExists(beside)) return beside;
  const CollectionName fromRoot = CollectionName::FromLink(name);
  if (!(fromRoot == beside) && PackFileExists(fromRoot)) return fromRoot;
  return {};
}

QString TSkHtml::beginPage(const QString& html) {
  dropBackgroundPage();
  clearHits();
  reportedMissing_.clear();
  usedFiles_.clear();
  replacedImages_.clear();
  packPictures_->clear();
  shownHtml_ = NormalizeStyleSheetLinks(html);
  usedNightSheet_ = false;
  lastLoadWasText_ = false;
  pageShown_ = false;
  return shownHtml_;
}

void TSkHtml::showHtml(const QString& html) { setHtml(beginPage(html)); }

void TSkHtml::startBackgroundPage(const QString& html, int position) {
  auto page = std::make_unique<BackgroundPage>();
  page->generation = ++backgroundGeneration_;
  page->html = html;
  page->position = position;
  const QTextDocument& shown = *document();
  page->font = shown.defaultFont();
  page->styleSheet = shown.defaultStyleSheet();
  page->margin = shown.documentMargin();
  page->textOption = shown.defaultTextOption();
  page->designMetrics = shown.useDesignMetrics();
  // The head's style sheets load here, through the view's own loading, with
  // its night variants, its notes of files used and its messages.
  if (const qsizetype body = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive); body > 0) {
    TSourcedDocument head;
    head.setDefaultStyleSheet(page->styleSheet);
    head.source = [this, &page](int type, const QUrl& url) {
      QVariant value = loadResource(type, url);
      page->resources.insert(ResourceKey(type, url), value);
      return value;
    };
    head.setHtml(html.left(body));
  }
  BackgroundPage* made = page.get();
  const quint64 generation = page->generation;
  page->worker.reset(QThread::create([this, made, generation, gui = thread()] {
    std::unique_ptr<TSourcedDocument> doc = made->blankDocument();
    doc->source = [made](int type, const QUrl& url) {
      const auto it = made->resources.constFind(ResourceKey(type, url));
      if (it != made->resources.cend()) return *it;
      made->missed = true;
      return QVariant();
    };
    doc->setHtml(made->html);
    doc->source = nullptr;
    doc->moveToThread(gui);
    made->document = std::move(doc);
    // The view joins this thread before it goes, so it is alive here.
    QMetaObject::invokeMethod(this, [this, generation] { adoptBackgroundPage(generation); }, Qt::QueuedConnection);
  }));
  page->worker->start();
  background_ = std::move(page);
}

void TSkHtml::adoptBackgroundPage(quint64 generation) {
  if (!background_ || background_->generation != generation) return;  // a later page won
  const std::unique_ptr<BackgroundPage> page = std::move(background_);
  page->worker->wait();
  if (page->missed || !page->document) {
    // It asked for more than its head loads (a picture behind the text):
    // made here, its resources read by the view as for any page.
    setHtml(page->html);
  } else {
    TSourcedDocument* doc = page->document.release();
    doc->setParent(this);  // the view deletes it when a later document replaces it
    setDocument(doc);
  }
  setVerticalPosition(page->position);
}

void TSkHtml::dropBackgroundPage() { background_.reset(); }

void TSkHtml::FinishPendingPage() {
  if (background_) adoptBackgroundPage(background_->generation);
}

// True when the view shows the file itself.
bool TSkHtml::showing(const CollectionName& file) const {
  return pageShown_ && !current_.isEmpty() && file == current_;
}

void TSkHtml::showFile(const CollectionName& file) {
  // The resources of the new page resolve against its folder while it is parsed.
  current_ = file.withoutAnchor();
  currentFile_ = current_.path();
  if (IsPictureExtension(current_.extension())) {
    showHtml(ImgTag(currentFile_));
    pageShown_ = true;
    return;
  }
  QByteArray bytes;
  LoadPackFile(bytes, file);
  showHtml(DecodeHtmlPage(bytes));
  pageShown_ = true;
}

void TSkHtml::LoadFile(const QString& fileName) {
  const CollectionName file = resolvePage(fileName);
  if (file.isEmpty()) {
    ShowPlainMessage(QStringLiteral("Не найден файл: ") + fileName.left(fileName.indexOf(u'#')));
    return;
  }
  enterPage(file);
}

void TSkHtml::LoadFile(const CollectionName& file) {
  if (file.isEmpty() || !PackFileExists(file)) {
    ShowPlainMessage(QStringLiteral("Не найден файл: ") + file.relative());
    return;
  }
  enterPage(file);
}

void TSkHtml::enterPage(const CollectionName& file) {
  const QString& anchor = file.anchor();
  // Loading the current entry's page again refreshes the entry instead of adding one.
  const bool reload = anchor.isEmpty() && historyIndex_ >= 0 && historyIndex_ < historyCount() &&
                      history_[std::size_t(historyIndex_)].file == file;
  storePosition();
  showFile(file);
  SetPagePosition(0);
  if (!anchor.isEmpty()) scrollToAnchor(anchor);
  if (reload) {
    HistoryEntry& entry = history_[std::size_t(historyIndex_)];
    entry.title = documentTitle();
    entry.position = verticalPosition();
  } else {
    addHistory();
  }
  historyChanged();
}

void TSkHtml::LoadLines(const QStringList& lines) {
  current_ = {};
  currentFile_.clear();
  showHtml(lines.join(QStringLiteral("\r\n")));
  SetPagePosition(0);
}

void TSkHtml::LoadLinesSoon(const QStringList& lines, int position) {
  current_ = {};
  currentFile_.clear();
  const QString html = beginPage(lines.join(QStringLiteral("\r\n")));
  if (html.size() < kBackgroundPageChars) {
    setHtml(html);
    setVerticalPosition(position);
    return;
  }
  // Until the page is made the view shows nothing rather than the page before.
  setHtml(QString());
  startBackgroundPage(html, position);
}

void TSkHtml::LoadText(const QString& html) {
  const int position = lastLoadWasText_ ? verticalPosition() : 0;
  showHtml(html);
  setVerticalPosition(position);
  lastLoadWasText_ = true;
}

void TSkHtml::LoadBytes(const QByteArray& bytes) {
  showHtml(DecodeHtmlPage(bytes));
  SetPagePosition(0);
}

void TSkHtml::ShowCentered(const QString& fragment, const QString& alignment) {
  const QString align = alignment.isEmpty() ? QStringLiteral("center") : alignment;
  LoadLines({QStringLiteral("<table width=\"100%\" height=\"100%\" border=\"0\"><tr><td><div align=\"") +
                 align.toHtmlEscaped() + QStringLiteral("\">"),
             fragment, QStringLiteral("</div></td></tr></table>")});
}

void TSkHtml::ShowPicture(const QString& baseFile, const QString& pictureName, QString* resolved) {
  const QString file = CollectionName(pictureName, CollectionName(baseFile).folder()).path();
  if (resolved) *resolved = file;
  LoadLines({ImgTag(file)});
}

QString TSkHtml::documentTitle() const { return document()->metaInformation(QTextDocument::DocumentTitle); }

QVariant TSkHtml::loadResource(int type, const QUrl& url) {
  if (type != QTextDocument::ImageResource && type != QTextDocument::StyleSheetResource) return {};
  if (type == QTextDocument::ImageResource && !replacedImages_.isEmpty()) {
    if (const auto it = replacedImages_.constFind(url.toString()); it != replacedImages_.cend()) return *it;
  }
  if (type == QTextDocument::ImageResource && packPictures_->contains(url.toString())) {
    // Drawn by the pack picture handler; a layout without it shows nothing.
    QImage none(1, 1, QImage::Format_ARGB32_Premultiplied);
    none.fill(Qt::transparent);
    return none;
  }
  QString name;
  if (url.isLocalFile()) {
    name = url.toLocalFile();
  } else {
    // Web and data addresses are not read from the pack.
    if (url.scheme().size() > 1) return {};
    name = DecodedUrlText(url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery));
  }
  if (name.isEmpty()) return {};
  // A missing resource yields an empty value rather than none, or the
  // document would go looking for it on disk by itself.
  CollectionName file(name, current_.folder());
  usedFiles_.push_back(file);
  const bool sheet = type == QTextDocument::StyleSheetResource;
  if (sheet && NightMode() && !printingDay_) {
    const CollectionName night = file.withSuffix(u"_night");
    if (PackFileExists(night)) {
      file = night;
      usedNightSheet_ = true;
    }
  }
  const bool fallsBack = sheet || file.extension() == u".gif";
  if (fallsBack && !PackFileExists(file)) {
    file = CollectionName(FilePart(name), {});
    // Style sheets and GIFs are read even when missing, so the author hears of them.
    if (!PackFileExists(file)) reportMissing(file.path());
  }
  // On a doubled screen a picture drawn at twice the size beside it
  // ("s1_e1_1@2x.jpg") takes its place, at the same size on the page.
  if (!sheet && devicePixelRatioF() > 1.0) {
    const CollectionName sharp = file.withSuffix(u"@2x");
    QByteArray sharpBytes;
    if (PackFileExists(sharp) && LoadPackFile(sharpBytes, sharp)) {
      QImage image = QImage::fromData(sharpBytes);
      if (!image.isNull()) {
        image.setDevicePixelRatio(2.0);
        return image;
      }
    }
  }
  QByteArray bytes;
  const bool found = PackFileExists(file) && LoadPackFile(bytes, file);
  if (!(file == usedFiles_.back())) usedFiles_.push_back(file);
  if (sheet) return found ? ResolveSheetReferences(DecodeTextFile(bytes), file.path()) : QString();
  QImage image = found ? QImage::fromData(bytes) : QImage();
  if (image.isNull()) {
    // A picture that is missing or does not decode is not shown: without an
    // image the document would draw its broken-image sign, blown up to the
    // size the page gives.
    image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
  }
  return image;
}

void TSkHtml::Restyle() {
  if (shownHtml_.isEmpty()) return;
  // The same document again: its sheets are read anew for the mode, and
  // the marks and the reader's place stay.
  const int vertical = verticalPosition();
  const int horizontal = horizontalPosition();
  dropBackgroundPage();  // made here in the new mode instead
  usedNightSheet_ = false;
  setHtml(shownHtml_);
  if (!hits_.empty()) showHit(currentHit_);
  setVerticalPosition(vertical);
  setHorizontalPosition(horizontal);
}

bool TSkHtml::Uses(const CollectionName& file) const {
  if (pageShown_ && file == current_) return true;
  return std::any_of(usedFiles_.cbegin(), usedFiles_.cend(), [&file](const CollectionName& used) { return used == file; });
}

void TSkHtml::Reload() {
  if (!pageShown_) {
    Restyle();
    return;
  }
  const int vertical = verticalPosition();
  const int horizontal = horizontalPosition();
  showFile(current_);
  setVerticalPosition(vertical);
  setHorizontalPosition(horizontal);
  if (historyIndex_ >= 0 && historyIndex_ < historyCount() && history_[std::size_t(historyIndex_)].file == current_) {
    history_[std::size_t(historyIndex_)].title = documentTitle();
    showHistoryTitle();
  }
}

std::unique_ptr<QTextDocument> TSkHtml::DayDocument() {
  if (!usedNightSheet_) return nullptr;
  auto day = std::make_unique<QTextDocument>(this);
  day->setDefaultFont(document()->defaultFont());
  day->setDefaultStyleSheet(document()->defaultStyleSheet());
  day->setDocumentMargin(document()->documentMargin());
  printingDay_ = true;
  day->setHtml(shownHtml_);
  printingDay_ = false;
  return day;
}

void TSkHtml::reportMissing(const QString& file) {
  if (reportedMissing_.contains(file)) return;
  reportedMissing_ << file;
  // Resources load while the document is parsed or laid out, even inside a
  // paint: the message box waits for the event loop, and keeps the place
  // of the description line or window that loaded the page.
  const MessagePlace* place = MessagePlace::Current();
  QMetaObject::invokeMethod(
      this,
      [file, where = place ? place->file() : QString(), line = place ? place->line() : 0] {
        const MessagePlace at(where, line);
        ShowPlainMessage(QStringLiteral("Не найден файл \r\n") + file);
      },
      Qt::QueuedConnection);
}

// --- positions ---------------------------------------------------------------

void TSkHtml::SetPagePosition(int position) { setVerticalPosition(position); }

int TSkHtml::horizontalPosition() const { return horizontalScrollBar()->value(); }

void TSkHtml::setHorizontalPosition(int position) {
  QScrollBar* bar = horizontalScrollBar();
  bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

int TSkHtml::verticalPosition() const { return background_ ? background_->position : verticalScrollBar()->value(); }

void TSkHtml::setVerticalPosition(int position) {
  if (background_) {
    background_->position = position;
    return;
  }
  QScrollBar* bar = verticalScrollBar();
  bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

void TSkHtml::setHorizontalBarAllowed(bool on) {
  horizontalAllowed_ = on;
  SyncScrollBars();
}

void TSkHtml::setVerticalBarAllowed(bool on) {
  verticalAllowed_ = on;
  SyncScrollBars();
}

void TSkHtml::SyncScrollBars() {
  setHorizontalScrollBarPolicy(horizontalAllowed_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(verticalAllowed_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// --- history -------------------------------------------------------------------

QString TSkHtml::historyFile(int index) const {
  return index >= 0 && index < historyCount() ? history_[std::size_t(index)].file.path() : QString();
}

QString TSkHtml::historyTitle(int index) const {
  return index >= 0 && index < historyCount() ? history_[std::size_t(index)].title : QString();
}

void TSkHtml::storePosition() {
  if (historyIndex_ < 0 || historyIndex_ >= historyCount()) return;
  HistoryEntry& entry = history_[std::size_t(historyIndex_)];
  // Only while the entry's page is what the view shows.
  if (showing(entry.file)) entry.position = verticalPosition();
}

void TSkHtml::addHistory() {
  if (historyIndex_ > 0) history_.erase(history_.begin(), history_.begin() + historyIndex_);
  history_.insert(history_.begin(), HistoryEntry{current_, documentTitle(), verticalPosition()});
  if (historyCount() > kHistoryMax) history_.resize(kHistoryMax);
  historyIndex_ = 0;
}

void TSkHtml::setHistoryIndex(int index) {
  if (index == historyIndex_ || index < 0 || index >= historyCount()) return;
  if (historyIndex_ >= 0) {
    HistoryEntry& current = history_[std::size_t(historyIndex_)];
    if (showing(current.file)) {
      current.position = verticalPosition();
      current.title = documentTitle();
    }
  }
  const HistoryEntry& entry = history_[std::size_t(index)];
  if (!showing(entry.file)) showFile(entry.file);
  setVerticalPosition(entry.position);
  historyIndex_ = index;
  historyChanged();
}

void TSkHtml::showHistoryTitle() {
  if (titleLabel && historyIndex_ >= 0 && historyIndex_ < historyCount())
    titleLabel->SetWideCaption(history_[std::size_t(historyIndex_)].title);
}

void TSkHtml::historyChanged() {
  showHistoryTitle();
  SyncScrollBars();
}

// --- links -----------------------------------------------------------------------

bool TSkHtml::hasAnchor(const QString& name) const {
  if (name.isEmpty()) return false;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    if (block.charFormat().anchorNames().contains(name)) return true;
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().anchorNames().contains(name)) return true;
  }
  return false;
}

bool TSkHtml::jumpToAnchor(const QString& anchor) {
  if (!hasAnchor(anchor)) return false;
  storePosition();
  scrollToAnchor(anchor);
  // Text shown without a file has nothing to come back to.
  if (pageShown_) {
    addHistory();
    historyChanged();
  }
  return true;
}

bool TSkHtml::handleLink(const QString& target) {
  if (target.isEmpty()) return false;
  const auto prefixed = [this](const QString& text) { return action.isEmpty() ? text : action + u'*' + text; };
  if (target.startsWith(u'$')) {
    emit OnAction(RHelpAction{prefixed(target.mid(1)), 0, 0, 0, this});
    return false;
  }
  // Web and mail addresses go to the desktop whatever they end with.
  if (HasUrlScheme(target)) {
    ShellOpen(target, QString(), QStringLiteral("open"), ProgramStart::AskFirst);
    return false;
  }
  const CollectionName linked = CollectionName::FromLink(target, current_.folder());
  const QString ext = linked.extension();
  if (ext == u".swf") {
    emit OnAction(RHelpAction{QStringLiteral("swf*") + linked.path(), 0, 0, 0, this});
    return false;
  }
  if (IsPictureExtension(ext)) {
    if (!picturesOpenInWindow)
      emit OnAction(RHelpAction{prefixed(target), 0, 0, 0, this});
    else if (openPictureWindow)
      openPictureWindow(currentFile_, target);
    return true;
  }
  if (IsPageExtension(ext)) {
    SyncLinkedTree(linked.path());
    return false;
  }
  if (target.startsWith(u'#'))
    jumpToAnchor(linked.anchor());
  else
    ShellOpen(target, QString(), QStringLiteral("open"), ProgramStart::AskFirst);
  return false;
}

void TSkHtml::OpenLink(const QString& target) {
  if (handleLink(target) || target.startsWith(u'$') || HasUrlScheme(target)) return;
  const CollectionName file = CollectionName::FromLink(target, current_.folder());
  if (!IsPageExtension(file.extension())) return;
  if (showing(file)) {
    jumpToAnchor(file.anchor());
    return;
  }
  emit leavingPage();
  const QString before = currentFile_;
  LoadFile(file.pathWithAnchor());
  if (pageShown_ && currentFile_ != before) emit linkedPageShown(currentFile_);
}

QString TSkHtml::PageKey(const QString& name) {
  const CollectionName page(name);
  return page.packKey().isEmpty() ? page.relative().toLower() : QString::fromLatin1(page.packKey());
}

void TSkHtml::SyncLinkedTree(const QString& fileName) {
  QTreeWidget* tree = linkTreeEx ? static_cast<QTreeWidget*>(linkTreeEx.data()) : linkTree.data();
  if (!tree || fileName.isEmpty()) return;
  // Tree nodes name their pages relative to the collection's folder.
  const CollectionName page(fileName);
  const auto matches = [&page](const QTreeWidgetItem* item) {
    return item && CollectionName(item->data(0, kNodeDataRole).toString()) == page;
  };
  QTreeWidgetItem* current = tree->currentItem();
  if (matches(current) && current->isSelected()) return;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    if (!matches(*it)) continue;
    tree->setCurrentItem(*it);
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) p->setExpanded(true);
    tree->scrollToItem(*it);
    return;
  }
  tree->clearSelection();
}

bool TSkHtml::FindText(const QString& text, bool unmarkOnMiss) {
  if (text.isEmpty()) return false;
  const QTextCursor old = textCursor();
  const int h = horizontalPosition();
  const int v = verticalPosition();
  if (find(text)) return true;
  QTextCursor start = textCursor();
  start.movePosition(QTextCursor::Start);
  setTextCursor(start);
  if (find(text)) return true;
  QTextCursor back = old;
  if (unmarkOnMiss) back.clearSelection();
  setTextCursor(back);
  setHorizontalPosition(h);
  setVerticalPosition(v);
  return false;
}

// --- hits of a search -------------------------------------------------------------

int TSkHtml::HighlightHits(const QString& text, TSearchOptions options) {
  clearHits();
  if (text.isEmpty()) return 0;
  // The search's own options: the marks show what the search matched.
  const auto lowered = [&options](QString s) {
    for (QChar& c : s) {
      c = c.toLower();
      if (options.yoAsYe && c == u'ё') c = u'е';
    }
    return s;
  };
  const auto wordChar = [](QChar c) { return c.isLetterOrNumber(); };
  // The raw text has one character per document position.
  const QString page = lowered(document()->toRawText());
  const QString needle = lowered(text);
  for (qsizetype at = page.indexOf(needle); at >= 0;) {
    const qsizetype end = at + needle.size();
    const bool whole = (at == 0 || !wordChar(page[at - 1])) && (end >= page.size() || !wordChar(page[end]));
    if (!options.wholeWord || whole) {
      hits_.emplace_back(int(at), int(needle.size()));
      at = page.indexOf(needle, end);
    } else {
      at = page.indexOf(needle, at + 1);
    }
  }
  if (!hits_.empty()) showHit(0);
  return hitCount();
}

void TSkHtml::NextHit() {
  if (!hits_.empty()) showHit((currentHit_ + 1) % hitCount());
}

void TSkHtml::PrevHit() {
  if (!hits_.empty()) showHit((currentHit_ + hitCount() - 1) % hitCount());
}

QTextCursor TSkHtml::hitCursor(int index) const {
  if (index < 0 || index >= hitCount()) return {};
  QTextCursor cursor(document());
  cursor.setPosition(hits_[std::size_t(index)].first);
  cursor.setPosition(hits_[std::size_t(index)].first + hits_[std::size_t(index)].second, QTextCursor::KeepAnchor);
  return cursor;
}

void TSkHtml::clearHits() {
  hits_.clear();
  currentHit_ = -1;
  setExtraSelections({});
}

void TSkHtml::showHit(int index) {
  currentHit_ = index;
  QList<ExtraSelection> marks;
  marks.reserve(hitCount());
  for (int i = 0; i < hitCount(); ++i) {
    ExtraSelection mark;
    mark.cursor = hitCursor(i);
    mark.format.setBackground(i == index ? QColor(255, 150, 50) : QColor(255, 240, 120));
    mark.format.setForeground(Qt::black);
    marks.append(mark);
  }
  setExtraSelections(marks);
  // The caret goes to the hit, so the find in page goes on from there.
  QTextCursor caret(document());
  caret.setPosition(hits_[std::size_t(index)].first + hits_[std::size_t(index)].second);
  setTextCursor(caret);
  caret.setPosition(hits_[std::size_t(index)].first);
  setTextCursor(caret);
  ensureCursorVisible();
}

// --- editing, appearance -------------------------------------------------------

void TSkHtml::EditCurrentPage() {
  if (current_.isEmpty() || ExeDriveKind() == kDriveCdRom) return;
  const QString onDisk = FindDiskFile(current_.diskPath());
  const QString path = onDisk.isEmpty() ? current_.diskPath() : onDisk;
  const auto program = UserStore::Instance().read(QStringLiteral("\\Software\\Dov\\Morbanix"), QStringLiteral("EditHtml"));
  if (program && !program->isEmpty())
    Ui().startProgram(*program, {path});
  else
    ShellOpen(path, QString(), QStringLiteral("edit"));
}

void TSkHtml::setDragScrollMode(bool on) {
  dragScroll_ = on;
  dragging_ = false;
  setTextInteractionFlags(on ? Qt::LinksAccessibleByMouse : Qt::TextBrowserInteraction);
}

void TSkHtml::setDefaultBackground(const QColor& color) { SetBackgroundColor(viewport(), color); }

void TSkHtml::setDefaultFontName(const QString& name) {
  QFont f = document()->defaultFont();
  f.setFamily(name);
  document()->setDefaultFont(f);
}

void TSkHtml::setDefaultFontSize(int points) {
  if (points <= 0) return;
  QFont f = document()->defaultFont();
  f.setPointSize(points);
  document()->setDefaultFont(f);
}

void TSkHtml::applyMinWidth() {
  // Narrower than min_width, the page keeps its width and scrolls sideways.
  const bool fixed = minWidth > 0 && viewport()->width() < minWidth;
  if (fixed) {
    if (lineWrapMode() != FixedPixelWidth || lineWrapColumnOrWidth() != minWidth) {
      setLineWrapMode(FixedPixelWidth);
      setLineWrapColumnOrWidth(minWidth);
    }
  } else if (lineWrapMode() != WidgetWidth) {
    setLineWrapMode(WidgetWidth);
  }
}

// --- events ------------------------------------------------------------------------

void TSkHtml::mousePressEvent(QMouseEvent* event) {
  QTextBrowser::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  if (dragsWindow) {
    emit pressed();
  } else if (dragScroll_) {
    dragging_ = true;
    dragStart_ = event->position().toPoint();
  }
}

void TSkHtml::mouseMoveEvent(QMouseEvent* event) {
  QTextBrowser::mouseMoveEvent(event);
  if (!dragging_) return;
  const QPoint at = event->position().toPoint();
  setHorizontalPosition(horizontalPosition() + (dragStart_.x() - at.x()) / 10);
  setVerticalPosition(verticalPosition() + (dragStart_.y() - at.y()) / 10);
}

void TSkHtml::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  QTextBrowser::mouseReleaseEvent(event);
}

void TSkHtml::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_E && event->modifiers() == Qt::AltModifier) {
    EditCurrentPage();
    event->accept();
    return;
  }
  QTextBrowser::keyPressEvent(event);
  SyncScrollBars();
}

void TSkHtml::keyReleaseEvent(QKeyEvent* event) { QTextBrowser::keyReleaseEvent(event); }

void TSkHtml::contextMenuEvent(QContextMenuEvent* event) {
  if (!contextMenu) {
    QTextBrowser::contextMenuEvent(event);
    return;
  }
  contextMenu->popup(event->globalPos());
  event->accept();
}

void TSkHtml::resizeEvent(QResizeEvent* event) {
  QTextBrowser::resizeEvent(event);
  applyMinWidth();
  SyncScrollBars();
}

}  // namespace tobrina
