#include "app/uMain.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QKeyEvent>
#include <algorithm>

#include "app/cli.h"
#include "app/uFind.h"
#include "controls/skPlayers.h"
#include "controls/skPopMenu.h"
#include "controls/skSimple.h"
#include "controls/skTreeView.h"
#include "html/skHTML.h"
#include "interp/skUseStract.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "print/uPrint.h"
#include "platform/collectionname.h"
#include "platform/convert.h"
#include "platform/disk.h"
#include "platform/uiservices.h"
#include "platform/userstore.h"

namespace tobrina {

namespace {
// The controls the window's own code looks up by name.
const QString kBackButton = QStringLiteral("but_prev");
const QString kForwardButton = QStringLiteral("but_next");
const QString kPrintMenu = QStringLiteral("menu_print");
const QString kPrintToggle = QStringLiteral("ch_print");
const QString kFavouriteMenu = QStringLiteral("menu_favorite");
const QString kFastFind = QStringLiteral("ed_fast_find");
const QString kPageView = QStringLiteral("html");
const QString kTitle = QStringLiteral("title");

// The place of reading changes with every entry opened, and each write
// replaces the store file and waits on the disk: it is written at most this
// often, and at the close. A reader killed outright loses at most this much.
constexpr int kResumeStoreDelayMs = 2000;

// A name under the collection's folder: neither rooted ("/etc", "C:x"; one
// leading "\" means the collection's folder, as everywhere in the
// descriptions) nor stepping up with "..".
bool InsideCollection(const QString& page) {
  QString name = NativePath(page);
  if (page.startsWith(u'\\')) name.remove(0, 1);
  if (IsRootedName(name)) return false;
  return !name.split(u'/').contains(QStringLiteral(".."));
}
}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : TSkForm(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Тобрина"));
  setGeometry(195, 112, 696, 480);
  QFont initial(QStringLiteral("MS Sans Serif"));
  initial.setPixelSize(11);
  setFont(initial);

  QDir::setCurrent(ExeFolder());
  OpenPack(PackFileName());
  ContentsPosition = 0;
  EntryShown = false;

  history_ = std::make_unique<THistoryList>();
  history_->callback = [this](pugi::xml_node item) {
    history_->Navigating = true;
    OpenEntryNode(item);
    history_->Navigating = false;
  };
  BuildFromDescription();
  rebuildCallback = [this] { return RebuildFromDescription(); };
  resumeName_ = CollectionKey(ExeFolder(), PackFileName());
  resumeTimer_.setSingleShot(true);
  resumeTimer_.setInterval(kResumeStoreDelayMs);
  connect(&resumeTimer_, &QTimer::timeout, this, [this] { storeReading(); });
  // A quit (the last window closed, or SIGTERM) leaves the event loop before
  // the window is destroyed; the place is written at once all the same.
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] {
      if (EntryShown) rememberReading();
      storeReading();
    });
  if (const QString key = resumeKeyPath(); !key.isEmpty()) {
    QString saved = UserStore::Instance().read(key, resumeName_).value_or(QString());
    resumeAction_ = SplitToken(saved, QStringLiteral(";"));
    resumePosition_ = std::max(0, ParseIntOr(saved, 0));
  }

  LoadCatalogue();
  BuildContentsPage();
  ShowContents();
  interpreter_->RunLoadAction();
}

TFrmFind* TfrmMain::findWindow() {
  if (!findWindow_) findWindow_ = std::make_unique<TFrmFind>(this);
  return findWindow_.get();
}

TfrmPrint* TfrmMain::printWindow() {
  if (!printWindow_ && PackFileExists(kPrintExDescription))
    printWindow_ = std::make_unique<TfrmPrint>(this, EntryList, PrintList);
  return printWindow_.get();
}

