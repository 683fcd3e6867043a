/*
 * Tests TSkHtml, the HTML view. It covers how page bytes are decoded, how page and resource names
 * resolve through the current page's folder and the executable's folder, and the history with its
 * per-entry scroll positions. It also covers link handling, find, drag scrolling, opening the page
 * in an editor, and long pages made off the interface thread. The HtmlTest fixture writes a pack
 * of pages, style sheets and pictures, shows a 400x300 view and attaches a label for the title.
 * ScopedScriptedUi records messages, questions, started programs and opened documents instead of
 * showing them, and most checks read those records. The last tests build windows from descriptions
 * to run the view's interpreter commands.
 */
#include "support.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <memory>
#include <optional>

#include "controls/skSimple.h"
#include "controls/skTreeView.h"
#include "html/skHTML.h"
#include "interp/interp_support.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "platform/codepage.h"
#include "platform/uiservices.h"
#include "platform/userstore.h"

namespace tobrina::test {
namespace {

// Pages with no charset declaration are stored in this code page, so the tests exercise the
// default decoding.
QByteArray Cp1251(const QString& text) { return *EncodeCp1251(text); }

// Encodes a solid-colour image, so a loaded picture can be recognised by its size; cat.png, for
// example, is 3x2.
QByteArray Png(const QColor& color, int w = 2, int h = 2) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  image.save(&b, "PNG");
  return bytes;
}

QByteArray Gif() {
  // 1x1 GIF89a.
  return QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=");
}

// A page tall enough to scroll, with an anchor "part" far down.
QString TallBody() {
  // Eighty paragraphs on each side of the anchor, so that jumping to "part" has to scroll in a
  // 300-pixel view.
  QString body;
  for (int i = 0; i < 80; ++i) body += QString("<p>строка %1</p>\n").arg(i);
  return body + "<p><a name=\"part\">Раздел</a></p>\n" + body;
}

class HtmlTest : public PackTest {
 protected:
  void SetUp() override {
    SetExeFolderOverride(temp.path());
    // page1 is in the code page with no declaration, and page2 is UTF-8 with an http-equiv
    // declaration. sub\pics links one style sheet beside it and one that exists only beside the
    // executable. The chapter file's name has a blank in it and is stored in the code page too.
    std::vector<PackFile> files = {
        {"page1.htm", Cp1251("<html><head><title>Первая страница</title></head>"
                             "<body><p>Привет, мир</p><p><a name=\"end\">конец</a></p></body></html>")},
        {"page2.htm", ("<html><head><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; Charset=UTF-8\">"
                       "<title>Вторая</title></head><body>" + TallBody() + "</body></html>")
                          .toUtf8()},
        {"sub\\pics.htm", "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">"
                          "<link rel=\"stylesheet\" type=\"text/css\" href=\"main.css\"></head><body>"
                          "<p class=\"red\">red</p><p class=\"blue\">blue</p>"
                          "<img src=\"img/cat.png\"><img src=\"dot.gif\"><img src=\"missing.png\"></body></html>"},
        {"sub\\style.css", "p.red { color: #ff0000 }"},
        {"main.css", "p.blue { color: #0000ff }"},
        {"sub\\img\\cat.png", Png(Qt::green, 3, 2)},
        {"dot.gif", Gif()},
        {"other.htm", "<html><body><img src=\"img/cat.png\"></body></html>"},
        {Cp1251("глава 1.htm"), Cp1251("<html><head><title>Глава</title></head><body>" + TallBody() + "</body></html>")},
    };
    // Twenty-one pages, h0 to h20, one more than the history holds.
    for (int i = 0; i <= 20; ++i)
      files.push_back({QString("h%1.htm").arg(i).toLatin1(),
                       Cp1251(QString("<html><head><title>Стр %1</title></head><body>%1</body></html>").arg(i))});
    WritePack(temp.file("interface.dat"), files);
    ASSERT_TRUE(OpenPack(temp.file("interface.dat")));
    view = std::make_unique<TSkHtml>(nullptr);
    view->resize(400, 300);
    view->show();
    label = std::make_unique<TSkLabel>(nullptr);
    // The view keeps only a pointer to the label, so teardown resets the view before the label.
    view->titleLabel = label.get();
  }
  void TearDown() override {
    view.reset();
    label.reset();
    PackTest::TearDown();
  }
  // The expected full paths are the executable folder joined to the name exactly as written in the
  // pack.
  QString exe(const QString& name) const { return ExeFolder() + name; }

