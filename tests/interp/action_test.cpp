/*
 * Tests how action text is split into commands and run against a loaded window. The free tests
 * cover TSkCommand parsing, FillPlaceholder and the file prompts that ActionArgument makes through
 * the scripted UI. The Actions fixture builds one window with a label, buttons, a panel, a combo,
 * a list, a check box and an edit box. Its tests drive RunActionText, ControlClick and
 * ControlKeyUp. Words the interpreter does not run itself reach OnWindowAction, which the fixture
 * records in handedOver, and faults show up as ui messages.
 */
#include <QTest>

#include "controls/skPanel.h"
#include "controls/skSimple.h"
#include "controls/skTreeView.h"
#include "interp/skCommand.h"
#include "interp_support.h"

namespace tobrina::test {
namespace {

TEST(ActionStrings, Parsing) {
  // Split on "//", this gives six pieces: "Form_Close*2", "  ", "go_main*A**b", "label*l*a", "b"
  // and "*x". The expected count of five leaves the last one, "*x", out.
  const TSkCommand c(QStringLiteral("Form_Close*2//  //go_main*A**b//label*l*a//b//*x"));
  ASSERT_EQ(c.count(), 5);
  // The word comes back lowercased, and CommandText rebuilds the command from the lowered word and
  // its arguments.
  EXPECT_EQ(c.commands()[0].Word, QStringLiteral("form_close"));
  EXPECT_EQ(c.CommandText(0), QStringLiteral("form_close*2"));
  EXPECT_EQ(c.commands()[1].Word, QStringLiteral("  ")) << "blanks belong to the word";
  // ArgText keeps the raw text with the doubled star, while Args drops the empty field between the
  // stars. Rest is everything after this command's separator.
  EXPECT_EQ(c.commands()[2].ArgText, QStringLiteral("A**b"));
  EXPECT_EQ(c.commands()[2].Args, QStringList({"A", "b"}));
  EXPECT_EQ(c.commands()[2].Rest, QStringLiteral("label*l*a//b//*x"));
  EXPECT_EQ(c.commands()[3].Args, QStringList({"l", "a"}));
  EXPECT_EQ(c.commands()[4].Word, QStringLiteral("b"));
  EXPECT_EQ(TSkCommand(QString()).count(), 0);
}

TEST(ActionStrings, Placeholders) {
  // An "insert" argument takes the value. A bare word or a trailing "*" gets "*value" appended
  // when the third argument is true. With false, the text comes back unchanged.
  EXPECT_EQ(FillPlaceholder(QStringLiteral("zetka*insert"), QStringLiteral("3"), true), QStringLiteral("zetka*3"));
  EXPECT_EQ(FillPlaceholder(QStringLiteral("zetka"), QStringLiteral("3"), true), QStringLiteral("zetka*3"));
  EXPECT_EQ(FillPlaceholder(QStringLiteral("zetka*"), QStringLiteral("3"), true), QStringLiteral("zetka*3"));
  EXPECT_EQ(FillPlaceholder(QStringLiteral("show"), QStringLiteral("3"), false), QStringLiteral("show"));
  // Every "insert" is replaced, not just the first.
  EXPECT_EQ(FillPlaceholder(QStringLiteral("zetka*insert*insert"), QStringLiteral("7"), true), QStringLiteral("zetka*7*7"));
  EXPECT_EQ(FillPlaceholder(QStringLiteral("a*INSERT"), QStringLiteral("7"), false), QStringLiteral("a*INSERT"));
  EXPECT_EQ(FillPlaceholder(QString(), QStringLiteral("7"), true), QString());
}

TEST(ActionStrings, OpenFileArgumentsAskTheUser) {
  ScopedScriptedUi ui;
  // Only one answer is queued, so the second prompt finds none; the test treats that as a cancel.
  ui->fileAnswers = {QStringLiteral("/tmp/chosen.txt")};
  // "OPEN_FILE(.TXT)" asks with the filter "*.txt" and a bare "open_file" asks with "*". Asking
  // for the argument past the end makes no request, which is why only two requests are counted.
  const TSkCommand c(QStringLiteral("load*OPEN_FILE(.TXT)*open_file*plain"));
  const RCommand& cmd = c.commands()[0];
  EXPECT_EQ(ActionArgument(cmd, 0), QStringLiteral("/tmp/chosen.txt"));
  EXPECT_EQ(ActionArgument(cmd, 1), QString()) << "cancelled";
  EXPECT_EQ(ActionArgument(cmd, 2), QStringLiteral("plain"));
  EXPECT_EQ(ActionArgument(cmd, 3), QString());
  ASSERT_EQ(ui->fileRequests.size(), 2u);
  EXPECT_EQ(ui->fileRequests[0].filter, QStringLiteral("*.txt"));
  EXPECT_EQ(ui->fileRequests[1].filter, QStringLiteral("*"));
}

class Actions : public InterpTest {
 protected:
  void SetUp() override {
    // Button b runs two commands and has the geometry 10,20,60x25. The combo fills its "insert"
    // placeholder. The list box and check box get their value appended. The check box's
    // enable_control names l, a missing control "ghost" and b written in capitals.
    build(QStringLiteral(
        "[f]\ntype=form\n"
        "[l]\ntype=label\n"
        "[b]\ntype=button\naction=label*l*clicked//handed*1\nleft=10\ntop=20\nwidth=60\nheight=25\n"
        "[s]\ntype=sp_button\n"
        "[p]\ntype=panel\naction=label*l*panel\n"
        "[c]\ntype=combo_box\naction=show*insert\nread_only=true\n"
        "[lb]\ntype=list_box\naction=zetka\n"
        "[chk]\ntype=check_box\naction=flag\nenable_control=l;ghost;B\n"
        "[e]\ntype=edit_box\naction=find*x\n"));
  }
};

TEST_F(Actions, HandOverAndInterpreterWords) {
  // go_main is not an interpreter word, so the whole remaining text goes over in one piece, with
  // "A**b" rebuilt as "A*b".
  stract->RunActionText(QStringLiteral("go_main*A**b//label*l*x"));
  EXPECT_EQ(handedOver, QStringList({"go_main*A*b//label*l*x"}));
  EXPECT_EQ(stract->GetLabel(QStringLiteral("l"))->wideCaption(), QString()) << "nothing runs after the hand-over";

  // The interpreter runs LABEL whatever its case, then hands over the unknown word "b".
  stract->RunActionText(QStringLiteral("LABEL*l*a//b"));
  EXPECT_EQ(stract->GetLabel(QStringLiteral("l"))->wideCaption(), QStringLiteral("a"));
  EXPECT_EQ(handedOver.last(), QStringLiteral("b"));

  // With no callback, an unknown word is skipped silently and the run goes on.
  stract->OnWindowAction = nullptr;
  stract->RunActionText(QStringLiteral("go_main//label*l*after"));
  EXPECT_EQ(stract->GetLabel(QStringLiteral("l"))->wideCaption(), QStringLiteral("after"));
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(Actions, FormCloseAndConversionErrors) {
  form->show();
  // A non-integer argument to form_close shows the conversion message and stops the run before the
  // label command.
  stract->RunActionText(QStringLiteral("form_close*abc//label*l*never"));
  EXPECT_EQ(ui->texts(), QStringList({"'abc' is not a valid integer value"}));
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(stract->GetLabel(QStringLiteral("l"))->wideCaption(), QString());
  // A bad number inside a nested run ends the outer run too.
  ui->clear();
  stract->GetButton(QStringLiteral("b"))->action = QStringLiteral("form_close*x");
  stract->RunActionText(QStringLiteral("click_but*b//label*l*never"));
  EXPECT_EQ(ui->texts(), QStringList({"'x' is not a valid integer value"}));
  EXPECT_EQ(stract->GetLabel(QStringLiteral("l"))->wideCaption(), QString());

  // "nil" does nothing. "Form_Close*2" hides the form with modal result 2 without reaching the
  // UI's exit.
  stract->RunActionText(QStringLiteral("nil//Form_Close*2"));
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->modalResult, 2);
  EXPECT_TRUE(ui->exitCodes.empty());
  // With no argument, form_close records exit code 0 through the scripted UI.
  stract->RunActionText(QStringLiteral("form_close"));
  EXPECT_EQ(ui->exitCodes, std::vector<int>{0});
}

TEST_F(Actions, ClicksFillTheirTemplates) {
  form->show();
  // click_but runs b's own action: the label step first, then the hand-over of "handed*1".
  stract->RunActionText(QStringLiteral("click_but*b"));
  EXPECT_EQ(stract->GetLabel(QStringLiteral("l"))->wideCaption(), QStringLiteral("clicked"));
  EXPECT_EQ(handedOver, QStringList({"handed*1"}));

  // A button click gives its height and screen origin as the anchor.
  RHelpAction seen;
  stract->OnWindowAction = [&](const RHelpAction& r) { seen = r; };
  stract->ControlClick(stract->GetButton(QStringLiteral("b")));
  EXPECT_EQ(seen.AnchorHeight, 25);
  EXPECT_EQ(QPoint(seen.AnchorLeft, seen.AnchorTop), stract->GetButton(QStringLiteral("b"))->mapToGlobal(QPoint()));
  EXPECT_EQ(seen.Sender, stract->GetButton(QStringLiteral("b")));

  TSkComboBox* combo = stract->GetComboBox(QStringLiteral("c"));
  // Each item is written as "caption;value". The ";x" item has an empty caption and is dropped,
  // which leaves two.
  combo->LoadComboItems({QStringLiteral("Красный;red"), QStringLiteral("Синий"), QStringLiteral(";x")});
  EXPECT_EQ(combo->count(), 2);
  combo->setCurrentIndex(1);
  // setCurrentIndex made by the code runs nothing. The Up key moves to the first item, whose value
  // "red" fills the placeholder.
  QTest::keyClick(combo, Qt::Key_Up);  // the user's choice, not the code's, runs it
  EXPECT_EQ(seen.Action, QStringLiteral("show*red"));

  TSkListBox* list = stract->GetListBox(QStringLiteral("lb"));
  // The text after "#;#" is the value, here "1*1", which is appended to "zetka". The second line
  // has no value.
  list->LoadListLines({QStringLiteral("Глава 1#;#1*1"), QStringLiteral("Пусто")}, true);
  list->setCurrentRow(1);
  seen = {};
  stract->ControlClick(list);
  EXPECT_EQ(seen.Action, QString()) << "an empty value runs nothing";
  list->setCurrentRow(0);
  stract->ControlClick(list);
  EXPECT_EQ(seen.Action, QStringLiteral("zetka*1*1"));

  TSkCheckBox* check = stract->GetCheckBox(QStringLiteral("chk"));
  check->setChecked(false);
  // An unchecked box appends 0. enable_control then disables l and b, matching b without regard to
  // case. It reports ghost as missing, followed by a second message naming chk.
  stract->ControlClick(check);
  EXPECT_EQ(seen.Action, QStringLiteral("flag*0"));
  EXPECT_FALSE(stract->GetLabel(QStringLiteral("l"))->isEnabled());
  EXPECT_FALSE(stract->GetButton(QStringLiteral("b"))->isEnabled());
  const QString file = temp.file(QStringLiteral("struct_t.txt"));
  EXPECT_EQ(ui->texts(), QStringList({file + QStringLiteral("\r\nGetControl. Не найден контрол: ghost"),
                                      file + QStringLiteral("\r\nПроверте параметр enable_control для чекьокса chk")}));
}

TEST_F(Actions, EditBoxRunsOnEnterOrEveryKey) {
  TSkEditBox* edit = stract->GetEditBox(QStringLiteral("e"));
  // A plain key does nothing until actOnEveryKey is set; Return always runs the action.
  stract->ControlKeyUp(edit, Qt::Key_A, Qt::NoModifier);
  EXPECT_TRUE(handedOver.isEmpty());
  stract->ControlKeyUp(edit, Qt::Key_Return, Qt::NoModifier);
  EXPECT_EQ(handedOver, QStringList({"find*x"}));
  edit->actOnEveryKey = true;
  stract->ControlKeyUp(edit, Qt::Key_A, Qt::NoModifier);
  EXPECT_EQ(handedOver.size(), 2);
}

TEST_F(Actions, VisibilityEnabledAndSpeedButtons) {
  // "0" and "false" both switch off. spbutton_down presses s and sets remembered. The missing
  // control "none" is reported, yet the run goes on.
  stract->RunActionText(QStringLiteral("visible*b*0//enabled*l*false//spbutton_down*s//visible*none"));
  EXPECT_TRUE(stract->GetButton(QStringLiteral("b"))->isHidden());
  EXPECT_FALSE(stract->GetLabel(QStringLiteral("l"))->isEnabled());
  TSkSpeedButton* s = stract->GetSpeedButton(QStringLiteral("s"));
  EXPECT_TRUE(s->down() && s->remembered);
  // sbutton_down releases s and clears remembered, and button_show_or_hide shows the hidden b
  // again. "test*one" puts up the message "one*".
  stract->RunActionText(QStringLiteral("sbutton_down*s//button_show_or_hide*b//test*one"));
  EXPECT_FALSE(s->down() || s->remembered);
  EXPECT_FALSE(stract->GetButton(QStringLiteral("b"))->isHidden());
  const QString file = temp.file(QStringLiteral("struct_t.txt"));
  EXPECT_EQ(ui->texts(), QStringList({file + QStringLiteral("\r\nGetControl. Не найден контрол: none"), "one*"}));
}

TEST_F(Actions, FormShowRunsTheDescriptionModally) {
  temp.write(QStringLiteral("struct_second.txt"), "[w]\ntype=form\ncaption=Second\n[x]\ntype=button\n");
  // One modal answer is queued for the second window, which is opened from its own description
  // file.
  ui->modalAnswers = {0};
  stract->RunActionText(QStringLiteral("form_show*") + temp.file(QStringLiteral("struct_second.txt")));
  ASSERT_EQ(ui->modalWindows.size(), 1u);
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join(u'|').toStdString();
  stract->RunActionText(QStringLiteral("form_show"));
  EXPECT_EQ(ui->modalWindows.size(), 1u) << "no file, no window";
}

// Runs every word from InterpreterCommands against a window with no description and with errors
// silenced. No word may fall through to the hand-over.
TEST(InterpreterTables, EveryCommandWordRunsWithoutTargets) {
  ScopedScriptedUi ui;
  TfrmFORM form;
  TSkStract stract(&form, QStringLiteral("struct_none.txt"));
  stract.ShowErrors = false;
  QStringList handed;
  stract.OnWindowAction = [&](const RHelpAction& r) { handed << r.Action; };
  for (const CommandInfo& command : InterpreterCommands()) {
    const QString word = QString::fromLatin1(command.word);
    // These three words are skipped.
    if (word == u"form_close" || word == u"help" || word == u"run") continue;  // these leave the test's process alone only with targets
    stract.RunActionText(word + QStringLiteral("*missing*1"));
  }
  EXPECT_TRUE(handed.isEmpty()) << handed.join(u'|').toStdString();
}

}  // namespace
}  // namespace tobrina::test
