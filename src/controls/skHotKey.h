#pragma once
// A window's keyboard shortcuts: "key text*action" entries bound to a
// notebook page (or to every page, -1). The first entry that matches the
// pressed keys on the current page wins.

#include <QKeyCombination>
#include <QString>
#include <vector>

namespace tobrina {

// A key text: modifier names ("Shift+", "Ctrl+", "Alt+", any case) and a key
// name, either the toolkit's ("PgDown", "Return", "F3", "A") or the short
// names of the descriptions ("PgDn", "BkSp", "Ins", "Del", "Esc", "Enter",
// "Num +", "Num 5" ...). Qt::Key_unknown when it names no key. Keypad keys
// carry Qt::KeypadModifier.
QKeyCombination KeyTextCombination(const QString& text);

// The form in which keys are compared: Shift, Ctrl and Alt only; both Enter
// keys as Return; Shift+Tab as Tab; the keypad kept apart only for the keys
// the main block also has (digits and arithmetic signs).
QKeyCombination NormalCombination(QKeyCombination combination);

// What one key press can stand for: the key the keyboard layout makes, and
// (unless that is a Latin letter) the key of the US layout at the same
// place, so that "Ctrl+F" fires under a Cyrillic layout and "Shift+1"
// although the layout makes "!".
struct PressedKeys {
  QKeyCombination typed{Qt::Key_unknown};
  QKeyCombination placed{Qt::Key_unknown};
};
// scanCode: the event's native scan code (the evdev code + 8 on xcb and
// Wayland); 0 when there is none.
PressedKeys PressedCombination(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode = 0);

class TSkHotKey final {
 public:
  struct Entry {
    int page = -1;
    QString action;
    QKeyCombination shortcut;  // Qt::Key_unknown: a key text that names no key
  };

  // text: "Ctrl+F*find_all" (the action may hold further "*" and "//").
  void Add(const QString& text, int page);
  int Count() const { return int(entries_.size()); }
  int Page(int i) const;
  QKeyCombination Shortcut(int i) const;
  QString Action(int i) const;
  // The first entry on that page matching the typed key, else the first
  // matching the key's place; none when neither matches.
  const Entry* Match(const PressedKeys& pressed, int currentPage) const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace tobrina
