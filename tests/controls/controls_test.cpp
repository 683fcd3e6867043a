/*
 * Tests the skinned controls, panels, pop-up menus and skin sheets by driving them with real Qt
 * key and mouse events, so their handlers run as they would for a user. The SimpleControls tests
 * build widgets directly. DescribedControls builds a form from description text through InterpTest
 * and checks which action texts reach handedOver. The skin test writes a pack with WritePack and
 * opens it before loading a sheet from it. ScopedScriptedUi gathers the messages the controls
 * would show, so a test can count them.
 */
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTest>
#include <QToolTip>

#include "controls/skPanel.h"
#include "controls/skPopMenu.h"
#include "controls/skSimple.h"
#include "controls/skSkin.h"
#include "interp/interp_support.h"
#include "pack/gPack.h"

namespace tobrina::test {
namespace {

// Sends a press and then a release synchronously, with no modifiers; text is the character the key
// would give, so a control that reads the event text sees what a keyboard would send.
void Type(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &release);
}

// Picks a row from the box's drop-down list with the mouse.
void Choose(QComboBox* combo, int row) {
  // The popup must be open for its rows to have visual rects; the click lands at the centre of the
  // row's rect, in viewport coordinates.
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
}

TEST(SimpleControls, ComboBoxValuesAndItsKeyRules) {
  TempFolder temp;
  // Three lines: one with a caption and a value, one with no semicolon, and one with an empty
  // caption. Only two items are expected, so the empty-caption line is dropped and the line
  // without a separator gets an empty value.
  const QString file = temp.write("colors.txt", "\xD0\x9A;red\r\nblue only\r\n;x\r\n");  // К;red
  // The missing-file load below is expected to add exactly one message here instead of showing a
  // box.
  ScopedScriptedUi ui;
  TSkComboBox combo(nullptr);
  combo.LoadComboFile(file);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.values, QStringList({"red", ""}));
  combo.setCurrentIndex(1);
  EXPECT_EQ(combo.ComboValue(), QString());
  combo.LoadComboFile(temp.file("missing.txt"));
  EXPECT_EQ(combo.count(), 2) << "a missing file keeps the items";
  EXPECT_EQ(ui->messages.size(), 1u);

  // changes counts the changed signal; enters counts calls of storedHandler whose sender is this
  // combo.
  int changes = 0, enters = 0;
  QObject::connect(&combo, &TSkComboBox::changed, [&] { ++changes; });
  combo.storedHandler = [&](QObject* sender) { enters += sender == &combo; };
  // Row 1 is current, so picking row 0 with the mouse is a real change and emits changed once.
  Choose(&combo, 0);
  EXPECT_EQ(changes, 1);
  // Return runs the stored handler.
  Type(&combo, Qt::Key_Return, "\r");
  EXPECT_EQ(enters, 1);
  // By the check below, after a key other than Return the next change event runs nothing, even
  // though row 1 does become current.
  Type(&combo, Qt::Key_A, "a");
  Choose(&combo, 1);
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(changes, 1) << "after any other key the change event runs nothing";
}

TEST(SimpleControls, ListBoxLinesCarryValues) {
  TSkListBox list(nullptr);
  // "#;#" splits caption from value, and true puts the caption first. Only the first separator
  // splits, so the third line's value keeps the rest, "b#;#c"; a line with no separator has an
  // empty value.
  list.LoadListLines({"Глава 1#;#zetka*1*1", "Без значения", "a#;#b#;#c"}, true);
  EXPECT_EQ(list.item(0)->text(), QStringLiteral("Глава 1"));
  EXPECT_EQ(list.ListItemValue(0), QStringLiteral("zetka*1*1"));
  EXPECT_EQ(list.ListItemValue(1), QString());
  EXPECT_EQ(list.ListItemValue(2), QStringLiteral("b#;#c"));
  // With false the order flips: the value comes before the separator and the caption after it. The
  // count of 1 shows that loading replaces the earlier lines.
  list.LoadListLines({"value#;#caption"}, false);
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.item(0)->text(), QStringLiteral("caption"));
  EXPECT_EQ(list.ListItemValue(0), QStringLiteral("value"));
}

