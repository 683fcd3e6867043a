#include "app/watch.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QToolButton>
#include <algorithm>

#include "app/uMain.h"
#include "controls/skForm.h"
#include "html/skHTML.h"
#include "html/skHtmlHelpers.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "platform/codepage.h"
#include "platform/collectionname.h"
#include "platform/disk.h"
#include "platform/uiservices.h"

namespace tobrina {

namespace {

// Editors save in bursts (a temporary file, a rename, a change of mode): a
// change is handled once the folder has been quiet this long.
constexpr int kSettleMs = 200;
// A window busy with an action, an open menu or a long job is asked again
// after this long.
constexpr int kRetryMs = 300;
// inotify watches are a per-user resource shared with every other program:
// past this many files only the folders are watched, which still sees files
// that editors replace by renaming.
constexpr int kMaxWatchedFiles = 4000;
// Deeper folders are not a collection's own layout.
constexpr int kMaxFolderDepth = 8;
// The strip shows the first messages, which name the cause of those that
// follow from it (an unknown type, then every lookup of what it held); the
// rest are counted.
constexpr int kShownMessages = 6;

const QString kCatalogue = QStringLiteral("topic.xml");

QString Native(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// The files and folders directly in a folder that belong to the collection:
// no hidden ones, and no linked folder, which may lead back up the tree.
QFileInfoList Entries(const QString& folder) {
  QFileInfoList entries;
  QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    if (!info.fileName().startsWith(u'.') && !(info.isDir() && info.isSymLink())) entries << info;
  }
  return entries;
}

// The names under which a description or a sheet may mention a file: its
// own, and the day and single-size names of a night or doubled variant.
QStringList MentionedNames(const CollectionName& file) {
  QString name = FilePart(file.relative());
  QStringList names{name};
  const QString extension = FileExtension(name);
  QString stem = name.left(name.size() - extension.size());
  for (const QString& suffix : {QStringLiteral("@2x"), QStringLiteral("_night")}) {
    if (stem.endsWith(suffix, Qt::CaseInsensitive)) {
      stem.chop(suffix.size());
      names << stem + extension;
    }
  }
  return names;
}

// Whether the text names the file by one of its names, as a whole name
// ("a.png" is not in "data.png").
bool Mentions(const QString& text, const QStringList& names) {
  for (const QString& name : names) {
    const QRegularExpression whole(
        QStringLiteral(R"((?<![\w.@-]))") + QRegularExpression::escape(name) + QStringLiteral(R"((?![\w.@-]))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    if (whole.match(text).hasMatch()) return true;
  }
  return false;
}

// A collection file as text; empty, and no message, when there is none.
QString QuietText(const CollectionName& name) {
  QByteArray bytes;
  if (name.isEmpty() || !PackFileExists(name) || !LoadPackFile(bytes, name)) return {};
  return DecodeTextFile(bytes);
}

// Whether the window built from the description is made of the file: the
// description itself, a file it names, or a file named by a skin or style
// sheet it names.
bool WindowUses(const QString& description, const std::vector<CollectionName>& files) {
  const CollectionName own(description);
  if (std::any_of(files.cbegin(), files.cend(), [&own](const CollectionName& f) { return f == own; })) return true;
  const QString text = QuietText(own);
  if (text.isEmpty()) return false;
  QStringList sheets;
  static const QRegularExpression kSheet(QStringLiteral(R"([^\s=*;,"']+\.(?:qss|css)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
  for (auto it = kSheet.globalMatch(text); it.hasNext();) sheets << QuietText(CollectionName(it.next().captured(0)));
  for (const CollectionName& file : files) {
    const QStringList names = MentionedNames(file);
    if (Mentions(text, names)) return true;
    for (const QString& sheet : std::as_const(sheets))
      if (Mentions(sheet, names)) return true;
  }
  return false;
}

// Something holds widgets that a rebuild would take away: an open menu or
// drop-down list, or a long job that lets events through meanwhile.
bool ApplicationBusy() { return QApplication::activePopupWidget() || QGuiApplication::overrideCursor(); }

}  // namespace

// --- the strip --------------------------------------------------------------

TProblemStrip::TProblemStrip(QWidget* window) : QFrame(window), label_(new QLabel(this)) {
  setObjectName(QStringLiteral("watchStrip"));
  setAccessibleName(QStringLiteral("Сообщения о правках"));
  // Plain whatever the collection's skin says: the strip is the reader's,
  // not part of the window being written.
  setStyleSheet(QStringLiteral(
      "#watchStrip { background-color: #fff3cd; background-image: none; border-image: none; border: none;"
      " border-top: 1px solid #d9b44a; }"
      "#watchStrip QLabel { color: #3b2f00; background: transparent; border: none; border-image: none;"
      " padding: 0; margin: 0; font-size: 12px; font-weight: normal; font-style: normal; }"
      "#watchStrip QToolButton { color: #3b2f00; background: transparent; border: none; border-image: none;"
      " padding: 0 4px; font-size: 14px; }"
      "#watchStrip QToolButton:hover { background-color: #f0dc9c; }"));
  label_->setObjectName(QStringLiteral("watchStripText"));
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("watchStripClose"));
  close->setText(QStringLiteral("✕"));
  close->setToolTip(QStringLiteral("Скрыть"));
  close->setAccessibleName(QStringLiteral("Скрыть сообщения"));
  close->setCursor(Qt::ArrowCursor);
  connect(close, &QToolButton::clicked, this, &TProblemStrip::Clear);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 5, 4, 5);
  row->addWidget(label_, 1);
  row->addWidget(close, 0, Qt::AlignTop);
  hide();
  window->installEventFilter(this);
}

void TProblemStrip::Add(const QString& message) {
  // One line a message, each said once: two windows built from one skin
  // report its missing picture twice.
  static const QRegularExpression kLineBreaks(QStringLiteral("[\r\n]+"));
  QStringList lines = message.split(kLineBreaks, Qt::SkipEmptyParts);
  for (QString& line : lines) line = line.trimmed();
  const QString text = lines.join(QStringLiteral(" — "));
  if (text.isEmpty() || messages_.contains(text)) return;
  messages_ << text;
  QStringList shown = messages_.mid(0, kShownMessages);
  if (messages_.size() > kShownMessages)
    shown.append(QStringLiteral("И ещё сообщений: %1").arg(messages_.size() - kShownMessages));
  label_->setText(shown.join(u'\n'));
  place();
  show();
  raise();
}

void TProblemStrip::Clear() {
  messages_.clear();
  label_->clear();
  hide();
}

QString TProblemStrip::shownText() const { return label_->text(); }

bool TProblemStrip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QFrame::eventFilter(watched, event);
}

void TProblemStrip::place() {
  const QWidget* window = parentWidget();
  const int width = window->width();
  // At most half the window: the page under it stays in sight.
  const int wanted = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
  const int height = std::min(wanted, window->height() / 2);
  setGeometry(0, window->height() - height, width, height);
}

// --- the services while watching ---------------------------------------------

// Messages to the strip (kept until it exists); every question, dialog and
// modal run to the services that were there before.
class WatchUi final : public UiServices {
 public:
  explicit WatchUi(std::unique_ptr<UiServices> inner) : inner_(std::move(inner)) {}
  std::unique_ptr<UiServices> takeInner() { return std::move(inner_); }
  void setStrip(TProblemStrip* strip) {
    strip_ = strip;
    attached_ = true;
    for (const QString& text : std::as_const(pending_)) strip->Add(text);
    pending_.clear();
  }

