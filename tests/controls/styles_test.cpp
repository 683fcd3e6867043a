// What the description asks for against what the skin's style sheet says:
// colours, button captions and backgrounds, label sizes, window and media
// placement.

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QToolTip>

#include "app/main_support.h"
#include "controls/skPanel.h"
#include "controls/skFlash.h"
#include "controls/skPlayers.h"
#include "controls/skSimple.h"
#include "controls/skTreeView.h"
#include "html/skHTML.h"
#include "interp/interp_support.h"

namespace tobrina::test {
namespace {

// A skin that, like a real one, colours every text, tree and hint.
constexpr char kSkin[] =
    "QWidget { color: #102030; }\n"
    "QTreeWidget { background: #fffdf8; }\n"
    "QPushButton { background: #00ff00; border: none; border-radius: 10px; }\n"
    "QToolTip { background: #fffbe6; color: #2f2a24; border: none; }\n";

bool Near(QRgb pixel, const QColor& want, int slack = 40) {
  return std::abs(qRed(pixel) - want.red()) <= slack && std::abs(qGreen(pixel) - want.green()) <= slack &&
         std::abs(qBlue(pixel) - want.blue()) <= slack;
}

// Whether any pixel of the picture is close to the colour.
bool Shows(const QImage& image, const QColor& want) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (Near(image.pixel(x, y), want)) return true;
  return false;
}

QImage Grab(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The rectangle around the picture's dark grey (text) pixels.
QRect Ink(const QImage& image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const int spread = std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
      if (qGray(p) < 100 && spread < 60) ink |= QRect(x, y, 1, 1);
    }
  return ink;
}

class Styles : public InterpTest {
 protected:
  void SetUp() override {
    SetExeFolderOverride(temp.path());
    temp.write("skin.qss", kSkin);
  }
  TSkStract& show(const QString& text) {
    build(text);
    form->show();
    return *stract;
  }
};

TEST_F(Styles, DescriptionColoursBeatTheSkin) {
  show(
      "[f]\ntype=form\nskin=skin.qss\nwidth=600\nheight=400\nhint_color=#00FF00\nhint_font_color=#0000FF\n"
      "[lbl]\ntype=label\nleft=0\ntop=0\nwidth=200\nheight=40\nfont=Sans*20*#FF0000*b\ncaption=■■■■\n"
      "[link]\ntype=label\nleft=0\ntop=50\nwidth=200\nheight=40\nurl=true\nfont=Sans*20**b\ncaption=■■■■\n"
      "[plain]\ntype=label\nleft=0\ntop=100\nwidth=200\nheight=40\nfont=Sans*20\ncaption=■■■■\n"
      "[t]\ntype=tree\nleft=250\ntop=0\nwidth=100\nheight=100\ncolor=#FFFF00\nfont=**#FF00FF\n"
      "[tx]\ntype=tree_ex\nleft=250\ntop=150\nwidth=100\nheight=100\ncolor_bg=#00FFFF\ncolor_text=#800000\n");
  ASSERT_TRUE(ui->messages.empty()) << ui->texts().join(u'|').toStdString();
  struct Row {
    const char* what;
    QWidget* widget;
    QColor shown;
  };
  const Row rows[] = {
      {"font colour of a label", stract->GetLabel("lbl"), Qt::red},
      {"link look of a label", stract->GetLabel("link"), Qt::blue},
      {"a font without a colour keeps the skin's", stract->GetLabel("plain"), QColor(0x10, 0x20, 0x30)},
      {"tree background", stract->GetTree("t"), Qt::yellow},
      {"extended tree background", stract->GetTreeEx("tx"), Qt::cyan},
  };
  for (const Row& r : rows) EXPECT_TRUE(Shows(Grab(r.widget), r.shown)) << r.what;
  EXPECT_FALSE(Shows(Grab(stract->GetLabel("plain")), Qt::red));
  EXPECT_EQ(stract->GetTree("t")->palette().color(QPalette::Text), QColor(Qt::magenta)) << "tree font colour";
  EXPECT_EQ(stract->GetTreeEx("tx")->palette().color(QPalette::Text), QColor(0x80, 0, 0)) << "extended tree text";

  // Hints take the window's colours, not the skin's.
  TSkLabel* lbl = stract->GetLabel("lbl");
  QToolTip::showText(lbl->mapToGlobal(QPoint(5, 5)), "подсказка", lbl);
  QWidget* tip = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
  ASSERT_TRUE(tip);
  const QImage hint = Grab(tip);
  EXPECT_TRUE(Near(hint.pixel(1, 1), Qt::green)) << QColor(hint.pixel(1, 1)).name().toStdString();
  EXPECT_EQ(tip->palette().color(QPalette::WindowText), QColor(Qt::blue));
  QToolTip::hideText();
}

TEST_F(Styles, ButtonSkinFileAlignmentWrapAndTransparency) {
  const QString sheet1 = temp.write("btn1.qss", "QPushButton { background: #0000ff; border: none; }\n");
  const QString sheet2 = temp.write("btn2.qss", "QPushButton { background: #0000ff; border: none; }\n");
  const QString sheet3 = temp.write("btn3.qss",
                                    "QPushButton { background: #0000ff; border: none; }\n"
                                    "QPushButton[theme=\"big\"]:enabled { color: #ffff00; }\n");
  show(QString::fromUtf8(
      "[f]\ntype=form\nskin=skin.qss\nwidth=600\nheight=400\ncolor=#FF0000\n"
      "[skin_then_align]\ntype=button\nleft=0\ntop=0\nwidth=200\nheight=40\nskin=big*%1\ntext_align=left\n"
      "caption=ab\n"
      "[red]\ntype=button\nleft=220\ntop=0\nwidth=60\nheight=40\nskin=big*%3\nfont=Sans*20*#FF0000*b\ncaption=■■\n"
      "[align_then_skin]\ntype=button\nleft=0\ntop=50\nwidth=200\nheight=40\ntext_align=left\nskin=big*%2\n"
      "caption=ab\n"
      "[opaque]\ntype=button\nleft=0\ntop=100\nwidth=200\nheight=40\ntransparent=false\ncaption=x\n"
      "[clear]\ntype=button\nleft=0\ntop=150\nwidth=200\nheight=40\ncaption=x\n"
      "[wrap]\ntype=button\nleft=300\ntop=0\nwidth=90\nheight=120\nword_wrap=true\n"
      "caption=один два три четыре пять\n"
      "[nowrap]\ntype=button\nleft=300\ntop=150\nwidth=90\nheight=120\ncaption=один два три четыре пять\n")
           .arg(sheet1, sheet2, sheet3));
  ASSERT_TRUE(ui->messages.empty()) << ui->texts().join(u'|').toStdString();
  TSkStract& s = *stract;
  for (const char* name : {"skin_then_align", "align_then_skin"}) {
    const QImage image = Grab(s.GetButton(name));
    EXPECT_TRUE(Near(image.pixel(100, 2), Qt::blue)) << name << ": the skin file's sheet stays";
    EXPECT_LT(Ink(image).right(), 60) << name << ": the caption stays on the left";
  }

  EXPECT_TRUE(Shows(Grab(s.GetButton("red")), Qt::red)) << "the font colour beats the linked skin file's";
  EXPECT_FALSE(Shows(Grab(s.GetButton("red")), Qt::yellow));

  // Outside its rounded corners an opaque button paints its own colour.
  const QImage page = Grab(form.get());
  for (const auto& [name, showsPage] : {std::pair{"opaque", false}, std::pair{"clear", true}}) {
    const QRgb corner = page.pixel(s.GetButton(name)->mapTo(form.get(), QPoint(0, 0)));
    EXPECT_EQ(Near(corner, Qt::red), showsPage) << name << " " << QColor(corner).name().toStdString();
  }

  const int line = s.GetButton("wrap")->fontMetrics().height();
  EXPECT_GT(Ink(Grab(s.GetButton("wrap"))).height(), line + 2) << "a wrapped caption takes several lines";
  EXPECT_LE(Ink(Grab(s.GetButton("nowrap"))).height(), line + 2);
}

TEST_F(Styles, AutoSizedLabelFollowsEveryCaption) {
  show(
      "[f]\ntype=form\nwidth=600\nheight=400\n"
      "[size_first]\ntype=label\nleft=10\ntop=10\nwidth=5\nheight=5\nauto_size=true\ncaption=короткий\n"
      "[caption_first]\ntype=label\nleft=10\ntop=40\nwidth=5\nheight=5\ncaption=короткий\nauto_size=true\n"
      "[wrapped]\ntype=label\nleft=10\ntop=70\nwidth=80\nheight=5\nauto_size=true\nword_wrap=true\ncaption=x\n"
      "[html]\ntype=html\nleft=300\ntop=0\nwidth=200\nheight=200\nlabel_title=caption_first\n");
  TSkLabel* first = stract->GetLabel("size_first");
  TSkLabel* second = stract->GetLabel("caption_first");
  EXPECT_EQ(first->size(), first->sizeHint()) << "auto_size before the caption";
  EXPECT_EQ(second->size(), second->sizeHint()) << "auto_size after the caption";
  const int narrow = first->width();
  stract->RunActionText("label*size_first*гораздо более длинный заголовок");
  EXPECT_GT(first->width(), narrow);
  EXPECT_EQ(first->size(), first->sizeHint());
  EXPECT_EQ(first->pos(), QPoint(10, 10));
  first->setFont(QFont(first->font().family(), 30));
  EXPECT_EQ(first->size(), first->sizeHint()) << "a new font refits";

  temp.write("page.html", "<html><head><title>A title from the page</title></head><body>x</body></html>");
  stract->GetHtml("html")->LoadFile(temp.file("page.html"));
  EXPECT_EQ(second->text(), "A title from the page");
  EXPECT_EQ(second->size(), second->sizeHint()) << "a title set by the page";

  TSkLabel* wrapped = stract->GetLabel("wrapped");
  const int oneLine = wrapped->height();
  stract->RunActionText("label*wrapped*один два три четыре пять шесть семь восемь девять десять");
  EXPECT_EQ(wrapped->width(), 80) << "a wrapping label keeps its width";
  EXPECT_GT(wrapped->height(), oneLine);
  EXPECT_EQ(wrapped->height(), wrapped->heightForWidth(80));
}

TEST_F(Styles, MediaAnchorPlacesItsDisplayNotItsContainer) {
  show(
      "[f]\ntype=form\nwidth=600\nheight=400\n"
      "[holder]\ntype=panel\nleft=20\ntop=30\nwidth=300\nheight=200\n"
      "[film]\ntype=media\nmaster=holder\nanchor=10 10 10 10\n"
      "[whole]\ntype=media\nmaster=holder\n");
  ASSERT_TRUE(ui->messages.empty()) << ui->texts().join(u'|').toStdString();
  TSkPanel* holder = stract->GetPanel("holder");
  EXPECT_EQ(holder->geometry(), QRect(20, 30, 300, 200));
  TSkMedia* film = stract->GetMedia("film");
  ASSERT_TRUE(film->display);
  EXPECT_EQ(film->display->parentWidget(), holder);
  EXPECT_EQ(film->display->geometry(), QRect(10, 10, 280, 180));
  EXPECT_EQ(stract->GetMedia("whole")->display->geometry(), QRect(0, 0, 300, 200)) << "no anchor: the whole container";
  SetControlBounds(holder, QRect(20, 30, 400, 250));
  EXPECT_EQ(film->display->geometry(), QRect(10, 10, 380, 230)) << "the display follows its anchors";
}

TEST(WindowPlacement, GenericWindowWithoutAPlaceOpensCentredOnItsOwner) {
  TempFolder temp;
  ScopedScriptedUi ui;
  TSkForm owner;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  owner.setGeometry(area.left() + 40, area.top() + 30, 500, 400);
  owner.show();
  struct Row {
    const char* what;
    const char* place;
    QPoint want;
  };
  const QPoint centred = owner.geometry().center() - QPoint(150, 100);
  const Row rows[] = {
      {"neither left nor top", "", centred},
      {"both given", "left=7\ntop=9\n", QPoint(7, 9)},
      {"only left", "left=7\n", QPoint(7, centred.y())},
  };
  for (const Row& r : rows) {
    const QString file =
        temp.write("struct_w.txt", QByteArray("[w]\ntype=form\nwidth=300\nheight=200\n") + r.place + "[b]\ntype=button\n");
    TfrmFORM window(&owner);
    TSkStract stract(&window, file);
    stract.LoadDescription();
    stract.ActivateDescription();
    window.show();
    EXPECT_LE((window.pos() - r.want).manhattanLength(), 1) << r.what;
  }
}

class MainWindowFont : public MainWindow {};

TEST_F(MainWindowFont, StartsWithTheClassicDialogFont) {
  EXPECT_EQ(window->font().family(), "MS Sans Serif");
  EXPECT_EQ(window->font().pixelSize(), 11);
}

}  // namespace
}  // namespace tobrina::test