void TfrmMain::BuildFromDescription() {
  interpreter_ = TSkStract::ForWindow(this, kMainDescription,
                                      [this](const RHelpAction& r) { MainWindowAction(r); });
  TSkStract& s = *interpreter_;
  history_->backButton = s.GetSpeedButton(kBackButton);
  history_->forwardButton = s.GetSpeedButton(kForwardButton);

  menuPrint = s.GetPopMenu(kPrintMenu);
  printToggle = s.GetSpeedButton(kPrintToggle);
  menuFavorite = s.GetPopMenu(kFavouriteMenu);
  if (printToggle) {
    // The toggle keeps the print list instead of running an action.
    disconnect(printToggle, &QToolButton::clicked, interpreter_.get(), nullptr);
    printToggle->setCheckable(true);
    connect(printToggle, &QToolButton::clicked, this, [this] { TogglePrintMark(); });
  }
  if (menuPrint) connect(menuPrint, &QMenu::aboutToShow, this, [this] { FillPrintMenu(); });
  // Favourites change through tree and menu commands too.
  connect(interpreter_.get(), &TSkStract::favouritesChanged, this, [this] { UpdateButtons(); });
  if (menuFavorite) connect(menuFavorite, &QMenu::aboutToShow, this, [this] { MarkCurrentFavourite(); });
  fastFind = s.GetEditBox(kFastFind);
  if (fastFind) fastFind->actOnEveryKey = true;
  html = s.GetHtml(kPageView);
  title = s.GetLabel(kTitle);
  contentsTree = s.FindQuiet<TSkTree>(QStringLiteral("tree_toc"), Kind::Tree);
  if (html) {
    // A link to an entry's page opens that entry, as the contents would.
    connect(html, &TSkHtml::leavingPage, this, [this] { LeavingPageForLink(); });
    connect(html, &TSkHtml::linkedPageShown, this, [this](const QString& file) { LinkedPageShown(file); });
  }
}

bool TfrmMain::RebuildFromDescription() {
  if (interpreter_ && interpreter_->running()) return false;
  // What the page view shows: a file (an entry's page or another), or the
  // contents page, at its place.
  const QString file = html ? html->currentFile() : QString();
  const int vertical = html ? html->verticalPosition() : 0;
  const int horizontal = html ? html->horizontalPosition() : 0;
  TSkStract::Rebuild(interpreter_, [this] { BuildFromDescription(); });
  interpreter_->RunLoadAction();
  if (html) {
    if (!file.isEmpty()) {
      html->LoadFile(CollectionName(file));
      html->setVerticalPosition(vertical);
      html->SyncScrollBars();
    } else {
      showContentsPage(vertical);
    }
    html->setHorizontalPosition(horizontal);
  }
  if (title) title->SetWideCaption(EntryShown ? TCatalogue::EntryName(CurrentEntry) : QString());
  history_->UpdateHistoryButtons();
  setSpeedButton("but_list_print", !PrintList.empty());
  SyncContentsTree();
  UpdateButtons();
  return true;
}

bool TfrmMain::ContentsUse(const CollectionName& file) const {
  return std::any_of(contentsFiles_.cbegin(), contentsFiles_.cend(),
                     [&file](const QString& name) { return CollectionName(name) == file; });
}

void TfrmMain::RebuildContentsPage() {
  BuildContentsPage();
  if (!html || EntryShown || !html->currentFile().isEmpty()) return;
  showContentsPage(html->verticalPosition());
}

void TfrmMain::showContentsPage(int position) {
  html->LoadLinesSoon(ContentsLines, position);
  html->SyncScrollBars();
}

TfrmMain::~TfrmMain() {
  if (EntryShown) rememberReading();
  storeReading();
  printWindow_.reset();
  findWindow_.reset();
  history_.reset();
  SectionList.clear();
  EntryList.clear();
  PrintList.clear();
  interpreter_.reset();  // stores the favourites and the position
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  // F3 and Shift+F3 walk the hits of a full-text search in the page shown;
  // function keys are the same in every keyboard layout.
  if (event->type() == QEvent::KeyPress && html && html->hitCount() > 0) {
    const auto* key = static_cast<QKeyEvent*>(event);
    QWidget* focus = QApplication::focusWidget();
    const QObject* first = focus && focus->window() == this ? focus : this;
    const Qt::KeyboardModifiers held = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (watched == first && key->key() == Qt::Key_F3 && (held == Qt::NoModifier || held == Qt::ShiftModifier)) {
      if (held == Qt::ShiftModifier)
        html->PrevHit();
      else
        html->NextHit();
      return true;
    }
  }
  return TSkForm::eventFilter(watched, event);
}

QStringList TfrmMain::OwnControls() {
  return {kBackButton, kForwardButton, kPrintMenu, kPrintToggle, kFavouriteMenu, kFastFind, kPageView, kTitle};
}

