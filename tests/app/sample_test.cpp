// The sample collection's own descriptions: what users see first.

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGlyphRun>
#include <QAbstractTextDocumentLayout>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QToolTip>

#include "app/checkmode.h"
#include "controls/skForm.h"
#include "controls/skPopMenu.h"
#include "controls/skSimple.h"
#include "html/skHTML.h"
#include "html/skHtmlHelpers.h"
#include "interp/skUseStract.h"
#include "pack/catalogue.h"
#include "pack/gHelpers.h"
#include "pack/gPack.h"
#include "platform/uiservices.h"
#include "print/MetaFilePrinter.h"
#include "print/uPrint.h"
#include "print/vwPrint.h"
#include "print_support.h"
#include "support.h"

namespace tobrina::test {
namespace {

const QString kContent = QStringLiteral(TOBRINA_SOURCE_DIR "/content");

class Sample : public PackTest {
 protected:
  void SetUp() override {
    oldFolder = QDir::currentPath();
    SetExeFolderOverride(kContent);
    QDir::setCurrent(kContent);
  }
  void TearDown() override {
    stract.reset();
    form.reset();
    QDir::setCurrent(oldFolder);
    PackTest::TearDown();
  }
  TSkStract& build(const QString& file) {
    stract.reset();  // an interpreter goes before its window
    form = std::make_unique<TfrmFORM>();
    stract = std::make_unique<TSkStract>(form.get(), file);
    // The main window's own object types are not the point here.
    stract->OnUnknownObject = [](QWidget*, const QString&, const QStringList&, const QString&) {};
    stract->OnWindowAction = [](const RHelpAction&) {};
    stract->LoadDescription();
    stract->ActivateDescription();
    form->show();
    return *stract;
  }

