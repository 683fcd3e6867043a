// Live reload: files of the collection edited on disk while the reader runs.

#include <QDialog>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <cstdio>

#include "app/main_support.h"
#include "app/uFind.h"
#include "app/watch.h"
#include "controls/skTreeView.h"
#include "html/skHTML.h"

namespace tobrina::test {
namespace {

// Watches must see each edit; generous for a loaded machine.
constexpr int kWaitMs = 10000;

class Watching : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    // What the reader stores lies outside the collection, as it does for
    // users: its writes must not be what makes an edit seen.
    UserStore::Install(std::make_unique<UserStore>(elsewhere.file("store.ini")));
    watch = std::make_unique<TCollectionWatch>(temp.path(), "interface.dat");
    watch->Attach(*window);
  }
  void TearDown() override {
    watch.reset();
    MainWindow::TearDown();
  }
  QByteArray read(const QString& relative) {
    QFile file(temp.file(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // As editors save: a new file renamed over the old one.
  void replace(const QString& relative, const QByteArray& bytes) {
    const QString fresh = temp.write(relative + "~new", bytes);
    ASSERT_EQ(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(temp.file(relative)).constData()), 0);
  }
  TSkLabel* label(const char* name) {
    return window->interpreter()->FindQuiet<TSkLabel>(QString::fromLatin1(name), Kind::Label);
  }
  QStringList strip() { return watch->strip()->messages(); }

  TempFolder elsewhere;
  std::unique_ptr<TCollectionWatch> watch;
};

// Each edit rebuilds what is made of the file, and only that; the reader's
// place and what the user stored stay.
TEST_F(Watching, EditsRebuildTheirWindowsWhereTheyStand) {
  run("zetka*2*1");
  run("add_favorite");
  window->printToggle->click();
  window->html->setVerticalPosition(300);
  window->setGeometry(40, 50, 700, 520);
  const QStringList favourites = window->interpreter()->favourites();
  const QByteArray description = read("struct_main.txt");
  temp.write("skin/look.qss", "QWidget { color: #102030; }");

  struct Row {
    const char* what;
    const char* file;
    QByteArray bytes;
    bool renamed;
    std::function<bool()> shown;
    bool mainRebuilt;
  };
  const Row rows[] = {
      {"a control added to the description, saved by renaming", "struct_main.txt",
       QByteArray(description).replace("type=form\n", "type=form\nskin=skin\\look.qss\n") +
           "[lbl_new]\ntype=label\ncaption=Новая\n",
       true,
       [this] { return label("lbl_new") && label("lbl_new")->wideCaption() == QStringLiteral("Новая"); }, true},
      {"the description written over in place after a rename", "struct_main.txt",
       QByteArray(description).replace("type=form\n", "type=form\nskin=skin\\look.qss\n") +
           "[lbl_new]\ntype=label\ncaption=Вторая\n",
       false,
       [this] { return label("lbl_new") && label("lbl_new")->wideCaption() == QStringLiteral("Вторая"); }, true},
      {"the skin the description names", "skin/look.qss", "QWidget { color: #405060; }", true,
       [this] { return window->styleSheet().contains("#405060"); }, true},
      {"a list a control of it loads", "toc.txt", "S0\n\tA;zetka*0*0\nS2\n\tD;zetka*2*1\nLast\n", false,
       [this] { return window->contentsTree && window->contentsTree->topLevelItemCount() == 3; }, true},
      {"the search window's description", "struct_find.txt",
       read("struct_find.txt") + "[lbl_hint]\ntype=label\ncaption=Подсказка\n", true,
       [this] {
         return window->findWindow()->interpreter()->FindQuiet<TSkLabel>("lbl_hint", Kind::Label) != nullptr;
       },
       false},
  };
  for (const Row& row : rows) {
    const QPointer<TSkHtml> view = window->html;
    if (row.renamed)
      replace(row.file, row.bytes);
    else
      temp.write(row.file, row.bytes);
    ASSERT_TRUE(QTest::qWaitFor(row.shown, kWaitMs)) << row.what;
    EXPECT_EQ(view.isNull(), row.mainRebuilt) << row.what;
    EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*2*1")) << row.what;
    EXPECT_EQ(window->title->wideCaption(), QStringLiteral("D")) << row.what;
    EXPECT_TRUE(window->html->currentFile().endsWith("d.html", Qt::CaseInsensitive)) << row.what;
    EXPECT_EQ(window->html->verticalPosition(), 300) << row.what;
    EXPECT_TRUE(window->printToggle->isChecked()) << row.what;
    EXPECT_EQ(window->PrintList.size(), 1u) << row.what;
    EXPECT_EQ(window->interpreter()->favourites(), favourites) << row.what;
    EXPECT_FALSE(window->isHidden()) << row.what;
    for (const QWidget* widget : window->findChildren<QWidget*>())
      EXPECT_TRUE(widget->updatesEnabled()) << row.what << ": " << widget->objectName().toStdString() << " paints";
    EXPECT_EQ(window->geometry(), QRect(40, 50, 700, 520)) << row.what;
    EXPECT_TRUE(strip().isEmpty()) << row.what << ": " << strip().join('|').toStdString();
  }
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

TEST_F(Watching, ABrokenDescriptionIsReportedInTheStripNotInABox) {
  run("zetka*0*1");
  const QByteArray description = read("struct_main.txt");
  temp.write("struct_main.txt", description + "[ghost]\ntype=pnael\n[lbl_bad]\ntype=label\nleft=abc\n");
  ASSERT_TRUE(QTest::qWaitFor([this] { return strip().size() == 2; }, kWaitMs)) << strip().join('|').toStdString();
  EXPECT_TRUE(strip()[0].contains("ghost")) << strip()[0].toStdString();
  EXPECT_TRUE(strip()[1].contains("lbl_bad") && strip()[1].contains("abc")) << strip()[1].toStdString();
  EXPECT_TRUE(watch->strip()->isVisible());
  EXPECT_TRUE(ui->messages.empty()) << "no message box: " << ui->texts().join('|').toStdString();
  EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*0*1")) << "the rest of the window is built";
  EXPECT_TRUE(window->html->currentFile().endsWith("b.html", Qt::CaseInsensitive));

  temp.write("struct_main.txt", description);
  ASSERT_TRUE(QTest::qWaitFor([this] { return strip().isEmpty(); }, kWaitMs));
  EXPECT_FALSE(watch->strip()->isVisible());
  EXPECT_TRUE(ui->messages.empty());
}

// A modal window is opened by code that may still hold the controls of the
// window under it: that window is rebuilt only once the modal one closes.
TEST_F(Watching, AWindowUnderAModalOneWaitsForItToClose) {
  run("zetka*0*1");
  QDialog modal(window.get());
  modal.setWindowModality(Qt::ApplicationModal);
  modal.show();
  const QPointer<TSkHtml> view = window->html;
  QSignalSpy handled(watch.get(), &TCollectionWatch::handled);
  temp.write("struct_main.txt", read("struct_main.txt") + "[lbl_new]\ntype=label\ncaption=Новая\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !handled.isEmpty(); }, kWaitMs));
  EXPECT_TRUE(view) << "not rebuilt under the modal window";
  EXPECT_EQ(label("lbl_new"), nullptr);

  modal.close();
  ASSERT_TRUE(QTest::qWaitFor([this] { return label("lbl_new") != nullptr; }, kWaitMs));
  EXPECT_FALSE(view);
  EXPECT_EQ(window->CurrentEntryAction, QStringLiteral("zetka*0*1"));
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

TEST_F(Watching, APageAndWhatItReadsReloadAtThePlaceShown) {
  QByteArray page = "<html><head><link rel=\"stylesheet\" href=\"a.css\"></head><body>";
  for (int i = 0; i < 200; ++i) page += "<p>text</p>";
  temp.write("p/a.css", "p { color: #000000; }");
  temp.write("p/a.html", page + "</body></html>");
  run("zetka*0*0");
  window->html->setVerticalPosition(500);
  const QPointer<TSkHtml> view = window->html;
  const auto colour = [this] {
    return window->html->document()->firstBlock().begin().fragment().charFormat().foreground().color();
  };

  temp.write("p/a.css", "p { color: #c00000; }");
  ASSERT_TRUE(QTest::qWaitFor([&] { return colour() == QColor(0xc0, 0, 0); }, kWaitMs)) << "the page's style sheet";
  EXPECT_EQ(window->html->verticalPosition(), 500);

  replace("p/a.html", QByteArray(page).replace("<p>text</p>", "<p>changed</p>") + "</body></html>");
  ASSERT_TRUE(QTest::qWaitFor([this] { return window->html->toPlainText().startsWith("changed"); }, kWaitMs))
      << "the page itself";
  EXPECT_EQ(window->html->verticalPosition(), 500);
  EXPECT_EQ(window->html->historyCount(), 1) << "a reload is no step of the history";
  EXPECT_EQ(view, window->html) << "only the view reloads, the window stays";

  run("go_main");
  window->html->setVerticalPosition(400);
  temp.write("work/header.html", "<html><body><p>Шапка</p>" + read("work/header.html").mid(12));
  ASSERT_TRUE(QTest::qWaitFor([this] { return window->html->toPlainText().startsWith("Шапка"); }, kWaitMs))
      << "a template of the contents page";
  EXPECT_EQ(window->html->verticalPosition(), 400);
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

}  // namespace
}  // namespace tobrina::test
