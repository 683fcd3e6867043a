#include <QScopeGuard>

#include "app/cli.h"
#include "app/main_support.h"
#include "html/skHTML.h"

namespace tobrina::test {
namespace {

TEST_F(MainWindow, AddressFromTheCommandLineOpensOrSaysWhy) {
  struct Row {
    const char* address;
    const char* title;  // of the entry shown after it: "A" when refused
    const char* message;
  };
  const Row rows[] = {
      {"zetka*2*1", "D", ""},
      {" zetka*0*0 ", "A", ""},
      {"p/c.html", "C", ""},  // an entry's page opens as the entry
      {"p/c.html#top", "C", ""},
      {"zetka*1*0", "A", "Не открыть «zetka*1*0»: такой записи нет в каталоге."},
      {"zetka*2", "A", "Не открыть «zetka*2»: адрес записи пишется как zetka*раздел*запись, с номерами от нуля."},
      {"zetka*a*b", "A", "Не открыть «zetka*a*b»: адрес записи пишется как zetka*раздел*запись, с номерами от нуля."},
      {"p/nothing.html", "A", "Не открыть «p/nothing.html»: нет такой записи или страницы в коллекции."},
      {"go_main*x", "A", "Не открыть «go_main*x»: нет такой записи или страницы в коллекции."},
  };
  for (const Row& row : rows) {
    run("zetka*0*0");  // a page in p/ is open: names still count from the collection's folder
    ui->clear();
    const bool opened = window->OpenAddress(QString::fromUtf8(row.address));
    const QString message = QString::fromUtf8(row.message);
    EXPECT_EQ(opened, message.isEmpty()) << row.address;
    EXPECT_EQ(ui->texts(), message.isEmpty() ? QStringList() : QStringList{message}) << row.address;
    EXPECT_EQ(window->title->wideCaption(), QString::fromUtf8(row.title)) << row.address;
    if (QString::fromUtf8(row.address).startsWith("p/c.html")) {
      EXPECT_TRUE(window->html->currentFile().endsWith("c.html")) << window->html->currentFile().toStdString();
    }
  }
}

// An address handed over by another program names a page of the collection,
// never any other file the user can read.
TEST_F(MainWindow, PageAddressesStayInsideTheCollection) {
  const TempFolder outside;  // a sibling of the collection's folder
  outside.write("x.html", "<html><body>outside</body></html>");
  const QString sibling = QFileInfo(outside.path()).fileName();
  const QString refused[] = {
      "/etc/passwd",
      outside.file("x.html"),
      "C:" + outside.file("x.html"),
      "../outside.html",
      "../" + sibling + "/x.html",
      "p/../../" + sibling + "/x.html#top",
      "p\\..\\..\\" + sibling + "\\x.html",
  };
  for (const QString& address : refused) {
    run("zetka*0*1");
    const QString shown = window->html->currentFile();
    ui->clear();
    EXPECT_FALSE(window->OpenAddress(address)) << address.toStdString();
    EXPECT_EQ(ui->texts(), QStringList{"Не открыть «" + address + "»: страница должна лежать в коллекции."});
    EXPECT_EQ(window->html->currentFile(), shown) << address.toStdString();
    EXPECT_EQ(window->title->wideCaption(), QString("B")) << address.toStdString();
  }
  // One leading "\" is the collection's folder, as in the descriptions.
  ui->clear();
  EXPECT_TRUE(window->OpenAddress("\\p\\c.html"));
  EXPECT_TRUE(window->html->currentFile().endsWith("c.html")) << window->html->currentFile().toStdString();
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

// Two lifetimes of the main window over the same store: the entry read last
// comes back where it was left, while the reader still starts on the contents.
TEST_F(MainWindow, ResumeReopensTheLastEntryAtItsPlaceAfterARestart) {
  {
    QFile description(temp.file("struct_main.txt"));
    ASSERT_TRUE(description.open(QIODevice::ReadOnly));
    temp.write("struct_main.txt", description.readAll() + "[but_resume]\ntype=sp_button\naction=go_resume\n");
  }
  window.reset();
  open();
  EXPECT_FALSE(enabled("but_resume")) << "nothing read yet";
  run("go_resume");
  EXPECT_FALSE(window->EntryShown);

  run("zetka*0*1");
  run("zetka*2*1");
  window->html->setVerticalPosition(300);
  const int position = window->html->verticalPosition();
  ASSERT_GT(position, 0);
  run("go_main");  // leaving the entry notes the place
  EXPECT_TRUE(enabled("but_resume"));

  window.reset();
  open();
  EXPECT_FALSE(window->EntryShown) << "the contents page stays the start page";
  EXPECT_TRUE(enabled("but_resume"));
  window->interpreter()->GetSpeedButton("but_resume")->click();
  EXPECT_EQ(window->title->wideCaption(), "D");
  EXPECT_EQ(window->html->verticalPosition(), position);
  EXPECT_FALSE(enabled("but_resume")) << "the entry to resume is the one shown";

  // Scrolled further and closed while reading: the close notes the place.
  window->html->setVerticalPosition(position + 200);
  const int further = window->html->verticalPosition();
  window.reset();
  open();
  run("go_resume");
  EXPECT_EQ(window->title->wideCaption(), "D");
  EXPECT_EQ(window->html->verticalPosition(), further);

  // Kept per collection, beside the window's favourites.
  const QString key = CollectionKey(ExeFolder(), PackFileName());
  EXPECT_EQ(UserStore::Instance().read("\\Software\\Test\\Resume", key),
            std::optional<QString>(QStringLiteral("zetka*2*1;%1").arg(further)));
  SetExeFolderOverride(temp.path() + "/../" + QFileInfo(temp.path()).fileName());  // the same folder, spelt otherwise
  window.reset();
  open();
  EXPECT_EQ(window->resumeAction(), "zetka*2*1");
  const auto restore = qScopeGuard([] { SetPackFileOverride({}); });
  SetPackFileOverride(temp.file("other.dat"));
  window.reset();
  open();
  EXPECT_TRUE(window->resumeAction().isEmpty()) << "another collection has read nothing yet";
}

}  // namespace
}  // namespace tobrina::test
