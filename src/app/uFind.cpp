#include "app/uFind.h"

#include <QLineEdit>
#include <QScopeGuard>

#include "app/uMain.h"
#include "controls/skSimple.h"
#include "html/skHTML.h"
#include "interp/skCommand.h"
#include "interp/skUseStract.h"
#include "pack/catalogue.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "platform/codepage.h"
#include "platform/convert.h"
#include "platform/uiservices.h"
#include "search/ftindex.h"

namespace tobrina {

namespace {
// The controls the window's own code looks up by name.
const QString kResultLabel = QStringLiteral("lb_rez_find");
const QString kProgress = QStringLiteral("progress");
const QString kSearchBox = QStringLiteral("cb_find");
const QString kResultList = QStringLiteral("list_rez");
const QString kNothingFound = QStringLiteral("Поиск не дал результата");
}

TFrmFind::TFrmFind(TfrmMain* main) : TSkForm(main), main_(main) {
  setObjectName(QStringLiteral("frmFind"));
  setWindowTitle(QStringLiteral("Поиск"));
  BuildFromDescription();
  rebuildCallback = [this] {
    if (running || opening_ || interpreter_->running()) return false;
    found.clear();
    TSkStract::Rebuild(interpreter_, [this] { BuildFromDescription(); });
    interpreter_->RunLoadAction();
    return true;
  };
  interpreter_->RunLoadAction();
}

void TFrmFind::BuildFromDescription() {
  interpreter_ = TSkStract::ForWindow(this, kFindDescription,
                                      [this](const RHelpAction& r) { FindWindowAction(r); });

  TSkStract& s = *interpreter_;
  resultLabel = s.GetLabel(kResultLabel);
  progress = s.GetProgressBar(kProgress);
  searchBox = s.GetComboBox(kSearchBox);
  resultList = s.GetListBox(kResultList);
  if (searchBox) {
    // Typing or picking an earlier search runs nothing; Enter starts it.
    disconnect(searchBox, &TSkComboBox::changed, interpreter_.get(), nullptr);
    searchBox->storedHandler = [this](QObject* box) { interpreter_->ControlClick(box); };
    searchBox->setInsertPolicy(QComboBox::NoInsert);  // StartSearch keeps the list itself
    connect(searchBox, &QComboBox::editTextChanged, this, &TFrmFind::SearchAsYouType);
  }
  if (resultList) connect(resultList, &QListWidget::itemDoubleClicked, this, [this] { close(); });
  // Captions answer at once to a change of option too, as to a key.
  for (const char* name : {"cb_whole", "cb_yo", "cb_phrase"})
    if (auto* box = s.FindQuiet<TSkCheckBox>(QString::fromLatin1(name), Kind::CheckBox))
      connect(box, &QAbstractButton::toggled, this, &TFrmFind::RefreshCaptions);
  if (auto* button = s.FindQuiet<TSkRadioButton>(QStringLiteral("rb_caption"), Kind::RadioButton))
    connect(button, &QAbstractButton::toggled, this, [this](bool on) {
      if (on) RefreshCaptions();
    });
}

TFrmFind::~TFrmFind() {
  found.clear();
  interpreter_.reset();
}

void TFrmFind::showEvent(QShowEvent* event) {
  TSkForm::showEvent(event);
  // Each showing is ready for typing, the last search selected to replace.
  if (searchBox) {
    searchBox->setFocus();
    if (QLineEdit* edit = searchBox->lineEdit()) edit->selectAll();
  }
}

QStringList TFrmFind::OwnControls() { return {kResultLabel, kProgress, kSearchBox, kResultList}; }

std::span<const TWindowWord<TFrmFind>> TFrmFind::Words() {
  static const TWindowWord<TFrmFind> kWords[] = {
      {"find_start", "ищет текст поля поиска", [](TFrmFind& f, const RCommand&) { f.StartSearch(); }},
      {"load", "открывает выбранную находку", [](TFrmFind& f, const RCommand&) { f.OpenResult(); }},
  };
  return kWords;
}

void TFrmFind::FindWindowAction(const RHelpAction& record) {
  RunWindowAction(Words(), *this, record.Action, [](const RCommand& c, const QString&) -> QString { return c.Word; });
}

bool TFrmFind::modeChecked(const char* name, bool quiet) {
  const QString key = QString::fromLatin1(name);
  const TSkRadioButton* button =
      quiet ? interpreter_->FindQuiet<TSkRadioButton>(key, Kind::RadioButton) : interpreter_->GetRadioButton(key);
  return button && button->isChecked();
}

bool TFrmFind::optionChecked(const char* name) {
  const TSkCheckBox* box = interpreter_->FindQuiet<TSkCheckBox>(QString::fromLatin1(name), Kind::CheckBox);
  return box && box->isChecked();
}

TSearchOptions TFrmFind::Options() {
  TSearchOptions options;
  options.wholeWord = optionChecked("cb_whole");
  options.yoAsYe = optionChecked("cb_yo");
  options.phrase = optionChecked("cb_phrase");
  return options;
}

// Captions answer on every key; the full text waits for Enter, and typing
// adds nothing to the list of earlier searches.
void TFrmFind::SearchAsYouType(const QString& text) {
  // On every key: a description without the buttons is said once, by Enter.
  if (running || !modeChecked("rb_caption", true) || modeChecked("rb_cur", true)) return;
  if (resultLabel) resultLabel->SetWideCaption(QString());
  if (text.isEmpty()) return;
  searchText = text.toLower();
  SearchCaptions();
}

void TFrmFind::RefreshCaptions() {
  if (searchBox) SearchAsYouType(searchBox->currentText());
}

void TFrmFind::StartSearch() {
  // A message box raised mid-search (a missing page) lets the user press
  // Enter again; a second search would pull the first one's state away.
  if (running || !searchBox) return;
  const QString text = searchBox->currentText();
  if (resultLabel) resultLabel->SetWideCaption(QString());
  if (text.isEmpty()) return;
  {
    const QSignalBlocker block(searchBox);
    searchBox->insertItem(0, text);
    searchBox->values.insert(0, text);
    searchBox->setCurrentIndex(0);
  }
  searchText = text.toLower();
  if (modeChecked("rb_cur"))
    SearchPage();
  else if (modeChecked("rb_caption"))
    SearchCaptions();
  else if (modeChecked("rb_all"))
    SearchFullText();
}

void TFrmFind::showOutcome(bool anything) {
  if (resultLabel) resultLabel->SetWideCaption(anything ? QString() : kNothingFound);
}

void TFrmFind::SearchPage() {
  const bool hit = main_->html && main_->html->FindText(searchText);
  showOutcome(hit);
}

void TFrmFind::startResults() {
  found.clear();
  if (resultList) resultList->ClearListItems();
  // An empty catalogue keeps the bar's range valid rather than 0..-1.
  if (progress) progress->setMaximum(std::max(0, int(main_->EntryList.size()) - 1));
}

void TFrmFind::addResult(pugi::xml_node entry, std::size_t index) {
  found.push_back(entry);
  if (resultList) resultList->AddListItem(TCatalogue::EntryName(entry), QString::number(index));
}

void TFrmFind::SearchCaptions() {
  startResults();
  TSearchOptions options = Options();
  options.phrase = false;  // a caption is one run
  const TLoweredNeedle needle(searchText, options);
  const std::vector<pugi::xml_node>& entries = main_->EntryList;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (needle.foundIn(TCatalogue::EntryName(entries[i]))) addResult(entries[i], i);
  showOutcome(!found.empty());
}

void TFrmFind::SearchFullText() {
  running = true;
  const TLoweredNeedle needle(searchText, Options());
  const bool phrase = needle.options().phrase;
  parser_ = std::make_unique<TLegHtmlParser>();
  parser_->OnTag = [this, &needle, phrase](TLegHtmlParser& sender, QStringView tag, const THtmlAttributes&) {
    if (phrase && joiner_.tag(tag)) {
      foundInEntry_ = needle.foundIn(joiner_.joined());
      joiner_.clearBlock();
      if (foundInEntry_) return sender.StopParse();
    }
    if (tag == u"title")
      inTitle_ = true;
    else if (tag == u"/title")
      inTitle_ = false;
  };
  parser_->OnText = [this, &needle, phrase](TLegHtmlParser& sender, QStringView text) {
    if (inTitle_) return;
    if (phrase) return joiner_.text(text);
    foundInEntry_ = needle.foundIn(text);
    if (foundInEntry_) sender.StopParse();
  };
  if (phrase) parser_->OnBlock = [this](TLegHtmlParser&, QStringView raw) { joiner_.block(raw); };
  const auto done = qScopeGuard([this] {
    parser_.reset();
    if (progress) progress->setValue(0);
    running = false;
  });
  startResults();
  // A copy: the list cannot change under the search, but a nested event loop
  // (a message box for a missing page) must not be able to pull it away.
  const std::vector<pugi::xml_node> entries = main_->EntryList;
  const QString folder = ExeFolder();
  // With the pack's index only the pages holding every trigram are read. A
  // phrase may run across inline tags, where the index has no trigrams.
  const std::optional<std::vector<bool>> candidates =
      phrase ? std::nullopt : FullTextCandidates(entries, searchText);
  QByteArray bytes;
  for (std::size_t i = 0; i < entries.size() && running; ++i) {
    if (candidates && !(*candidates)[i]) continue;
    inTitle_ = false;
    foundInEntry_ = false;
    joiner_.reset();
    bytes.clear();
    if (const QString page = TCatalogue::EntryPage(entries[i]); !page.isEmpty()) LoadPackFile(bytes, folder + page);
    if (!bytes.isEmpty()) parser_->Parse(DecodeHtmlPage(bytes));
    if (phrase && !foundInEntry_) foundInEntry_ = needle.foundIn(joiner_.joined());  // the page's last block
    if (foundInEntry_) addResult(entries[i], i);
    if (progress) progress->setValue(int(i));
  }
  showOutcome(!found.empty());
}

void TFrmFind::OpenResult() {
  if (opening_) return;
  opening_ = true;
  const auto done = qScopeGuard([this] { opening_ = false; });
  if (!resultList) return;
  const int row = resultList->currentRow();
  if (row < 0 || row >= resultList->count() || resultList->selectedItems().isEmpty()) return;
  const int index = ParseInt(resultList->ListItemValue(row));
  if (index < 0 || index >= int(main_->EntryList.size())) return;
  main_->OpenEntryNode(main_->EntryList[std::size_t(index)]);
  // A full-text result shows where the text stands in its page.
  if (modeChecked("rb_all") && main_->html) main_->html->HighlightHits(searchText, Options());
}

}  // namespace tobrina
