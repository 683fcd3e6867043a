#pragma once
// Action strings: the little language that every control, link, menu and key
// of the descriptions carries.
//
//   action   := command ( "//" command )*        empty commands are skipped
//   command  := word [ "*" argtext ]             word compared lower-cased
//   argtext  := arg ( "*" arg )*                 empty args are dropped
//
// "//" always separates commands, inside arguments too; there is no quoting
// and no trimming: a blank belongs to the word or argument that holds it.
// An argument "open_file(.ext)" asks the user for a file when it is fetched.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <vector>

#include "controls/skControl.h"
#include "platform/uiservices.h"

namespace tobrina {

struct RCommand {
  QString Word;     // lower-cased
  QString ArgText;  // everything after the first "*", unsplit
  QStringList Args; // non-empty arguments, in order
  QString Rest;     // the action text after this command's "//"
};

class TSkCommand final {
 public:
  explicit TSkCommand(const QString& action);
  const std::vector<RCommand>& commands() const { return commands_; }
  int count() const { return int(commands_.size()); }
  // "form_close*2": the word and each argument after a "*".
  QString CommandText(int i) const;

 private:
  std::vector<RCommand> commands_;
};

// Argument n (0-based) of a command, empty when it has fewer; an
// "open_file(...)" argument becomes the file the user picks (empty if cancelled).
QString ActionArgument(const RCommand& command, int n);

// Replaces every "insert" of the template by value; with append, a template
// without "insert" gets "*" (unless it ends with one) and the value added.
QString FillPlaceholder(const QString& actionTemplate, const QString& value, bool append);

// A command word for authors: its arguments, fields between "*" with the
// optional ones in brackets ("html*[номер]") or "…" for a free text, and
// what it does in one line.
struct CommandInfo {
  const char* word;
  const char* args;
  const char* about;
};

// How many arguments the word's arguments text asks for; none for a free
// text or one not written down.
struct ArgumentCount {
  int least = 0;
  int most = 0;
};
std::optional<ArgumentCount> CountArguments(const char* args);

// A word that a window's own code answers (its callback), one row of the
// window's table: the word, what it does in a line for authors, the
// handler, and its arguments as CommandInfo writes them.
template <class Window>
struct TWindowWord {
  const char* word;
  const char* about;
  void (*run)(Window& window, const RCommand& command);
  const char* args = "";
};

template <class Window>
std::vector<CommandInfo> CommandsOf(std::span<const TWindowWord<Window>> words) {
  std::vector<CommandInfo> rows;
  for (const TWindowWord<Window>& row : words) rows.push_back({row.word, row.args, row.about});
  return rows;
}

// Runs the command through the row of its word; false when the table has none.
template <class Window>
bool RunWindowWord(std::span<const TWindowWord<Window>> words, Window& window, const RCommand& command) {
  for (const TWindowWord<Window>& row : words) {
    if (command.Word == QLatin1String(row.word)) {
      row.run(window, command);
      return true;
    }
  }
  return false;
}

// A window's callback: the action's first command through the window's
// table; a word the table lacks is said with the text unknown makes of it.
template <class Window>
void RunWindowAction(std::span<const TWindowWord<Window>> words, Window& window, const QString& action,
                     QString (*unknown)(const RCommand& command, const QString& action)) {
  const TSkCommand parsed(action);
  if (parsed.count() == 0) return;
  const RCommand& command = parsed.commands().front();
  if (!RunWindowWord(words, window, command)) ShowPlainMessage(unknown(command, action));
}
}  // namespace tobrina