TEST(SimpleControls, LabelShortensToWholeWords) {
  TSkLabel label(nullptr);
  label.resize(100, 20);
  // Shown so that the 100-pixel width is real when the caption is measured.
  label.show();
  label.setShorten(true);
  const QString text = QStringLiteral("один два три четыре пять шесть");
  label.SetWideCaption(text);
  const QFontMetrics m(label.font());
  // Builds the expected text the same way: drop whole words from the end until the rest plus "..."
  // fits in 100 pixels by the label's font. The full text is skipped, so the test needs the full
  // text not to fit.
  QString want;
  // lastIndexOf gives -1 once no space is left; the max with 0 turns that into left(0), an empty
  // string, which ends the loop.
  for (QString run = text; !run.isEmpty(); run = run.left(std::max<qsizetype>(run.lastIndexOf(u' '), 0)))
    if (run != text && m.horizontalAdvance(run + "...") <= 100) {
      want = run + "...";
      break;
    }
  ASSERT_FALSE(want.isEmpty());
  EXPECT_EQ(label.text(), want);
  // A single word too wide for the label leaves nothing before the ellipsis.
  label.SetWideCaption(QStringLiteral("Оченьдлинноеслововкотороенетпробелов"));
  EXPECT_EQ(label.text(), QStringLiteral("..."));
  // Widening re-shortens from wideCaption, which keeps the full text apart from text().
  label.resize(1000, 20);
  EXPECT_EQ(label.text(), QStringLiteral("Оченьдлинноеслововкотороенетпробелов")) << "shown again on resize";
  EXPECT_EQ(label.wideCaption(), QStringLiteral("Оченьдлинноеслововкотороенетпробелов"));
}

TEST(SimpleControls, DigitsOnlyEditKeepsDigitsAndEditingKeys) {
  TSkEditBox edit(nullptr);
  edit.setDigitsOnly(true);
  // Each character is sent with the key code of its upper-case form, which for these characters
  // equals the Qt key value, so "a" arrives as Key_A; only the three digits are kept.
  for (const char* typed : {"1", "a", "2", "-", " ", "3"}) Type(&edit, QChar::fromLatin1(*typed).toUpper().unicode(), typed);
  EXPECT_EQ(edit.text(), QStringLiteral("123"));
  EXPECT_EQ(edit.EditNumber(), 123);
  // X11 and Wayland give the two keys the texts "\b" and DEL.
  Type(&edit, Qt::Key_Backspace, "\b");
  // Backspace erases the 3 at the end.
  EXPECT_EQ(edit.text(), QStringLiteral("12"));
  // With the cursor at the start, Delete removes the 1.
  edit.setCursorPosition(0);
  Type(&edit, Qt::Key_Delete, "\x7f");
  EXPECT_EQ(edit.text(), QStringLiteral("2"));
  // With the filter off, EditNumber returns 0 even though the text is "2".
  edit.setDigitsOnly(false);
  EXPECT_EQ(edit.EditNumber(), 0);
}

TEST(SimpleControls, SpinEditLimitsInEitherOrder) {
  // One case: the two limits, which limit is set first, a start value, and the value expected once
  // both limits apply.
  struct Case {
    int min, max;
    bool minFirst;
    int start, value;
  };
  // Limits the wrong way round: the maximum wins, as the clamp applies it last.
  for (const Case& c : {Case{1, 10, true, 15, 10}, Case{1, 10, false, 15, 10}, Case{5, 50, true, 0, 5},
                        Case{5, 50, false, 0, 5}, Case{20, 10, true, 0, 10}, Case{20, 10, false, 0, 10}}) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << (c.minFirst ? " min first" : " max first"));
    TSkSpinEdit spin(nullptr);
    // The value is set before any limit, so it is the clamp to the later limits that moves it;
    // e.g. 15 with limits 1..10 ends at 10.
    spin.setValue(c.start);
    if (c.minFirst) spin.setMinimumValue(c.min);
    spin.setMaximumValue(c.max);
    if (!c.minFirst) spin.setMinimumValue(c.min);
    EXPECT_EQ(spin.minimumValue(), c.min);
    EXPECT_EQ(spin.maximumValue(), c.max);
    EXPECT_EQ(spin.value(), c.value);
    // One below the minimum is clamped to the minimum, or with 20..10 to the maximum 10, hence
    // std::min of the two.
    spin.setValue(c.min - 1);
    EXPECT_EQ(spin.value(), std::min(c.min, c.max));
  }
}

