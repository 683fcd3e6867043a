#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <set>

#include "app/checkmode.h"
#include "app/main_support.h"
#include "controls/skSimple.h"
#include "platform/jpeg.h"
#include "print/uPrint.h"
#include "print_support.h"

namespace tobrina::test {
namespace {

// --- assembly -------------------------------------------------------------

// Templates whose text shows what was put where: "F" or "B" and the slot
// markers of an n*n page (one slot for n = 0, as the grid-0 templates have).
QString FakeTemplate(const QString& name) {
  static const QRegularExpression grid(R"(print_zetka_(per|zad)(\d+)\.html)");
  if (name == kPrintHeader) return "H";
  if (name == kPrintFooter) return "E";
  const auto m = grid.match(name);
  if (!m.hasMatch()) return "?" + name;
  const int n = m.captured(2).toInt();
  QString page = m.captured(1) == "per" ? "F" : "B";
  for (int k = 1; k <= std::max(n * n, 1); ++k) page += ' ' + SlotMarker(k);
  return page;
}

TEST(PrintAssembly, SlotsAndPagePairs) {
  struct Row {
    const char* what;
    QString grid;
    std::vector<std::pair<QString, QString>> jobs;  // pattern, count
    QStringList blocks;
  };
  const Row rows[] = {
      {"grid 2, count 5: odd pictures on the front, even ones behind them",
       "2",
       {{"p.jpg", "5"}},
       {"H", "F p#1.jpg p#3.jpg p#5.jpg x4x", "B p#2.jpg p#4.jpg x3x x4x", "E"}},
      {"grid 1, counts 2 and 2: a page pair for each entry",
       "1",
       {{"a.jpg", "2"}, {"b.jpg", "2"}},
       {"H", "F a#1.jpg", "B a#2.jpg", "F b#1.jpg", "B b#2.jpg", "E"}},
      {"counts 3 and 1: the odd last picture leaves its back empty, the next entry starts a slot",
       "2",
       {{"a.jpg", "3"}, {"b.jpg", "1"}},
       {"H", "F a#1.jpg a#3.jpg b#1.jpg x4x", "B a#2.jpg x2x x3x x4x", "E"}},
      {"count 0 still takes a slot", "2", {{"a.jpg", "0"}, {"b.jpg", "1"}},
       {"H", "F x1x b#1.jpg x3x x4x", "B x1x x2x x3x x4x", "E"}},
      {"a full page is emitted only when a slot beyond it is needed", "1", {{"a.jpg", "1"}},
       {"H", "F a#1.jpg", "B x1x", "E"}},
      {"grid 0: an untouched pair first, then a pair whenever a picture needs a slot",
       "",
       {{"a.jpg", "2"}},
       {"H", "F x1x", "B x1x", "F a#1.jpg", "B x1x", "F x1x", "B a#2.jpg", "E"}},
      {"no jobs: header, one untouched pair, footer", "2", {}, {"H", "F x1x x2x x3x x4x", "B x1x x2x x3x x4x", "E"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<TPrintJob> jobs;
    QStringList pictures;
    for (const auto& [pattern, count] : row.jobs) {
      jobs.push_back({pattern, count, "entry"});
      for (int i = 1; i <= count.toInt(); ++i) pictures << PictureName(pattern, i);
    }
    QStringList read;
    const TPrintDocument doc = AssemblePrintDocument(jobs, GridSize(row.grid), [&read](const QString& name) {
      read << name;
      return FakeTemplate(name);
    });
    EXPECT_EQ(doc.error, QString());
    EXPECT_EQ(doc.blocks, row.blocks);
    EXPECT_EQ(doc.pictures, pictures);
    const QString n = QString::number(GridSize(row.grid));
    EXPECT_EQ(read, QStringList({"content\\print_zetka_per" + n + ".html", "content\\print_zetka_zad" + n + ".html",
                                 kPrintHeader, kPrintFooter}));
  }
}

TEST(PrintAssembly, NamesGridSizesAndBadCounts) {
  EXPECT_EQ(PictureName("img\\a12.jpg", 2), "img\\a12#2.jpg");
  EXPECT_EQ(PictureName("img.v2\\card", 1), "img.v2\\card#1") << "a dot in a folder is no extension";
  EXPECT_EQ(PictureName("a.b.bmp", 10), "a.b#10.bmp");
  EXPECT_EQ(SlotMarker(12), "x12x");
  for (const auto& [text, n] : std::vector<std::pair<QString, int>>{{"3", 3}, {"", 0}, {"два", 0}, {"-2", 0}, {"2x", 0}})
    EXPECT_EQ(GridSize(text), n) << text.toStdString();

  for (const QString count : {"", "пять", "1.5", "1001"}) {
    const TPrintDocument doc =
        AssemblePrintDocument({{"a.jpg", "1", "A"}, {"b.jpg", count, "B"}}, 2, [](const QString& n) { return FakeTemplate(n); });
    EXPECT_EQ(doc.error, "Неверное число картинок (count) у записи «B»: \"" + count + "\"") << count.toStdString();
    EXPECT_TRUE(doc.blocks.isEmpty());
  }
}

TEST(PrintAssembly, RecolouringLeavesDefaultsAloneElseTwoColours) {
  QImage picture(4, 1, QImage::Format_RGB32);
  const QRgb pixels[] = {qRgb(100, 100, 100), qRgb(210, 200, 190), qRgb(250, 250, 99), qRgb(255, 255, 255)};
  for (int x = 0; x < 4; ++x) picture.setPixel(x, 0, pixels[x]);

  QImage untouched = picture;
  RecolorPicture(untouched, kDefaultPaper, kDefaultInk);
  EXPECT_EQ(untouched, picture);

  // Paper a light yellow, ink dark blue, given as Windows values (blue high).
  QImage recoloured = picture;
  RecolorPicture(recoloured, 0x80FFFF, 0x800000);
  const QRgb paper = qRgb(255, 255, 128), ink = qRgb(0, 0, 128);
  const QRgb expected[] = {ink, paper, ink, paper};  // 600 is light, 599 dark
  for (int x = 0; x < 4; ++x) EXPECT_EQ(recoloured.pixel(x, 0), expected[x]) << x;

  // Only one of the two away from its default is enough.
  QImage inkOnly = picture;
  RecolorPicture(inkOnly, kDefaultPaper, 0x0000FF);
  EXPECT_EQ(inkOnly.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(inkOnly.pixel(1, 0), qRgb(255, 255, 255));
}

// --- the window -------------------------------------------------------------

// A card of one colour, or with its lower half white.
QByteArray Jpeg(QColor colour, bool whiteBelow = false) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(colour);
  if (whiteBelow)
    for (int y = 24; y < 48; ++y)
      for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgb(255, 255, 255));
  return *EncodeJpeg(image, 95);
}

// The main window's collection with card pictures and the print window's
// description and templates: a 2x2 front page and its mirrored back.
class PrintWindow : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    window.reset();
    temp.write("struct_print_ex.txt",
               "\xEF\xBB\xBF[frmPrint]\ntype=form\nwidth=500\nheight=400\nmessage_font=Arial*13*#0000FF\n"
               "[list_sel_zetk]\ntype=list_box\nalign=left\nwidth=150\n[html]\ntype=html\nalign=client\n"
               "[cb_count]\ntype=combo_box\n[but_show_all]\ntype=sp_button\naction=show_all\n"
               "[but_show_sel]\ntype=sp_button\naction=show_sel\n"
               "[sample]\ntype=label_sample\ncaption=Образец\nanchor=10 20 * *\n[odd]\ntype=gadget\n");
    temp.write("topic.xml",
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><root>"
               "<section format=\"s\" zetka_name=\"S0\">"
               "<entry><zetka_name>A</zetka_name><zetka html=\"p\\a.html\" file=\"cards\\a.jpg\" count=\"2\"/></entry>"
               "<entry><zetka_name>B</zetka_name><zetka html=\"p\\b.html\" file=\"cards\\b.jpg\" count=\"2\"/></entry>"
               "</section><section format=\"s\" zetka_name=\"Empty\"></section>"
               "<section format=\"s\" zetka_name=\"S2\">"
               "<entry><zetka_name>C</zetka_name><zetka html=\"p\\c.html\" file=\"cards\\c.jpg\" count=\"1\"/></entry>"
               "<entry><zetka_name>D</zetka_name><zetka html=\"p\\d.html\" file=\"cards\\missing.jpg\" count=\"1\"/></entry>"
               "<entry><zetka_name>E</zetka_name><zetka html=\"p\\e.html\" file=\"cards\\e.jpg\" count=\"x\"/></entry>"
               "</section></root>");
    // Each page is taller than half a sheet, so a front never shares the
    // sheet of the back before it; a back starts a sheet of its own.
    const QString cell = "<td><img id=\"x%1x\" width=\"280\" height=\"300\"></td>";
    auto page = [&cell](int a, int b, int c, int d, const char* style) {
      return (QString("<table cellspacing=\"0\" cellpadding=\"0\"") + style + "><tr>" + cell.arg(a) + cell.arg(b) +
              "</tr><tr>" + cell.arg(c) + cell.arg(d) + "</tr></table>")
          .toUtf8();
    };
    temp.write("content/print_zetka_heder.html", "\xEF\xBB\xBF<html><head><title>Карточки</title></head><body>");
    temp.write("content/print_zetka_per2.html", page(1, 2, 3, 4, ""));
    temp.write("content/print_zetka_zad2.html", page(2, 1, 4, 3, " style=\"page-break-before: always\""));
    temp.write("content/print_zetka_footer.html", "</body></html>");
    temp.write("cards/a#1.jpg", Jpeg(Qt::red));
    temp.write("cards/a#2.jpg", Jpeg(Qt::green));
    temp.write("cards/b#1.jpg", Jpeg(Qt::blue, true));
    temp.write("cards/b#2.jpg", Jpeg(QColor(128, 128, 128)));
    temp.write("cards/c#1.jpg", Jpeg(Qt::yellow));
    open();
    print = window->printWindow();
    ASSERT_TRUE(print);
    ASSERT_TRUE(print->list);
    ui->messages.clear();
  }
  void TearDown() override {
    print = nullptr;
    MainWindow::TearDown();
  }
  // Opens the print window as the reader does; while it is open, inside runs
  // as the user would act on it, then the window is closed.
  void openPrint(const std::function<void()>& inside) {
    ui->onModal = [this, inside](QWidget* shown) {
      ASSERT_EQ(shown, print);
      print->show();
      inside();
    };
    run("print");
    ui->onModal = nullptr;
  }
  void act(const QString& word) { print->interpreter()->RunActionText(word); }
  void setGrid(const QString& n) { print->interpreter()->GetComboBox("cb_count")->setEditText(n); }
  QStringList rows() const {
    QStringList out;
    for (int r = 0; r < print->list->count(); ++r)
      out << (print->rowChecked(r) ? "+" : "-") + print->list->item(r)->text();
    return out;
  }
  QStringList chosen() const {
    QStringList out;
    for (pugi::xml_node e : window->PrintList) out << TCatalogue::EntryName(e);
    return out;
  }

