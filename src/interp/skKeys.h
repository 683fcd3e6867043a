#pragma once
// The keys of the description files, one row each: the word, the form its
// value takes, a line for authors and what it sets. The interpreter applies
// them, the collection check reads values by the same forms, and the
// reference of the description language is printed from the same rows.

#include <QString>
#include <array>
#include <optional>
#include <span>

#include "interp/skUseStract.h"

namespace tobrina {

struct PropertyContext;

enum class ValueForm {
  Text,         // any text
  Number,       // a whole number
  Switch,       // 1 or 0, true or false
  Colour,       // #RRGGBB
  Font,         // name*size*colour*styles
  Margins,      // "left top right bottom", "*" for one not given
  Action,       // an action string
  ValueAction,  // an action string whose last command gets the object's value
  MenuActions,  // actions of menu items, ";" between them
  File,         // a file of the collection
  Files,        // files of the collection, "*" between them
  ThemeAndFile, // a skin theme, then a skin file: theme*file
  SkinAndTheme, // a skin file, then a theme: file*theme
  Theme,        // a theme of the skin
  Size,         // pixels, or a percentage of the container ("50%")
  Align,        // how a control docks in its container
  TextAlign,    // left, right, center
  Cursor,       // a cursor name or number
  Object,       // the name of another object of the same description
  Texts,        // texts, ";" between them
  Pair,         // two fields, "*" between them
};

struct KeyRow {
  const char* key;
  ValueForm form;
  const char* about;  // one line for authors, in their language
  // Null for a key the interpreter reads when it builds the window (type,
  // master, a menu's items) or one it takes and ignores (a panel's caption).
  void (*apply)(const PropertyContext& c);
  Kind names = Kind::All;  // for an Object key, the kind of object it names
};

// Keys every control takes (its place and size), those of the window's own
// section (type=form), and those of a pop-up menu.
std::span<const KeyRow> CommonKeys();
std::span<const KeyRow> FormKeys();
std::span<const KeyRow> PopMenuKeys();
// The keys a section of the given type word knows, common ones first; empty
// for a word that is no type.
std::vector<const KeyRow*> KeysOfType(const QString& typeWord);
const KeyRow* FindKey(std::span<const KeyRow> rows, const QString& key);

// What is wrong with a value written in the given form; empty when the
// interpreter reads it as meant. Files and object names depend on the
// collection and are checked by whoever knows it.
QString ValueProblem(ValueForm form, const QString& value);
// The form in a few words for authors ("целое число").
QString FormText(ValueForm form);

// The words "align" and "text_align" take.
QStringList AlignWords();
QStringList TextAlignWords();

// The four margins of an "anchor" value: left, top, right, bottom, each
// absent when written "*". Raises ConversionError for a field that is no number.
std::array<std::optional<int>, 4> ParseMargins(const QString& text);
// The number of a "cursor" value (a name like "crHandPoint" or a number).
// Raises ConversionError for neither.
int CursorNumber(const QString& text);

}  // namespace tobrina