  void showMessage(MessageKind, const QString& text) override { show(text); }
  void showMessageInFont(const QString& text, const QFont&, const QColor&) override { show(text); }
  QString openFileName(const FileDialogRequest& request) override { return inner_->openFileName(request); }
  QString saveFileName(const FileDialogRequest& request) override { return inner_->saveFileName(request); }
  std::optional<QColor> chooseColor(const QColor& initial) override { return inner_->chooseColor(initial); }
  std::optional<PrintPages> choosePrintPages(QPrinter& printer, const PrintDialogRequest& request) override {
    return inner_->choosePrintPages(printer, request);
  }
  bool askYesNo(const QString& text) override { return inner_->askYesNo(text); }
  int runModal(QWidget* window) override { return inner_->runModal(window); }
  bool openDocument(const QString& target) override { return inner_->openDocument(target); }
  bool startProgram(const QString& program, const QStringList& arguments) override {
    return inner_->startProgram(program, arguments);
  }
  void quitApplication(int code) override { inner_->quitApplication(code); }

 private:
  void show(const QString& text) {
    if (strip_)
      strip_->Add(text);
    else if (attached_)
      ConsoleUi().showMessage(MessageKind::Plain, text);  // the window is gone
    else
      pending_ << text;
  }

  std::unique_ptr<UiServices> inner_;
  QPointer<TProblemStrip> strip_;
  bool attached_ = false;
  QStringList pending_;
};

// --- watching ------------------------------------------------------------------

TCollectionWatch::TCollectionWatch(const QString& folder, const QString& packFile)
    : root_(Native(NativePath(folder)) + u'/'),
      packPath_(Native(QFileInfo(packFile).isAbsolute() ? packFile : root_ + packFile)) {
  auto ui = std::make_unique<WatchUi>(InstallUi(std::make_unique<ConsoleUi>()));
  ui_ = ui.get();
  InstallUi(std::move(ui));
  // The collection's own message window waits for a click too: its texts go
  // to the strip with the rest.
  describedBox_ = SetDescribedMessageBox(nullptr);
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, &TCollectionWatch::process);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
    dirtyFiles_.insert(path);
    changed();
  });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) {
    dirtyFolders_.insert(path);
    changed();
  });
}

