#include <QCoreApplication>
#include <QKeyEvent>

#include "interp/interp_support.h"
#include "controls/skHotKey.h"

namespace tobrina::test {
namespace {

// X keycodes (evdev code + 8) of a few keys, as xcb and Wayland report them.
constexpr quint32 kCodeOne = 10, kCodeEquals = 21, kCodeQ = 24, kCodeY = 29, kCodeF = 41, kCodeKeypad5 = 84;
constexpr int kCyrillicA = 0x410, kCyrillicShortI = 0x419;  // what the Russian layout makes at F and Q

struct KeyCase {
  const char* what;
  const char* text;
  int key;
  Qt::KeyboardModifiers modifiers;
  quint32 scanCode;
  bool fires;
};

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier, kAlt = Qt::AltModifier, kShift = Qt::ShiftModifier,
                                kPad = Qt::KeypadModifier, kNone = Qt::NoModifier;

const KeyCase kKeyCases[] = {
    {"Enter names the main Enter key", "Alt+Enter", Qt::Key_Return, kAlt, 0, true},
    {"Enter names the keypad Enter key", "Alt+Enter", Qt::Key_Enter, kAlt | kPad, 0, true},
    {"Return names both as well", "Return", Qt::Key_Enter, kPad, 0, true},
    {"modifiers must match exactly", "Alt+Enter", Qt::Key_Return, kAlt | kCtrl, 0, false},
    {"short name BkSp", "BkSp", Qt::Key_Backspace, kNone, 0, true},
    {"short name PgUp", "Ctrl+PgUp", Qt::Key_PageUp, kCtrl, 0, true},
    {"short name PgDn", "Ctrl+PgDn", Qt::Key_PageDown, kCtrl, 0, true},
    {"toolkit name PgDown", "Ctrl+PgDown", Qt::Key_PageDown, kCtrl, 0, true},
    {"short name Ins", "Shift+Ins", Qt::Key_Insert, kShift, 0, true},
    {"short name Del", "Del", Qt::Key_Delete, kNone, 0, true},
    {"short name Esc", "esc", Qt::Key_Escape, kNone, 0, true},
    {"modifier names in any case", "ctrl+ALT+f", Qt::Key_F, kCtrl | kAlt, kCodeF, true},
    {"Num + is the keypad plus", "Num +", Qt::Key_Plus, kPad, 0, true},
    {"Num + is not the main plus", "Num +", Qt::Key_Plus, kShift, kCodeEquals, false},
    {"Num 5 is the keypad 5", "Ctrl+Num 5", Qt::Key_5, kCtrl | kPad, kCodeKeypad5, true},
    {"a digit is not the keypad digit", "Ctrl+5", Qt::Key_5, kCtrl | kPad, kCodeKeypad5, false},
    {"keypad arrows are the arrows", "Alt+Left", Qt::Key_Left, kAlt | kPad, 0, true},
    {"Shift+digit by the key, not the character", "Shift+1", Qt::Key_Exclam, kShift, kCodeOne, true},
    {"Ctrl+F under a Cyrillic layout", "Ctrl+F", kCyrillicA, kCtrl, kCodeF, true},
    {"a Cyrillic letter without its place", "Ctrl+F", kCyrillicA, kCtrl, 0, false},
    {"the key a Latin layout makes still counts", "Ctrl+Z", Qt::Key_Z, kCtrl, kCodeY, true},
    {"a Latin letter is not taken by its place", "Ctrl+Y", Qt::Key_Z, kCtrl, kCodeY, false},
    {"Shift+Tab arrives as Backtab", "Shift+Tab", Qt::Key_Backtab, kShift, 0, true},
    {"unknown modifier", "Bogus+F", Qt::Key_F, kNone, kCodeF, false},
    {"modifier without a key", "Ctrl+", Qt::Key_Control, kCtrl, 0, false},
    {"two keys are no key", "Ctrl+F, G", Qt::Key_F, kCtrl, kCodeF, false},
};

TEST(HotKeys, KeyTextsAgainstPressedKeys) {
  for (const KeyCase& c : kKeyCases) {
    TSkHotKey keys;
    keys.Add(QString::fromUtf8(c.text) + QStringLiteral("*act"), -1);
    EXPECT_EQ(keys.Match(PressedCombination(c.key, c.modifiers, c.scanCode), -1) != nullptr, c.fires) << c.what;
  }
}

TEST(HotKeys, TheTypedKeyComesBeforeThePlace) {
  // AZERTY: the key at the US "1" types "&"; Ctrl+& is asked for by a later entry.
  TSkHotKey keys;
  keys.Add(QStringLiteral("Ctrl+1*one"), -1);
  keys.Add(QStringLiteral("Ctrl+&*ampersand"), -1);
  const TSkHotKey::Entry* hit = keys.Match(PressedCombination(Qt::Key_Ampersand, Qt::ControlModifier, kCodeOne), -1);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->action, QStringLiteral("ampersand"));
}

TEST(HotKeys, MenuItemsShowTheKeyTheyFireOn) {
  EXPECT_EQ(KeyTextCombination(QStringLiteral("Ctrl+PgDn")), QKeyCombination(Qt::ControlModifier, Qt::Key_PageDown));
  EXPECT_EQ(KeyTextCombination(QStringLiteral("Alt+Enter")), QKeyCombination(Qt::AltModifier, Qt::Key_Enter));
  EXPECT_EQ(KeyTextCombination(QStringLiteral("Num +")), QKeyCombination(Qt::KeypadModifier, Qt::Key_Plus));
  EXPECT_EQ(KeyTextCombination(QStringLiteral("Ctrl++")), QKeyCombination(Qt::ControlModifier, Qt::Key_Plus));
  EXPECT_EQ(KeyTextCombination(QStringLiteral("Meta+F")), QKeyCombination(Qt::Key_unknown));
}

class WindowKeys : public InterpTest {};

TEST_F(WindowKeys, KeyEventsMatchByPlaceUnderACyrillicLayout) {
  build("[f]\ntype=form\n[h]\ntype=hot_key\nfind=Ctrl+F*find_all\nback=Alt+Left*go_back\n");
  auto send = [&](int key, Qt::KeyboardModifiers modifiers, quint32 scanCode) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, 0);
    QCoreApplication::sendEvent(form.get(), &event);
  };
  send(kCyrillicA, Qt::ControlModifier, kCodeF);
  send(Qt::Key_Left, Qt::AltModifier, 113);
  EXPECT_EQ(handedOver, QStringList({"find_all", "go_back"}));

  // The developer keys go by place too.
  form->handleKey(kCyrillicShortI, Qt::ControlModifier | Qt::AltModifier, kCodeQ);
  EXPECT_EQ(ui->startedPrograms.size(), 1u);
}

}  // namespace
}  // namespace tobrina::test
