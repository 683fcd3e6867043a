/*
 * Drives the main window over a small test collection through the MainWindow fixture: run() sends
 * action strings to the interpreter, enabled() reads a named button's state, and the tests then
 * check the current entry, title, page and contents tree. The entries are addressed
 * zetka*section*entry; section 0 holds A and B, section 1 is empty and section 2 holds C, D and E.
 * Favourites, window position and other settings reach UserStore when the window is destroyed by
 * window.reset(), and open() builds a new window that reads them back, so each restart check needs
 * that reset-then-open order.
 */
#include "app/main_support.h"
#include "controls/skPopMenu.h"
#include "controls/skTreeView.h"
#include "html/skHTML.h"

namespace tobrina::test {
namespace {

TEST_F(MainWindow, StartsOnTheContentsPageWithEntryButtonsOff) {
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
  // Five entries, and ten lines on the contents page.
  EXPECT_EQ(window->EntryList.size(), 5u);
  EXPECT_EQ(window->ContentsLines.size(), 1 + (1 + 2) + 1 + (1 + 3) + 1);
  EXPECT_FALSE(window->EntryShown);
  // On the contents page no entry is shown, so every button that acts on a current entry starts
  // disabled.
  for (const char* name : {"but_go_prev", "but_go_info", "but_go_next", "but_favore_add", "ch_print", "but_favore",
                           "but_favore_del"})
    EXPECT_FALSE(enabled(name)) << name;
}

TEST_F(MainWindow, EntriesStepAcrossSectionsAndStopAtTheEnds) {
  run("zetka*0*0");
  EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*0*0"));
  EXPECT_EQ(window->title->wideCaption(), QStringLiteral("A"));
  EXPECT_TRUE(window->html->currentFile().endsWith(QStringLiteral("a.html"), Qt::CaseInsensitive));
  // At the first entry, previous is disabled and go_prev leaves the entry where it is.
  EXPECT_FALSE(enabled("but_go_prev"));
  EXPECT_TRUE(enabled("but_go_next"));
  run("go_prev");
  EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*0*0"));
  run("go_next//go_next");
  EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*0*1")) << "the hand-over runs only the first word";
  run("go_next");
  // Stepping forward from B, the last entry of section 0, goes straight to C because section 1 has
  // no entries.
  EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*2*0")) << "an empty section is stepped over";
  run("go_prev");
  EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*0*1"));
  run("zetka*2*2");
  EXPECT_TRUE(enabled("but_go_prev"));
  EXPECT_FALSE(enabled("but_go_next"));
  run("go_next");
  EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*2*2"));
  EXPECT_TRUE(ui->messages.empty());

  // A well-formed address that is not in the catalogue shows a message and leaves the current
  // entry unchanged.
  run("zetka*9*9");
  EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*2*2")) << "an address outside the catalogue changes nothing";
  EXPECT_EQ(ui->texts(), QStringList({"zetka*9*9: такой записи нет в каталоге."}));
  ui->clear();
  // An action the interpreter does not know is reported by its text alone.
  run("wibble*1*2");
  EXPECT_EQ(ui->texts(), QStringList({"wibble*1*2"}));
}

TEST_F(MainWindow, ContentsComeBackAtThePositionLeftLast) {
  // 400 is set on the contents page and 900 while reading A; the contents come back at 900, the
  // value set last, not at 400.
  window->html->setVerticalPosition(400);
  run("zetka*0*0");
  window->html->setVerticalPosition(900);
  run("go_next");
  run("go_main");
  EXPECT_FALSE(window->EntryShown);
  EXPECT_EQ(window->title->wideCaption(), QString());
  EXPECT_EQ(window->html->verticalPosition(), 900);
}

TEST_F(MainWindow, HistoryReopensWithoutRecording) {
  run("zetka*0*0");
  run("zetka*0*1");
  run("zetka*2*0");
  // The position is the zero-based index of the newest of the three steps.
  EXPECT_EQ(window->history().position(), 2);
  run("go_history_prev");
  run("go_history_prev");
  EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*0*0"));
  // Going back through the history reopens entries but adds no steps, so three remain.
  EXPECT_EQ(window->history().items().size(), 3u);
  // At the oldest step, back is disabled and forward is enabled.
  EXPECT_FALSE(enabled("but_prev"));
  EXPECT_TRUE(enabled("but_next"));
  run("go_history_next");
  EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*0*1"));
}

TEST_F(MainWindow, PrintToggleAndPrintListMenu) {
  run("zetka*0*1");  // B
  window->printToggle->click();
  // Two clicks on B put it in the print list and take it out again, which leaves the list empty
  // and the print-list button disabled.
  window->printToggle->click();
  EXPECT_TRUE(window->PrintList.empty());
  EXPECT_FALSE(enabled("but_list_print"));
  window->printToggle->click();
  run("zetka*0*0");  // A
  // Opening A shows its own print state, unchecked, even though B was just marked.
  EXPECT_FALSE(window->printToggle->isChecked());
  window->printToggle->click();
  EXPECT_TRUE(enabled("but_list_print"));
  window->FillPrintMenu();
  TSkPopMenu* menu = window->menuPrint;
  ASSERT_EQ(menu->Count(), 2);
  // Items are listed in the order they were marked; each item's action holds its index in
  // PrintList, and only the item for the shown entry, A, is checked.
  EXPECT_EQ(menu->ItemAt(0)->text(), QStringLiteral("B"));
  EXPECT_EQ(menu->ItemAt(0)->action, QStringLiteral("show_print_list*0"));
  EXPECT_FALSE(menu->ItemAt(0)->isChecked());
  EXPECT_TRUE(menu->ItemAt(1)->isChecked());
  menu->ItemAt(0)->trigger();
  EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*0*1"));
  // Reopening B through the menu shows its toggle checked, since B is in the list.
  EXPECT_TRUE(window->printToggle->isChecked());
  // An index past the end of the print list opens nothing.
  run("show_print_list*7");
  EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*0*1"));
}

TEST_F(MainWindow, FavouritesSurviveARestartAndKeepTwenty) {
  run("zetka*2*0");
  run("add_favorite");
  EXPECT_TRUE(enabled("but_favore"));
  // Adding is disabled once the shown entry is a favourite.
  EXPECT_FALSE(enabled("but_favore_add"));
  window->MarkCurrentFavourite();
  ASSERT_EQ(window->menuFavorite->Count(), 1);
  EXPECT_TRUE(window->menuFavorite->ItemAt(0)->isChecked());
  window.reset();
  // Each favourite is stored as title=action under favorite_<index> once the window is destroyed.
  EXPECT_EQ(UserStore::Instance().read("\\Software\\Test", "favorite_0"), std::optional<QString>("C=zetka*2*0"));
  open();
  ASSERT_EQ(window->interpreter()->favourites().size(), 1);
  EXPECT_EQ(window->menuFavorite->ItemAt(0)->action, QStringLiteral("zetka*2*0"));
  window->menuFavorite->ItemAt(0)->trigger();
  EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*2*0"));

  TSkStract& s = *window->interpreter();
  // Twenty-one additions leave twenty, in the list, the menu and, after closing, the store.
  for (int i = 0; i < 21; ++i) s.AddFavorite(QStringLiteral("F%1=zetka*1*%1").arg(i), false);
  EXPECT_EQ(s.favourites().size(), 20);
  EXPECT_EQ(window->menuFavorite->Count(), 20);
  window.reset();
  for (int n = 0; n < 20; ++n)
    EXPECT_TRUE(UserStore::Instance().read("\\Software\\Test", QStringLiteral("favorite_%1").arg(n)).has_value()) << n;

  // Deleting leaves no stale values behind, gaps or not.
  UserStore::Instance().write("\\Software\\Test", "favorite_20", "stale=zetka*0*0");
  open();
  TSkStract& t = *window->interpreter();
  while (t.favourites().size() > 3) t.DeleteFavorite(t.favourites().last().section('=', 1));
  window.reset();
  EXPECT_TRUE(UserStore::Instance().read("\\Software\\Test", "favorite_2").has_value());
  // After going down to three favourites, every slot from favorite_3 through the stale favorite_20
  // is gone.
  for (int n = 3; n <= 20; ++n)
    EXPECT_FALSE(UserStore::Instance().read("\\Software\\Test", QStringLiteral("favorite_%1").arg(n)).has_value()) << n;
}

// Favourites are told apart by their whole value: zetka*0*1 is neither
// zetka*0*12 nor deleted with it.
TEST_F(MainWindow, FavouritesMatchByTheWholeValue) {
  run("zetka*0*1");
  run("add_favorite");
  TSkStract& s = *window->interpreter();
  s.AddFavorite("X=zetka*0*12", false);
  s.AddFavorite("Y=zetka*0*11", false);
  EXPECT_FALSE(enabled("but_favore_add"));
  run("del_favore*zetka*0*1");
  // The newest favourite comes first: Y was added after X and is listed before it.
  EXPECT_EQ(s.favourites(), QStringList({"Y=zetka*0*11", "X=zetka*0*12"}));
  EXPECT_TRUE(enabled("but_favore_add")) << "zetka*0*1 is not zetka*0*12";
  QStringList items;
  for (int i = 0; i < window->menuFavorite->Count(); ++i) items << window->menuFavorite->ItemAt(i)->text();
  EXPECT_EQ(items, QStringList({"Y", "X"}));
  // The store is rewritten without gaps, so X moves up to favorite_1 and favorite_2 is removed.
  EXPECT_EQ(UserStore::Instance().read("\\Software\\Test", "favorite_1"), std::optional<QString>("X=zetka*0*12"));
  EXPECT_FALSE(UserStore::Instance().read("\\Software\\Test", "favorite_2").has_value());

  run("del_favore*zetka*0");
  run("del_favore");
  // Deleting by a prefix of a value, or with no value at all, removes nothing and shows no
  // message.
  EXPECT_EQ(s.favourites().size(), 2) << "part of a value, or none, deletes nothing";
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

TEST_F(MainWindow, ContentsTreeFollowsTheEntryAndItsFavouriteReopensIt) {
  TSkTree* tree = window->contentsTree;
  ASSERT_TRUE(tree);
  QTreeWidgetItem* d = tree->FindNode("zetka*2*1");
  ASSERT_TRUE(d);
  tree->setCurrentItem(d);
  const QPoint at = tree->visualItemRect(d).center();
  // A button release on the node's viewport, at its centre, is what opens the node's entry.
  QMouseEvent release(QEvent::MouseButtonRelease, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &release);
  EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*2*1")) << "a click on a node opens its entry";
  EXPECT_EQ(window->title->wideCaption(), QStringLiteral("D"));

  const struct {
    const char* action;
    const char* selected;
  } steps[] = {{"go_next", "zetka*2*2"}, {"go_history_prev", "zetka*2*1"}, {"zetka*0*1", "zetka*0*1"},
               {"go_prev", "zetka*0*0"}, {"go_main", ""},                 {"go_history_prev", "zetka*0*1"}};
  for (const auto& step : steps) {
    run(step.action);
    EXPECT_EQ(tree->SelectedData(), QString(step.selected)) << step.action;
  }
  EXPECT_EQ(window->history().items().size(), 3u) << "following the entry adds no steps of its own";

  run("zetka*2*1");
  run("tree_add_favorite*tree_toc");
  // A favourite added from the tree stores the node's place in the tree, not the entry's address,
  // yet after a restart it still opens D and selects its node.
  EXPECT_EQ(window->interpreter()->favourites(), QStringList({"D=insert*5"})) << "the node's place in the tree";
  window.reset();
  open();
  run("go_main");
  ASSERT_EQ(window->menuFavorite->Count(), 1);
  window->menuFavorite->ItemAt(0)->trigger();
  EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*2*1"));
  EXPECT_EQ(window->contentsTree->SelectedData(), QStringLiteral("zetka*2*1"));
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

TEST_F(MainWindow, PositionIsStoredAndRestored) {
  window->setGeometry(50, 70, 640, 480);
  window.reset();
  // Stored as top, left, width and height, with a trailing 0.
  EXPECT_EQ(UserStore::Instance().read("\\Software\\Test", "pos_frmMain"), std::optional<QString>("70;50;640;480;0"));
  open();
  // Only the size is checked after reopening.
  EXPECT_EQ(window->geometry().size(), QSize(640, 480));
}

TEST_F(MainWindow, APageReachedByALinkMakesItsEntryCurrent) {
  temp.write("p/loose.html", "<html><body><p>of no entry</p></body></html>");
  run("zetka*0*0");
  window->html->setVerticalPosition(300);
  const struct {
    const char* link;
    const char* entry;  // the current entry after the link
    const char* title;
  } links[] = {
      {"c.html", "zetka*2*0", "C"},       {"D.HTML#x", "zetka*2*1", "D"},  // names meet whatever their case
      {"loose.html", "zetka*2*1", "D"},   // a page of no entry leaves the entry
      {"../p/e.html", "zetka*2*2", "E"},
  };
  // After each link the entry, title and tree selection must all agree.
  for (const auto& step : links) {
    window->html->OpenLink(QString::fromLatin1(step.link));
    EXPECT_EQ(window->CurrentEntryAction, QString::fromLatin1(step.entry)) << step.link;
    EXPECT_EQ(window->title->wideCaption(), QString::fromLatin1(step.title)) << step.link;
    EXPECT_EQ(window->contentsTree->SelectedData(), QString::fromLatin1(step.entry)) << step.link;
  }
  EXPECT_TRUE(enabled("but_go_prev"));
  EXPECT_FALSE(enabled("but_go_next")) << "E is the last entry";
  run("add_favorite");
  EXPECT_EQ(window->interpreter()->favourites(), QStringList({"E=zetka*2*2"}));
  // The entry reached by a link is the one that add_favorite and resume use.
  EXPECT_EQ(window->resumeAction(), QStringLiteral("zetka*2*2"));

  // One history step per entry reached; back goes through them in turn.
  EXPECT_EQ(window->history().items().size(), 4u);
  for (const char* back : {"zetka*2*1", "zetka*2*0", "zetka*0*0"}) {
    run("go_history_prev");
    EXPECT_EQ(window->CurrentEntryAction, QString::fromLatin1(back));
  }
  // A was left scrolled to 300, yet going back through the history shows it at the top.
  EXPECT_EQ(window->html->verticalPosition(), 0) << "history opens an entry at its top";
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

TEST_F(MainWindow, FindInPageTintsItsBoxWhileNothingIsFound) {
  run("zetka*0*0");
  TSkEditBox* box = window->fastFind;
  ASSERT_TRUE(box);
  // "tex" and "text" are found and "texz" is not; the empty string clears the tint and selects
  // nothing.
  for (const auto& [typed, notFound] : {std::pair{"tex", false}, {"texz", true}, {"", false}, {"text", false}}) {
    box->setText(QString::fromLatin1(typed));
    run("fast_find");
    EXPECT_EQ(box->showsNotFound(), notFound) << typed;
    // Text is selected only when something was found and the search string is not empty.
    EXPECT_EQ(window->html->textCursor().hasSelection(), !notFound && *typed) << typed;
  }
}

}  // namespace
}  // namespace tobrina::test
