/*
 * Checks a description value against the form its key declares, and names each form for authors.
 * ValueProblem returns an empty string when the value reads as meant, and otherwise a message in
 * the authors' language that quotes the value. It reuses the interpreter's own parsers (ParseInt,
 * ParseColor, ParseMargins, CursorNumber) and counts a ConversionError as a bad value, so the
 * check and the interpreter judge a value alike. FormText gives the few words the language
 * reference prints for each form.
 */
#include "interp/skKeys.h"

#include <QRegularExpression>

#include "pack/gHelpers.h"
#include "platform/convert.h"

namespace tobrina {

namespace {

// The words a word-valued key takes; anything else falls back to a default
// silently, which is why an author wants to hear of it.
const QStringList& WordsOf(ValueForm form) {
  // Built once, on first use, from the same tables the interpreter looks words up in.
  static const QStringList align = AlignWords();
  static const QStringList textAlign = TextAlignWords();
  static const QStringList none;
  // Any form other than Align and TextAlign gets the empty list.
  return form == ValueForm::Align ? align : form == ValueForm::TextAlign ? textAlign : none;
}

QString ColourProblem(const QString& value) {
  // An empty colour means none was given and is not reported.
  if (value.isEmpty()) return {};
  static const QRegularExpression sixHex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
  // A value starting with '#' must be exactly six hex digits: "#FF00AA" passes, but "#F0A" and
  // "#FF00AA00" are reported. Any other text is left to ParseColor.
  if (value.startsWith(u'#'))
    return sixHex.match(value).hasMatch()
               ? QString()
               : QStringLiteral("цвет «%1» записывается как #RRGGBB, шестью шестнадцатеричными цифрами").arg(value);
  try {
    ParseColor(value);
  } catch (const ConversionError&) {
    return QStringLiteral("«%1» не цвет").arg(value);
  }
  return {};
}

// Runs the parse only to see whether it throws; its result is thrown away.
template <class Parse>
bool Converts(Parse parse) {
  try {
    parse();
    return true;
  } catch (const ConversionError&) {
    return false;
  }
}

}  // namespace

QString ValueProblem(ValueForm form, const QString& value) {
  switch (form) {
    case ValueForm::Number:
      if (!Converts([&] { ParseInt(value); })) return QStringLiteral("«%1» не целое число").arg(value);
      return {};
    case ValueForm::Size:
      // Only the text before the first '%' is parsed, so "50%" and "50" are judged alike.
      if (!Converts([&] { ParseInt(value.section(u'%', 0, 0)); }))
        return QStringLiteral("«%1» не размер: число точек или процентов (50%)").arg(value);
      return {};
    case ValueForm::Switch: {
      // Blanks and case are ignored, and an empty value passes as not set.
      const QString v = value.trimmed().toLower();
      if (v.isEmpty() || v == u"1" || v == u"0" || v == u"true" || v == u"false") return {};
      return QStringLiteral("«%1»: пишется 1 или 0 (true или false)").arg(value);
    }
    case ValueForm::Colour:
      return ColourProblem(value);
    case ValueForm::Font: {
      const QStringList parts = value.split(u'*');
      // Only the size (second field) and the colour (third field) are checked, each only when
      // written: "Arial*12*#000000" is fully checked, while "Arial" passes as it stands.
      if (parts.size() > 1 && !parts[1].isEmpty() && !Converts([&] { ParseInt(parts[1]); }))
        return QStringLiteral("размер шрифта «%1» не число").arg(parts[1]);
      return parts.size() > 2 ? ColourProblem(parts[2]) : QString();
    }
    case ValueForm::Margins:
      // An empty value passes, because the interpreter leaves an empty anchor alone.
      if (!value.isEmpty() && !Converts([&] { ParseMargins(value); }))
        return QStringLiteral("отступы «%1»: четыре числа через пробел, * — не задан").arg(value);
      return {};
    case ValueForm::Cursor:
      if (!value.isEmpty() && !Converts([&] { CursorNumber(value); }))
        return QStringLiteral("«%1» не курсор: crHandPoint, crArrow… или номер").arg(value);
      return {};
    case ValueForm::Align:
    case ValueForm::TextAlign:
      // Compared lower-cased, so "Left" passes, as it does in the interpreter's case-insensitive
      // lookup.
      if (value.isEmpty() || WordsOf(form).contains(value.toLower())) return {};
      return QStringLiteral("«%1»: пишется одно из слов %2").arg(value, WordsOf(form).join(QStringLiteral(", ")));
    // Text, Action, File, Object and the other forms without a case are not checked here.
    default:
      return {};
  }
}

QString FormText(ValueForm form) {
  switch (form) {
    case ValueForm::Text: return QStringLiteral("текст");
    case ValueForm::Number: return QStringLiteral("целое число");
    case ValueForm::Switch: return QStringLiteral("1 или 0");
    case ValueForm::Colour: return QStringLiteral("цвет #RRGGBB");
    case ValueForm::Font: return QStringLiteral("шрифт: имя*размер*цвет*начертание (i, b, u)");
    case ValueForm::Margins: return QStringLiteral("отступы: слева сверху справа снизу, * — не задан");
    case ValueForm::Action: return QStringLiteral("действие");
    case ValueForm::ValueAction: return QStringLiteral("действие; выбранное значение добавляется последним аргументом");
    case ValueForm::MenuActions: return QStringLiteral("действия через ;");
    case ValueForm::File: return QStringLiteral("файл");
    case ValueForm::Files: return QStringLiteral("файл*файл");
    case ValueForm::ThemeAndFile: return QStringLiteral("тема*файл скина");
    case ValueForm::SkinAndTheme: return QStringLiteral("файл скина*тема");
    case ValueForm::Theme: return QStringLiteral("тема скина");
    case ValueForm::Size: return QStringLiteral("точки или проценты (50%)");
    case ValueForm::Align: return AlignWords().join(QStringLiteral(", "));
    case ValueForm::TextAlign: return TextAlignWords().join(QStringLiteral(", "));
    case ValueForm::Cursor: return QStringLiteral("курсор: crHandPoint… или номер");
    case ValueForm::Object: return QStringLiteral("имя объекта");
    case ValueForm::Texts: return QStringLiteral("тексты через ;");
    case ValueForm::Pair: return QStringLiteral("поле*поле");
  }
  // Every enumerator returns above, so only a value outside the enum gets here.
  return {};
}

}  // namespace tobrina
