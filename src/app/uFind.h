#pragma once
// The search window: built from struct_find.txt, it searches the page shown
// in the main window, the entries' captions or the full text of every entry,
// lists the entries found and opens the one chosen behind itself.

#include <QPointer>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "controls/skForm.h"
#include "search/uLegHtmlParser.h"
#include "interp/skCommand.h"

namespace tobrina {

// The search window's description.
inline const QString kFindDescription = QStringLiteral("struct_find.txt");

class TfrmMain;
class TSkStract;
class TSkLabel;
class TSkListBox;
class TSkComboBox;
class TSkProgressBar;
struct RHelpAction;

class TFrmFind final : public TSkForm {
  Q_OBJECT
 public:
  explicit TFrmFind(TfrmMain* main);
  ~TFrmFind() override;

  TSkStract* interpreter() const { return interpreter_.get(); }

  void FindWindowAction(const RHelpAction& record);
  // The words the window's own code answers, one row each.
  static std::span<const TWindowWord<TFrmFind>> Words();
  // The controls the window's own code looks up by name (see TfrmMain).
  static QStringList OwnControls();
  void StartSearch();
  void SearchPage();
  void SearchCaptions();
  void SearchFullText();
  void OpenResult();
  // The options' check boxes as they stand now; an absent box is off.
  TSearchOptions Options();

  QPointer<TSkListBox> resultList;
  QPointer<TSkProgressBar> progress;
  QPointer<TSkComboBox> searchBox;
  QPointer<TSkLabel> resultLabel;
  std::vector<pugi::xml_node> found;
  bool running = false;
  QString searchText;  // lower-cased

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Quiet: a missing button is no message.
  bool modeChecked(const char* name, bool quiet = false);
  bool optionChecked(const char* name);
  void SearchAsYouType(const QString& text);
  // Runs the caption search again for the text in the box (caption mode only).
  void RefreshCaptions();
  // The interpreter and the window's links to the controls it built.
  void BuildFromDescription();
  void addResult(pugi::xml_node entry, std::size_t index);
  void startResults();
  void showOutcome(bool anything);

  TfrmMain* main_;
  std::unique_ptr<TSkStract> interpreter_;
  std::unique_ptr<TLegHtmlParser> parser_;  // only while a full-text search runs
  bool foundInEntry_ = false;
  bool inTitle_ = false;
  bool opening_ = false;
  THtmlPhraseJoiner joiner_;
};

}  // namespace tobrina