std::span<const TWindowWord<TfrmMain>> TfrmMain::Words() {
  using Row = TWindowWord<TfrmMain>;
  static const Row kWords[] = {
      {"fast_find", "ищет текст поля быстрого поиска в открытой странице",
       [](TfrmMain& m, const RCommand&) {
         if (m.html && m.fastFind) {
           const QString text = m.fastFind->text();
           m.fastFind->ShowNotFound(!m.html->FindText(text, true) && !text.isEmpty());
         }
       }},
      {"zetka", "открывает статью: zetka*раздел*статья",
       [](TfrmMain& m, const RCommand& c) { m.OpenEntry(ParseInt(ActionArgument(c, 0)), ParseInt(ActionArgument(c, 1))); },
       "раздел*статья"},
      {"go_main", "показывает страницу оглавления", [](TfrmMain& m, const RCommand&) { m.ShowContents(); }},
      {"go_resume", "возвращает к месту, где чтение прервалось", [](TfrmMain& m, const RCommand&) { m.ResumeReading(); }},
      {"add_favorite", "добавляет открытую статью в избранное",
       [](TfrmMain& m, const RCommand&) {
         if (m.EntryShown && m.title)
           m.interpreter_->AddFavorite(m.title->wideCaption() + u'=' + m.CurrentEntryAction, false);
         m.UpdateButtons();
       }},
      {"del_favore", "удаляет запись избранного: del_favore*заголовок=действие",
       [](TfrmMain& m, const RCommand& c) {
         // The whole value, however many "*" it holds.
         m.interpreter_->DeleteFavorite(c.ArgText);
         m.UpdateButtons();
       },
       "…"},
      {"go_next", "открывает следующую статью", [](TfrmMain& m, const RCommand&) { m.GoNextEntry(); }},
      {"go_prev", "открывает предыдущую статью", [](TfrmMain& m, const RCommand&) { m.GoPrevEntry(); }},
      {"show_print_list", "открывает статью из списка печати по номеру: show_print_list*N",
       [](TfrmMain& m, const RCommand& c) {
         const int n = ParseInt(ActionArgument(c, 0));
         if (n >= 0 && n < int(m.PrintList.size())) m.OpenEntryNode(m.PrintList[std::size_t(n)]);
       },
       "номер"},
      {"go_history_prev", "шаг назад по истории чтения", [](TfrmMain& m, const RCommand&) { m.history_->HistoryBack(); }},
      {"go_history_next", "шаг вперёд по истории чтения",
       [](TfrmMain& m, const RCommand&) { m.history_->HistoryForward(); }},
      {"find_all", "открывает окно поиска",
       [](TfrmMain& m, const RCommand&) {
         TFrmFind& find = *m.findWindow();
         if (find.resultLabel) find.resultLabel->SetWideCaption(QString());
         if (!find.isVisible()) Ui().runModal(&find);  // shown once at a time
       }},
      {"print", "открывает окно печати карточек", [](TfrmMain& m, const RCommand&) { m.OpenPrintWindow(); }},
      // A page's link to a film.
      {"swf", "показывает фильм в отдельном окне: swf*файл", [](TfrmMain& m, const RCommand& c) { ShowFilmWindow(c.ArgText, &m); }, "…"},
  };
  return kWords;
}

void TfrmMain::MainWindowAction(const RHelpAction& record) {
  RunWindowAction(Words(), *this, record.Action, [](const RCommand& c, const QString&) -> QString {
    return c.Word + u'*' + ActionArgument(c, 0) + u'*' + ActionArgument(c, 1);
  });
}

void TfrmMain::LoadCatalogue() {
  if (catalogue_.loaded()) return;
  QByteArray bytes;
  if (!LoadPackFile(bytes, ExeFolder() + QStringLiteral("topic.xml"))) return;
  if (!catalogue_.load(bytes))
    ShowPlainMessage(QStringLiteral("Каталог topic.xml не прочитан: ") + catalogue_.error());
}

