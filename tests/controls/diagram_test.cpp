/*
 * Tests the diagram control, which shows one strip (TPoloska) for each name=value line of a loaded
 * file, with the strip's bar sized against the diagram's maximum. The fixture rebuilds the form
 * and its description for each diagram, so a test can vary the order of the keys and see which
 * ones take effect before or after load. Tests then check strip geometry, parsed values, the
 * colours of grabbed pixels and value formatting. SetUp points the exe folder at the temp folder,
 * where the files named by load= are written.
 */
#include <QLocale>
#include <QPixmap>

#include "controls/skDiagram.h"
#include "interp/interp_support.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"

namespace tobrina::test {
namespace {

class Diagram : public InterpTest {
 protected:
  void SetUp() override { SetExeFolderOverride(temp.path()); }
  // A diagram 300 wide, described with the keys given, in their order.
  TskDiagram& described(const QString& keys) {
    // Drops the previous description and form, stract first, before building again; a reference
    // returned by an earlier call is invalid after this.
    stract.reset();
    form.reset();
    // The keys are appended to the diagram's own section, so they are read in the order given.
    build(QStringLiteral("[f]\ntype=form\nwidth=600\nheight=600\n[d]\ntype=diagram\nleft=0\ntop=0\n%1").arg(keys));
    auto* d = qobject_cast<TskDiagram*>(stract->GetComponent(QStringLiteral("d"), Kind::Diagram));
    EXPECT_NE(d, nullptr);
    return *d;
  }
  static QStringList captions(const TskDiagram& d) {
    QStringList out;
    for (const TPoloska* s : d.strips()) out << s->caption;
    return out;
  }
  static std::vector<double> values(const TskDiagram& d) {
    std::vector<double> out;
    for (const TPoloska* s : d.strips()) out.push_back(s->value());
    return out;
  }
};

// The bar's right edge as the layout computes it (one past the last pixel).
int BarRight(const TPoloska& s) { return s.barRect.right() + 1; }

TEST_F(Diagram, BarsAreProportionalToTheLargestValueWithinTheMargins) {
  temp.write("d.txt", "a=50\r\nb=100\r\n");
  TskDiagram& d = described("load=d.txt\n");
  ASSERT_EQ(captions(d), (QStringList{"a", "b"}));
  EXPECT_EQ(d.maximum, 100);
  EXPECT_EQ(d.width(), 300);
  // Two strips of 20 pixels each give a height of 40.
  EXPECT_EQ(d.height(), 40);
  TPoloska& a = *d.strips()[0];
  const TPoloska& b = *d.strips()[1];
  // 300 less twice the margin of 2 leaves 296 pixels, and 296 / 100 = 2.96 per unit. The edge is
  // value times scale counted from 0, 100 * 2.96 = 296 and 50 * 2.96 = 148, while the bar starts
  // at the margin.
  EXPECT_DOUBLE_EQ(b.scale, 2.96);
  EXPECT_EQ(b.barRect.left(), 2);
  EXPECT_EQ(BarRight(b), 296);
  EXPECT_EQ(BarRight(a), 148);
  // Bar from the margin to the separator; text inset by 5; separator along the bottom.
  EXPECT_EQ(b.barRect, QRect(QPoint(2, 2), QPoint(295, 15)));
  EXPECT_EQ(b.textRect, QRect(QPoint(7, 2), QPoint(295, 15)));
  EXPECT_EQ(b.separatorRect, QRect(0, 18, 300, 2));
  EXPECT_EQ(b.geometry(), QRect(0, 20, 300, 20));

  // Painted: bar red, background grey to the right of it, separator silver.
  const QImage shot = a.grab().toImage();
  // x 100 is inside a's bar, which ends at 148; x 150 is past it.
  EXPECT_EQ(shot.pixelColor(100, 3), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(150, 3), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(shot.pixelColor(150, 19), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(Diagram, BarEdgeRoundsHalvesToTheEvenPixel) {
  TPoloska s(nullptr);
  // With width 100 and margin 0 over a maximum of 100, the scale is 1.
  s.maximum = 100;
  s.margin = 0;
  // Scale 1 with margin 0 and width 100: the edge is the value itself.
  for (auto [value, right] : std::vector<std::pair<double, int>>{{2.5, 2}, {3.5, 4}, {4.4999, 4}, {0.5, 0}}) {
    s.setValue(value);
    s.LayoutStrip(100, 20);
    EXPECT_EQ(BarRight(s), right) << value;
  }
}

TEST_F(Diagram, MaxKeyLastsOnlyAfterLoad) {
  temp.write("d.txt", "a=50\r\nb=100\r\n");
  // A max given before load is replaced by the largest loaded value, 100.
  TskDiagram& before = described("max=200\nload=d.txt\n");
  EXPECT_EQ(before.maximum, 100);
  EXPECT_EQ(BarRight(*before.strips()[1]), 296);

  // A max given after load raises the diagram's maximum to 200 and passes it to each strip.
  TskDiagram& after = described("load=d.txt\nmax=200\n");
  EXPECT_EQ(after.maximum, 200);
  TPoloska& b = *after.strips()[1];
  EXPECT_EQ(b.maximum, 200);
  // The strip takes the new maximum at its next layout.
  EXPECT_EQ(BarRight(b), 296);
  b.Refresh();
  // After Refresh the edge halves: 100 * 296 / 200 = 148.
  EXPECT_EQ(BarRight(b), 148);
  // A lower maximum changes nothing.
  after.RaiseMax(150);
  EXPECT_EQ(after.maximum, 200);
}

TEST_F(Diagram, NegativeAndUnparsableValuesDrawNoBar) {
  temp.write("d.txt", "minus=-40\r\nword=abc\r\nzero=0\r\n");
  TskDiagram& d = described("load=d.txt\n");
  // No value is above 0, so the maximum and every scale stay 0 and no bar pixel is red; "abc"
  // parses as 0.
  EXPECT_EQ(d.maximum, 0);
  EXPECT_EQ(values(d), (std::vector<double>{-40, 0, 0}));
  for (TPoloska* s : d.strips()) {
    EXPECT_EQ(s->scale, 0);
    const QImage shot = s->grab().toImage();
    EXPECT_EQ(shot.pixelColor(3, 3), QColor(0x80, 0x80, 0x80)) << s->caption.toStdString();
  }
  EXPECT_EQ(d.strips()[1]->ValueText(), "0");

  // Beside a positive value the negative bar ends left of where it starts.
  temp.write("e.txt", "plus=10\r\nminus=-5\r\n");
  TskDiagram& e = described("load=e.txt\n");
  EXPECT_EQ(e.maximum, 10);
  TPoloska& minus = *e.strips()[1];
  // With maximum 10 the scale is 29.6, and -5 * 29.6 = -148 puts the edge left of the margin,
  // where nothing is painted.
  EXPECT_LT(BarRight(minus), minus.barRect.left());
  EXPECT_EQ(minus.grab().toImage().pixelColor(3, 3), QColor(0x80, 0x80, 0x80));

  // Values far beyond any pixel: the huge negative one still draws nothing,
  // the bar of the largest still ends at the margin.
  temp.write("f.txt", "one=1\r\nhuge=-1e10\r\nhuger=-1e300\r\n");
  TskDiagram& f = described("load=f.txt\n");
  for (TPoloska* s : {f.strips()[1], f.strips()[2]}) {
    EXPECT_LT(BarRight(*s), s->barRect.left()) << s->caption.toStdString();
    EXPECT_EQ(s->grab().toImage().pixelColor(3, 3), QColor(0x80, 0x80, 0x80)) << s->caption.toStdString();
  }
  // The largest value's edge equals the strip width less both margins, 296.
  EXPECT_EQ(BarRight(*f.strips()[0]), f.strips()[0]->width() - 2 * f.strips()[0]->margin);
}

TEST_F(Diagram, HeightLineBeforeLoadSizesTheDiagramAfterLoadTheStrips) {
  temp.write("d.txt", "a=1\r\nb=2\r\nc=3\r\n");
  TskDiagram& before = described("height_line=30\nload=d.txt\n");
  // height_line before load sets only the diagram's height per line, 3 * 30 = 90; the strips keep
  // 20.
  EXPECT_EQ(before.height(), 90);
  for (const TPoloska* s : before.strips()) EXPECT_EQ(s->height(), 20);

  // After load it resizes and restacks the strips at 30, the third at y 60, while the diagram
  // keeps 3 * 20 = 60.
  TskDiagram& after = described("load=d.txt\nheight_line=30\n");
  EXPECT_EQ(after.height(), 60);
  for (const TPoloska* s : after.strips()) EXPECT_EQ(s->height(), 30);
  EXPECT_EQ(after.strips()[2]->geometry(), QRect(0, 60, 300, 30));
}

TEST_F(Diagram, RepeatedNamesShowTheFirstValue) {
  // Names that differ only in case count as one: the third strip shows the first one's 10, not 99,
  // and 99 does not raise the maximum.
  temp.write("d.txt", "\xEF\xBB\xBFКруг=10\r\nквадрат=4\r\nкруг=99\r\n");
  TskDiagram& d = described("load=d.txt\n");
  EXPECT_EQ(captions(d), (QStringList{"Круг", "квадрат", "круг"}));
  EXPECT_EQ(values(d), (std::vector<double>{10, 4, 10}));
  EXPECT_EQ(d.maximum, 10);
}

TEST_F(Diagram, StylingKeysReachNewStripsAndFontsReachAll) {
  temp.write("d.txt", "a=5\r\n");
  // Colours, margin and separator height given before load reach the strips load creates; the font
  // given after load still reaches the strip that already exists.
  TskDiagram& d = described("color_polosa=#00FF00\ncolor_separat=#0000FF\nmargin=4\nseparate=3\n"
                            "load=d.txt\nfont_caption=Arial*12*#112233*b\n");
  const TPoloska& s = *d.strips()[0];
  EXPECT_EQ(s.colorBar, QColor(0, 255, 0));
  EXPECT_EQ(s.colorSeparator, QColor(0, 0, 255));
  EXPECT_EQ(s.barRect.top(), 4);
  // A separator 3 high along the bottom of the 20-pixel strip covers y 17 to 19.
  EXPECT_EQ(s.separatorRect, QRect(0, 17, 300, 3));
  EXPECT_EQ(s.fontCaption->color, QColor(0x11, 0x22, 0x33));
  EXPECT_TRUE(s.fontCaption->font.bold());
  // The number font keeps white, since only the caption font was set.
  EXPECT_EQ(s.fontNumber->color, QColor(Qt::white));
}

TEST_F(Diagram, ValueTextUsesTheGeneralFormatAndTheLocaleSeparator) {
  const QLocale saved;
  // The old default is restored at the end so later tests keep their formatting.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  TPoloska s(nullptr);
  for (auto [value, text] : std::vector<std::pair<double, const char*>>{
           {1440, "1440"}, {2.5, "2,5"}, {-0.125, "-0,125"}, {1.0 / 3, "0,333333333333333"}}) {
    // Up to 15 significant digits, with the locale's comma as the decimal separator.
    s.setValue(value);
    EXPECT_EQ(s.ValueText(), QString::fromUtf8(text));
  }
  // ParseValue reads the locale's comma, and trailing junk makes the whole value 0.
  EXPECT_DOUBLE_EQ(TskDiagram::ParseValue("2,5"), 2.5);
  EXPECT_EQ(TskDiagram::ParseValue("2.5x"), 0);
  QLocale::setDefault(saved);
}

TEST_F(Diagram, UnreadableFileKeepsWhatTheDiagramShowed) {
  temp.write("d.txt", "a=1\r\n");
  TskDiagram& d = described("load=d.txt\n");
  ASSERT_TRUE(ui->messages.empty());
  // A missing file returns false and adds one message, and the old strips remain.
  EXPECT_FALSE(d.LoadDiagramFile("missing.txt"));
  EXPECT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(captions(d), QStringList{"a"});
}

}  // namespace
}  // namespace tobrina::test