TCollectionWatch::~TCollectionWatch() {
  // Others installed over these meanwhile keep them.
  if (&Ui() == ui_) InstallUi(ui_->takeInner());
  SetDescribedMessageBox(std::move(describedBox_));
}

void TCollectionWatch::Attach(TfrmMain& main) {
  main_ = &main;
  strip_ = new TProblemStrip(&main);
  ui_->setStrip(strip_);
  watchFolder(root_.chopped(1), 0, nullptr);
}

void TCollectionWatch::watchFolder(const QString& folder, int depth, QSet<QString>* added) {
  if (folders_.contains(folder) || depth > kMaxFolderDepth) return;
  folders_.insert(folder);
  watcher_.addPath(folder);
  QStringList subfolders;
  for (const QFileInfo& info : Entries(folder)) {
    const QString path = info.filePath();
    if (info.isDir()) {
      subfolders << path;
    } else {
      noteFile(path);
      if (added) added->insert(path);
    }
  }
  for (const QString& sub : std::as_const(subfolders)) watchFolder(sub, depth + 1, added);
}

void TCollectionWatch::noteFile(const QString& path) {
  const QFileInfo info(path);
  files_[path] = Stamp{info.lastModified().toMSecsSinceEpoch(), info.size()};
  if (watched_.contains(path)) return;
  if (watched_.size() >= kMaxWatchedFiles) {
    if (!tooManyNoted_)
      ShowPlainMessage(QStringLiteral("В коллекции больше %1 файлов: правки остальных видны, только когда редактор "
                          "заменяет файл целиком.")
               .arg(kMaxWatchedFiles));
    tooManyNoted_ = true;
    return;
  }
  if (watcher_.addPath(path)) watched_.insert(path);
}

void TCollectionWatch::rescan(const QString& folder, QSet<QString>& changed) {
  if (!QFileInfo(folder).isDir()) {
    // Gone with everything in it.
    const QString inside = folder + u'/';
    folders_.removeIf([&](const QString& f) { return f == folder || f.startsWith(inside); });
    for (auto it = files_.cbegin(); it != files_.cend(); ++it)
      if (it.key().startsWith(inside)) changed.insert(it.key());
    return;
  }
  QSet<QString> present;
  for (const QFileInfo& info : Entries(folder)) {
    const QString path = info.filePath();
    if (info.isDir()) {
      if (!folders_.contains(path)) {
        const int depth = int(QStringView(path).mid(root_.size()).count(u'/')) + 1;
        watchFolder(path, depth, &changed);
      }
      continue;
    }
    present.insert(path);
    const auto known = files_.constFind(path);
    if (known == files_.cend() || !(*known == Stamp{info.lastModified().toMSecsSinceEpoch(), info.size()}))
      changed.insert(path);
  }
  for (auto it = files_.cbegin(); it != files_.cend(); ++it)
    if (QFileInfo(it.key()).path() == folder && !present.contains(it.key())) changed.insert(it.key());
}

