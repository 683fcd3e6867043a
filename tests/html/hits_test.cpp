/*
 * Tests the HTML view's hit marking. A search text is marked at every case-insensitive occurrence
 * as extra selections, and the document itself stays unchanged. The current hit gets its own
 * background and is scrolled into view, next and previous wrap around the hits, and loading new
 * content drops the marks. Each test loads a page into a real, shown view, calls HighlightHits,
 * then checks hitCursor, currentHit and the colours of the extra selections.
 */
#include "support.h"

#include <QTextCursor>

#include "html/skHTML.h"
#include "pack/gHelpers.h"

namespace tobrina::test {
namespace {

class HitsTest : public PackTest {
 protected:
  // The view is sized and shown so that layout gives real scroll positions and cursor rectangles
  // for the checks below.
  void SetUp() override {
    SetExeFolderOverride(temp.path());
    view = std::make_unique<TSkHtml>(nullptr);
    view->resize(400, 300);
    view->show();
  }
  void TearDown() override {
    // The view is released before the base class teardown runs.
    view.reset();
    PackTest::TearDown();
  }
  // Whether the hit lies inside the visible part of the view.
  bool visible(int hit) {
    // Each end of the hit's selection is turned into its own collapsed cursor, so that both cursor
    // rectangles can be tested against the viewport.
    const QTextCursor c = view->hitCursor(hit);
    QTextCursor start(c), end(c);
    start.setPosition(c.selectionStart());
    end.setPosition(c.selectionEnd());
    const QRect area = view->viewport()->rect();
    return area.contains(view->cursorRect(start)) && area.contains(view->cursorRect(end));
  }
  // Assumes extra selection number mark belongs to hit number mark, as the checks on hits 0, 1 and
  // 4 expect.
  QColor background(int mark) { return view->extraSelections().at(mark).format.background().color(); }
  std::unique_ptr<TSkHtml> view;
};

// Sixty filler paragraphs, then the word in three spellings, with a bold
// part and an entity in between, then more filler and one last hit.
QString TallPage() {
  QString filler;
  // Sixty paragraphs push the hits below the first screen, so scrolling to the first hit moves the
  // view away from 0.
  for (int i = 0; i < 60; ++i) filler += QStringLiteral("<p>строка %1</p>").arg(i);
  return QStringLiteral("<html><head><title>Ёлка</title></head><body>") + filler +
         QStringLiteral("<p>ЁЛКА и ёлка, а <b>Ёл</b>ка &amp; ёлкА</p>") + filler +
         QStringLiteral("<p>последняя ёлка</p></body></html>");
}

TEST_F(HitsTest, MarksEveryHitInAnyCaseAndScrollsToTheFirst) {
  view->LoadText(TallPage());
  const QString before = view->toHtml();
  ASSERT_EQ(view->verticalPosition(), 0);
  // The title is not page text; a word split by a tag is still one run of text in the view.
  EXPECT_EQ(view->HighlightHits(QStringLiteral("ёЛка")), 5);
  EXPECT_EQ(view->toHtml(), before) << "the page itself is not changed";
  EXPECT_EQ(view->extraSelections().size(), 5);
  EXPECT_EQ(view->hitCursor(0).selectedText(), QStringLiteral("ЁЛКА"));
  EXPECT_EQ(view->hitCursor(4).selectedText(), QStringLiteral("ёлка"));
  EXPECT_EQ(view->currentHit(), 0);
  EXPECT_GT(view->verticalPosition(), 0);
  EXPECT_TRUE(visible(0));
  // Hit 0 is current and gets its own colour, while hits 1 to 4 share the plain mark colour.
  EXPECT_NE(background(0), background(1)) << "the current hit stands out";
  EXPECT_EQ(background(1), background(4));

  // A search with no hits clears the old marks and leaves no current hit (-1), so NextHit then has
  // nothing to move to.
  EXPECT_EQ(view->HighlightHits(QStringLiteral("нигде")), 0);
  EXPECT_TRUE(view->extraSelections().isEmpty()) << "a new text replaces the marks";
  EXPECT_EQ(view->currentHit(), -1);
  view->NextHit();  // nothing to move to
  EXPECT_EQ(view->currentHit(), -1);
  EXPECT_EQ(view->HighlightHits(QString()), 0);
}

TEST_F(HitsTest, NextAndPreviousWrapAndScrollEachHitIntoView) {
  view->LoadText(TallPage());
  ASSERT_EQ(view->HighlightHits(QStringLiteral("ёлка")), 5);
  const int first = view->verticalPosition();
  // Starting at hit 0, five NextHit calls visit 1, 2, 3 and 4, and the fifth wraps back to 0.
  for (int expected : {1, 2, 3, 4, 0}) {
    view->NextHit();
    EXPECT_EQ(view->currentHit(), expected);
    EXPECT_TRUE(visible(expected)) << expected;
  }
  // PrevHit from hit 0 wraps to the last hit, which lies below all the filler, so the position
  // ends up greater than at the first hit.
  view->PrevHit();
  EXPECT_EQ(view->currentHit(), 4);
  EXPECT_TRUE(visible(4));
  EXPECT_GT(view->verticalPosition(), first);
  EXPECT_NE(background(4), background(0));
  view->PrevHit();
  EXPECT_EQ(view->currentHit(), 3);
}

TEST_F(HitsTest, AnotherPageOrTextDropsTheMarks) {
  temp.write("other.htm", "<html><body><p>ёлка ёлка</p></body></html>");
  // Replaces the content in three ways (file, text, lines) and expects each of them to clear the
  // hit count and the marks.
  for (int way = 0; way < 3; ++way) {
    view->LoadText(TallPage());
    ASSERT_EQ(view->HighlightHits(QStringLiteral("ёлка")), 5);
    if (way == 0) view->LoadFile(QStringLiteral("other.htm"));
    if (way == 1) view->LoadText(QStringLiteral("<p>ёлка</p>"));
    if (way == 2) view->LoadLines({QStringLiteral("<p>ёлка</p>")});
    EXPECT_EQ(view->hitCount(), 0) << way;
    EXPECT_TRUE(view->extraSelections().isEmpty()) << way;
  }
}

// The marks follow the search's options: whole words and ё as е.
TEST_F(HitsTest, MarksFollowTheSearchOptions) {
  view->LoadText(QStringLiteral("<p>Ёлка, елка и ёлочка; угол, угольник, (угол).</p>"));
  struct Row {
    const char* text;
    TSearchOptions options;
    int hits;
  } const rows[] = {
      {"елка", {}, 1},
      {"елка", {false, true, false}, 2},
      {"ёлка", {false, true, false}, 2},
      {"ел", {false, true, false}, 3},
      {"ел", {true, true, false}, 0},
      {"угол", {}, 3},
      {"угол", {true, false, false}, 2},
  };
  for (const Row& row : rows)
    EXPECT_EQ(view->HighlightHits(QString::fromUtf8(row.text), row.options), row.hits) << row.text;
}

}  // namespace
}  // namespace tobrina::test
