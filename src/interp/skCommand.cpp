/*
 * Parses action strings into a list of commands, each with its word, raw argument text, split
 * arguments and the text left after it. The constructor does the parsing once. The free functions
 * work on one RCommand or on plain strings: ActionArgument fetches an argument, asking the user
 * for a file where the argument says so; FillPlaceholder fills action templates; CountArguments
 * counts the arguments a command description asks for.
 */
#include "interp/skCommand.h"

#include "html/skHtmlHelpers.h"
#include "pack/gHelpers.h"
#include "platform/uiservices.h"

namespace tobrina {

TSkCommand::TSkCommand(const QString& action) {
  QString remaining = action;
  const QString commandSeparator = QStringLiteral("//");
  const QString argSeparator = QStringLiteral("*");
  // Each pass takes one command off the front of remaining. A pass whose word is empty is skipped,
  // and the loop still ends because that command has already been cut off.
  while (!remaining.isEmpty()) {
    QString command = SplitToken(remaining, commandSeparator);
    QString word = SplitToken(command, argSeparator);
    if (word.isEmpty()) continue;
    RCommand parsed;
    parsed.Word = word.toLower();
    parsed.ArgText = command;
    // Taken after this command was cut off, so Rest holds only the commands that follow it.
    parsed.Rest = remaining;
    // ArgText is split again at every '*' with empty pieces dropped: "w*a**b" gives ArgText "a**b"
    // but Args "a", "b".
    for (const QString& piece : command.split(u'*'))
      if (!piece.isEmpty()) parsed.Args << piece;
    commands_.push_back(std::move(parsed));
  }
}

QString TSkCommand::CommandText(int i) const {
  const RCommand& c = commands_.at(std::size_t(i));
  QString text = c.Word;
  // Rebuilt from the lower-cased word and the non-empty arguments. "Form_Close*2" comes back as
  // "form_close*2", and "w*a**b" as "w*a*b".
  for (const QString& arg : c.Args) text += u'*' + arg;
  return text;
}

QString ActionArgument(const RCommand& command, int n) {
  if (n < 0 || n >= command.Args.size()) return {};
  const QString& arg = command.Args[n];
  const QString lower = arg.toLower();
  // Only an argument whose text before '(' is open_file, in any case, asks for a file.
  // "open_file(.TXT)" gives the filter "*.txt", because the filter is cut from the lower-cased
  // text; a missing ')' takes the rest.
  if (TextBefore(lower, QStringLiteral("(")) != u"open_file") return arg;
  QString filter;
  if (const qsizetype open = lower.indexOf(u'('); open >= 0) {
    const qsizetype close = lower.indexOf(u')', open + 1);
    filter = lower.mid(open + 1, close < 0 ? -1 : close - open - 1);
  }
  return AskFileName(u'*' + filter);
}

QString FillPlaceholder(const QString& actionTemplate, const QString& value, bool append) {
  if (actionTemplate.isEmpty()) return {};
  const QString placeholder = QStringLiteral("insert");
  if (actionTemplate.contains(placeholder)) return QString(actionTemplate).replace(placeholder, value);
  if (!append) return actionTemplate;
  // With append, "go*" and "go" both become "go*x" for the value "x".
  return actionTemplate + (actionTemplate.endsWith(u'*') ? QString() : QStringLiteral("*")) + value;
}

std::optional<ArgumentCount> CountArguments(const char* args) {
  if (!args) return std::nullopt;
  const QString text = QString::fromUtf8(args);
  // A free-text description has no fixed count.
  if (text.contains(u'…')) return std::nullopt;
  ArgumentCount count;
  if (text.isEmpty()) return count;
  for (const QString& field : text.split(u'*')) {
    ++count.most;
    // Every field raises most, and only one not starting with '[' raises least: "a*[b]" gives
    // least 1, most 2.
    if (!field.startsWith(u'[')) ++count.least;
  }
  return count;
}

}  // namespace tobrina