void TCollectionWatch::changed() {
  settle_.start(kSettleMs);
}

void TCollectionWatch::process() {
  if (processing_ || ApplicationBusy()) {
    settle_.start(kRetryMs);
    return;
  }
  processing_ = true;
  const auto done = qScopeGuard([this] { processing_ = false; });
  QSet<QString> paths = std::exchange(dirtyFiles_, {});
  for (const QString& folder : std::exchange(dirtyFolders_, {})) rescan(folder, paths);
  for (const QString& path : std::as_const(paths)) {
    // A file an editor replaced by renaming has left the watcher with its old
    // self: each changed file is watched afresh.
    if (watched_.remove(path)) watcher_.removePath(path);
    if (QFileInfo(path).isFile())
      noteFile(path);
    else
      files_.remove(path);
  }
  handle(paths);
  if (!retry_.empty()) settle_.start(kRetryMs);
  emit handled();
}

void TCollectionWatch::handle(const QSet<QString>& paths) {
  bool packChanged = false;
  std::vector<CollectionName> files;
  for (const QString& path : paths) {
    if (path == packPath_)
      packChanged = true;
    else if (path.startsWith(root_))
      files.emplace_back(path.mid(root_.size()));
  }
  // A new pack is read from its start; every window and page may come from it.
  if (packChanged) OpenPack(PackFileName());
  const auto any = [&files](const std::function<bool(const CollectionName&)>& uses) {
    return std::any_of(files.cbegin(), files.cend(), uses);
  };

  // What the change touches is found first: the strip keeps what the last
  // change brought until another one touches anything (an editor's backup
  // file touches nothing).
  std::vector<QPointer<TSkForm>> rebuild;
  std::vector<QPointer<TSkHtml>> reload;
  const QList<QWidget*> windows = QApplication::topLevelWidgets();
  for (QWidget* window : windows) {
    auto* form = qobject_cast<TSkForm*>(window);
    if (form && form->rebuildCallback && (packChanged || WindowUses(form->descriptionFileName, files))) {
      rebuild.emplace_back(form);
      continue;
    }
    for (TSkHtml* view : window->findChildren<TSkHtml*>())
      // A view inside a window of its own is that window's.
      if (view->window() == window && (packChanged || any([view](const CollectionName& f) { return view->Uses(f); })))
        reload.emplace_back(view);
  }
  const bool contents =
      main_ && (packChanged || any([this](const CollectionName& f) { return main_->ContentsUse(f); }));
  QStringList notes;
  for (const CollectionName& file : files) {
    if (file == CollectionName(kCatalogue))
      notes << QStringLiteral("%1 изменён: каталог читается заново при следующем запуске.").arg(kCatalogue);
    else if (PackIndexOf(file) >= 0)
      notes << QStringLiteral("%1: правка не видна, этот файл читается из %2.")
                   .arg(file.relative(), QFileInfo(packPath_).fileName());
  }
  if (strip_ && (!rebuild.empty() || !reload.empty() || contents || !notes.isEmpty())) strip_->Clear();

  for (const QPointer<TSkForm>& form : std::exchange(retry_, {}))
    if (std::find(rebuild.begin(), rebuild.end(), form) == rebuild.end()) rebuild.push_back(form);
  // A modal window was opened by code that may hold the controls of the
  // windows under it (a picture link's view waits for its picture window):
  // only the modal window itself is built anew while it is open.
  QWidget* modal = QApplication::activeModalWidget();
  QSet<QWidget*> rebuilt;
  for (const QPointer<TSkForm>& form : rebuild) {
    if (!form || !form->rebuildCallback) continue;
    if ((!modal || modal == form) && form->rebuildCallback())
      rebuilt.insert(form);
    else
      retry_.push_back(form);
  }
  // A rebuilt window has shown its pages anew already.
  if (contents && main_ && !rebuilt.contains(main_.data())) main_->RebuildContentsPage();
  for (const QPointer<TSkHtml>& view : reload)
    if (view && !rebuilt.contains(view->window())) view->Reload();
  for (const QString& text : std::as_const(notes)) ShowPlainMessage(text);
  if (strip_ && strip_->isVisible()) strip_->raise();
}

}  // namespace tobrina