TEST(SimpleControls, SpinEditTypedBelowMinimumGivesMinimum) {
  TSkSpinEdit spin(nullptr);
  spin.setMinimumValue(1);
  spin.setMaximumValue(10);
  spin.setValue(7);
  // Each text replaces the whole selection and is committed with Return. Values outside 1..10 land
  // on the nearer limit, "-3" on 1 and "15" on 10, and the text is redrawn as the clamped number.
  for (const auto& [typed, value] : {std::pair{"0", 1}, {"-3", 1}, {"15", 10}, {"4", 4}}) {
    SCOPED_TRACE(typed);
    spin.selectAll();
    QTest::keyClicks(&spin, typed);
    QTest::keyClick(&spin, Qt::Key_Return);
    EXPECT_EQ(spin.value(), value);
    EXPECT_EQ(spin.text(), QString::number(value));
  }
}

// left, centre and right share group 1, bold is alone in group 2 and plain has no group; only
// centre has hint_down and hint_up. colors.txt is written before build so a later test can run
// combo_load on it.
class DescribedControls : public InterpTest {
 protected:
  void SetUp() override {
    temp.write("colors.txt", "red;r\r\ngreen;g\r\nblue;b\r\n");
    build(QStringLiteral(
        "[f]\ntype=form\nwidth=600\nheight=400\n"
        "[left]\ntype=sp_button\nleft=0\ntop=0\nwidth=40\nheight=20\ngroup=1\ndown=true\naction=al*l\n"
        "[centre]\ntype=sp_button\nleft=40\ntop=0\nwidth=40\nheight=20\ngroup=1\naction=al*c\n"
        "hint_down=centred\nhint_up=centre it\n"
        "[right]\ntype=sp_button\nleft=80\ntop=0\nwidth=40\nheight=20\ngroup=1\naction=al*r\n"
        "[bold]\ntype=sp_button\nleft=120\ntop=0\nwidth=40\nheight=20\ngroup=2\ndown=true\n"
        "[plain]\ntype=sp_button\nleft=160\ntop=0\nwidth=40\nheight=20\naction=plain\n"
        "[lb]\ntype=list_box\nleft=0\ntop=40\nwidth=100\nheight=120\naction=zetka\nhint=the list\n"
        "[cb]\ntype=combo_box\nleft=0\ntop=200\nwidth=150\nheight=24\naction=pick*insert\n"
        "[cbr]\ntype=combo_box\nleft=200\ntop=200\nwidth=150\nheight=24\nread_only=true\naction=ro*insert\n"));
    form->show();
  }
  TSkSpeedButton* button(const char* name) { return stract->GetSpeedButton(QString::fromLatin1(name)); }
  // Names of the pressed buttons in a fixed order, joined by spaces; e.g. "left bold" right after
  // build.
  QString downOnes() {
    QStringList out;
    for (const char* name : {"left", "centre", "right", "bold", "plain"})
      if (button(name)->down()) out << QString::fromLatin1(name);
    return out.join(u' ');
  }
};

