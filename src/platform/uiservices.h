#pragma once
// Every message box, file or colour dialog and modal run of the reader goes
// through one UI-services object. The reader installs the Qt one; the pack
// tool installs one that writes to stderr; tests install ScriptedUi, which
// records every message and answers every dialog without a modal loop.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace tobrina {

enum class MessageKind {
  Plain,   // the toolkit's plain message box
  Themed,  // the skin theme's message dialog
  Error,   // the interpreter's error box: error icon, one "Yes" button
};

struct FileDialogRequest {
  QString title;
  QString filter;       // Qt filter syntax: "Pictures (*.jpg *.bmp)"
  QString initialPath;  // folder or file
};

// The print dialog's page choice: a range, or every page.
struct PrintPages {
  bool range = false;
  int first = 1;
  int last = 1;
};

// What the print dialog offers: pages min..max, first..last proposed.
struct PrintDialogRequest {
  int min = 1;
  int max = 1;
  int first = 1;
  int last = 1;
};

class UiServices {
 public:
  virtual ~UiServices() = default;
  virtual void showMessage(MessageKind kind, const QString& text) = 0;
  // The theme's message dialog with its text in the font and colour given.
  virtual void showMessageInFont(const QString& text, const QFont& font, const QColor& color) = 0;
  virtual QString openFileName(const FileDialogRequest& request) = 0;  // empty: cancelled
  virtual QString saveFileName(const FileDialogRequest& request) = 0;  // empty: cancelled
  virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;
  // The print dialog: sets the printer up as the user chooses; none when cancelled.
  virtual std::optional<PrintPages> choosePrintPages(QPrinter& printer, const PrintDialogRequest& request) = 0;
  // A question with the buttons "Yes" and "No"; true for "Yes".
  virtual bool askYesNo(const QString& text) = 0;
  // Shows the window modally and returns when it closes; the result is the
  // dialog's result code (0 for a window that is not a dialog).
  virtual int runModal(QWidget* window) = 0;
  // Hands a document or URL to the desktop, or starts a program with an
  // argument list. Never a shell command line. False when it could not start.
  virtual bool openDocument(const QString& target) = 0;
  virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
  // Ends the application's event loop with the exit code.
  virtual void quitApplication(int code) = 0;
};

// The services in use. Until one is installed, messages go to stderr and
// dialogs answer "cancelled".
UiServices& Ui();
// Installs new services and returns the previous ones.
std::unique_ptr<UiServices> InstallUi(std::unique_ptr<UiServices> services);

// The toolkit's own Russian texts for its standard dialogs (files, printing,
// colours, message buttons), read from the folder (the toolkit's translations
// folder when empty) and installed on the application. A catalogue that is
// not there is skipped; destroying a translator takes it off again.
std::vector<std::unique_ptr<QTranslator>> InstallToolkitTranslations(const QString& folder = QString());

// Where a file dialog opens: the path as given, or the user's documents
// folder (with the file name, if any) when the path names no folder or the
// program's own folder, which an installed reader cannot write to.
QString DialogStartPath(const QString& initialPath, const QString& programFolder, const QString& documentsFolder);

// Shorthands for the three kinds of message.
// The reader starts afresh with its own arguments and this one ends (the
// restart key). The hook runs first: the program lets go of what a fresh
// reader must not find taken.
void SetBeforeRestart(std::function<void()> hook);
void RestartReader();

// Where the reader stands while it builds or runs a window: the
// description file, as the collection names it, and the line being applied
// (0 when none). A message shown meanwhile belongs to that file's window and,
// with a line, begins "struct_main.txt:12: ", as the collection check writes
// its problems. Places nest; the innermost holds.
class MessagePlace final {
 public:
  explicit MessagePlace(const QString& file, int line = 0);
  ~MessagePlace();
  MessagePlace(const MessagePlace&) = delete;
  MessagePlace& operator=(const MessagePlace&) = delete;

  static const MessagePlace* Current();
  const QString& file() const { return file_; }
  int line() const { return line_; }

 private:
  QString file_;
  int line_;
  const MessagePlace* outer_;
};

// Shows the message through Ui(), after the current place's "file:line: ".
void ShowMessage(MessageKind kind, const QString& text);
inline void ShowPlainMessage(const QString& text) { ShowMessage(MessageKind::Plain, text); }
inline void ShowThemedMessage(const QString& text) { ShowMessage(MessageKind::Themed, text); }
inline void ShowErrorBox(const QString& text) { ShowMessage(MessageKind::Error, text); }