void TfrmMain::BuildContentsPage() {
  // Each template is read once per build: nothing changes them meanwhile,
  // and a missing one is reported once instead of once per node.
  QHash<QString, QString> templates;
  ContentsLines = catalogue_.BuildContentsPage(
      [&templates](const QString& name) {
        auto it = templates.find(name);
        if (it == templates.end()) it = templates.insert(name, ReadPackText(ExeFolder() + name));
        return *it;
      },
      SectionList, EntryList);
  contentsFiles_ = templates.keys();
}

void TfrmMain::LeaveEntry() {
  if (EntryShown) rememberReading();
  EntryShown = false;
  CurrentEntryAction.clear();
  CurrentSection = {};
  CurrentEntry = {};
  if (title) title->SetWideCaption(QString());
}

void TfrmMain::ShowContents() {
  LeaveEntry();
  if (html) showContentsPage(ContentsPosition);
  SyncContentsTree();
  UpdateButtons();
}

void TfrmMain::OpenEntry(int s, int e) {
  const pugi::xml_node entry = catalogue_.entry(s, e);
  if (!entry) {
    // An address outside the catalogue leaves everything as it was.
    ShowPlainMessage(QStringLiteral("zetka*%1*%2: такой записи нет в каталоге.").arg(s).arg(e));
    return;
  }
  EnterEntry(s, e, [this, entry] {
    // The catalogue names pages from the collection's folder, not beside the page shown.
    if (html) html->LoadFile(CollectionName(TCatalogue::EntryPage(entry)));
  });
}

void TfrmMain::EnterEntry(int s, int e, const std::function<void()>& showPage) {
  const pugi::xml_node entry = catalogue_.entry(s, e);
  // A link has left the page already and noted its place (LeavingPageForLink).
  if (EntryShown && showPage) rememberReading();
  // The place on the page shown just before, whatever page it was.
  if (html) ContentsPosition = showPage ? html->verticalPosition() : positionBeforeLink_;
  EntryShown = true;
  CurrentEntryAction = QStringLiteral("zetka*%1*%2").arg(s).arg(e);
  CurrentSection = catalogue_.section(s);
  CurrentEntry = entry;
  if (title) title->SetWideCaption(TCatalogue::EntryName(entry));
  history_->AddToHistory(entry);
  if (showPage) showPage();
  rememberReading();
  SyncContentsTree();
  UpdateButtons();
}

void TfrmMain::LeavingPageForLink() {
  if (!html) return;
  if (EntryShown) rememberReading();
  positionBeforeLink_ = html->verticalPosition();
}

void TfrmMain::LinkedPageShown(const QString& file) {
  // A page of no entry leaves the entry as it is.
  const auto [s, e] = EntryOfPage(file);
  if (s < 0) return;
  if (EntryShown && CurrentEntry == catalogue_.entry(s, e)) return;
  EnterEntry(s, e, nullptr);
}

std::pair<int, int> TfrmMain::EntryOfPage(const QString& file) {
  if (pageEntries_.isEmpty()) {
    // The first entry of a page wins, as on the contents page.
    for (int s = catalogue_.sectionCount() - 1; s >= 0; --s)
      for (int e = catalogue_.entryCount(s) - 1; e >= 0; --e)
        if (const QString page = TCatalogue::EntryPage(catalogue_.entry(s, e)); !page.isEmpty())
          pageEntries_.insert(TSkHtml::PageKey(page), {s, e});
  }
  const QString key = TSkHtml::PageKey(file);
  // The entry shown keeps a page it shares with another.
  if (EntryShown && TSkHtml::PageKey(TCatalogue::EntryPage(CurrentEntry)) == key) return currentAddress();
  return pageEntries_.value(key, {-1, -1});
}

