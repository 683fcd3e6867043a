/*
 * Tests pop-up menus and hot keys built from a description. It checks how the menu keys fill a
 * TSkPopMenu and its two item groups, and how a hot_key section and menu keys go into the form's
 * TSkHotKey table, bound to a page. It also checks that item clicks and key presses hand the
 * action to OnWindowAction. The Menus fixture provides build, the form, stract and the recorded
 * handedOver list.
 */
#include <QApplication>
#include <QKeyEvent>

#include "controls/skPopMenu.h"
#include "controls/skSimple.h"
#include "interp_support.h"

namespace tobrina::test {
namespace {

class Menus : public InterpTest {};

TEST_F(Menus, BothGroupsGlobalActionShortcutsAndCheck) {
  // In m, the empty middle action takes glob_action. "Quit" forms the last group, check=1 marks
  // index 1, and, per the expected captions, length=4 leaves three characters of each. far's
  // check=7 is past its three items. bad has a caption but no action.
  build("[f]\ntype=form\nreg_dat=\\Software\\MenuTest\n"
        "[m]\ntype=pop_menu\ncaption=Open;Save;Close\naction=open_a;;close_a\nglob_action=save_a\nkey=Ctrl+O;;Ctrl+W\n"
        "last_caption=Quit\nlast_action=quit_a\ncheck=1\nlength=4\n"
        "[far]\ntype=pop_menu\ncaption=A;B;C\naction=a;b;c\ncheck=7\n"
        "[fav]\ntype=pop_menu\nglob_action=zetka\nfavorite=true\nhistory_full=tree\n"
        "[bad]\ntype=pop_menu\ncaption=A\n");
  TSkPopMenu* m = stract->GetPopMenu("m");
  // Three items come from the caption list and one from last_caption.
  ASSERT_EQ(m->Count(), 4);
  EXPECT_EQ(m->firstGroupCount, 3);
  EXPECT_EQ(m->lastGroupCount, 1);
  QStringList actions, captions;
  for (int i = 0; i < m->Count(); ++i) {
    actions << m->ItemAt(i)->action;
    captions << m->ItemAt(i)->text();
  }
  EXPECT_EQ(actions, QStringList({"open_a", "save_a", "close_a", "quit_a"}));
  EXPECT_EQ(captions, QStringList({"Ope", "Sav", "Clo", "Qui"}));
  EXPECT_TRUE(m->ItemAt(1)->isChecked());
  EXPECT_FALSE(m->ItemAt(0)->isChecked());
  EXPECT_EQ(m->ItemAt(0)->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_TRUE(m->ItemAt(1)->shortcut().isEmpty());
  // Only the two non-empty key fields, Ctrl+O and Ctrl+W, enter the form's table, and index 1
  // holds close_a.
  ASSERT_EQ(form->hotKeys().Count(), 2);
  EXPECT_EQ(form->hotKeys().Action(1), QStringLiteral("close_a"));

  TSkPopMenu* far = stract->GetPopMenu("far");
  for (int i = 0; i < far->Count(); ++i) EXPECT_FALSE(far->ItemAt(i)->isChecked());

  TSkPopMenu* fav = stract->GetPopMenu("fav");
  // A favourite menu starts empty. Its name is recorded in favouriteMenus, and history_full names
  // the target "tree".
  EXPECT_EQ(fav->Count(), 0);
  EXPECT_EQ(fav->globalAction, QStringLiteral("zetka"));
  EXPECT_EQ(stract->favouriteMenus, QStringLiteral("fav"));
  EXPECT_TRUE(fav->historyFull);
  EXPECT_EQ(fav->historyTarget, QStringLiteral("tree"));

  EXPECT_EQ(stract->GetPopMenu("bad")->Count(), 0);
  EXPECT_EQ(ui->texts(), QStringList({temp.file("struct_t.txt") +
                                      ":25: Для меню bad надо указать все параметры:\r\nCaption, Action и можно Key"}));

  // A click on an item runs its action with the item as sender.
  RHelpAction seen;
  stract->OnWindowAction = [&](const RHelpAction& r) { seen = r; };
  m->ItemAt(2)->trigger();
  EXPECT_EQ(seen.Action, QStringLiteral("close_a"));
  EXPECT_EQ(seen.Sender, m->ItemAt(2));
}

TEST_F(Menus, HotKeysMatchByPageAndFirstRegisteredWins) {
  // Every object, hot-key tables included, is made after the form pass, so
  // with two form sections the keys are bound to the second page.
  build("[f0]\ntype=form\n[f1]\ntype=form\n"
        "[h]\ntype=hot_key\nx=Ctrl+F*first//more\ny=ctrl+f*second\nz=Bogus+Key*never\nw=F3*three\n");
  const TSkHotKey& keys = form->hotKeys();
  // All four keys are kept: the two spellings of Ctrl+F, the unparseable one stored as
  // Key_unknown, and F3. Action past the end gives an empty string.
  ASSERT_EQ(keys.Count(), 4);
  EXPECT_EQ(keys.Page(0), 1);
  EXPECT_EQ(keys.Action(0), QStringLiteral("first//more"));
  EXPECT_EQ(keys.Action(9), QString());
  EXPECT_EQ(keys.Shortcut(2), QKeyCombination(Qt::Key_unknown));

  form->pageSet()->setCurrentIndex(0);
  form->handleKey(Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(handedOver.isEmpty()) << "keys bound to page 1 do nothing on page 0";
  form->pageSet()->setCurrentIndex(1);
  form->handleKey(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(handedOver, QStringList({"first//more"})) << "the first registered of two equal keys wins";
  handedOver.clear();
  // Shift+F3 does not match plain F3; modifiers must be equal.
  form->handleKey(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_TRUE(handedOver.isEmpty());
  form->handleKey(Qt::Key_F3, Qt::NoModifier);
  EXPECT_EQ(handedOver, QStringList({"three"}));
}

TEST_F(Menus, OnlyTheCheckedIndexIsMarkedAndClicksChangeNoMark) {
  build("[f]\ntype=form\n[m]\ntype=pop_menu\ncaption=A;B;C\naction=a;b;c\ncheck=1\n");
  TSkPopMenu* m = stract->GetPopMenu("m");
  // Builds one character per item: x for checked, o for checkable but unchecked, - for not
  // checkable.
  auto marks = [m] {
    QString out;
    for (int i = 0; i < m->Count(); ++i) out += m->ItemAt(i)->isChecked() ? u'x' : (m->ItemAt(i)->isCheckable() ? u'o' : u'-');
    return out;
  };
  EXPECT_EQ(marks(), QStringLiteral("-x-")) << "only the marked item is checkable, so no empty boxes";
  // Triggering items only hands over their actions and never moves the mark.
  for (int i : {0, 2, 1, 0, 1}) m->ItemAt(i)->trigger();
  EXPECT_EQ(handedOver, QStringList({"a", "c", "b", "a", "b"}));
  EXPECT_EQ(marks(), QStringLiteral("-x-"));
  m->UncheckAll();
  EXPECT_EQ(marks(), QStringLiteral("---"));
}

// Counts the key presses that reach a control after the window has seen them.
class KeyCounter final : public QObject {
 public:
  int presses = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) ++presses;
    // Returning false lets the key go on to the edit box.
    return false;
  }
};

TEST_F(Menus, SpeedButtonMenuKeysRunThroughTheHotKeyTable) {
  // With two form sections the menu and its Ctrl+1 and Ctrl+2 keys are built on page 1. The speed
  // button takes m as its drop menu.
  build("[f0]\ntype=form\nwidth=400\nheight=300\n[f1]\ntype=form\n"
        "[m]\ntype=pop_menu\ncaption=One;Two\naction=one;two\nkey=Ctrl+1;Ctrl+2\n"
        "[b]\ntype=sp_button\nleft=10\ntop=10\nwidth=40\nheight=20\nmenu=m\n"
        "[e]\ntype=edit_box\nleft=10\ntop=40\nwidth=100\nheight=20\n");
  ASSERT_EQ(stract->GetSpeedButton("b")->dropMenu(), stract->GetPopMenu("m"));
  std::vector<QObject*> senders;
  stract->OnWindowAction = [&](const RHelpAction& r) {
    handedOver << r.Action;
    senders.push_back(r.Sender.data());
  };
  // The key route is tested on a shown, active window with the focus in the edit box.
  form->show();
  form->activateWindow();
  QCoreApplication::processEvents();
  ASSERT_TRUE(form->isActiveWindow());
  auto* edit = qobject_cast<QWidget*>(stract->GetControl("e"));
  ASSERT_TRUE(edit);
  edit->setFocus();
  KeyCounter counter;
  edit->installEventFilter(&counter);
  auto press = [&](QWidget* to) {
    // Ctrl+2 is sent straight to the focused edit box.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_2, Qt::ControlModifier);
    QApplication::sendEvent(to, &key);
  };

  press(edit);
  EXPECT_EQ(handedOver, QStringList({"two"})) << "runs once, as a hot key";
  // A null sender shows the action came from the hot-key table, not from the menu item.
  EXPECT_EQ(senders, std::vector<QObject*>({nullptr}));
  EXPECT_EQ(counter.presses, 1) << "the focused control still gets the key";

  handedOver.clear();
  form->pageSet()->setCurrentIndex(0);
  // Back on page 0, the same key sent to the form runs nothing.
  press(form.get());
  EXPECT_TRUE(handedOver.isEmpty()) << "menu keys stay bound to the page they were built on";
}

}  // namespace
}  // namespace tobrina::test