TEST_F(DescribedControls, SpeedButtonGroupReleasesTheOthersOnClick) {
  EXPECT_EQ(downOnes(), QStringLiteral("left bold"));
  EXPECT_EQ(button("centre")->toolTip(), QStringLiteral("centre it")) << "the hints follow the pressed look";
  // Pressing centre releases left, the other pressed button in group 1.
  QTest::mouseClick(button("centre"), Qt::LeftButton);
  EXPECT_EQ(downOnes(), QStringLiteral("centre bold")) << "another group is left alone";
  EXPECT_EQ(button("centre")->toolTip(), QStringLiteral("centred"));
  QTest::mouseClick(button("centre"), Qt::LeftButton);
  EXPECT_EQ(downOnes(), QStringLiteral("centre bold")) << "a pressed group button stays down";
  QTest::mouseClick(button("right"), Qt::LeftButton);
  EXPECT_EQ(downOnes(), QStringLiteral("right bold"));
  EXPECT_EQ(button("centre")->toolTip(), QStringLiteral("centre it"));
  QTest::mouseClick(button("plain"), Qt::LeftButton);
  EXPECT_EQ(downOnes(), QStringLiteral("right bold")) << "a button outside any group does not stay down";
  // Each click on a button with an action passes its action text on, including the second click on
  // centre, which changes nothing.
  EXPECT_EQ(handedOver, QStringList({"al*c", "al*c", "al*r", "plain"}));
  // Pressing left from script releases right, the same way a click would.
  stract->RunActionText(QStringLiteral("spbutton_down*left"));
  EXPECT_EQ(downOnes(), QStringLiteral("left bold"));
}

TEST_F(DescribedControls, ListBoxRunsOnKeyboardChoiceAndHintsLongItems) {
  TSkListBox* list = stract->GetListBox(QStringLiteral("lb"));
  const QString longText = QStringLiteral("Глава с очень длинным названием, шире списка");
  // Three rows: the first two carry values and the last has none; the second is wider than the
  // list's 100 pixels.
  list->LoadListLines({QStringLiteral("Один#;#1*1"), longText + QStringLiteral("#;#1*2"), QStringLiteral("Без значения")},
                      true);
  list->setFocus();
  // The list's action "zetka" is joined to the row's value by "*". The third row has no value and
  // the last Down moves nowhere, so only two actions arrive.
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);  // already on the last row
  EXPECT_EQ(handedOver, QStringList({"zetka*1*1", "zetka*1*2"})) << "an item without a value runs nothing";
  list->setCurrentRow(0);
  EXPECT_EQ(handedOver.size(), 2) << "a row chosen from code runs nothing";

  // A synthetic move over the viewport lets the list follow the pointer without a real cursor.
  auto move = [&](QPoint at) {
    QMouseEvent event(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &event);
  };
  // A move onto the row and then a tooltip event at the same point, as a hover that waits for a
  // hint would give.
  auto hover = [&](int row) {
    const QPoint at = list->visualItemRect(list->item(row)).center();
    move(at);
    QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &event);
  };
  hover(1);
  const QLabel* hint = list->longItemHint();
  ASSERT_TRUE(hint && hint->isVisible());
  EXPECT_EQ(hint->text(), longText);
  // The label's top-left sits 2 pixels left of and 1 above the item's top-left, in screen
  // coordinates.
  EXPECT_EQ(hint->pos(), list->viewport()->mapToGlobal(list->visualItemRect(list->item(1)).topLeft()) - QPoint(2, 1))
      << "laid over the item";
  // QRect::bottomLeft is on the item's last pixel row, so the point 3 pixels right of it is still
  // inside item 1.
  move(list->visualItemRect(list->item(1)).bottomLeft() + QPoint(3, 0));
  EXPECT_TRUE(hint->isVisible()) << "the pointer is still on the item";
  move(list->visualItemRect(list->item(0)).center());
  EXPECT_FALSE(hint->isVisible());
  hover(0);
  EXPECT_FALSE(hint->isVisible()) << "a short item";
  EXPECT_EQ(QToolTip::text(), QStringLiteral("the list")) << "keeps the list's own hint";
  // Hides the global tooltip so it does not carry into later tests.
  QToolTip::hideText();
}