  ScopedScriptedUi ui;
  std::unique_ptr<TSkHtml> view;
  std::unique_ptr<TSkLabel> label;
};

// --- decoding --------------------------------------------------------------

TEST(HtmlDecode, EncodingRules) {
  const QString text = "<p>Ёжик</p>";
  const QByteArray utf8 = text.toUtf8();
  const QByteArray cp = Cp1251(text);
  // 1100 bytes of padding push the later declaration past the first 1024 bytes, where it is no
  // longer read, so the code-page bytes decode as the default code page.
  const QByteArray padding(1100, ' ');
  struct Case {
    const char* what;
    QByteArray bytes;
    QString expected;
  };
  // Only a byte order mark (which is dropped), a utf-8 declaration or bytes that are valid UTF-8
  // give UTF-8. Other declarations, utf-16 among them, fall back to the code page, and any
  // declaration tag stays in the text.
  const Case cases[] = {
      {"byte order mark", "\xEF\xBB\xBF" + utf8, text},
      {"meta charset", "<meta charset=\"utf-8\">" + utf8, "<meta charset=\"utf-8\">" + text},
      {"http-equiv, upper case", "<META content=\"text/html; CHARSET=UTF-8\">" + utf8,
       "<META content=\"text/html; CHARSET=UTF-8\">" + text},
      {"no declaration", cp, text},
      {"UTF-8 without a declaration", utf8, text},
      {"other charset", "<meta charset=windows-1251>" + cp, "<meta charset=windows-1251>" + text},
      {"utf-16 is not utf-8", "<meta charset=utf-16>" + cp, "<meta charset=utf-16>" + text},
      {"declaration after 1024 bytes", padding + "<meta charset=utf-8>" + cp,
       QString::fromLatin1(padding) + "<meta charset=utf-8>" + text},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeHtmlPage(c.bytes), c.expected) << c.what;
}

// --- pages -----------------------------------------------------------------

TEST_F(HtmlTest, PagesDecodeAndTitleFollows) {
  view->LoadFile("page1.htm");
  EXPECT_EQ(view->currentFile(), exe("page1.htm"));
  EXPECT_EQ(view->documentTitle(), "Первая страница");
  EXPECT_TRUE(view->toPlainText().contains("Привет, мир"));
  EXPECT_EQ(label->wideCaption(), "Первая страница");

  // The "#part" anchor is split off the file name, and the view scrolls to that anchor after
  // loading.
  view->LoadFile("page2.htm#part");
  EXPECT_EQ(view->documentTitle(), "Вторая");
  EXPECT_TRUE(view->toPlainText().contains("строка 5"));
  EXPECT_EQ(label->wideCaption(), "Вторая");
  EXPECT_GT(view->verticalPosition(), 0) << "scrolled to the anchor";
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

TEST_F(HtmlTest, MissingPageKeepsDocument) {
  view->LoadFile("page1.htm");
  // When a page is missing, one message is shown, and the document, the current file and the
  // history of 1 entry all stay as they were.
  view->LoadFile("nothere.htm#x");
  EXPECT_EQ(ui->texts(), QStringList{"Не найден файл: nothere.htm"});
  EXPECT_EQ(view->documentTitle(), "Первая страница");
  EXPECT_EQ(view->currentFile(), exe("page1.htm"));
  EXPECT_EQ(view->historyCount(), 1);
}

TEST_F(HtmlTest, PageNamesResolveAgainstCurrentFolderFirst) {
  // Names resolve beside the current page first: style.css is found in sub. page1.htm is not in
  // sub, so it comes from the executable's folder.
  view->LoadFile("sub\\pics.htm");
  ASSERT_EQ(view->currentFile(), exe("sub\\pics.htm"));
  view->LoadFile("style.css");  // beside the current page
  EXPECT_EQ(view->currentFile(), exe("sub\\style.css"));
  view->LoadFile("page1.htm");  // only beside the executable
  EXPECT_EQ(view->currentFile(), exe("page1.htm"));
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

TEST_F(HtmlTest, PictureAsPage) {
  // A picture opened as a page is shown through an img element, with the image stored as a
  // resource under the current file's URL.
  view->LoadFile("sub/img/cat.png");
  const QVariant image = view->document()->resource(QTextDocument::ImageResource, QUrl(view->currentFile()));
  EXPECT_EQ(image.value<QImage>().size(), QSize(3, 2));
  EXPECT_TRUE(view->toHtml().contains("<img"));
}

TEST_F(HtmlTest, LeadingSlashNamesResolveLikeBackslashOnes) {
  // loose.htm is written on disk only, not into the pack. A leading slash or backslash is dropped,
  // and the name then resolves like a relative one: from sub, /style.css is sub\style.css, while
  // /h2.htm falls back to the executable's folder.
  temp.write("loose.htm", "<html><head><title>Loose</title></head><body>loose</body></html>");
  struct Case {
    const char* from;
    const char* name;
    QString file;
  };
  const Case cases[] = {
      {"page1.htm", "/h1.htm", exe("h1.htm")},
      {"page1.htm", "\\h1.htm", exe("h1.htm")},
      {"page1.htm", "/loose.htm", exe("loose.htm")},
      {"page1.htm", "\\loose.htm", exe("loose.htm")},
      {"sub\\pics.htm", "/style.css", exe("sub\\style.css")},
      {"sub\\pics.htm", "\\style.css", exe("sub\\style.css")},
      {"sub\\pics.htm", "/h2.htm", exe("h2.htm")},
      {"sub\\pics.htm", "/img/cat.png", exe("sub\\img\\cat.png")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.name);
    view->LoadFile(c.from);
    view->LoadFile(c.name);
    EXPECT_EQ(view->currentFile(), c.file);
  }
  view->LoadFile("sub\\pics.htm");
  // Picture resources named with a leading slash resolve against the page's folder in the same
  // way.
  EXPECT_EQ(view->document()->resource(QTextDocument::ImageResource, QUrl("/img/cat.png")).value<QImage>().size(),
            QSize(3, 2));
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

TEST_F(HtmlTest, ResourcesReadThroughPack) {
  view->LoadFile("sub\\pics.htm");
  QTextDocument* doc = view->document();
  const auto image = [doc](const char* name) {
    return doc->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
  };
  EXPECT_EQ(image("img/cat.png").size(), QSize(3, 2));
  EXPECT_EQ(image("img\\cat.png").size(), QSize(3, 2));
  // dot.gif is not in sub, so it is found in the executable's folder.
  EXPECT_FALSE(image("dot.gif").isNull()) << "a GIF falls back to the executable's folder";
  // A missing picture is a transparent pixel, so nothing shows in its place.
  const auto blank = [](const QImage& i) { return i.size() == QSize(1, 1) && qAlpha(i.pixel(0, 0)) == 0; };
  EXPECT_TRUE(blank(image("missing.png")));
  // An absolute path is read as given.
  EXPECT_FALSE(image(qPrintable(exe("sub/img/cat.png"))).isNull()) << "absolute path";

  // Both style sheets applied: one beside the page, one beside the executable.
  const auto colorOf = [doc](const QString& word) {
    // Returns the foreground of the first fragment of the first block whose text starts with the
    // word, or an invalid colour when no block does.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
      if (b.text().startsWith(word)) return b.begin().fragment().charFormat().foreground().color();
    return QColor();
  };
  EXPECT_EQ(colorOf("red"), QColor(Qt::red));
  EXPECT_EQ(colorOf("blue"), QColor(Qt::blue));
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();

  // The same relative name on a page of another folder is another picture.
  view->LoadFile("other.htm");
  EXPECT_TRUE(blank(image("img/cat.png")));
}

TEST_F(HtmlTest, TextLoadsAndPositions) {
  // Text shown over a page clears the current file, adds no history entry (the count stays 1) and
  // starts at the top.
  const QStringList tall = {"<html><body>", TallBody(), "</body></html>"};
  view->LoadFile("page1.htm");
  view->LoadLines(tall);
  EXPECT_TRUE(view->currentFile().isEmpty());
  EXPECT_EQ(view->historyCount(), 1);
  EXPECT_EQ(view->verticalPosition(), 0);

  // Positions are clamped: 1 << 30 becomes the scroll bar maximum, and -5 becomes 0.
  view->setVerticalPosition(1 << 30);
  EXPECT_EQ(view->verticalPosition(), view->verticalScrollBar()->maximum()) << "clamped";
  view->setVerticalPosition(-5);
  EXPECT_EQ(view->verticalPosition(), 0);

  // Text loaded after text keeps the scroll position; text loaded after lines starts at 0.
  view->LoadText(tall.join(""));
  view->setVerticalPosition(100);
  view->LoadText(tall.join("") + "<p>ещё</p>");
  EXPECT_EQ(view->verticalPosition(), 100) << "text after text keeps the position";
  view->LoadLines(tall);
  view->setVerticalPosition(100);
  view->LoadText(tall.join(""));
  EXPECT_EQ(view->verticalPosition(), 0);

  view->ShowCentered("<b>Готово</b>", "");
  EXPECT_TRUE(view->toHtml().contains("Готово"));

  QString resolved;
  // ShowPicture resolves the picture name against the given page, the same way a page resolves it,
  // and reports the path through the out parameter.
  view->ShowPicture(exe("sub\\pics.htm"), "img/cat.png", &resolved);
  EXPECT_EQ(resolved, exe("sub\\img\\cat.png"));
  EXPECT_EQ(view->document()->resource(QTextDocument::ImageResource, QUrl(resolved)).value<QImage>().size(),
            QSize(3, 2));
}

// A contents page of thousands of entries: long enough to be made off the
// interface thread.
QStringList LongPage(const QString& head, const QString& body = "<body>") {
  // Six thousand list items make the page long enough to be made on a worker.
  QStringList lines{"<html><head>" + head + "</head>" + body + "<h2 class=\"blue\">Раздел</h2><ul>"};
  for (int i = 0; i < 6000; ++i) lines << QString("<li><a href=\"zetka*0*%1\">Статья номер %1</a></li>").arg(i);
  return lines << "</ul></body></html>";
}

TEST_F(HtmlTest, LongPagesMadeAsideEndAsTheViewWouldMakeThem) {
  const struct {
    const char* what;
    QStringList lines;
  } cases[] = {
      {"linked sheet", LongPage("<link rel=\"stylesheet\" href=\"main.css\">")},
      {"missing sheet", LongPage("<link rel=\"stylesheet\" href=\"css/nostyle.css\">")},
      {"sheet in the body", LongPage("", "<body><link rel=\"stylesheet\" href=\"main.css\">")},
      {"picture behind the text", LongPage("", "<body style=\"background-image: url(sub/img/cat.png)\">")},
  };
  // Each case first builds the page synchronously and records its HTML, clamped position and
  // messages. LoadLinesSoon must then report a pending page and already show position 400, and
  // FinishPendingPage must give the same HTML and position. Processing events before each
  // comparison lets queued messages arrive, so the messages can be compared as well.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    view->LoadLines(c.lines);
    view->setVerticalPosition(400);
    const int place = view->verticalPosition();
    const QString made = view->document()->toHtml();
    QCoreApplication::processEvents();
    const QStringList said = ui->texts();
    ui->messages.clear();
    view->LoadLinesSoon(c.lines, 400);
    EXPECT_TRUE(view->pagePending());
    EXPECT_EQ(view->verticalPosition(), 400);
    view->FinishPendingPage();
    EXPECT_FALSE(view->pagePending());
    EXPECT_EQ(view->document()->toHtml(), made);
    EXPECT_EQ(view->verticalPosition(), place);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui->texts(), said) << "each message once, as when the view makes the page";
    ui->messages.clear();
  }
}

TEST_F(HtmlTest, APageBeingMadeGivesWayToALaterOneAndGoesWithItsView) {
  // Made aside, it comes through the event loop.
  view->LoadLinesSoon(LongPage(""), 0);
  // Polls for up to about ten seconds until the worker's page arrives through the event loop.
  for (int i = 0; i < 1000 && view->pagePending(); ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  EXPECT_FALSE(view->pagePending());
  EXPECT_TRUE(view->document()->toPlainText().contains("Статья номер 5999"));
  // A page shown before it is made wins over it.
  view->LoadLinesSoon(LongPage("<title>Оглавление</title>"), 0);
  view->LoadFile("page1.htm");
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  EXPECT_FALSE(view->pagePending());
  EXPECT_EQ(view->documentTitle(), "Первая страница");
  // A view closed while its page is made waits for the worker, then goes.
  view->LoadLinesSoon(LongPage(""), 0);
  view.reset();
  QCoreApplication::processEvents();
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

TEST_F(HtmlTest, MissingStyleSheetsAndGifsAreReported) {
  temp.write("broken.htm",
             "<html><head><link rel=\"stylesheet\" href=\"css/nostyle.css\"></head><body>"
             "<img src=\"gone.gif\"><img src=\"pics/gone.gif\"><img src=\"gone.png\"><img src=\"dot.gif\">"
             "</body></html>");
  view->LoadFile("broken.htm");
  // Laying out the document is what makes it ask for the pictures, so this call must come before
  // the messages are checked.
  view->document()->size();  // lays the page out, which asks for the pictures
  QCoreApplication::processEvents();
  // Both fall back to the executable's folder by their bare names; each is
  // reported once, and a missing picture of another kind is not.
  EXPECT_EQ(ui->texts(), (QStringList{"Не найден файл \r\n" + exe("nostyle.css"), "Не найден файл \r\n" + exe("gone.gif")}));
}

TEST_F(HtmlTest, StyleSheetsImportRelativeToThemselves) {
  // As documentation tools write them: the page links _static/nature.css,
  // which imports its neighbours; one sheet imports itself, two import each other.
  temp.write("doc/_static/nature.css", "@import url(\"basic.css\");\n@import 'sub/../ring_a.css';\np.n { color: #00ff00 }");
  temp.write("doc/_static/basic.css", "@import url(basic.css);\np.b { color: #ff0000 }");
  temp.write("doc/_static/ring_a.css", "@import \"./ring_b.css\";\np.a { color: #0000ff }");
  temp.write("doc/_static/ring_b.css", "@import url( 'ring_a.css' );\np.r { color: #ffff00 }");
  temp.write("doc/page.htm",
             "<html><head><link rel=\"stylesheet\" href=\"_static/nature.css\"></head><body>"
             "<p class=\"n\">n</p><p class=\"b\">b</p><p class=\"a\">a</p><p class=\"r\">r</p></body></html>");
  view->LoadFile("doc/page.htm");
  QCoreApplication::processEvents();
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
  QStringList colors;
  for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
    colors << block.begin().fragment().charFormat().foreground().color().name();
  EXPECT_EQ(colors, (QStringList{"#00ff00", "#ff0000", "#0000ff", "#ffff00"}));
}

TEST_F(HtmlTest, MissingOrBrokenPicturesAreNotShown) {
  // The broken file is written on every pass. The page is painted onto a white image, and any
  // pixel that is not white would be a placeholder sign.
  for (const char* source : {"gone.png", "sub/broken.jpg"}) {
    SCOPED_TRACE(source);
    temp.write("sub/broken.jpg", "not a picture");
    view->LoadLines({QString("<html><body><img src=\"%1\" width=\"120\" height=\"90\"></body></html>").arg(source)});
    QImage shot(view->viewport()->size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    QPainter painter(&shot);
    view->document()->drawContents(&painter);
    painter.end();
    int marked = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) marked += shot.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(marked, 0) << "no broken-image sign";
  }
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

TEST_F(HtmlTest, StyleSheetLinksApplyWhateverTheirTypeIsWritten) {
  struct Case {
    const char* link;
    bool applies;
  };
  // Only a rel of exactly "stylesheet" applies, in any letter case, with any quoting, attribute
  // order or self-closing form. If a type is given it must be text/css; "alternate stylesheet",
  // another type and icon do not apply.
  const Case cases[] = {
      {"<link rel=\"stylesheet\" type=\"text/css\" href=\"main.css\">", true},
      {"<link rel=stylesheet href=main.css>", true},
      {"<LINK REL='StyleSheet' TYPE='TEXT/CSS' HREF='main.css'>", true},
      {"<link href=\"main.css\" rel=\"stylesheet\"/>", true},
      {"<link rel=\"alternate stylesheet\" href=\"main.css\">", false},
      {"<link rel=\"stylesheet\" type=\"text/x-other\" href=\"main.css\">", false},
      {"<link rel=\"icon\" href=\"main.css\">", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    view->LoadLines({"<html><head>", c.link, "</head><body><p class=\"blue\">blue</p></body></html>"});
    const QColor color = view->document()->begin().begin().fragment().charFormat().foreground().color();
    EXPECT_EQ(color == QColor(Qt::blue), c.applies);
  }
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

// --- links -----------------------------------------------------------------

void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  // A press carries the button both as the cause and as held. A move has no causing button but
  // keeps it held, and a release leaves nothing held.
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

TEST_F(HtmlTest, LinkRules) {
  struct Case {
    const char* prefix;
    bool inWindow;
    const char* target;
    bool handled;
    QString action;  // empty: none
    bool picture;
    QString opened;  // empty: none
  };
  // A "$" target becomes an action, prefixed by the view's action and "*" when that is set, and is
  // not handled. A picture either opens a picture window with the current page, or, when pictures
  // do not open in a window, becomes an action. Flash becomes "swf*" with an absolute path and no
  // fragment, and web addresses go to the document opener.
  const Case cases[] = {
      {"", true, "$zetka*2*5", false, "zetka*2*5", false, ""},
      {"main", true, "$zetka*2*5", false, "main*zetka*2*5", false, ""},
      {"", true, "pics/cat.JPG", true, "", true, ""},
      {"main", false, "pics/cat.JPG", true, "main*pics/cat.JPG", false, ""},
      {"", false, "pics/cat.JPG", true, "pics/cat.JPG", false, ""},
      {"main", true, "film.swf#x", false, "swf*" + temp.path() + "/film.swf", false, ""},
      {"", true, "https://example.org/", false, "", false, "https://example.org/"},
      {"", true, "https://example.org/page.html", false, "", false, "https://example.org/page.html"},
  };
  view->LoadFile("page1.htm");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    ui->clear();
    view->action = c.prefix;
    view->picturesOpenInWindow = c.inWindow;
    QStringList actions, pictures;
    view->openPictureWindow = [&](const QString& file, const QString& target) { pictures << file << target; };
    const auto connection =
        QObject::connect(view.get(), &TSkHtml::OnAction, [&](const RHelpAction& a) { actions << a.Action; });
    EXPECT_EQ(view->handleLink(c.target), c.handled);
    QObject::disconnect(connection);
    EXPECT_EQ(actions, c.action.isEmpty() ? QStringList() : QStringList{c.action});
    EXPECT_EQ(pictures, c.picture ? (QStringList{exe("page1.htm"), c.target}) : QStringList());
    EXPECT_EQ(ui->openedDocuments, c.opened.isEmpty() ? std::vector<QString>() : std::vector<QString>{c.opened});
    EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
    EXPECT_EQ(view->currentFile(), exe("page1.htm")) << "not followed";
  }
}

TEST_F(HtmlTest, LinksToProgramsAskBeforeStarting) {
  const QString tool = temp.write("bin/tool", "#!/bin/sh\n");
  QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
  const QString setup = temp.write("setup.exe", "MZ");
  const QString doc = temp.write("notes.pdf", "%PDF");
  const auto question = [](const QString& program) {
    return QStringList{"Ссылка запускает программу\n" + program + "\n\nЗапустить её?"};
  };
  struct Case {
    const char* what;
    QString target;
    std::vector<bool> answers;
    QStringList questions;
    std::vector<QStringList> started;
    std::vector<QString> opened;
  };
  // A program link always asks first, and only a yes starts it. A file URL is shown as its local
  // path in the question, a windows program goes to the opener after a yes, and a document opens
  // without any question.
  const Case cases[] = {
      {"program, answered no", tool, {false}, question(tool), {}, {}},
      {"program, answered yes", tool, {true}, question(tool), {{tool}}, {}},
      {"file address of a program", QUrl::fromLocalFile(tool).toString(), {false}, question(tool), {}, {}},
      {"windows program goes to the opener once allowed", setup, {true}, question(setup), {}, {setup}},
      {"document opens without a question", doc, {}, {}, {}, {doc}},
  };
  view->LoadFile("page1.htm");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui->clear();
    ui->yesNoAnswers = c.answers;
    view->OpenLink(c.target);
    EXPECT_EQ(ui->questions, c.questions);
    EXPECT_EQ(ui->startedPrograms, c.started);
    EXPECT_EQ(ui->openedDocuments, c.opened);
    EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
  }
}

TEST_F(HtmlTest, ClickedPageLinksAreFollowed) {
  view->LoadFile("page1.htm");
  // Emitting anchorClicked follows the link just as a click would, which adds a second history
  // entry.
  emit view->anchorClicked(QUrl("page2.htm#part"));
  EXPECT_EQ(view->currentFile(), exe("page2.htm"));
  EXPECT_GT(view->verticalPosition(), 0);
  EXPECT_EQ(view->historyCount(), 2);

  // A link to the page shown only scrolls, and the jump is a history entry.
  view->SetPagePosition(0);
  view->OpenLink("page2.htm#part");
  EXPECT_EQ(view->historyCount(), 3);
  const int atPart = view->verticalPosition();
  EXPECT_GT(atPart, 0);
  view->setHistoryIndex(1);
  EXPECT_EQ(view->verticalPosition(), 0);
  view->setHistoryIndex(0);
  EXPECT_EQ(view->verticalPosition(), atPart);
  view->OpenLink("#nosuchanchor");
  EXPECT_EQ(view->historyCount(), 3);

  // A real click on a Cyrillic name with a blank.
  view->LoadLines({"<p><a href=\"Глава 1.htm#part\">ссылка</a></p>"});
  QTextCursor onLink(view->document());
  onLink.setPosition(2);
  const QPoint at = view->cursorRect(onLink).center();
  Mouse(view->viewport(), QEvent::MouseButtonPress, at);
  Mouse(view->viewport(), QEvent::MouseButtonRelease, at);
  EXPECT_EQ(view->documentTitle(), "Глава");
  EXPECT_EQ(view->currentFile(), exe("Глава 1.htm"));
  EXPECT_GT(view->verticalPosition(), 0);

  // "$" actions and flash are never followed.
  view->OpenLink("$film.htm");
  view->OpenLink("film.swf");
  EXPECT_EQ(view->currentFile(), exe("Глава 1.htm"));
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

TEST_F(HtmlTest, LinkedTreeFollowsPages) {
  TSkTreeEx tree(nullptr);
  // Nodes carry page names in kNodeDataRole. "SUB/Pics.htm" must match sub\pics.htm regardless of
  // letter case and separator, and the parent node is expanded to show it.
  auto* section = new QTreeWidgetItem(&tree, {"Раздел"});
  auto* first = new QTreeWidgetItem(section, {"Вторая"});
  first->setData(0, kNodeDataRole, "page2.htm");
  auto* pics = new QTreeWidgetItem(section, {"Картинки"});
  pics->setData(0, kNodeDataRole, "SUB/Pics.htm");
  auto* again = new QTreeWidgetItem(&tree, {"Вторая ещё раз"});
  again->setData(0, kNodeDataRole, "page2.htm");
  view->linkTreeEx = &tree;

  view->LoadFile("page1.htm");
  view->OpenLink("sub/pics.htm");
  EXPECT_EQ(tree.currentItem(), pics);
  EXPECT_TRUE(pics->isSelected());
  EXPECT_TRUE(section->isExpanded());

  // From inside sub, "..\page2.htm" is the first page2 node.
  view->OpenLink("..\\page2.htm");
  EXPECT_EQ(view->currentFile(), exe("page2.htm"));
  EXPECT_EQ(tree.currentItem(), first);

  // A page with no node clears the selection, and a later match selects its node again.
  view->SyncLinkedTree(exe("nothere.htm"));
  EXPECT_TRUE(tree.selectedItems().isEmpty());
  view->SyncLinkedTree(exe("page2.htm"));
  EXPECT_TRUE(first->isSelected()) << "reselected after the selection was cleared";
}

// --- find ------------------------------------------------------------------

TEST_F(HtmlTest, FindWrapsOnceToTop) {
  view->LoadLines({"<p>Жил-был кот.</p>", "<p>Конец.</p>"});
  // The search ignores letter case. With a single hit, searching again from just after it wraps to
  // the top and finds the same place.
  ASSERT_TRUE(view->FindText("КОТ"));
  const int at = view->textCursor().selectionStart();
  EXPECT_EQ(view->textCursor().selectedText(), "кот");
  ASSERT_TRUE(view->FindText("кот"));
  EXPECT_EQ(view->textCursor().selectionStart(), at) << "wrapped to the top and found it again";

  // A failed search puts the earlier selection back. With the extra argument set, the cursor
  // instead ends collapsed where the last hit ended, at + 3 being the length of кот.
  EXPECT_FALSE(view->FindText("собака"));
  EXPECT_EQ(view->textCursor().selectionStart(), at) << "the old cursor is back";
  EXPECT_EQ(view->textCursor().selectedText(), "кот");
  EXPECT_FALSE(view->FindText("котик", true));
  EXPECT_FALSE(view->textCursor().hasSelection()) << "nothing of the shorter text stays marked";
  EXPECT_EQ(view->textCursor().position(), at + 3) << "the cursor stays where the last hit ended";
}

// --- history ---------------------------------------------------------------

TEST_F(HtmlTest, HistoryKeepsTwentyNewestFirst) {
  // After 21 loads the oldest, h0, has been dropped; index 0 is the newest page, and a file past
  // the end is empty.
  for (int i = 0; i <= 20; ++i) view->LoadFile(QString("h%1.htm").arg(i));
  ASSERT_EQ(view->historyCount(), TSkHtml::kHistoryMax);
  EXPECT_EQ(view->historyIndex(), 0);
  EXPECT_EQ(view->historyFile(0), exe("h20.htm"));
  EXPECT_EQ(view->historyFile(19), exe("h1.htm"));
  EXPECT_EQ(view->historyTitle(19), "Стр 1");
  EXPECT_EQ(view->historyFile(20), QString());

  // Indices -1, 20 and 100 are out of range and ignored, and 0 is already current, so nothing
  // changes in any of these cases.
  for (int bad : {-1, 0, 20, 100}) {
    view->setHistoryIndex(bad);
    EXPECT_EQ(view->historyIndex(), 0) << bad;
    EXPECT_EQ(view->currentFile(), exe("h20.htm")) << bad;
  }

  view->LoadFile("h20.htm");
  EXPECT_EQ(view->historyCount(), TSkHtml::kHistoryMax) << "loading the page shown again adds nothing";
}

TEST_F(HtmlTest, BackAndForwardRestorePageTitleAndPosition) {
  view->LoadFile("page2.htm");
  // The scroll position is stored in the entry when the page is left, and it comes back when that
  // entry is shown again.
  view->setVerticalPosition(120);
  view->LoadFile("page1.htm");
  EXPECT_EQ(label->wideCaption(), "Первая страница");

  view->setHistoryIndex(1);
  EXPECT_EQ(view->historyIndex(), 1);
  EXPECT_EQ(view->currentFile(), exe("page2.htm"));
  EXPECT_EQ(view->documentTitle(), "Вторая");
  EXPECT_EQ(label->wideCaption(), "Вторая");
  EXPECT_EQ(view->verticalPosition(), 120);

  view->setVerticalPosition(60);
  view->setHistoryIndex(0);
  EXPECT_EQ(view->currentFile(), exe("page1.htm"));
  EXPECT_EQ(label->wideCaption(), "Первая страница");
  view->setHistoryIndex(1);
  EXPECT_EQ(view->verticalPosition(), 60) << "the position was stored on leaving";

  // Text shown over a page does not stand for it.
  view->setHistoryIndex(0);
  view->LoadText("<p>поверх</p>");
  view->setHistoryIndex(1);
  view->setHistoryIndex(0);
  EXPECT_EQ(view->documentTitle(), "Первая страница");
  view->LoadLines({"<p>поверх</p>"});
  view->OpenLink("page1.htm");
  EXPECT_EQ(view->documentTitle(), "Первая страница");
  view->setHistoryIndex(1);

  // A new page from the middle drops the newer entries.
  view->LoadFile("h3.htm");
  EXPECT_EQ(view->historyCount(), 2);
  EXPECT_EQ(view->historyFile(0), exe("h3.htm"));
  EXPECT_EQ(view->historyFile(1), exe("page2.htm"));
  EXPECT_EQ(view->historyTitle(1), "Вторая");
}

// --- mouse and keys --------------------------------------------------------

TEST_F(HtmlTest, DragScrollsByATenthOfTheDistance) {
  view->LoadFile("page2.htm");
  view->setDragScrollMode(true);
  EXPECT_EQ(view->textInteractionFlags(), Qt::LinksAccessibleByMouse);
  QWidget* port = view->viewport();

  // Each move scrolls by a tenth of the distance from the press, and that amount is added to the
  // current position. Moving 35 pixels up scrolls 3, the same move again reaches 6, and a move 39
  // pixels down subtracts 3.
  Mouse(port, QEvent::MouseButtonPress, {100, 100});
  Mouse(port, QEvent::MouseMove, {100, 65});
  EXPECT_EQ(view->verticalPosition(), 3);
  Mouse(port, QEvent::MouseMove, {100, 65});
  EXPECT_EQ(view->verticalPosition(), 6) << "measured from the press, not the last move";
  Mouse(port, QEvent::MouseMove, {100, 139});
  EXPECT_EQ(view->verticalPosition(), 3) << "-39 / 10 truncates to -3";
  Mouse(port, QEvent::MouseButtonRelease, {100, 139});
  Mouse(port, QEvent::MouseMove, {100, 0});
  EXPECT_EQ(view->verticalPosition(), 3) << "no drag after release";

  // With "move" the press drags the window instead.
  view->dragsWindow = true;
  int pressed = 0;
  QObject::connect(view.get(), &TSkHtml::pressed, [&] { ++pressed; });
  Mouse(port, QEvent::MouseButtonPress, {100, 100});
  Mouse(port, QEvent::MouseMove, {100, 0});
  Mouse(port, QEvent::MouseButtonRelease, {100, 0});
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(view->verticalPosition(), 3);

  view->setDragScrollMode(false);
  EXPECT_EQ(view->textInteractionFlags(), Qt::TextBrowserInteraction);
}

// Points the XDG folders at a test folder for its lifetime.
class ScopedXdg final {
 public:
  // XDG_CURRENT_DESKTOP is emptied, so no desktop-specific association list applies.
  explicit ScopedXdg(const QString& root) {
    set("XDG_CONFIG_HOME", root + "/config");
    set("XDG_CONFIG_DIRS", root + "/etc");
    set("XDG_DATA_HOME", root + "/data");
    set("XDG_DATA_DIRS", root + "/share");
    set("XDG_CURRENT_DESKTOP", "");
  }
  ~ScopedXdg() {
    for (const auto& [name, value] : old_) {
      if (value)
        qputenv(name, *value);
      else
        qunsetenv(name);
    }
  }

 private:
  void set(const char* name, const QString& value) {
    // Whether each variable was set at all is recorded, so the destructor can tell an unset
    // variable, which it removes, from an empty one, which it restores.
    old_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    qputenv(name, value.toLocal8Bit());
  }
  std::vector<std::pair<const char*, std::optional<QByteArray>>> old_;
};

TEST_F(HtmlTest, AltEOpensPageInEditor) {
  UserStore::Install(std::make_unique<UserStore>(temp.file("store.ini")));
  view->LoadFile("page1.htm");
  // Ctrl+Alt+E is not Alt+E, so it does nothing.
  QKeyEvent ctrlAltE(QEvent::KeyPress, Qt::Key_E, Qt::AltModifier | Qt::ControlModifier);
  QApplication::sendEvent(view.get(), &ctrlAltE);
  EXPECT_TRUE(ui->startedPrograms.empty());
  EXPECT_TRUE(ui->openedDocuments.empty());

  // With the EditHtml value stored, that program starts with the page's path in the executable's
  // folder.
  UserStore::Instance().write("\\Software\\Dov\\Morbanix", "EditHtml", "/usr/bin/editor");
  QKeyEvent altE(QEvent::KeyPress, Qt::Key_E, Qt::AltModifier);
  QApplication::sendEvent(view.get(), &altE);
  UserStore::Install(nullptr);
  ASSERT_EQ(ui->startedPrograms.size(), 1u);
  EXPECT_EQ(ui->startedPrograms[0], (QStringList{"/usr/bin/editor", temp.path() + "/page1.htm"}));

  // Without the value: the desktop's editor for plain text, not its browser.
  ScopedXdg xdg(temp.path());
  temp.write("data/applications/browser.desktop", "[Desktop Entry]\nType=Application\nExec=browser %u\n");
  temp.write("data/applications/texteditor.desktop", "[Desktop Entry]\nType=Application\nExec=texteditor --new %F\n");
  temp.write("config/mimeapps.list",
             "[Default Applications]\ntext/html=browser.desktop\ntext/plain=texteditor.desktop\n");
  ui->clear();
  temp.write("page1.htm", "<html><body>loose copy</body></html>");
  QApplication::sendEvent(view.get(), &altE);
  EXPECT_TRUE(ui->openedDocuments.empty());
  ASSERT_EQ(ui->startedPrograms.size(), 1u);
  EXPECT_EQ(ui->startedPrograms[0], (QStringList{"texteditor", "--new", temp.path() + "/page1.htm"}));

  // With no associations at all, the view reports that no text editor was found instead of
  // starting anything.
  QFile::remove(temp.file("config/mimeapps.list"));
  ui->clear();
  QApplication::sendEvent(view.get(), &altE);
  EXPECT_TRUE(ui->openedDocuments.empty() && ui->startedPrograms.empty());
  EXPECT_EQ(ui->texts(), QStringList{"Не удалось открыть «" + temp.path() +
                                     "/page1.htm» для правки: не найден текстовый редактор."});
}

// --- interpreter commands --------------------------------------------------

using HtmlCommands = InterpTest;

// The form's action runs while the form is still hidden. On v the two loads and the back leave
// index 1 with p1, and select all and copy put its text on the clipboard.
TEST_F(HtmlCommands, ActBeforeTheWindowIsShownButNotOnAHiddenView) {
  SetExeFolderOverride(temp.path());
  temp.write("p1.htm", "<html><body><p>first page</p></body></html>");
  temp.write("p2.htm", "<html><body><p>second page</p></body></html>");
  QApplication::clipboard()->clear();
  // The window's start-up action runs while the window is still off screen.
  build("[f]\ntype=form\naction=html_load*v*p1.htm//html_load*v*p2.htm//html_back*v//html_sel_all*v//html_copy*v"
        "//html_load*h*p1.htm//html_load*h*p2.htm//html_back*h\n"
        "[v]\ntype=html\n"
        "[h]\ntype=html\nvisible=false\n");
  ASSERT_FALSE(form->isVisible());
  TSkHtml* v = stract->GetHtml("v");
  TSkHtml* h = stract->GetHtml("h");
  ASSERT_TRUE(v && h);
  EXPECT_EQ(v->historyIndex(), 1);
  EXPECT_EQ(v->currentFile(), temp.path() + "/p1.htm");
  EXPECT_EQ(v->textCursor().selectedText(), "first page");
  EXPECT_EQ(QApplication::clipboard()->text(), "first page");
  stract->RunActionText("html_forward*v");
  EXPECT_EQ(v->currentFile(), temp.path() + "/p2.htm");

  // On the hidden view h, loads still take effect (p2 is current), but back and select all are
  // ignored.
  EXPECT_EQ(h->historyIndex(), 0) << "a hidden view ignores them";
  EXPECT_EQ(h->currentFile(), temp.path() + "/p2.htm");
  stract->RunActionText("html_sel_all*h");
  EXPECT_FALSE(h->textCursor().hasSelection());
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

TEST_F(HtmlCommands, RunStartsTheAuthorsProgramWithoutAsking) {
  SetExeFolderOverride(temp.path());
  const QString tool = temp.write("tool", "#!/bin/sh\n");
  QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
  build("[f]\ntype=form\n");
  // The run action finds tool in the executable's folder, passes -x to it and starts it without
  // asking.
  stract->RunActionText("run*tool*-x");
  EXPECT_TRUE(ui->questions.isEmpty());
  EXPECT_EQ(ui->startedPrograms, (std::vector<QStringList>{{tool, "-x"}}));
}

}  // namespace
}  // namespace tobrina::test
