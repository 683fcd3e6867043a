#include "controls/skHotKey.h"

#include <QKeySequence>
#include <array>

#include "pack/gHelpers.h"

namespace tobrina {
namespace {

constexpr Qt::KeyboardModifiers kHeld = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

struct ShortName {
  const char16_t* name;
  Qt::Key key;
  bool keypad;
};
// Key names of the descriptions that the toolkit spells otherwise or not at all.
constexpr ShortName kShortNames[] = {
    {u"BkSp", Qt::Key_Backspace, false}, {u"PgUp", Qt::Key_PageUp, false},  {u"PgDn", Qt::Key_PageDown, false},
    {u"Ins", Qt::Key_Insert, false},     {u"Del", Qt::Key_Delete, false},   {u"Esc", Qt::Key_Escape, false},
    {u"Enter", Qt::Key_Enter, false},    {u"Num *", Qt::Key_Asterisk, true}, {u"Num +", Qt::Key_Plus, true},
    {u"Num -", Qt::Key_Minus, true},     {u"Num /", Qt::Key_Slash, true},   {u"Num Del", Qt::Key_Period, true},
    {u"Num 0", Qt::Key_0, true},         {u"Num 1", Qt::Key_1, true},       {u"Num 2", Qt::Key_2, true},
    {u"Num 3", Qt::Key_3, true},         {u"Num 4", Qt::Key_4, true},       {u"Num 5", Qt::Key_5, true},
    {u"Num 6", Qt::Key_6, true},         {u"Num 7", Qt::Key_7, true},       {u"Num 8", Qt::Key_8, true},
    {u"Num 9", Qt::Key_9, true},
};

// The US-layout key at each X keycode (evdev code + 8) from 10 to 61: the
// digit, letter and punctuation keys, whose character the layout decides.
// 0 where the key means the same in every layout.
constexpr int kFirstLatinCode = 10;
constexpr std::array<int, 52> kLatinKeys = {
    Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0,
    Qt::Key_Minus, Qt::Key_Equal, 0, 0,  // Backspace, Tab
    Qt::Key_Q, Qt::Key_W, Qt::Key_E, Qt::Key_R, Qt::Key_T, Qt::Key_Y, Qt::Key_U, Qt::Key_I, Qt::Key_O, Qt::Key_P,
    Qt::Key_BracketLeft, Qt::Key_BracketRight, 0, 0,  // Return, left Ctrl
    Qt::Key_A, Qt::Key_S, Qt::Key_D, Qt::Key_F, Qt::Key_G, Qt::Key_H, Qt::Key_J, Qt::Key_K, Qt::Key_L,
    Qt::Key_Semicolon, Qt::Key_Apostrophe, Qt::Key_QuoteLeft, 0,  // left Shift
    Qt::Key_Backslash, Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_B, Qt::Key_N, Qt::Key_M,
    Qt::Key_Comma, Qt::Key_Period, Qt::Key_Slash};

int LatinKeyAt(quint32 scanCode) {
#ifdef Q_OS_LINUX
  if (scanCode >= kFirstLatinCode && scanCode < kFirstLatinCode + kLatinKeys.size())
    return kLatinKeys[scanCode - kFirstLatinCode];
#else
  Q_UNUSED(scanCode);
#endif
  return 0;
}

// Keys that the keypad and the main block both have; elsewhere a keypad key
// (arrows, Home, Enter ...) is the same key as its main-block twin.
bool KeypadApart(int key) {
  return (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Plus || key == Qt::Key_Minus ||
         key == Qt::Key_Asterisk || key == Qt::Key_Slash || key == Qt::Key_Period;
}

Qt::KeyboardModifiers ModifierNamed(const QString& name) {
  const QString n = name.trimmed();
  if (n.compare(u"Shift", Qt::CaseInsensitive) == 0) return Qt::ShiftModifier;
  if (n.compare(u"Ctrl", Qt::CaseInsensitive) == 0) return Qt::ControlModifier;
  if (n.compare(u"Alt", Qt::CaseInsensitive) == 0) return Qt::AltModifier;
  return Qt::NoModifier;
}

}  // namespace

QKeyCombination KeyTextCombination(const QString& text) {
  const QKeyCombination none(Qt::Key_unknown);
  QString rest = text.trimmed();
  Qt::KeyboardModifiers modifiers;
  for (qsizetype plus = rest.indexOf(u'+'); plus > 0; plus = rest.indexOf(u'+')) {
    const Qt::KeyboardModifiers m = ModifierNamed(rest.left(plus));
    if (m == Qt::NoModifier) break;
    modifiers |= m;
    rest = rest.mid(plus + 1).trimmed();
  }
  if (rest.isEmpty()) return none;
  for (const ShortName& s : kShortNames)
    if (rest.compare(s.name, Qt::CaseInsensitive) == 0)
      return QKeyCombination(modifiers | (s.keypad ? Qt::KeypadModifier : Qt::NoModifier), s.key);
  // One key of the toolkit's own names, optionally on the keypad ("Num+5").
  const QKeySequence sequence = QKeySequence::fromString(rest, QKeySequence::PortableText);
  if (sequence.count() != 1) return none;
  const QKeyCombination single = sequence[0];
  if (single.key() == Qt::Key_unknown || single.key() == 0 || (single.keyboardModifiers() & ~Qt::KeypadModifier))
    return none;
  return QKeyCombination(modifiers | single.keyboardModifiers(), single.key());
}

QKeyCombination NormalCombination(QKeyCombination combination) {
  int key = combination.key();
  const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
  Qt::KeyboardModifiers normal = modifiers & kHeld;
  if (key == Qt::Key_Backtab) key = Qt::Key_Tab;
  if (key == Qt::Key_Enter) key = Qt::Key_Return;
  // Some layouts give the keypad's decimal key a comma.
  if (key == Qt::Key_Comma && (modifiers & Qt::KeypadModifier)) key = Qt::Key_Period;
  if ((modifiers & Qt::KeypadModifier) && KeypadApart(key)) normal |= Qt::KeypadModifier;
  return QKeyCombination(normal, Qt::Key(key));
}

PressedKeys PressedCombination(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode) {
  PressedKeys pressed;
  if (key != 0 && key != Qt::Key_unknown) pressed.typed = NormalCombination(QKeyCombination(modifiers, Qt::Key(key)));
  // A Latin letter is taken as typed: under AZERTY or QWERTZ the key marked
  // Z is Ctrl+Z, not the key of the US layout at its place.
  const bool latinLetter = key >= Qt::Key_A && key <= Qt::Key_Z;
  if (!latinLetter && !(modifiers & Qt::KeypadModifier))
    if (const int latin = LatinKeyAt(scanCode))
      pressed.placed = NormalCombination(QKeyCombination(modifiers, Qt::Key(latin)));
  return pressed;
}

void TSkHotKey::Add(const QString& text, int page) {
  QString action = text;
  const QString keyText = SplitToken(action, QStringLiteral("*"));
  Entry entry;
  entry.page = page;
  entry.action = action;
  entry.shortcut = NormalCombination(KeyTextCombination(keyText));
  entries_.push_back(std::move(entry));
}

int TSkHotKey::Page(int i) const { return i >= 0 && i < Count() ? entries_[std::size_t(i)].page : 0; }

QKeyCombination TSkHotKey::Shortcut(int i) const {
  return i >= 0 && i < Count() ? entries_[std::size_t(i)].shortcut : QKeyCombination();
}

QString TSkHotKey::Action(int i) const { return i >= 0 && i < Count() ? entries_[std::size_t(i)].action : QString(); }

const TSkHotKey::Entry* TSkHotKey::Match(const PressedKeys& pressed, int currentPage) const {
  // What the layout types comes first; the key's place only when that
  // names no entry (a Cyrillic letter, "!" for Shift+1).
  for (QKeyCombination wanted : {pressed.typed, pressed.placed}) {
    if (wanted.key() == Qt::Key_unknown) continue;
    for (const Entry& e : entries_)
      if (e.shortcut == wanted && (e.page == -1 || e.page == currentPage)) return &e;
  }
  return nullptr;
}

}  // namespace tobrina