TEST_F(DescribedControls, ComboBoxRunsOnlyOnTheUsersChoice) {
  TSkComboBox* editable = stract->GetComboBox(QStringLiteral("cb"));
  TSkComboBox* readOnly = stract->GetComboBox(QStringLiteral("cbr"));
  // Two load actions joined by "//" in one action text, both reading the file written in SetUp.
  stract->RunActionText(QStringLiteral("combo_load*cb*") + temp.file("colors.txt") + QStringLiteral("//combo_load*cbr*") +
                        temp.file("colors.txt"));
  // After a load the first row is current; the value is the text after the semicolon, "r" for the
  // first line.
  EXPECT_EQ(editable->currentIndex(), 0);
  EXPECT_EQ(readOnly->ComboValue(), QStringLiteral("r"));
  readOnly->setCurrentIndex(2);
  editable->setCurrentIndex(1);
  EXPECT_EQ(handedOver, QStringList()) << "loading or selecting from code runs nothing";

  // The read-only box is on row 2. Each Up moves one row and runs its action with "insert"
  // replaced by the new row's value, g and then r.
  QTest::keyClick(readOnly, Qt::Key_Up);
  QTest::keyClick(readOnly, Qt::Key_Up);
  EXPECT_EQ(handedOver, QStringList({"ro*g", "ro*r"}));
  handedOver.clear();
  // A mouse pick on the editable box runs its action with the picked row's value, b.
  Choose(editable, 2);
  EXPECT_EQ(handedOver, QStringList({"pick*b"}));
}

TEST(SimpleControls, EditableComboBoxEnterAddsNoItem) {
  TSkComboBox combo(nullptr);
  combo.LoadComboItems({QStringLiteral("a;1"), QStringLiteral("b;2")});
  int enters = 0;
  combo.storedHandler = [&](QObject*) { ++enters; };
  combo.show();
  // The typed text stays as edit text; Return runs the handler once but adds no item, so count and
  // values both stay at two and in step.
  combo.clearEditText();
  QTest::keyClicks(&combo, "typed");
  QTest::keyClick(&combo, Qt::Key_Return);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.values.size(), 2);
  EXPECT_EQ(combo.currentText(), QStringLiteral("typed"));
}

TEST(Panels, CentringPercentagesAndShowOrHide) {
  QWidget parent;
  MakeVclContainer(&parent);
  parent.resize(801, 600);
  TSkPanel panel(&parent);
  SetControlBounds(&panel, QRect(0, 0, 300, 100));
  panel.centerHorizontally = true;
  // (801 - 300) / 2 in integers gives 250; the odd pixel is dropped.
  panel.Centre();
  EXPECT_EQ(panel.x(), 250);
  TParentPanel zero(nullptr);
  zero.resize(0, 0);
  TSkPanel inZero(&zero);
  SetControlBounds(&inZero, QRect(0, 0, 40, 40));
  // With a parent 0 wide no percentage is applied, so the width stays 40.
  ApplyPercent(&inZero, 50, 0);
  EXPECT_EQ(inZero.width(), 40) << "a parent of width 0 leaves the width";
  ApplyPercent(&panel, 33, 0);
  EXPECT_EQ(panel.width(), 264);  // (801 div 100) * 33
}

