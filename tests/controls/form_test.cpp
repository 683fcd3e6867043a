/*
 * Tests how windows built from descriptions behave: dialog mode, the swapping of maximise buttons,
 * developer key combinations, where a pop-up menu opens, percentage layout on resize, hot keys,
 * and where owned windows open. Most tests build through InterpTest and check the actions in
 * handedOver and the effects the scripted ui records: messages, opened documents, started programs
 * and exit codes. The last test builds an owner and its owned forms directly and loads a
 * description file with TSkStract, calling LoadDescription before ActivateDescription.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>

#include "controls/skPanel.h"
#include "controls/skPopMenu.h"
#include "controls/skSimple.h"
#include "interp/skUseStract.h"
#include "interp/interp_support.h"

namespace tobrina::test {
namespace {

class Forms : public InterpTest {};

TEST_F(Forms, DialogModeFixesTheSizeAndEscCloses) {
  build("[f]\ntype=form\ndialog=true\nwidth=300\nheight=200\n[h]\ntype=hot_key\nk=Esc*on_escape\n");
  // Dialog mode removes the minimise and maximise buttons, and once shown the size is fixed.
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  form->show();
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  // The hot key runs first, then Esc closes the window.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Sent straight to the form, not to a focused child.
  QCoreApplication::sendEvent(form.get(), &esc);
  EXPECT_EQ(handedOver, QStringList({"on_escape"}));
  EXPECT_FALSE(form->isVisible());
}

TEST_F(Forms, ButMaxListsSwapAroundMaximising) {
  // but_max names two buttons: the first is shown while maximised, the second otherwise.
  build("[f]\ntype=form\nbut_max=b_restore*b_maxi\n"
        "[b_restore]\ntype=sp_button\naction=form_maxi\n[b_maxi]\ntype=sp_button\naction=form_maxi\n");
  form->show();
  TSkSpeedButton* restore = stract->GetSpeedButton("b_restore");
  TSkSpeedButton* maxi = stract->GetSpeedButton("b_maxi");
  EXPECT_TRUE(restore->isHidden());
  EXPECT_FALSE(maxi->isHidden());
  // A click through stract runs form_maxi, which maximises and swaps which button is hidden.
  stract->ControlClick(maxi);
  EXPECT_TRUE(form->isMaximized());
  EXPECT_FALSE(restore->isHidden());
  EXPECT_TRUE(maxi->isHidden());
  stract->RunActionText("form_maxi");
  EXPECT_FALSE(form->isMaximized());
  EXPECT_TRUE(restore->isHidden());
  EXPECT_FALSE(maxi->isHidden());
}

TEST_F(Forms, DeveloperKeys) {
  build("[f]\ntype=form\n");
  // Ctrl+Alt+E with Shift added does nothing; without Shift it opens struct_t.txt, the description
  // file in the temp folder.
  form->handleKey(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_TRUE(ui->openedDocuments.empty());
  form->handleKey(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(ui->openedDocuments, std::vector<QString>{temp.file("struct_t.txt")});
  // Ctrl+Alt+Q starts the program again by its own path and exits with code 0.
  form->handleKey(Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_EQ(ui->startedPrograms.size(), 1u);
  EXPECT_EQ(ui->startedPrograms[0].first(), QCoreApplication::applicationFilePath());
  EXPECT_EQ(ui->exitCodes, std::vector<int>{0});
}

TEST_F(Forms, MenuShowUsesTheClickAnchorOrTheNamedButton) {
  build("[f]\ntype=form\n[m]\ntype=pop_menu\ncaption=A\naction=a\n"
        "[b]\ntype=button\nleft=40\ntop=30\nwidth=80\nheight=24\naction=menu_show*m*other\n"
        "[s]\ntype=sp_button\nleft=200\ntop=60\nwidth=30\nheight=20\n");
  form->show();
  TSkPopMenu* menu = stract->GetPopMenu("m");
  TSkButton* b = stract->GetButton("b");
  // The button's menu_show action has a third part, "other"; on a click the clicked button is the
  // anchor, and the menu opens at its bottom-left corner.
  stract->ControlClick(b);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->pos(), b->mapToGlobal(QPoint(0, b->height())));
  EXPECT_TRUE(ui->messages.empty()) << "the click's anchor is used; 'other' is never looked up";
  menu->hide();
  // Run from script, the third part names the anchor control.
  stract->RunActionText("menu_show*m*s");
  TSkSpeedButton* s = stract->GetSpeedButton("s");
  EXPECT_EQ(menu->pos(), s->mapToGlobal(QPoint(0, s->height())));
  menu->hide();
  // An unknown anchor name gives exactly one message.
  stract->RunActionText("menu_show*m*ghost");
  EXPECT_EQ(ui->texts(), QStringList({"menu_show. Не найден контрол ghost"}));
  menu->hide();
}

TEST_F(Forms, ResizingKeepsPercentagesAndCentring) {
  build("[f]\ntype=form\nwidth=1000\nheight=500\n"
        "[side]\ntype=parent_panel\nalign=left\nwidth=40%\n"
        "[split]\ntype=split\nalign=left\nwidth=5\n"
        "[card]\ntype=panel\nwidth=40%\nheight=50\nanchor=* * * *\n");
  form->show();
  QWidget* side = qobject_cast<QWidget*>(stract->GetControl("side"));
  TSkPanel* card = stract->GetPanel("card");
  // 40% of 1000 is 400 for both.
  EXPECT_EQ(side->width(), 400);
  EXPECT_EQ(card->width(), 400);
  form->resize(1500, 600);
  QCoreApplication::processEvents();
  // The side panel follows the window, 40% of 1500 = 600, while the card keeps 400 and stays
  // centred at (1500 - 400) / 2 = 550.
  EXPECT_EQ(side->width(), 600) << "a parent panel's percentage follows the window";
  EXPECT_EQ(card->width(), 400) << "a panel's percentage is read once";
  EXPECT_EQ(card->x(), (1500 - 400) / 2);
  // Dragging the splitter changes the proportion kept from then on.
  stract->GetSplitter("split")->dragBy(-150);
  // 450 of 1500 is 30%, so at 1000 wide the side gets 300.
  EXPECT_EQ(side->width(), 450);
  form->resize(1000, 600);
  QCoreApplication::processEvents();
  EXPECT_EQ(side->width(), 300);
}

// A hot key whose window takes the focus along (a modal window does, and
// none is left when it closes): the press, passed on up to the parents of the
// control it came to, must not run the hot key a second time.
TEST_F(Forms, AHotKeyRunsOnceWhenItsActionTakesTheFocusAway) {
  build("[f]\ntype=form\nwidth=300\nheight=200\n[h]\ntype=hot_key\nk=Ctrl+F*find\n");
  form->show();
  QApplication::setActiveWindow(form.get());
  auto* field = new QWidget(form.get());
  field->setFocusPolicy(Qt::StrongFocus);
  field->show();
  field->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), field);
  // The action handler clears the field's focus, as a modal window would.
  stract->OnWindowAction = [this, field](const RHelpAction& r) {
    handedOver << r.Action;
    field->clearFocus();
  };
  // Each press comes from a freshly focused field, and each must record exactly one action.
  for (int i = 0; i < 2; ++i) {
    field->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
    QApplication::sendEvent(field, &press);
  }
  EXPECT_EQ(handedOver, QStringList({"find", "find"})) << "once per press";
}

// A window of an owner opens over it wherever the owner has gone, until the
// user moves it himself.
TEST_F(Forms, AnOwnedWindowFollowsItsOwnerUntilTheUserMovesIt) {
  TfrmFORM owner;
  owner.move(100, 80);
  owner.resize(400, 300);
  owner.show();
  const QString path = temp.write("struct_w.txt", "[w]\ntype=form\nleft=150\ntop=120\nwidth=100\nheight=80\n");
  TfrmFORM placed(&owner), centred(&owner);
  TSkStract placedStract(&placed, path);
  placedStract.LoadDescription();
  placedStract.ActivateDescription();
  // centred has no description, only a size, so it opens centred over its owner.
  centred.resize(100, 80);

  const auto showAt = [](TSkForm& w) {
    w.show();
    const QPoint at = w.pos();
    w.hide();
    return at;
  };
  EXPECT_EQ(showAt(placed), QPoint(150, 120)) << "the described place while the owner has not moved";
  owner.move(200, 150);
  // The owner moved by (100, 70), so the window shows shifted by the same amount, at 250, 190.
  EXPECT_EQ(showAt(placed), QPoint(250, 190));
  centred.show();
  // Within the frame's width, which is unknown before the window shows.
  EXPECT_LE((centred.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 6);
  centred.hide();

  placed.show();
  placed.move(20, 30);  // the user's move
  placed.hide();
  owner.move(120, 100);
  // After the user's own move, a later move of the owner leaves the window at 20, 30.
  EXPECT_EQ(showAt(placed), QPoint(20, 30));
}

}  // namespace
}  // namespace tobrina::test
