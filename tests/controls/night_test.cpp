// Night mode: "skin_toggle" re-skins every open window with the night
// variants of their skins and page sheets, and the choice outlives the store
// that was read when it was made.

#include <QTextFrame>

#include "html/skHtmlGrid.h"
#include "controls/skSkin.h"
#include "html/skHTML.h"
#include "interp/interp_support.h"
#include "platform/userstore.h"

namespace tobrina::test {
namespace {

class Night : public InterpTest {
 protected:
  void SetUp() override {
    SetExeFolderOverride(temp.path());
    UserStore::Install(std::make_unique<UserStore>(temp.file("store.ini")));
    temp.write("skin/day.qss", "QWidget { color: #102030; } /* day */");
    temp.write("skin/day_night.qss", "QWidget { color: #e0d0c0; } /* night */");
    temp.write("skin/plain.qss", "QLabel { color: #203040; }");
    temp.write("work/page.css", "body { background-color: #fdfaf3; }");
    temp.write("work/page_night.css", "body { background-color: #1e1a16; }");
    temp.write("work/p.html", "<html><head><link rel=\"stylesheet\" href=\"page.css\"></head><body>text</body></html>");
  }
  void TearDown() override {
    second.reset();
    secondForm.reset();
    InterpTest::TearDown();
    UserStore::Install(nullptr);
  }
  static constexpr char kWindow[] =
      "[f]\ntype=form\nskin=skin\\day.qss\ncolor=#FFFFFF\nwidth=300\nheight=200\n"
      "[html]\ntype=html\nalign=client\n";
  // A second window open at the same time, its skin without a night variant.
  void openSecond() {
    const QString path = temp.write("struct_second.txt", "[g]\ntype=form\nskin=skin\\plain.qss\n[lbl]\ntype=label\n");
    secondForm = std::make_unique<TfrmFORM>();
    second = std::make_unique<TSkStract>(secondForm.get(), path);
    second->LoadDescription();
    second->ActivateDescription();
  }
  QColor pageGround() const {
    return stract->GetHtml(QStringLiteral("html"))->document()->rootFrame()->frameFormat().background().color();
  }
  std::unique_ptr<TfrmFORM> secondForm;
  std::unique_ptr<TSkStract> second;
};

TEST_F(Night, ToggleReskinsEveryOpenWindowAndItsPage) {
  build(QString::fromLatin1(kWindow));
  openSecond();
  stract->GetHtml(QStringLiteral("html"))->LoadFile(QStringLiteral("work\\p.html"));
  ASSERT_TRUE(ui->messages.empty()) << ui->texts().join(u'|').toStdString();
  EXPECT_TRUE(form->styleSheet().contains(u"#102030"));
  EXPECT_EQ(pageGround(), QColor(0xfd, 0xfa, 0xf3));

  // The word comes from the second window; the first one follows as well.
  second->RunActionText(QStringLiteral("skin_toggle"));
  EXPECT_TRUE(NightMode());
  EXPECT_TRUE(form->styleSheet().contains(u"#e0d0c0")) << form->styleSheet().toStdString();
  EXPECT_FALSE(form->styleSheet().contains(u"#102030"));
  EXPECT_EQ(pageGround(), QColor(0x1e, 0x1a, 0x16));
  // The window's own white turns dark; a skin without a night variant stays.
  EXPECT_LT(form->palette().color(QPalette::Window).lightnessF(), 0.25);
  EXPECT_TRUE(secondForm->styleSheet().contains(u"#203040"));
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join(u'|').toStdString();

  stract->RunActionText(QStringLiteral("skin_toggle"));
  EXPECT_FALSE(NightMode());
  EXPECT_TRUE(form->styleSheet().contains(u"#102030"));
  EXPECT_EQ(pageGround(), QColor(0xfd, 0xfa, 0xf3));
  EXPECT_EQ(form->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(Night, ChoiceOutlivesTheStoreAndReachesNewWindows) {
  build(QString::fromLatin1(kWindow));
  stract->RunActionText(QStringLiteral("skin_toggle"));
  // A later start: the store read anew from its file, a window built anew.
  UserStore::Install(std::make_unique<UserStore>(temp.file("store.ini")));
  EXPECT_TRUE(NightMode());
  build(QString::fromLatin1(kWindow));
  stract->GetHtml(QStringLiteral("html"))->LoadFile(QStringLiteral("work\\p.html"));
  EXPECT_TRUE(form->styleSheet().contains(u"#e0d0c0"));
  EXPECT_EQ(pageGround(), QColor(0x1e, 0x1a, 0x16));

  stract->RunActionText(QStringLiteral("skin_toggle"));
  UserStore::Install(std::make_unique<UserStore>(temp.file("store.ini")));
  EXPECT_FALSE(NightMode());
}

TEST_F(Night, PageShownAtNightPrintsOnDayPaper) {
  build(QString::fromLatin1(kWindow));
  TSkHtml* html = stract->GetHtml(QStringLiteral("html"));
  html->LoadFile(QStringLiteral("work\\p.html"));
  EXPECT_EQ(html->DayDocument(), nullptr);  // by day the shown document prints as it is
  stract->RunActionText(QStringLiteral("skin_toggle"));
  ASSERT_EQ(pageGround(), QColor(0x1e, 0x1a, 0x16));
  const auto day = html->DayDocument();
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(day->rootFrame()->frameFormat().background().color(), QColor(0xfd, 0xfa, 0xf3));
  EXPECT_EQ(day->toPlainText(), html->document()->toPlainText());
  // The view itself stays at night.
  EXPECT_EQ(pageGround(), QColor(0x1e, 0x1a, 0x16));
  stract->RunActionText(QStringLiteral("skin_toggle"));
}

TEST_F(Night, DescriptionColoursSwapLightnessAndKeepHue) {
  build(QString::fromLatin1(kWindow));
  stract->RunActionText(QStringLiteral("skin_toggle"));
  struct Row {
    const char* what;
    QColor day;
  } rows[] = {{"white paper", QColor(0xff, 0xff, 0xff)},
              {"warm paper", QColor(0xf4, 0xf1, 0xea)},
              {"dark ink", QColor(0x2f, 0x2a, 0x24)},
              {"brown accent", QColor(0x8a, 0x6a, 0x3c)}};
  for (const Row& row : rows) {
    const QColor night = ModeColor(row.day);
    SCOPED_TRACE(row.what);
    EXPECT_NEAR(night.lightnessF(), 1.0 - row.day.lightnessF(), 0.1);
    if (row.day.hslSaturationF() > 0.1) {
      EXPECT_NEAR(night.hslHueF(), row.day.hslHueF(), 0.02);
    }
  }
  stract->RunActionText(QStringLiteral("skin_toggle"));
  EXPECT_EQ(ModeColor(QColor(0x8a, 0x6a, 0x3c)), QColor(0x8a, 0x6a, 0x3c));
}

// An html grid's stripes are described colours too: at night they turn dark
// under the view's light text, by day they are as written.
TEST_F(Night, HtmlGridStripesFollowTheMode) {
  build(QStringLiteral("[f]\ntype=form\nskin=skin\\day.qss\n[g]\ntype=html_grid\nline=2\nrow=1\n"
                       "color_even=#FFFFFF\ncolor_noteven=#E8EEF6\n"));
  auto* grid = static_cast<TskHtmlGrid*>(stract->FindQuiet<QObject>(QStringLiteral("g"), Kind::All));
  ASSERT_TRUE(grid);
  const auto cellGrounds = [grid] {
    QStringList grounds;
    for (const QString& line : grid->grid().BuildTable())
      if (const qsizetype at = line.indexOf(QStringLiteral("bgcolor=\"")); at >= 0) grounds << line.mid(at + 9, 7).toUpper();
    return grounds;
  };
  EXPECT_EQ(cellGrounds(), QStringList({"#E8EEF6", "#FFFFFF"}));
  stract->RunActionText(QStringLiteral("skin_toggle"));
  for (const QString& ground : cellGrounds()) EXPECT_LT(QColor(ground).lightnessF(), 0.25) << ground.toStdString();
  EXPECT_TRUE(grid->toHtml().contains(ModeColor(QColor(0xff, 0xff, 0xff)).name(), Qt::CaseInsensitive))
      << "the view shows the night table";
  stract->RunActionText(QStringLiteral("skin_toggle"));
  EXPECT_EQ(cellGrounds(), QStringList({"#E8EEF6", "#FFFFFF"}));
}

}  // namespace
}  // namespace tobrina::test
