/*
 * Tests for the image strip control: a window with a list_img strip is built from a text
 * description, its list file is loaded from loose files in a temporary folder, and the tests drive
 * the strip through link clicks, keys, the described buttons and direct calls. Each step is
 * checked through the markup the strip generates, its selected index and name, the actions handed
 * to the window, the arrow buttons' enabled state and the red frame as painted. LinkPoint locates
 * a link on screen so ClickLink and hover tests can hit it. A last test checks the built sample
 * window and its pack.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <utility>

#include "app/checkmode.h"
#include "html/skListImg.h"
#include "controls/skSimple.h"
#include "html/skHTML.h"
#include "interp/interp_support.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "platform/jpeg.h"

namespace tobrina::test {
namespace {

const QString kFrame =
    R"(<table width="52" height="52" border="1" cellpadding="0" cellspacing="0" bordercolor="#FF0000">)";
const QString kWhiteFrame =
    R"(<table width="52" height="52" border="1" cellpadding="0" cellspacing="0"  bordercolor="#FFFFFF">)";

// The viewport point of the link with this href.
QPoint LinkPoint(TSkHtml* view, const QString& href) {
  // Scans every fragment of every block for a matching anchor, returning at the first match.
  QTextDocument* doc = view->document();
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().anchorHref() == href) {
        QTextCursor cursor(doc);
        // Position + 1 puts the cursor just after the fragment's first character, so its rect's
        // left edge marks the right side of that character; stepping 4 pixels left lands on the
        // linked image itself.
        cursor.setPosition(it.fragment().position() + 1);
        const QRect r = view->cursorRect(cursor);
        return QPoint(r.left() - 4, r.center().y());
      }
  // On a miss, collects every fragment's href (empty for plain text) so the failure message shows
  // what the view does hold.
  QStringList seen;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) seen << it.fragment().charFormat().anchorHref();
  ADD_FAILURE() << "no link " << href.toStdString() << " in " << seen.join("|").toStdString();
  return {};
}

void ClickLink(TSkHtml* view, const QString& href) {
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, LinkPoint(view, href));
}

void Key(QWidget* w, int key) {
  // Only a press is sent, synchronously; the tests rely on the strip acting on the press alone.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
}

// A window with a strip of three figures. Its prefix names a word of the
// window's own, so the strip's actions are handed over and recorded.
class StripTest : public InterpTest {
 protected:
  void SetUp() override {
    // Loose files are written under the temp folder, which becomes the reader's folder, so every
    // relative name below resolves there.
    SetExeFolderOverride(temp.path());
    OpenPack(QString::fromLatin1(kPackFileName));  // none there: loose files, found from the folder
    QImage picture(40, 25, QImage::Format_RGB32);
    for (const char* name : {"a", "b", "c", "x"}) {
      // The colour varies with the name's first letter, e.g. 'a' gives 97 * 2 = 194 red, so each
      // picture differs; the same JPEG serves as thumbnail and full picture.
      picture.fill(QColor(name[0] * 2, 90, 40));
      const QByteArray jpeg = *EncodeJpeg(picture, 90);
      temp.write(QStringLiteral("pics/%1.jpg").arg(QLatin1String(name)), jpeg);
      temp.write(QStringLiteral("pics/small/%1.jpg").arg(QLatin1String(name)), jpeg);
    }
    // The arrows, each a picture the reader can click.
    for (const char* name : {"next", "next_end", "prev", "prev_start"}) {
      QImage arrow(16, 16, QImage::Format_RGB32);
      arrow.fill(Qt::gray);
      temp.write(QStringLiteral("skin/%1.png").arg(QLatin1String(name)), ImageBytes(arrow, "PNG"));
    }
    // Each line is thumbnail=target, optionally followed by ;hint, with backslash paths and CRLF
    // endings; the first target is spelled with a capital A to show targets are lower-cased.
    temp.write("lists/figs.txt",
               "pics\\small\\a.jpg=pics\\A.jpg;\xCF\xE5\xF0\xE2\xFB\xE9\r\n"  // Первый in the list files' code page
               "pics\\small\\b.jpg=pics\\b.jpg;Second\r\n"
               "pics\\small\\c.jpg=pics\\c.jpg\r\n");
  }

  TListImg* buildStrip(const QString& prefix = "show_fig*big", const QString& list = "lists\\figs.txt", int width = 480) {
    // The first arg fills %1 with the prefix and %2 with the list, and the second fills %3 with
    // the width; each arrow key names an active and an inactive picture separated by *.
    build(QStringLiteral("[f]\ntype=form\nwidth=500\nheight=300\n"
                                                  "[but_next]\ntype=button\n[but_prev]\ntype=button\n"
                         "[strip]\ntype=list_img\nwidth=%3\nheight=90\naction=%1\n"
                         "next_gif=skin\\next.png*skin\\next_end.png\nprev_gif=skin\\prev.png*skin\\prev_start.png\n"
                         "next_button=but_next\nprev_button=but_prev\nload=%2\n")
              .arg(prefix, list)
              .arg(width));
    // Showing the form lays out the view, which LinkPoint and the painted frame depend on.
    form->show();
    auto* strip = qobject_cast<TListImg*>(stract->GetControl("strip"));
    EXPECT_TRUE(strip);
    return strip;
  }
  // Targets are the reader's folder joined to a backslash path, matching how the strip stores
  // them.
  QString target(const char* name) const { return ExeFolder() + QStringLiteral("pics\\%1.jpg").arg(QLatin1String(name)); }
};

TEST_F(StripTest, ClickingTheSecondOfThreeFramesItAndKeepsBothArrowsActive) {
  TListImg* strip = buildStrip();
  ASSERT_EQ(strip->items().size(), 3u);
  EXPECT_EQ(strip->items()[0].target, target("a")) << "names are lower-cased below the reader's folder";
  EXPECT_EQ(strip->hintOf(target("a")), "Первый");
  EXPECT_EQ(strip->hintOf(target("c")), "");
  EXPECT_EQ(strip->selectedName(), "");

  ClickLink(strip->view(), target("b"));
  EXPECT_EQ(strip->selectedIndex(), 1);
  EXPECT_EQ(strip->selectedName(), target("b"));
  // With three items, index 1 draws b in the red frame with no link, while a and c get white
  // frames and links; both arrows are active because neither end is reached.
  const QStringList expected = {
      "<html>",
      "<head></head>",
      "<body Link=FFFFFF leftMargin=0 topMargin=1 rigthMargin=0>",
      R"(<table border="0"><tr>)",
      R"(<td><a href="$prev"><img src="skin\prev.png" Active></a></td>)",
      "<td>",
      kWhiteFrame + R"(<tr><td><a href=")" + target("a") + R"("><img src="pics\small\a.jpg"></a></td></tr></table>)",
      "</td>",
      "<td>",
      kFrame + R"(<tr><td><img src="pics\small\b.jpg"></td></tr></table>)",
      "</td>",
      "<td>",
      kWhiteFrame + R"(<tr><td><a href=")" + target("c") + R"("><img src="pics\small\c.jpg"></a></td></tr></table>)",
      "</td>",
      R"(<td><a href="$next"><img src="skin\next.png" Active></a></td>)",
      "</tr></table>",
      "</body>",
      "</html>",
  };
  EXPECT_EQ(strip->markup(), expected);
  // The action handed to the window is the prefix, a *, then the selected target.
  EXPECT_EQ(handedOver, QStringList({"show_fig*big*" + target("b")})) << "the prefix reached the window";
  EXPECT_TRUE(strip->prevButton()->isEnabled());
  EXPECT_TRUE(strip->nextButton()->isEnabled());
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(StripTest, NextTwiceStopsAtTheLastItemBehindTheNextEndPicture) {
  TListImg* strip = buildStrip();
  ClickLink(strip->view(), target("b"));
  ClickLink(strip->view(), "$next");
  EXPECT_EQ(strip->selectedName(), target("c"));
  // Index 14 is the next arrow: 5 lines before the items plus 3 per item, 5 + 3 * 3 = 14.
  EXPECT_EQ(strip->markup()[14], R"(<td><img src="skin\next_end.png"></td>)");
  EXPECT_FALSE(strip->nextButton()->isEnabled());
  // The inactive arrow has no link; "next" arriving once more keeps the last item.
  strip->OnLinkAction("next");
  EXPECT_EQ(strip->selectedIndex(), 2);
  EXPECT_EQ(handedOver.last(), "show_fig*big*" + target("c"));
  EXPECT_EQ(handedOver.size(), 3);

  ClickLink(strip->view(), "$prev");
  ClickLink(strip->view(), "$prev");
  EXPECT_EQ(strip->selectedIndex(), 0);
  // Index 4 is the prev arrow cell, which at the first item becomes the unlinked start picture.
  EXPECT_EQ(strip->markup()[4], R"(<td><img src="skin\prev_start.png"></td>)");
  EXPECT_FALSE(strip->prevButton()->isEnabled());
}

TEST_F(StripTest, KeysAndTheDescribedButtonsStepThroughTheStrip) {
  TListImg* strip = buildStrip("show_fig");
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // Nothing is selected after loading, but the index is 0: Right goes to the second.
  Key(strip->view(), Qt::Key_Right);
  EXPECT_EQ(strip->selectedIndex(), 1);
  Key(strip->view(), Qt::Key_Left);
  Key(strip->view(), Qt::Key_Left);
  EXPECT_EQ(strip->selectedIndex(), 0);
  strip->nextButton()->click();
  strip->nextButton()->click();
  EXPECT_EQ(strip->selectedIndex(), 2);
  // Each step raises the selected picture, also at the start where it stays.
  const QString a = target("a"), b = target("b"), c = target("c");
  // Left at index 0 stays there yet raises a again, which is why a appears twice.
  EXPECT_EQ(handedOver, QStringList({"show_fig*" + b, "show_fig*" + a, "show_fig*" + a, "show_fig*" + b, "show_fig*" + c}));
  EXPECT_EQ(QApplication::focusWidget(), strip->view()) << "the strip keeps the keys after a button";
}

TEST_F(StripTest, ALineWithoutEqualsIsAPlainThumbnailAndAnEmptyPrefixRaisesTheNameAlone) {
  temp.write("lists/plain.txt", "pics\\small\\x.jpg\r\n\r\npics\\small\\a.jpg=pics\\a.jpg\r\n");
  TListImg* strip = buildStrip("", "lists\\plain.txt");
  ASSERT_EQ(strip->items().size(), 2u) << "blank lines make no item";
  EXPECT_EQ(strip->items()[0].target, "");
  // Index 6 follows the prev arrow and the first <td>; a line without = yields a bare image with
  // no frame or link.
  EXPECT_EQ(strip->markup()[6], R"(<img src="pics\small\x.jpg">)");
  QStringList raised;
  QObject::connect(strip, &TListImg::OnAction, [&](const RHelpAction& r) { raised << r.Action; });
  ClickLink(strip->view(), target("a"));
  EXPECT_EQ(raised, QStringList({target("a")}));
  // No item has this unprefixed name, so the selection stays at index 1.
  strip->SelectItem("pics\\a.jpg");
  EXPECT_EQ(strip->selectedIndex(), 1) << "a name no item has changes nothing";
}

TEST_F(StripTest, HoverOverALinkShowsTheZoomCursorAndTheHint) {
  TListImg* strip = buildStrip();
  QWidget* viewport = strip->view()->viewport();
  QTest::mouseMove(viewport, LinkPoint(strip->view(), target("a")));
  // Cursors are compared by pixmap cache key, since the zoom cursor is a custom pixmap.
  EXPECT_EQ(viewport->cursor().pixmap().cacheKey(), NamedCursor(kCursorZoomIn).pixmap().cacheKey());
  EXPECT_EQ(viewport->toolTip(), "Первый");
  QTest::mouseMove(viewport, QPoint(viewport->width() - 2, viewport->height() - 2));
  EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(viewport->toolTip(), "");
}

// The red frame as painted: the span of its columns in the strip's view,
// empty when none of it shows.
std::pair<int, int> RedSpan(TSkHtml* view) {
  const QImage shot = view->viewport()->grab().toImage();
  // Starting with left at the width and right at -1 makes right - left negative when no red pixel
  // is painted.
  int left = shot.width(), right = -1;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (QColor(shot.pixel(x, y)) == QColor(Qt::red)) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return {left, right};
}

TEST_F(StripTest, SteppingPastTheVisibleThumbnailsBringsTheSelectedOneIntoView) {
  QByteArray list;
  // Twelve items sharing one thumbnail in a 200-wide strip force a horizontal scroll.
  for (int i = 0; i < 12; ++i) list += QByteArray("pics\\small\\a.jpg=pics\\p") + QByteArray::number(i) + ".jpg\r\n";
  temp.write("lists/many.txt", list);
  TListImg* strip = buildStrip("show_fig", "lists\\many.txt", 200);
  TSkHtml* view = strip->view();
  ASSERT_GT(view->horizontalScrollBar()->maximum(), 0) << "the strip is wider than its view";
  // The first item's frame, beside the prev arrow, shows whole.
  strip->SelectIndex(0);
  // The span at index 0, where the frame sits beside the prev arrow, is the reference width every
  // later frame must match.
  const auto [firstLeft, firstRight] = RedSpan(view);
  ASSERT_GT(firstRight - firstLeft, 30);
  const auto frameWhole = [&](const char* how, int index) {
    EXPECT_EQ(strip->selectedIndex(), index) << how;
    const auto [left, right] = RedSpan(view);
    // A narrower span means the frame was partly scrolled out of view.
    EXPECT_EQ(right - left, firstRight - firstLeft) << how << " " << index << ": the whole frame shows";
  };
  for (int i = 1; i < 12; ++i) {
    Key(view, Qt::Key_Right);
    frameWhole("Right", i);
  }
  // Reaching the last item must have scrolled the view right.
  EXPECT_GT(view->horizontalPosition(), 0);
  for (int i = 10; i >= 0; --i) {
    strip->prevButton()->click();
    frameWhole("prev button", i);
  }
  // OnLinkAction("next") takes the same path as a click on the next arrow, moving from 0 to 1.
  strip->OnLinkAction("next");
  frameWhole("next link", 1);
}

// The sample's picture window from the pack the build makes: it builds without
// a message, its strip reports nothing selected, and every thumbnail and
// picture the strip names is in the pack.
using SamplePictures = PackTest;

TEST_F(SamplePictures, WindowBuildsAndItsStripNamesOnlyPicturesOfThePack) {
  CheckOptions options;
  options.folder = QStringLiteral(TOBRINA_BUILD_DIR);
  options.window = "struct_pictures.txt";
  bool error = false;
  // The report's first window holds its messages and one entry per object.
  const QJsonObject report =
      QJsonDocument::fromJson(CheckReport(options, &error)).object()["windows"].toArray()[0].toObject();
  EXPECT_FALSE(error) << QJsonDocument(report["messages"].toArray()).toJson().toStdString();
  QJsonObject strip;
  for (const QJsonValue o : report["objects"].toArray())
    if (o["name"] == "strip_figures") strip = o.toObject();
  EXPECT_EQ(strip["selected_index"], 0);
  EXPECT_EQ(strip["selected"], "");
  // Markup is 9 fixed lines plus 3 per item, so 49 items give 9 + 49 * 3 = 156.
  EXPECT_EQ(strip["markup"].toArray().size(), 9 + 49 * 3);

  ScopedScriptedUi ui;
  SetExeFolderOverride(QStringLiteral(TOBRINA_BUILD_DIR));
  ASSERT_TRUE(OpenPack(QStringLiteral(TOBRINA_BUILD_DIR "/interface.dat")));
  // A strip with no parent and no window, used only to load the list and read its items.
  TListImg list(nullptr);
  list.LoadList("lists\\figures.txt");
  ASSERT_EQ(list.items().size(), 49u);
  for (const TListImg::Item& item : list.items()) {
    EXPECT_TRUE(PackFileExists(item.thumbnail)) << item.thumbnail.toStdString();
    EXPECT_TRUE(PackFileExists(item.target)) << item.target.toStdString();
    // Every target in the sample list must carry a hint.
    EXPECT_FALSE(list.hintOf(item.target).isEmpty()) << item.target.toStdString();
  }
}

}  // namespace
}  // namespace tobrina::test