  ScopedScriptedUi ui;
  QString oldFolder;
  std::unique_ptr<TfrmFORM> form;
  std::unique_ptr<TSkStract> stract;
};

// The characters of the text that neither the font nor any fallback font
// the toolkit would pick has a glyph for: they draw as empty boxes.
QString WithoutGlyph(const QString& text, const QFont& font) {
  QString missing;
  for (const uint c : text.toUcs4()) {
    const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    if (one.trimmed().isEmpty()) continue;
    QTextLayout layout(one, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool drawn = false;
    for (const QGlyphRun& run : layout.glyphRuns())
      for (const quint32 glyph : run.glyphIndexes()) drawn = drawn || glyph != 0;
    if (!drawn) missing += one;
  }
  return missing;
}

TEST_F(Sample, GlyphCheckSeesAMissingGlyph) {
  QFont font(QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(WithoutGlyph(QStringLiteral("Аб +"), font), QString());
  EXPECT_EQ(WithoutGlyph(QStringLiteral("a\U000F0001b"), font), QStringLiteral("\U000F0001")) << "a private-use character";
}

// Every text a sample window shows (captions, hints, menu items, list rows)
// in the font its control draws it with, fallback fonts included.
TEST_F(Sample, EveryCaptionHasGlyphsInTheInstalledFonts) {
  const QStringList files = QDir(kContent).entryList({QStringLiteral("struct_*.txt")}, QDir::Files);
  ASSERT_GE(files.size(), 4);
  for (const QString& file : files) {
    build(file);
    int texts = 0;
    auto check = [&](const QObject* object, const QString& text, const QFont& font) {
      if (text.isEmpty()) return;
      ++texts;
      EXPECT_EQ(WithoutGlyph(text, font), QString()) << file.toStdString() << ": " << object->objectName().toStdString()
                                                     << " «" << text.toStdString() << "»";
    };
    for (QObject* object : stract->registry(Kind::All)) {
      auto* widget = qobject_cast<QWidget*>(object);
      if (!widget) continue;
      widget->ensurePolished();
      const QFont font = widget->font();
      if (auto* label = qobject_cast<TSkLabel*>(widget)) check(widget, label->wideCaption(), font);
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) check(widget, button->text(), font);
      if (auto* combo = qobject_cast<QComboBox*>(widget))
        for (int i = 0; i < combo->count(); ++i) check(widget, combo->itemText(i), font);
      if (auto* list = qobject_cast<QListWidget*>(widget))
        for (int i = 0; i < list->count(); ++i) check(widget, list->item(i)->text(), font);
      if (auto* menu = qobject_cast<TSkPopMenu*>(widget))
        for (const QAction* action : menu->actions()) check(widget, action->text(), font);
      check(widget, widget->toolTip(), QToolTip::font());
    }
    EXPECT_GT(texts, 0) << file.toStdString();
    stract.reset();
    form.reset();
  }
}

// The ✕ of a secondary window closes that window; only the main window's ends the reader.
TEST_F(Sample, CloseButtonsEndTheReaderOnlyFromTheMainWindow) {
  const struct {
    const char* file;
    bool quits;
  } cases[] = {{"struct_main.txt", true},  {"struct_find.txt", false},     {"struct_topics.txt", false},
               {"struct_print.txt", false}, {"struct_print_ex.txt", false}};
  for (const auto& c : cases) {
    ui->exitCodes.clear();
    build(QString::fromLatin1(c.file));
    auto* close = qobject_cast<QAbstractButton*>(stract->GetControl(QStringLiteral("but_close")));
    ASSERT_TRUE(close) << c.file;
    close->click();
    EXPECT_FALSE(form->isVisible()) << c.file;
    EXPECT_EQ(ui->exitCodes.size(), c.quits ? 1u : 0u) << c.file;
  }
}

// Picture i of an entry: its file pattern with "#" and i before the extension.
QString CardName(const QString& pattern, int i) {
  const int dot = pattern.lastIndexOf(u'.');
  return pattern.left(dot) + u'#' + QString::number(i) + pattern.mid(dot);
}

// The print window forms the card names from topic.xml; each must be in the
// pack the build makes, "#" and all, and be a picture that shows recolouring.
TEST_F(Sample, EveryEntrysCardsAreInTheBuiltPack) {
  SetExeFolderOverride(temp.path());  // nothing loose to fall back on
  ASSERT_TRUE(OpenPack(QStringLiteral(TOBRINA_BUILD_DIR "/interface.dat")));
  QByteArray xml;
  ASSERT_TRUE(LoadPackFile(xml, QStringLiteral("topic.xml")));
  TCatalogue catalogue;
  ASSERT_TRUE(catalogue.load(xml));
  int cards = 0;
  for (int s = 0; s < catalogue.sectionCount(); ++s)
    for (int e = 0; e < catalogue.entryCount(s); ++e) {
      const pugi::xml_node entry = catalogue.entry(s, e);
      const QString file = TCatalogue::EntryAttribute(entry, "file");
      const int count = TCatalogue::EntryAttribute(entry, "count").toInt();
      EXPECT_TRUE(count >= 2 && count <= 4) << file.toStdString() << " count " << count;
      for (int i = 1; i <= count; ++i, ++cards)
        EXPECT_TRUE(PackFileExists(CardName(file, i))) << CardName(file, i).toStdString();
    }
  EXPECT_GT(cards, 100);

  const QImage back = LoadPackPicture(QStringLiteral("cards\\s1_e1#2.jpg"));
  ASSERT_EQ(back.size(), QSize(800, 600));
  int between = 0;  // neither near paper nor near ink: what recolouring changes
  for (int y = 0; y < back.height(); y += 2)
    for (int x = 0; x < back.width(); x += 2) {
      const QRgb p = back.pixel(x, y);
      const int sum = qRed(p) + qGreen(p) + qBlue(p);
      between += sum > 150 && sum < 600;
    }
  EXPECT_GT(between, 500);
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

// The pictures of a PDF as pdfimages writes them, in their stored form (a
// JPEG as it is), in page order; none when pdfimages fails.
std::vector<QByteArray> PdfPictures(const QString& pdf, const QString& prefix) {
  QProcess p;
  p.start("pdfimages", {"-all", pdf, prefix});
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
  const QFileInfo base(prefix);
  std::vector<QByteArray> pictures;
  for (const QString& name : QDir(base.path()).entryList({base.fileName() + "-*"}, QDir::Files, QDir::Name)) {
    QFile f(base.dir().filePath(name));
    pictures.push_back(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
  }
  return pictures;
}

// Every card of the sample printed to a PDF file as the print window prints
// them, each picture decoded as its page is drawn, and again from pictures
// all decoded beforehand: the same pages carrying the same pictures, byte
// for byte as the PDF stores them, in the default colours and recoloured.
TEST_F(Sample, CardsPrintTheSameWhetherDecodedBeforehandOrAsDrawn) {
  SetExeFolderOverride(temp.path());
  ASSERT_TRUE(OpenPack(QStringLiteral(TOBRINA_BUILD_DIR "/interface.dat")));
  QByteArray xml;
  ASSERT_TRUE(LoadPackFile(xml, QStringLiteral("topic.xml")));
  TCatalogue catalogue;
  ASSERT_TRUE(catalogue.load(xml));
  std::vector<TPrintJob> jobs;
  for (int s = 0; s < catalogue.sectionCount(); ++s)
    for (int e = 0; e < catalogue.entryCount(s); ++e) {
      const pugi::xml_node entry = catalogue.entry(s, e);
      jobs.push_back({TCatalogue::EntryAttribute(entry, "file"), TCatalogue::EntryAttribute(entry, "count"),
                      TCatalogue::EntryName(entry)});
    }
  const TPrintDocument doc = AssemblePrintDocument(jobs, 2, [](const QString& name) { return ReadPackText(name); });
  ASSERT_EQ(doc.error, QString());
  ASSERT_GT(doc.pictures.size(), 100);
  const struct {
    const char* what;
    quint32 paper, ink;
  } colours[] = {{"default", kDefaultPaper, kDefaultInk}, {"recoloured", 0xF0FFFF, 0x800000}};
  for (const auto& c : colours) {
    SCOPED_TRACE(c.what);
    int pages[2] = {};
    std::vector<QByteArray> pictures[2];
    for (const bool beforehand : {false, true}) {
      const auto view = CardView(nullptr, doc, QString(), c.paper, c.ink);
      ASSERT_TRUE(view);
      if (beforehand)
        for (const QString& name : doc.pictures) {
          QImage picture = LoadPackPicture(name);
          RecolorPicture(picture, c.paper, c.ink);
          ASSERT_TRUE(view->ReplaceImageById(name, picture));
        }
      const QString name = QString("%1-%2").arg(c.what).arg(beforehand);
      TvwPrinter printer;
      printer.OutputToFile(temp.file(name + ".pdf"));
      ASSERT_TRUE(PrintViewPages(*view, printer, 1, 9999));
      pages[beforehand] = PdfPageCount(temp.file(name + ".pdf"));
      pictures[beforehand] = PdfPictures(temp.file(name + ".pdf"), temp.file(name));
    }
    EXPECT_GT(pages[0], 2);
    EXPECT_EQ(pages[0], pages[1]);
    EXPECT_GE(pictures[0].size(), std::size_t(doc.pictures.size()));
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    int differ = 0;
    for (std::size_t i = 0; i < pictures[0].size(); ++i) differ += pictures[0][i] != pictures[1][i];
    EXPECT_EQ(differ, 0);
  }
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

// A card document assembled by hand the way the print window does, in an
// off-screen view: two page pairs of the grid, every slot filled. Slot 1 is
// red on the fronts, blue on the backs; the rest grey.
void LoadCardDocument(int n, TSkHtml& view) {
  const QString front = ReadPackText(QStringLiteral("content\\print_zetka_per%1.html").arg(n));
  const QString back = ReadPackText(QStringLiteral("content\\print_zetka_zad%1.html").arg(n));
  QString html = ReadPackText(QStringLiteral("content\\print_zetka_heder.html"));
  QList<std::pair<QString, QImage>> cards;
  for (int pair = 1; pair <= 2; ++pair) {
    QString f = front, b = back;
    for (int k = n * n; k >= 1; --k) {  // x12x before x1x
      const QString marker = QStringLiteral("x%1x").arg(k);
      for (const bool isBack : {false, true}) {
        const QString name = CardName(QStringLiteral("cards\\p%1s%2%3.jpg").arg(pair).arg(k).arg(isBack ? 'b' : 'f'), 1);
        QImage card(800, 600, QImage::Format_RGB32);
        card.fill(k > 1 ? QColor(Qt::gray) : isBack ? QColor(Qt::blue) : QColor(Qt::red));
        cards.append({name, card});
        (isBack ? b : f).replace(marker, name);
      }
    }
    html += f + b;
  }
  view.LoadText(html + ReadPackText(QStringLiteral("content\\print_zetka_footer.html")));
  for (const auto& [name, card] : cards) view.ReplaceImageById(name, card);
}

// The centre of the pixels near one colour on a picture; (-1, -1) when none.
QPointF CentreOf(const QImage& page, QRgb colour) {
  QRectF box;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (const QRgb p = page.pixel(x, y); std::abs(qRed(p) - qRed(colour)) < 40 &&
                                           std::abs(qGreen(p) - qGreen(colour)) < 40 &&
                                           std::abs(qBlue(p) - qBlue(colour)) < 40)
        box |= QRectF(x, y, 1, 1);
  return box.isNull() ? QPointF(-1, -1) : box.center();
}

// One template page fills one printed page, with no blank page anywhere,
// and the back page lies mirrored behind the front, on the papers and
// printer margins readers have, at a printer's resolution. Recorded as the
// preview records, replayed as it paints.
TEST_F(Sample, PrintTemplatesGiveOnePrintedPageEachAndMirrorTheBack) {
  const struct {
    const char* what;
    QPageSize::PageSizeId paper;
    qreal marginMm;
  } papers[] = {{"A4 without margins", QPageSize::A4, 0},
                {"A4 with printer margins", QPageSize::A4, 6.35},
                {"Letter with printer margins", QPageSize::Letter, 6.35}};
  TSkHtml view(nullptr);
  for (int n = 1; n <= 3; ++n) {
    LoadCardDocument(n, view);
    for (const auto& paper : papers) {
      SCOPED_TRACE(QStringLiteral("grid %1, %2").arg(n).arg(QString::fromLatin1(paper.what)).toStdString());
      const int dpi = 600;
      const QSize sheet = QPageSize(paper.paper).sizePixels(dpi);
      const int margin = qRound(paper.marginMm / 25.4 * dpi);
      TMetaFilePrinter recorder;
      recorder.UseMetrics({dpi, dpi, sheet.width(), sheet.height(), margin, margin, sheet.width() - 2 * margin,
                           sheet.height() - 2 * margin});
      view.PrintTo(recorder);
      ASSERT_EQ(recorder.PageCount(), 4);

      const qreal scale = 1.0 / 6;  // 100 dpi
      const QSize size(qRound(sheet.width() * scale), qRound(sheet.height() * scale));
      QPointF slot1[4];
      for (int i = 0; i < 4; ++i) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
          QPainter p(&image);
          p.scale(scale, scale);
          p.translate(margin, margin);
          recorder.Page(i).Play(p);
        }
        const QPointF red = CentreOf(image, qRgb(255, 0, 0)), blue = CentreOf(image, qRgb(0, 0, 255));
        EXPECT_TRUE((i % 2 ? red : blue).x() < 0) << "page " << i + 1 << " holds the other side's slot 1";
        slot1[i] = i % 2 ? blue : red;
      }
      for (int pair = 0; pair < 2; ++pair) {
        const QPointF front = slot1[2 * pair], back = slot1[2 * pair + 1];
        ASSERT_TRUE(front.x() >= 0 && back.x() >= 0) << "pair " << pair + 1;
        EXPECT_NEAR(front.x(), size.width() - back.x(), 4) << "within 1 mm: back slot 1 behind front slot 1, pair " << pair + 1;
        EXPECT_NEAR(front.y(), back.y(), 4) << "pair " << pair + 1;
        if (n > 1) {
          EXPECT_LT(front.x(), size.width() / 2) << "front slot 1 on the left";
        }
      }
    }
  }
}

// The same document through the printing queue and back: four pages, the
// front's slot 1 top left.
TEST_F(Sample, CardDocumentPrintsFourPagesThroughTheQueue) {
  ASSERT_FALSE(PdfOutFolder().isEmpty());
  TSkHtml view(nullptr);
  LoadCardDocument(2, view);
  TvwPrinter printer;
  printer.title = "sample cards grid 2";
  ASSERT_EQ(printer.Printer().printerName(), "PDF");
  const PrintedPdf printed(printer.title);
  ASSERT_TRUE(PrintViewPages(view, printer, 1, 9999));
  const QString file = printed.wait();
  ASSERT_FALSE(file.isEmpty());
  EXPECT_EQ(PdfPageCount(file), 4);
  const QImage page = PdfPage(file, 1, 24);
  ASSERT_FALSE(page.isNull());
  QRect red;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (const QRgb p = page.pixel(x, y); qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) red |= QRect(x, y, 1, 1);
  ASSERT_FALSE(red.isNull());
  EXPECT_LT(red.center().x(), page.width() / 2);
  EXPECT_LT(red.center().y(), page.height() / 2);
}

}  // namespace
}  // namespace tobrina::test

namespace tobrina::test {
namespace {

// Where pixels near a colour lie on a printed page; null when nowhere.
QRect PixelsNear(const QImage& page, QColor colour) {
  QRect found;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (const QColor p = page.pixelColor(x, y); std::abs(p.red() - colour.red()) < 30 &&
                                                 std::abs(p.green() - colour.green()) < 30 &&
                                                 std::abs(p.blue() - colour.blue()) < 30)
        found |= QRect(x, y, 1, 1);
  return found;
}

// The sample's first entry printed as a reader prints it, through the queue:
// its four cards two to a row make one sheet, front and back. The front's
// slot 1 (top left) holds card 1, whose title is blue; on the back card 2
// (the task, red title) lies behind it on the right and card 4 (the answer,
// green title) behind card 3 on the left.
TEST(SamplePrint, FirstEntrysCardsLandInTheirSlots) {
  ASSERT_FALSE(PdfOutFolder().isEmpty());
  const PrintedPdf printed("Карточки для печати");
  CheckOptions options;
  options.folder = QStringLiteral(TOBRINA_BUILD_DIR);
  options.window = "struct_print_ex.txt";
  options.actions = {"=list_sel_zetk=0", "=cb_count=2", "print"};
  bool error = false;
  const QJsonObject report =
      QJsonDocument::fromJson(CheckReport(options, &error)).object()["windows"].toArray()[0].toObject();
  EXPECT_FALSE(error) << QJsonDocument(report["messages"].toArray()).toJson().toStdString();
  EXPECT_EQ(report["pictures"].toArray(), QJsonArray({"cards\\s1_e1#1.jpg", "cards\\s1_e1#2.jpg",
                                                      "cards\\s1_e1#3.jpg", "cards\\s1_e1#4.jpg"}));
  const QString file = printed.wait();
  ASSERT_FALSE(file.isEmpty());
  ASSERT_EQ(PdfPageCount(file), 2);

  const QImage front = PdfPage(file, 1, 50), back = PdfPage(file, 2, 50);
  ASSERT_FALSE(front.isNull());
  ASSERT_FALSE(back.isNull());
  const QColor blue(0x2b, 0x5c, 0x8a), red(0xa8, 0x45, 0x25), green(0x4a, 0x7a, 0x35);
  const QRect titles = PixelsNear(front, blue);
  ASSERT_FALSE(titles.isNull());
  const QRect cardsArea = PixelsNear(front, QColor(0xfd, 0xfa, 0xf3));  // the cards' paper
  ASSERT_FALSE(cardsArea.isNull());
  EXPECT_LT(titles.left(), cardsArea.center().x()) << "card 1's title in the left column";
  EXPECT_LT(titles.top(), cardsArea.center().y()) << "in the top row";
  const QRect task = PixelsNear(back, red), answer = PixelsNear(back, green);
  ASSERT_FALSE(task.isNull());
  ASSERT_FALSE(answer.isNull());
  EXPECT_GT(task.center().x(), back.width() / 2) << "card 2 behind card 1";
  EXPECT_LT(answer.center().x(), back.width() / 2) << "card 4 behind card 3";
}

}  // namespace
}  // namespace tobrina::test

namespace tobrina::test {
namespace {

// The check mode takes a collection as the reader does: a pack of any name
// counts, and a path that names no collection is refused before any window
// is built, so a mistyped path never looks like a clean pass.
TEST(CheckMode, TakesAPackOfAnyNameAndRefusesWhatIsNoCollection) {
  const TempFolder temp;
  const QString pack = temp.file("course.dat");
  ASSERT_TRUE(QFile::copy(QStringLiteral(TOBRINA_BUILD_DIR "/interface.dat"), pack));
  CheckOptions options;
  ASSERT_TRUE(ParseCheckArguments({"--check", "--window", "main", "--run", "zetka*0*1", pack}, options));
  bool error = true;
  const QJsonObject report =
      QJsonDocument::fromJson(CheckReport(options, &error)).object()["windows"].toArray()[0].toObject();
  EXPECT_FALSE(error) << QJsonDocument(report["messages"].toArray()).toJson().toStdString();
  EXPECT_EQ(report["entry"].toString(), "zetka*0*1");

  // A list that is no list of check boxes selects the row it is set to: the
  // search example opens the first entry found.
  CheckOptions find;
  ASSERT_TRUE(ParseCheckArguments({"--check", "--window", "struct_find.txt", "--set", "cb_find=угол", "--set",
                                   "rb_caption=1", "--run", "find_start", "--set", "list_rez=0", "--run", "load",
                                   pack},
                                  find));
  const QJsonObject search =
      QJsonDocument::fromJson(CheckReport(find, &error)).object()["windows"].toArray()[0].toObject();
  EXPECT_FALSE(error) << QJsonDocument(search["messages"].toArray()).toJson().toStdString();
  EXPECT_TRUE(search["entry"].toString().startsWith("zetka*")) << search["entry"].toString().toStdString();

  // --click presses a button as a user would; a window the actions opened
  // is saved beside the window's own screenshot.
  CheckOptions click;
  ASSERT_TRUE(ParseCheckArguments({"--check", "--window", "main", "--run", "zetka*0*1", "--click", "ch_print",
                                   "--run", "check_link*html*../pics/s1_e2_1.jpg", "--screenshots",
                                   temp.file("shots"), pack},
                                  click));
  const QJsonObject clicked =
      QJsonDocument::fromJson(CheckReport(click, &error)).object()["windows"].toArray()[0].toObject();
  EXPECT_FALSE(error) << QJsonDocument(clicked["messages"].toArray()).toJson().toStdString();
  const QJsonArray objects = clicked["objects"].toArray();
  const auto toggle = std::find_if(objects.begin(), objects.end(),
                                   [](const QJsonValue& o) { return o.toObject()["name"].toString() == "ch_print"; });
  ASSERT_NE(toggle, objects.end());
  EXPECT_TRUE(toggle->toObject()["down"].toBool());
  EXPECT_TRUE(QFileInfo(temp.file("shots/struct_main.png")).isFile());
  EXPECT_FALSE(QImage(temp.file("shots/struct_main-picture.png")).isNull());

  QDir(temp.path()).mkpath("empty");
  for (const QString& path : {temp.file("missing"), temp.file("empty")}) {
    CheckOptions refused;
    EXPECT_FALSE(ParseCheckArguments({"--check", path}, refused)) << path.toStdString();
  }
}

}  // namespace
}  // namespace tobrina::test
