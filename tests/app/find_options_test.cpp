#include <QKeyEvent>

#include "app/main_support.h"
#include "app/uFind.h"
#include "controls/skSimple.h"
#include "pack/packwriter.h"
#include "search/ftindex.h"
#include "search/uLegHtmlParser.h"

namespace tobrina::test {
namespace {

TEST(SearchNeedle, OptionsChangeWhatMatches) {
  const TSearchOptions off, whole{true, false, false}, yo{false, true, false}, both{true, true, false};
  const struct {
    const char* needle;
    const char* text;
    TSearchOptions options;
    bool found;
  } cases[] = {
      {"угол", "Прямой угольник", off, true},
      {"угол", "Прямой угольник", whole, false},
      {"угол", "прямой УГОЛ, острый", whole, true},
      {"угол", "угол2", whole, false},  // a digit joins the word too
      {"угол", "(угол)", whole, true},
      {"угол", "уголь и угол", whole, true},  // the second hit counts when the first fails
      {"елка", "Ёлка в лесу", off, false},
      {"елка", "Ёлка в лесу", yo, true},
      {"ёлка", "елка", yo, true},
      {"ёж", "ЕЖИ", yo, true},
      {"еж", "Ёж", both, true},
      {"еж", "Ёжик", both, false},
      {"ёлка", "ёлка", off, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TLoweredNeedle(QString::fromUtf8(c.needle), c.options).foundIn(QString::fromUtf8(c.text)), c.found)
        << c.needle << " in " << c.text << " whole=" << c.options.wholeWord << " yo=" << c.options.yoAsYe;
}

// The search window with the three option boxes, over pages planted with words.
class FindOptions : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    // UTF-8 by the byte-order mark.
    temp.write("p/a.html", "\xef\xbb\xbf<html><head><title>угол</title></head><body><p>Прямой угольник</p></body></html>");
    temp.write("p/b.html", "\xef\xbb\xbf<html><body><p>острый угол</p><p>Ёлка и Ёж</p></body></html>");
    temp.write("p/c.html", "\xef\xbb\xbf<html><body><p>раз <b>два</b> три</p><p>один<i>два</i></p></body></html>");
    temp.write("p/d.html", "\xef\xbb\xbf<html><body><p>раз</p><p>два три</p><p>шесть\r\n<span>семь</span><br>восемь</p></body></html>");
    temp.write("p/e.html", "\xef\xbb\xbf<html><body><p>елка</p></body></html>");
    temp.write("topic.xml",
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><root><section format=\"s\" zetka_name=\"S\">"
               "<entry><zetka_name>Угольник</zetka_name><zetka html=\"p\\a.html\"/></entry>"
               "<entry><zetka_name>Острый угол</zetka_name><zetka html=\"p\\b.html\"/></entry>"
               "<entry><zetka_name>Ёж</zetka_name><zetka html=\"p\\c.html\"/></entry>"
               "<entry><zetka_name>Ёлка</zetka_name><zetka html=\"p\\d.html\"/></entry>"
               "<entry><zetka_name>Еловая шишка</zetka_name><zetka html=\"p\\e.html\"/></entry>"
               "</section></root>");
  }
  void withBoxes() {
    temp.write("struct_find.txt",
               "[frmFind]\ntype=form\nwidth=400\nheight=300\n[lb_rez_find]\ntype=label\n[progress]\ntype=progress_bar\n"
               "[cb_find]\ntype=combo_box\naction=find_start\n[list_rez]\ntype=list_box\naction=load\n"
               "[rb_cur]\ntype=r_button\n[rb_caption]\ntype=r_button\n[rb_all]\ntype=r_button\n"
               "[cb_whole]\ntype=check_box\n[cb_yo]\ntype=check_box\n[cb_phrase]\ntype=check_box\n");
  }
  void reopen() {
    window.reset();
    open();
  }
  TFrmFind& find() { return *window->findWindow(); }
  void check(const char* name, bool on) { find().interpreter()->GetCheckBox(QString::fromLatin1(name))->setChecked(on); }
  QStringList search(const QString& text, const char* mode) {
    find().interpreter()->GetRadioButton(QString::fromLatin1(mode))->setChecked(true);
    find().searchBox->setEditText(text);
    find().interpreter()->RunActionText("find_start");
    return rows();
  }
  QStringList rows() {
    QStringList out;
    for (int i = 0; i < find().resultList->count(); ++i) out << find().resultList->ListItemValue(i);
    return out;
  }
};

TEST_F(FindOptions, EachOptionOnAndOffInBothModes) {
  withBoxes();
  reopen();
  const struct {
    const char* box;  // the one option switched on, or none
    const char* mode;
    const char* text;
    QStringList rows;
  } cases[] = {
      {nullptr, "rb_caption", "угол", {"0", "1"}},
      {"cb_whole", "rb_caption", "угол", {"1"}},
      {nullptr, "rb_all", "угол", {"0", "1"}},  // the title of a is never searched, its text is
      {"cb_whole", "rb_all", "угол", {"1"}},
      {nullptr, "rb_caption", "ел", {"4"}},
      {"cb_yo", "rb_caption", "ел", {"3", "4"}},
      {"cb_yo", "rb_caption", "ЁЖ", {"2"}},
      {nullptr, "rb_all", "елка", {"4"}},
      {"cb_yo", "rb_all", "елка", {"1", "4"}},
      {"cb_yo", "rb_all", "еж", {"1"}},
      {nullptr, "rb_all", "раз два", {}},
      {"cb_phrase", "rb_all", "раз два три", {"2"}},  // a bold word inside; d's "раз</p><p>два" stays apart
      {"cb_phrase", "rb_all", "РАЗ   два", {"2"}},    // white space compares as one space
      {"cb_phrase", "rb_all", "одиндва", {"2"}},      // no space where the page had none
      {"cb_phrase", "rb_all", "один два", {}},
      {"cb_phrase", "rb_all", "раз два три три", {}},
      {"cb_phrase", "rb_all", "шесть семь восемь", {"3"}},  // a line break and <br> read as spaces
      {"cb_phrase", "rb_caption", "острый угол", {"1"}},
  };
  // Loose files, then the same folder packed with its full-text index.
  for (const bool packed : {false, true}) {
    if (packed) {
      TempFolder stage;
      ASSERT_EQ(BuildIndexedPack(temp.path(), stage.file("interface.dat")), QString());
      window.reset();
      ClosePack();
      ASSERT_TRUE(QFile::copy(stage.file("interface.dat"), temp.file("interface.dat")));
      reopen();
      ASSERT_TRUE(FullTextCandidates(window->EntryList, QStringLiteral("угол")).has_value());
    }
    for (const auto& c : cases) {
      for (const char* box : {"cb_whole", "cb_yo", "cb_phrase"}) check(box, c.box && qstrcmp(box, c.box) == 0);
      EXPECT_EQ(search(QString::fromUtf8(c.text), c.mode), c.rows)
          << (packed ? "packed " : "loose ") << (c.box ? c.box : "none") << " " << c.mode << " " << c.text;
    }
  }
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

TEST_F(FindOptions, AbsentBoxesAreOff) {
  reopen();  // the fixture's description has no option boxes
  const TSearchOptions options = find().Options();
  EXPECT_FALSE(options.wholeWord || options.yoAsYe || options.phrase);
  EXPECT_EQ(search(QString::fromUtf8("угол"), "rb_all"), QStringList({"0", "1"}));
  EXPECT_EQ(search(QString::fromUtf8("елка"), "rb_all"), QStringList({"4"}));
  EXPECT_TRUE(ui->messages.empty()) << "looking the boxes up reports nothing: " << ui->texts().join('|').toStdString();
}

TEST_F(FindOptions, CaptionsAnswerOnEveryKeyFullTextWaitsForEnter) {
  reopen();
  find().interpreter()->GetRadioButton("rb_caption")->setChecked(true);
  find().searchBox->setEditText(QString());
  QLineEdit* edit = find().searchBox->lineEdit();
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  const auto type = [&](const QString& key) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
    QApplication::sendEvent(edit, &press);
  };
  type(QString::fromUtf8("у"));
  EXPECT_EQ(rows(), QStringList({"0", "1"}));
  type(QString::fromUtf8("г"));
  type(QString::fromUtf8("о"));
  type(QString::fromUtf8("л"));
  type(QString::fromUtf8("ь"));
  EXPECT_EQ(rows(), QStringList({"0"})) << "the list follows each key";
  type(QString::fromUtf8("я"));
  EXPECT_TRUE(rows().isEmpty());
  EXPECT_EQ(find().resultLabel->wideCaption(), QStringLiteral("Поиск не дал результата"));
  EXPECT_EQ(find().searchBox->count(), 0) << "typing adds nothing to earlier searches";

  find().interpreter()->GetRadioButton("rb_all")->setChecked(true);
  find().searchBox->setEditText(QString());
  find().resultList->ClearListItems();
  type(QString::fromUtf8("е"));
  type(QString::fromUtf8("л"));
  EXPECT_TRUE(rows().isEmpty()) << "the full text waits for Enter";
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(find().searchBox, &enter);
  QApplication::sendEvent(find().searchBox, &release);
  EXPECT_EQ(rows(), QStringList({"4"}));
  EXPECT_EQ(find().searchBox->count(), 1);
}

TEST_F(FindOptions, CaptionsFollowAChangeOfOptionAtOnce) {
  withBoxes();
  reopen();
  find().interpreter()->GetRadioButton("rb_caption")->setChecked(true);
  find().searchBox->setEditText(QString::fromUtf8("ел"));
  EXPECT_EQ(rows(), QStringList({"4"}));
  check("cb_yo", true);
  EXPECT_EQ(rows(), QStringList({"3", "4"}));
  check("cb_whole", true);
  EXPECT_TRUE(rows().isEmpty());
  check("cb_whole", false);
  check("cb_yo", false);
  EXPECT_EQ(rows(), QStringList({"4"}));

  find().interpreter()->GetRadioButton("rb_all")->setChecked(true);
  find().resultList->ClearListItems();
  check("cb_yo", true);
  EXPECT_TRUE(rows().isEmpty()) << "the full text still waits for Enter";
  find().interpreter()->GetRadioButton("rb_caption")->setChecked(true);
  EXPECT_EQ(rows(), QStringList({"3", "4"})) << "back to captions, the list answers at once";
  EXPECT_EQ(find().searchBox->count(), 0);
}

}  // namespace
}  // namespace tobrina::test