// Writes messages to stderr and answers every dialog with "cancelled".
class ConsoleUi final : public UiServices {
 public:
  void showMessage(MessageKind kind, const QString& text) override;
  void showMessageInFont(const QString& text, const QFont&, const QColor&) override {
    showMessage(MessageKind::Themed, text);
  }
  QString openFileName(const FileDialogRequest&) override { return {}; }
  QString saveFileName(const FileDialogRequest&) override { return {}; }
  std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
  std::optional<PrintPages> choosePrintPages(QPrinter&, const PrintDialogRequest&) override { return std::nullopt; }
  bool askYesNo(const QString& text) override;
  int runModal(QWidget*) override { return 0; }
  bool openDocument(const QString&) override { return false; }
  bool startProgram(const QString&, const QStringList&) override { return false; }
  void quitApplication(int code) override;
};

// Message boxes and dialogs of Qt Widgets.
class QtUi final : public UiServices {
 public:
  void showMessage(MessageKind kind, const QString& text) override;
  void showMessageInFont(const QString& text, const QFont& font, const QColor& color) override;
  QString openFileName(const FileDialogRequest& request) override;
  QString saveFileName(const FileDialogRequest& request) override;
  std::optional<QColor> chooseColor(const QColor& initial) override;
  std::optional<PrintPages> choosePrintPages(QPrinter& printer, const PrintDialogRequest& request) override;
  bool askYesNo(const QString& text) override;
  int runModal(QWidget* window) override;
  bool openDocument(const QString& target) override;
  bool startProgram(const QString& program, const QStringList& arguments) override;
  void quitApplication(int code) override;
};

// For tests: records every message and request, answers from queues.
class ScriptedUi final : public UiServices {
 public:
  struct Message {
    MessageKind kind;
    QString text;
    std::optional<QFont> font;  // set by showMessageInFont
    QColor color;
    QString window;  // the description file of the place it was shown in, if any
  };
  std::vector<Message> messages;
  QStringList questions;  // askYesNo texts, in order
  std::vector<FileDialogRequest> fileRequests;
  std::vector<QString> openedDocuments;
  std::vector<QStringList> startedPrograms;  // program first, then its arguments
  std::vector<QWidget*> modalWindows;
  std::vector<int> exitCodes;  // quitApplication requests
  std::vector<PrintDialogRequest> printRequests;

  QStringList fileAnswers;                  // taken from the front; empty: cancelled
  std::vector<std::optional<QColor>> colorAnswers;
  std::vector<int> modalAnswers;            // taken from the front; none left: 0
  std::vector<bool> yesNoAnswers;           // taken from the front; none left: "No"
  std::vector<std::optional<PrintPages>> printAnswers;  // taken from the front; none left: cancelled
  QString printToFile;  // the dialog's "print to file" choice; empty: the printer as offered
  // What else the user changes in the print dialog (paper, orientation) before an answer.
  std::function<void(QPrinter&)> onPrintDialog;
  // Called with each window while it is open modally.
  std::function<void(QWidget*)> onModal;

  void showMessage(MessageKind kind, const QString& text) override;
  void showMessageInFont(const QString& text, const QFont& font, const QColor& color) override;
  QString openFileName(const FileDialogRequest& request) override;
  QString saveFileName(const FileDialogRequest& request) override;
  std::optional<QColor> chooseColor(const QColor& initial) override;
  std::optional<PrintPages> choosePrintPages(QPrinter& printer, const PrintDialogRequest& request) override;
  bool askYesNo(const QString& text) override;
  int runModal(QWidget* window) override;
  bool openDocument(const QString& target) override;
  bool startProgram(const QString& program, const QStringList& arguments) override;
  void quitApplication(int code) override { exitCodes.push_back(code); }

  QStringList texts() const;  // every message text, in order
  void clear();
};

// Installs a ScriptedUi for the lifetime of the guard and restores the
// previous services after it.
class ScopedScriptedUi final {
 public:
  ScopedScriptedUi();
  ~ScopedScriptedUi();
  ScopedScriptedUi(const ScopedScriptedUi&) = delete;
  ScopedScriptedUi& operator=(const ScopedScriptedUi&) = delete;
  ScriptedUi& operator*() { return *ui_; }
  ScriptedUi* operator->() { return ui_; }

 private:
  ScriptedUi* ui_;
  std::unique_ptr<UiServices> previous_;
};

// The open-file dialog with the filter ("*.txt"); empty when cancelled.
QString AskFileName(const QString& filter);

// The hourglass on; off handles the pending events first, then restores the
// default cursor.
void BusyCursor(bool on);

}  // namespace tobrina