TEST(PopMenus, ItemsFoundByActionOrDataAndShortened) {
  TSkPopMenu menu(nullptr);
  // On an empty menu nothing is found, and -1 comes back.
  EXPECT_EQ(menu.DeleteByAction("x"), -1);
  menu.InsertAt(0, "Первый", "", "zetka*1*2");
  EXPECT_EQ(menu.Count(), 1) << "InsertAt on an empty menu appends";
  // By the checks below, a caption of at least lengthLimit characters is cut to lengthLimit - 1
  // characters and then back to its last space, with "..." added. With no space the nine
  // characters stand alone: "Abcdefghijkl" becomes "Abcdefghi" and "Alpha beta gamma" becomes
  // "Alpha...".
  menu.lengthLimit = 10;
  menu.Add("Alpha beta gamma", "a", "Ctrl+F");
  menu.Add("Abcdefghijkl", "b", "");
  menu.Add("Short", "c", "");
  menu.Add("Ten chars!", "d", "");  // exactly the limit: shortened
  EXPECT_EQ(menu.ItemAt(1)->text(), QStringLiteral("Alpha..."));
  EXPECT_EQ(menu.ItemAt(1)->shortcut(), QKeySequence("Ctrl+F"));
  EXPECT_EQ(menu.ItemAt(2)->text(), QStringLiteral("Abcdefghi"));
  EXPECT_EQ(menu.ItemAt(3)->text(), QStringLiteral("Short"));
  EXPECT_EQ(menu.ItemAt(4)->text(), QStringLiteral("Ten..."));
  // The action is matched regardless of case.
  EXPECT_EQ(menu.FindByAction("ZETKA*1*2"), menu.ItemAt(0));
  menu.ItemAt(3)->data = "fav";
  // The data is also matched regardless of case, and the index of the removed item comes back.
  EXPECT_EQ(menu.DeleteByData("FAV"), 3);
  // With four items left, inserting at 1 places the item at 1 both in the item list and in the
  // QMenu's actions.
  TSkItem* inserted = menu.InsertAt(1, "Вставлен", "", "i");
  EXPECT_EQ(menu.ItemAt(1), inserted);
  EXPECT_EQ(menu.actions().at(1), inserted) << "the menu shows the items in the list's order";
  // An index past the end gives null.
  EXPECT_FALSE(menu.ItemAt(99));
  menu.Clear();
  EXPECT_EQ(menu.Count(), 0);
  EXPECT_TRUE(menu.actions().isEmpty());
}

class SkinTest : public PackTest {};

TEST_F(SkinTest, SheetPicturesComeFromThePackAndFilesRegisterOnce) {
  // A 2x2 red PNG, encoded in memory, is stored in the pack and compared byte for byte once
  // extracted.
  QByteArray png;
  {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
  }
  // The sheet refers to bg.png in a background url, names nothing.png only inside a comment and
  // has a Qt resource url; the pack keys are backslash paths.
  WritePack(temp.file("interface.dat"),
            {{"skin\\main.qss", "/* url(nothing.png) */ QFrame { background: url(bg.png); }\n"
                                "QLabel { image: url(':/qt-project.org/x.png'); }"},
             {"skin\\bg.png", png}});
  ASSERT_TRUE(OpenPack(temp.file("interface.dat")));
  ScopedScriptedUi ui;
  const QString sheet = LoadSkinSheet("skin\\main.qss");
  // No message shows that the nothing.png inside the comment was not looked for.
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
  // The loader turns the bare url into a quoted path to a file extracted from the pack; the
  // capture takes that path.
  const QRegularExpression url(R"re(background: url\("([^"]+)"\))re");
  const auto m = url.match(sheet);
  ASSERT_TRUE(m.hasMatch()) << sheet.toStdString();
  QFile extracted(m.captured(1));
  ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
  EXPECT_EQ(extracted.readAll(), png);
  // A resource url is left as written.
  EXPECT_TRUE(sheet.contains("url(':/qt-project.org/x.png')"));

  TSkSkin skin;
  // Registration keys on the file name alone, regardless of case, so a second path to the same
  // name is refused, as is an empty name.
  EXPECT_TRUE(skin.Register("skin\\main.qss"));
  EXPECT_FALSE(skin.Register("other\\MAIN.QSS")) << "the file name decides, not the folder";
  EXPECT_FALSE(skin.Register(""));
  // Find also goes by file name, so any folder gives the registered sheet's text.
  EXPECT_TRUE(skin.Find("x\\main.qss").contains("QFrame"));
  EXPECT_TRUE(skin.Find("nothing.qss").isEmpty());
}

}  // namespace
}  // namespace tobrina::test