bool TfrmMain::OpenAddress(const QString& address) {
  const QString text = address.trimmed();
  const auto refuse = [&text](const QString& why) {
    ShowPlainMessage(QStringLiteral("Не открыть «%1»: %2").arg(text, why));
    return false;
  };
  if (text.startsWith(QStringLiteral("zetka*"), Qt::CaseInsensitive)) {
    const QStringList parts = text.split(u'*');
    bool sectionOk = false, entryOk = false;
    const int s = parts.value(1).toInt(&sectionOk), e = parts.value(2).toInt(&entryOk);
    if (parts.size() != 3 || !sectionOk || !entryOk)
      return refuse(QStringLiteral("адрес записи пишется как zetka*раздел*запись, с номерами от нуля."));
    if (!catalogue_.entry(s, e)) return refuse(QStringLiteral("такой записи нет в каталоге."));
    OpenEntry(s, e);
    return true;
  }
  // A page: any file of the collection that the view can show, named from
  // the collection's folder whatever page is open, with an optional anchor.
  QString anchor = text;
  const QString page = SplitToken(anchor, QStringLiteral("#"));
  // Addresses come from other programs too: a page must not lead out of the
  // collection to any file the user can read.
  if (!InsideCollection(page)) return refuse(QStringLiteral("страница должна лежать в коллекции."));
  if (page.isEmpty() || text.contains(u'*') || !PackFileExists(ExeRelativePath(page)))
    return refuse(QStringLiteral("нет такой записи или страницы в коллекции."));
  LeaveEntry();
  if (html) {
    positionBeforeLink_ = html->verticalPosition();
    html->LoadFile(ExeRelativePath(text));
    LinkedPageShown(html->currentFile());  // an entry's page opens as that entry
  }
  SyncContentsTree();
  UpdateButtons();
  return true;
}

QString TfrmMain::resumeKeyPath() const {
  // Beside the window's favourites and position; one value per collection.
  return interpreter_->registryPath.isEmpty() ? QString() : interpreter_->registryPath + QStringLiteral("\\Resume");
}

void TfrmMain::rememberReading() {
  if (!EntryShown || CurrentEntryAction.isEmpty()) return;
  const int position = html ? html->verticalPosition() : 0;
  if (CurrentEntryAction == resumeAction_ && position == resumePosition_) return;
  resumeAction_ = CurrentEntryAction;
  resumePosition_ = position;
  resumePending_ = true;
  // Not restarted by later changes: a reader paging on and on still writes.
  if (!resumeTimer_.isActive()) resumeTimer_.start();
}

void TfrmMain::storeReading() {
  resumeTimer_.stop();
  if (!resumePending_) return;
  resumePending_ = false;
  if (const QString key = resumeKeyPath(); !key.isEmpty())
    UserStore::Instance().write(key, resumeName_, resumeAction_ + u';' + QString::number(resumePosition_));
}

void TfrmMain::ResumeReading() {
  const QString action = resumeAction_;
  const int position = resumePosition_;
  QStringList parts = action.split(u'*');
  const pugi::xml_node entry = parts.size() == 3 ? catalogue_.entry(parts[1].toInt(), parts[2].toInt()) : pugi::xml_node();
  if (!entry) return;  // nothing read yet, or the catalogue has changed
  OpenEntry(parts[1].toInt(), parts[2].toInt());
  if (html) {
    html->setVerticalPosition(position);
    html->SyncScrollBars();
  }
  rememberReading();
}

void TfrmMain::OpenEntryNode(pugi::xml_node entry) {
  const pugi::xml_node section = entry.parent();
  OpenEntry(TCatalogue::IndexOfChild(catalogue_.root(), section), TCatalogue::IndexOfChild(section, entry));
}

std::pair<int, int> TfrmMain::currentAddress() const {
  if (!EntryShown) return {-1, -1};
  return {TCatalogue::IndexOfChild(catalogue_.root(), CurrentSection), TCatalogue::IndexOfChild(CurrentSection, CurrentEntry)};
}

void TfrmMain::GoNextEntry() {
  auto [s, e] = currentAddress();
  if (s < 0 || e < 0) return;
  const int sections = catalogue_.sectionCount();
  if (s == sections - 1 && e == catalogue_.entryCount(s) - 1) return;
  if (++e >= catalogue_.entryCount(s)) {
    // Sections without entries are stepped over.
    do ++s;
    while (s < sections && catalogue_.entryCount(s) == 0);
    if (s >= sections) return;
    e = 0;
  }
  OpenEntry(s, e);
}

void TfrmMain::GoPrevEntry() {
  auto [s, e] = currentAddress();
  if (s < 0 || e < 0 || (s == 0 && e == 0)) return;
  if (--e < 0) {
    do --s;
    while (s >= 0 && catalogue_.entryCount(s) == 0);
    if (s < 0) return;
    e = catalogue_.entryCount(s) - 1;
  }
  OpenEntry(s, e);
}