  TfrmPrint* print = nullptr;
};

TEST_F(PrintWindow, ChecksReachThePrintListAndTheMainWindowFollows) {
  run("zetka*0*0");
  openPrint([this] {
    EXPECT_EQ(print->ViewMode, 0) << "an empty print list shows every entry";
    EXPECT_EQ(rows(), QStringList({"-A", "-B", "-C", "-D", "-E"}));
    EXPECT_TRUE(print->interpreter()->GetSpeedButton("but_show_all")->down());
    EXPECT_FALSE(print->interpreter()->GetSpeedButton("but_show_sel")->down());
    print->setRowChecked(2, true);
    print->setRowChecked(0, true);
  });
  EXPECT_EQ(chosen(), QStringList({"A", "C"})) << "catalogue order";
  EXPECT_TRUE(enabled("but_list_print"));
  EXPECT_TRUE(window->printToggle->isChecked());

  openPrint([this] {
    EXPECT_EQ(print->ViewMode, 1) << "each opening starts with the chosen entries";
    EXPECT_EQ(rows(), QStringList({"+A", "+C"}));
    EXPECT_TRUE(print->interpreter()->GetSpeedButton("but_show_sel")->down());
    print->setRowChecked(0, false);
  });
  EXPECT_EQ(chosen(), QStringList({"C"}));
  EXPECT_FALSE(window->printToggle->isChecked());

  openPrint([this] { act("uncheck"); });
  EXPECT_FALSE(enabled("but_list_print"));
  openPrint([this] {
    act("check");
    EXPECT_EQ(rows(), QStringList({"+A", "+B", "+C", "+D", "+E"}));
  });
  EXPECT_EQ(chosen(), QStringList({"A", "B", "C", "D", "E"}));
  EXPECT_TRUE(window->printToggle->isChecked());
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

TEST_F(PrintWindow, PrintedOrderFollowsTheView) {
  window->PrintList = {window->EntryList[2], window->EntryList[0]};  // C, then A
  openPrint([this] {
    setGrid("2");
    act("pdf");  // the save dialog is cancelled: assembled, not written
    EXPECT_EQ(print->lastPictures(), QStringList({"cards\\c#1.jpg", "cards\\a#1.jpg", "cards\\a#2.jpg"}));
    act("show_all");
    EXPECT_EQ(rows(), QStringList({"+A", "-B", "+C", "-D", "-E"}));
    print->setRowChecked(1, true);
    act("pdf");
    EXPECT_EQ(print->lastPictures(),
              QStringList({"cards\\a#1.jpg", "cards\\a#2.jpg", "cards\\b#1.jpg", "cards\\b#2.jpg", "cards\\c#1.jpg"}));
  });
  EXPECT_EQ(chosen(), QStringList({"A", "B", "C"}));
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
}

TEST_F(PrintWindow, NothingIsPrintedWithoutChoiceOrWithABadEntry) {
  const QString pdf = temp.file("out.pdf");
  struct Row {
    const char* what;
    int row;  // checked after "uncheck"; -1 for none
    QString message;
  };
  const Row rows[] = {
      {"nothing chosen", -1, "Выберите документы для печати"},
      {"a missing picture", 3, "Не найден файл \r\n" + temp.path() + "/cards/missing#1.jpg"},
      {"a count that is no number", 4, "Неверное число картинок (count) у записи «E»: \"x\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ui->messages.clear();
    ui->printAnswers = {PrintPages{}};
    ui->printToFile = pdf;
    openPrint([&] {
      setGrid("2");
      act("uncheck");
      if (row.row >= 0) print->setRowChecked(row.row, true);
      act("print");
    });
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(ui->printRequests.empty());
    ASSERT_EQ(ui->messages.size(), 1u) << ui->texts().join('|').toStdString();
    EXPECT_EQ(QString(ui->messages[0].text).replace('\\', '/'), row.message);
  }
  // The window's own message font carries the nothing-chosen message.
  ui->messages.clear();
  openPrint([this] { act("uncheck"); act("preview"); });
  ASSERT_EQ(ui->messages.size(), 1u);
  ASSERT_TRUE(ui->messages[0].font);
  EXPECT_EQ(ui->messages[0].font->family(), "Arial");
  EXPECT_EQ(ui->messages[0].color, QColor(0, 0, 255));
}

TEST_F(PrintWindow, ColourDialogsSampleLabelAndUnknownWords) {
  ASSERT_TRUE(print->SampleLabel);
  EXPECT_EQ(print->SampleLabel->wideCaption(), "Образец");
  EXPECT_EQ(print->SampleLabel->pos(), QPoint(10, 20));
  EXPECT_EQ(print->SampleLabel->alignment(), Qt::AlignCenter);

  ui->colorAnswers = {QColor(0, 0, 128), std::nullopt, QColor(255, 255, 128)};
  act("sel_font");
  act("sel_fon");  // cancelled: the paper stays white
  EXPECT_EQ(print->InkColor, 0x800000u);
  EXPECT_EQ(print->PaperColor, kDefaultPaper);
  act("sel_fon");
  EXPECT_EQ(print->PaperColor, 0x80FFFFu);
  EXPECT_EQ(OwnRule(print->SampleLabel, "background-color"), QColor(255, 255, 128).name());
  EXPECT_EQ(print->SampleLabel->palette().color(QPalette::WindowText), QColor(0, 0, 128));

  act("frobnicate*1");
  EXPECT_EQ(ui->texts(), QStringList{"frobnicate"});

  // Building the window said what it could not build, and nothing else.
  ui->messages.clear();
  TfrmPrint again(window.get(), window->EntryList, window->PrintList);
  EXPECT_EQ(ui->texts(), QStringList{"struct_print_ex.txt:26: Неизвестный контрол:odd"});
}

TEST_F(PrintWindow, WithoutItsDescriptionPrintSaysSo) {
  window.reset();
  QFile::remove(temp.file("struct_print_ex.txt"));
  open();
  ui->messages.clear();
  EXPECT_EQ(window->printWindow(), nullptr);
  run("print");
  EXPECT_EQ(ui->texts(), QStringList{"Не найден файл \r\nstruct_print_ex.txt"});
  EXPECT_TRUE(ui->modalWindows.empty());
}

// The picture's bounding box on a page rendered by poppler, as fractions of
// the page; empty when the colour is nowhere.
QRectF ColourBox(const QImage& page, bool (*is)(QRgb)) {
  int left = page.width(), top = page.height(), right = -1, bottom = -1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (is(page.pixel(x, y))) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0) return {};
  return QRectF(double(left) / page.width(), double(top) / page.height(), double(right - left + 1) / page.width(),
                double(bottom - top + 1) / page.height());
}
bool Red(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool Green(QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; }
bool Blue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }

// The program's output; none when it failed.
std::optional<QString> ToolOutput(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Through the print dialog to a PDF file, read back with poppler: picture 1
// of the first entry in slot 1 of the front page, its picture 2 behind it in
// the mirrored slot of the back page, the next entry in slot 2.
TEST_F(PrintWindow, PrintedCardsLandInTheirSlots) {
  const QString pdf = temp.file("cards.pdf");
  ui->printAnswers = {PrintPages{}};
  ui->printToFile = pdf;
  window->PrintList = {window->EntryList[0], window->EntryList[1]};
  openPrint([this] {
    setGrid("2");
    act("print");
  });
  ASSERT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
  ASSERT_TRUE(QFile::exists(pdf));
  const QString info = ToolOutput("pdfinfo", {pdf}).value_or("");
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains("Карточки")) << "the header's title names the job";
  ASSERT_TRUE(ToolOutput("pdftoppm", {"-r", "30", "-png", pdf, temp.file("page")}));
  const QImage front(temp.file("page-1.png")), back(temp.file("page-2.png"));
  ASSERT_FALSE(front.isNull());
  ASSERT_FALSE(back.isNull());
  const QRectF red = ColourBox(front, Red), blue = ColourBox(front, Blue), green = ColourBox(back, Green);
  ASSERT_FALSE(red.isEmpty());
  ASSERT_FALSE(blue.isEmpty());
  ASSERT_FALSE(green.isEmpty());
  EXPECT_LT(red.top(), 0.3);
  EXPECT_NEAR(red.top(), blue.top(), 0.02) << "slots 1 and 2 share the first row";
  EXPECT_LT(red.right(), blue.left() + 0.01) << "slot 1 is left of slot 2";
  EXPECT_NEAR(green.top(), red.top(), 0.02);
  EXPECT_NEAR(green.left(), blue.left(), 0.02) << "picture 2 sits behind picture 1 on the mirrored back";
  EXPECT_TRUE(ColourBox(front, Green).isEmpty());
}

// After choosing colours the printed cards hold ink and paper only.
TEST_F(PrintWindow, RecolouredCardsPrintInTwoColours) {
  const QString pdf = temp.file("two.pdf");
  ui->printAnswers = {PrintPages{}};
  ui->printToFile = pdf;
  ui->colorAnswers = {QColor(0, 0, 160), QColor(255, 255, 255)};
  window->PrintList = {window->EntryList[0], window->EntryList[1]};
  openPrint([this] {
    setGrid("2");
    act("sel_font");
    act("sel_fon");
    act("print");
  });
  ASSERT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
  // The pictures as the PDF carries them (pages rendered by poppler blend
  // the edges of scaled pictures).
  ASSERT_TRUE(ToolOutput("pdfimages", {"-png", pdf, temp.file("two")}));
  std::set<QRgb> colours;
  int cards = 0;
  for (const QString& name : QDir(temp.path()).entryList({"two-*.png"})) {
    const QImage picture = QImage(temp.file(name)).convertToFormat(QImage::Format_RGB32);
    if (picture.size() != QSize(64, 48)) continue;  // the blanks of empty slots
    ++cards;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
  }
  EXPECT_EQ(cards, 4);
  EXPECT_EQ(colours, (std::set<QRgb>{qRgb(0, 0, 160), qRgb(255, 255, 255)}));
}

// The same document to a PDF chosen in the save dialog, with no printer asked.
TEST_F(PrintWindow, PdfWordWritesTheDocument) {
  const QString pdf = temp.file("saved.pdf");
  ui->fileAnswers = {pdf};
  window->PrintList = {window->EntryList[0], window->EntryList[2]};
  openPrint([this] {
    setGrid("2");
    act("pdf");
  });
  ASSERT_TRUE(ui->messages.empty()) << ui->texts().join('|').toStdString();
  EXPECT_TRUE(ToolOutput("pdfinfo", {pdf}).value_or("").contains(QRegularExpression("Pages:\\s+2\\n")));
  EXPECT_TRUE(ui->printRequests.empty());
}

// On a CUPS server with no queue.
TEST_F(PrintWindow, WithoutAPrinterOnlyThePdfIsMade) {
  const ScopedCupsServer empty(EmptyCupsServer());
  const QString pdf = temp.file("saved.pdf");
  ui->fileAnswers = {pdf};
  ui->printAnswers = {PrintPages{}};
  window->PrintList = {window->EntryList[0]};
  openPrint([this] {
    setGrid("2");
    act("print");
    act("preview");
    act("pdf");
  });
  EXPECT_EQ(ui->texts(), QStringList({"Принтер не найден.", "Принтер не найден."}));
  EXPECT_TRUE(ui->printRequests.empty());
  EXPECT_TRUE(ToolOutput("pdfinfo", {pdf}).value_or("").contains(QRegularExpression("Pages:\\s+2\\n")));
}

// The highest job number the printer "PDF" has had, -1 when it has none.
int LastPdfJob() {
  static const QRegularExpression job("^PDF-(\\d+)\\s", QRegularExpression::MultilineOption);
  int last = -1;
  for (auto it = job.globalMatch(ToolOutput("lpstat", {"-W", "all", "-o", "PDF"}).value_or("")); it.hasNext();)
    last = std::max(last, it.next().captured(1).toInt());
  return last;
}

// The check mode opens the print window as "print" does, checks rows, and
// reports the print list and the pictures; its "print" goes to the default queue.
TEST_F(PrintWindow, CheckModeChecksRowsAndPrints) {
  const int before = LastPdfJob();
  CheckOptions options;
  options.folder = temp.path();
  options.window = "struct_print_ex.txt";
  options.actions = {"=list_sel_zetk=2,0", "=cb_count=2", "print", "preview"};
  temp.write("struct_print.txt", "[frmPreview]\ntype=form\nwidth=700\nheight=500\n"
                                 "[ScrollBox]\ntype=scroll_box\nalign=client\n");
  bool error = false;
  const QJsonObject doc = QJsonDocument::fromJson(CheckReport(options, &error)).object();
  const QJsonObject report = doc["windows"].toArray()[0].toObject();
  EXPECT_EQ(report["class"].toString(), "TfrmPrint");
  EXPECT_EQ(report["caption"].toString(), "Печать");
  EXPECT_EQ(report["print_list"].toArray(), QJsonArray({"zetka*0*0", "zetka*2*0"}));
  EXPECT_EQ(report["pictures"].toArray(), QJsonArray({"cards\\a#1.jpg", "cards\\a#2.jpg", "cards\\c#1.jpg"}));
  // Only what building said; printing itself said nothing.
  EXPECT_EQ(report["messages"].toArray(), QJsonArray({"struct_print_ex.txt:26: Неизвестный контрол:odd"}));
  EXPECT_TRUE(error);
  EXPECT_GT(LastPdfJob(), before) << "a job reached the default queue";
  // The preview it opened, laid out at its own size.
  const QJsonObject preview = report["preview"].toObject();
  EXPECT_EQ(preview["pages"].toInt(), 2);
  EXPECT_EQ(preview["page"].toInt(), 1);
  EXPECT_GT(preview["zoom"].toDouble(), 10);
}

}  // namespace
}  // namespace tobrina::test
