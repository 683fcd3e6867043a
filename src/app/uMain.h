#pragma once
// The main window: built from struct_main.txt, it reads the catalogue,
// shows the contents page and the entries, keeps the reading history, the
// print list and the buttons' states in step with what is shown.

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "app/uHistory.h"
#include "controls/skForm.h"
#include "interp/skCommand.h"
#include "pack/catalogue.h"

namespace tobrina {

// The main window's description.
inline const QString kMainDescription = QStringLiteral("struct_main.txt");

class TSkStract;
class TSkPopMenu;
class TSkSpeedButton;
class TSkEditBox;
class TSkHtml;
class TSkLabel;
class TSkTree;
class TFrmFind;
class TfrmPrint;
class CollectionName;

class TfrmMain final : public TSkForm {
  Q_OBJECT
 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  TSkStract* interpreter() const { return interpreter_.get(); }
  THistoryList& history() { return *history_; }
  // The search and print windows are built the first time they are asked
  // for: most readers open neither, and a start need not wait for them.
  TFrmFind* findWindow();
  TfrmPrint* printWindow();  // none without struct_print_ex.txt
  const TCatalogue& catalogue() const { return catalogue_; }

  // The window's own action words.
  void MainWindowAction(const RHelpAction& record);
  // The words the window's own code answers, one row each.
  static std::span<const TWindowWord<TfrmMain>> Words();
  // The controls the window's own code looks up by name: a description
  // without one of them is reported.
  static QStringList OwnControls();
  void LoadCatalogue();
  void BuildContentsPage();
  // Builds the window's contents anew from its description, in place: the
  // page shown stays, at its place, and so do the history, the print list
  // and the favourites. False when an action of the window is running.
  bool RebuildFromDescription();
  // Whether the contents page is made of the file (a template), and the
  // contents page made again from the templates as they are now.
  bool ContentsUse(const CollectionName& file) const;
  void RebuildContentsPage();
  void ShowContents();
  void OpenEntry(int section, int entry);
  void OpenEntryNode(pugi::xml_node entry);
  void GoNextEntry();
  void GoPrevEntry();
  void UpdateButtons();
  void OpenPrintWindow();
  void TogglePrintMark();
  void FillPrintMenu();
  void MarkCurrentFavourite();
  // Selects the contents tree's node of the open entry (none on the contents page).
  void SyncContentsTree();
  // Opens "zetka*S*E" or a page of the collection, as asked from the command
  // line; says what is wrong with any other address and leaves the page as it
  // was (false).
  bool OpenAddress(const QString& address);
  // Reopens the entry read last in this collection, at the place left.
  void ResumeReading();
  const QString& resumeAction() const { return resumeAction_; }
  int resumePosition() const { return resumePosition_; }

  bool EntryShown = false;
  pugi::xml_node CurrentSection;
  pugi::xml_node CurrentEntry;
  QString CurrentEntryAction;
  std::vector<pugi::xml_node> SectionList;
  std::vector<pugi::xml_node> EntryList;
  std::vector<pugi::xml_node> PrintList;
  QStringList ContentsLines;
  int ContentsPosition = 0;

  QPointer<TSkPopMenu> menuPrint;
  QPointer<TSkSpeedButton> printToggle;
  QPointer<TSkPopMenu> menuFavorite;
  QPointer<TSkEditBox> fastFind;
  QPointer<TSkHtml> html;
  QPointer<TSkLabel> title;
  QPointer<TSkTree> contentsTree;  // optional: "tree_toc"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The interpreter and the window's links to the controls it built.
  void BuildFromDescription();
  // The contents page in the view, at the place given (html is set).
  void showContentsPage(int position);
  // The indices of the open entry, or (-1, -1).
  std::pair<int, int> currentAddress() const;
  void setSpeedButton(const char* name, bool enabled);
  // Notes the open entry and how far it is scrolled, in the user store.
  // Forgets the entry shown (its place is kept first); the title goes blank.
  void LeaveEntry();
  // Makes entry (s, e) the current one: title, history, tree, buttons and
  // place of reading; showPage, when given, shows its page meanwhile.
  void EnterEntry(int s, int e, const std::function<void()>& showPage);
  void LeavingPageForLink();
  void LinkedPageShown(const QString& file);
  // The entry whose page the file is, or (-1, -1).
  std::pair<int, int> EntryOfPage(const QString& file);
  // Notes the place of reading; the store gets it a little later (see storeReading).
  void rememberReading();
  // Writes the place noted last, unless it is written already.
  void storeReading();
  QString resumeKeyPath() const;

  std::unique_ptr<TSkStract> interpreter_;
  std::unique_ptr<TFrmFind> findWindow_;
  std::unique_ptr<TfrmPrint> printWindow_;
  std::unique_ptr<THistoryList> history_;
  TCatalogue catalogue_;
  QHash<QString, std::pair<int, int>> pageEntries_;  // by TSkHtml::PageKey, filled on first use
  QString resumeAction_;  // the entry read last, "zetka*S*E"
  int resumePosition_ = 0;
  QString resumeName_;    // the collection's value under the "Resume" key
  QTimer resumeTimer_;    // runs while a noted place waits to be written
  bool resumePending_ = false;
  int positionBeforeLink_ = 0;  // of the page a link or an address replaced
  QStringList contentsFiles_;   // the templates the contents page is made of
};

}  // namespace tobrina