void TfrmMain::setSpeedButton(const char* name, bool enabled) {
  if (auto* b = interpreter_->FindQuiet<TSkSpeedButton>(QString::fromLatin1(name), Kind::SpeedButton)) b->setEnabled(enabled);
}

void TfrmMain::UpdateButtons() {
  const QStringList& favourites = interpreter_->favourites();
  const bool any = !favourites.isEmpty();
  setSpeedButton("but_favore_del", any);
  setSpeedButton("but_favore", any);
  // Only the entry's own favourite counts: zetka*0*1 is not zetka*0*12.
  setSpeedButton("but_favore_add", EntryShown && interpreter_->IndexOfFavoriteValue(CurrentEntryAction) < 0);
  setSpeedButton("but_go_prev", EntryShown);
  setSpeedButton("but_go_info", EntryShown);
  setSpeedButton("but_go_next", EntryShown);
  setSpeedButton("but_resume", !resumeAction_.isEmpty() && resumeAction_ != CurrentEntryAction);
  if (printToggle) printToggle->setEnabled(EntryShown);
  if (EntryShown) {
    const auto [s, e] = currentAddress();
    if (s == 0 && e == 0) setSpeedButton("but_go_prev", false);
    if (s == catalogue_.sectionCount() - 1 && e == catalogue_.entryCount(s) - 1) setSpeedButton("but_go_next", false);
  }
  if (printToggle) {
    const bool marked = EntryShown && std::find(PrintList.begin(), PrintList.end(), CurrentEntry) != PrintList.end();
    printToggle->setCheckable(true);
    printToggle->setChecked(marked);
    printToggle->remembered = marked;
  }
}

void TfrmMain::OpenPrintWindow() {
  TfrmPrint* print = printWindow();
  if (!print) {
    OpenPackStream(kPrintExDescription);  // says the file is missing
    return;
  }
  print->ShowPrintList(true);
  if (!print->isVisible()) Ui().runModal(print);
  // Closing carries the check marks into PrintList.
  print->close();
  setSpeedButton("but_list_print", !PrintList.empty());
  if (EntryShown && printToggle) {
    const bool marked = std::find(PrintList.begin(), PrintList.end(), CurrentEntry) != PrintList.end();
    printToggle->setChecked(marked);
    printToggle->remembered = marked;
  }
}

void TfrmMain::TogglePrintMark() {
  if (!printToggle) return;
  // The click has flipped the check already; the remembered state follows it.
  printToggle->remembered = printToggle->isChecked();
  if (EntryShown) {
    const auto it = std::find(PrintList.begin(), PrintList.end(), CurrentEntry);
    if (printToggle->isChecked() && it == PrintList.end()) PrintList.push_back(CurrentEntry);
    if (!printToggle->isChecked() && it != PrintList.end()) PrintList.erase(it);
  }
  setSpeedButton("but_list_print", !PrintList.empty());
}

void TfrmMain::FillPrintMenu() {
  if (!menuPrint || PrintList.empty()) return;
  menuPrint->Clear();
  for (std::size_t i = 0; i < PrintList.size(); ++i) {
    TSkItem* item = menuPrint->Add(TCatalogue::EntryName(PrintList[i]), QStringLiteral("show_print_list*%1").arg(i), QString());
    connect(item, &QAction::triggered, interpreter_.get(), [this, item] { interpreter_->ControlClick(item); });
    item->SetMark(PrintList[i] == CurrentEntry);
  }
}

void TfrmMain::MarkCurrentFavourite() {
  if (!menuFavorite) return;
  menuFavorite->UncheckAll();
  if (TSkItem* item = menuFavorite->FindByAction(CurrentEntryAction); item && !CurrentEntryAction.isEmpty())
    item->SetMark(true);
}

void TfrmMain::SyncContentsTree() {
  if (!contentsTree) return;
  // The tree's nodes carry entry addresses; however the entry was opened
  // (contents page, buttons, history, favourites) its node follows.
  QTreeWidgetItem* node = CurrentEntryAction.isEmpty() ? nullptr : contentsTree->FindNode(CurrentEntryAction);
  if (!node) {
    contentsTree->clearSelection();
    return;
  }
  if (contentsTree->currentItem() == node && node->isSelected()) return;
  contentsTree->setCurrentItem(node);
  for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) p->setExpanded(true);
  contentsTree->scrollToItem(node);
}

}  // namespace tobrina
