#include "app/collectioncheck.h"
#include "support.h"

namespace tobrina::test {
namespace {

// A small collection that checks clean; each case below breaks one thing.
struct Files {
  QString main = QStringLiteral(
      "[frmMain]\ntype=form\ncolor=#F4F1EA\n"
      "[keys]\ntype=hot_key\nfind=Ctrl+F*find_all\n"
      "[pnl]\ntype=panel\nalign=top\n"
      "[title]\ntype=label\nmaster=pnl\nfont=*15*#202020*b\n"
      "[tree_toc]\ntype=tree\nload=lists\\toc.txt\naction=html_load*html\n"
      "[but_prev]\ntype=sp_button\n[but_next]\ntype=sp_button\n[menu_print]\ntype=pop_menu\n"
      "[ch_print]\ntype=sp_button\n[menu_favorite]\ntype=pop_menu\n[ed_fast_find]\ntype=edit_box\n"
      "[html]\ntype=html\n");
  QString toc = QStringLiteral("Раздел\n\tПервая;zetka*0*0\n");
  QString topic = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<section zetka_name=\"Раздел\">\n"
      "<entry><zetka_name>Первая</zetka_name><zetka html=\"pages\\a.html\" file=\"cards\\a.jpg\" count=\"1\"/></entry>\n"
      "</section>\n</root>\n");
  QString page = QStringLiteral("<html><body>\n<a href=\"b.html\">b</a>\n<img src=\"../pics/p.png\">\n</body></html>\n");
  QString sheet = QStringLiteral("/* a skin */\nQFrame {\n  background: url(bg.png);\n}\n");
  std::vector<std::pair<QString, QByteArray>> more;  // further files, as bytes
};

QString CheckFiles(const Files& files) {
  const TempFolder temp;
  temp.write("struct_main.txt", files.main.toUtf8());
  temp.write("topic.xml", files.topic.toUtf8());
  temp.write("lists/toc.txt", files.toc.toUtf8());
  temp.write("pages/a.html", files.page.toUtf8());
  temp.write("pages/b.html", "<html></html>");
  temp.write("pics/p.png", "png");
  temp.write("cards/a#1.jpg", "jpg");
  temp.write("skin/a.qss", files.sheet.toUtf8());
  temp.write("skin/bg.png", "png");
  for (const char* name : {"work/header.html", "work/item.html", "work/footer.html"}) temp.write(name, "<p>");
  for (const auto& [name, bytes] : files.more) temp.write(name, bytes);
  return QString::fromUtf8(FormatProblems(CheckCollection(temp.path()), false));
}

TEST(CollectionCheck, ACleanCollectionHasNoProblem) {
  EXPECT_EQ(CheckFiles(Files{}), "Ошибок: 0, предупреждений: 0.\n");
}

TEST(CollectionCheck, EachFaultIsReportedAtItsFileAndLine) {
  struct Case {
    const char* what;
    std::function<void(Files&)> breakIt;
    QString reported;
  };
  const auto replace = [](QString Files::*file, const QString& from, const QString& to) {
    return [=](Files& f) { (f.*file).replace(from, to); };
  };
  const Case cases[] = {
      {"misspelt type word", replace(&Files::main, "type=panel", "type=pnael"),
       "struct_main.txt:8: error: неизвестный тип объекта «pnael» (может быть, «panel»?)"},
      {"duplicate section", replace(&Files::main, "[tree_toc]", "[pnl]"),
       "struct_main.txt:14: error: раздел [pnl] уже описан в строке 7"},
      {"master naming nothing", replace(&Files::main, "master=pnl", "master=pnl_top"),
       "struct_main.txt:12: error: master=pnl_top: такого раздела нет"},
      {"colour of five digits", replace(&Files::main, "#F4F1EA", "#1B2A4"),
       "struct_main.txt:3: error: color: цвет «#1B2A4» записывается как #RRGGBB, шестью шестнадцатеричными цифрами"},
      {"colour in a font", replace(&Files::main, "#202020", "#2020"),
       "struct_main.txt:13: error: font: цвет «#2020» записывается как #RRGGBB, шестью шестнадцатеричными цифрами"},
      {"key text that does not parse", replace(&Files::main, "Ctrl+F", "Ctlr+F"),
       "struct_main.txt:6: error: find: клавиша «Ctlr+F» не распознана"},
      {"misspelt command word", replace(&Files::main, "align=top\n", "align=top\naction=html_go_tpo*html//nil\n"),
       "struct_main.txt:10: error: action: неизвестная команда «html_go_tpo» (может быть, «html_go_top»?)"},
      {"misspelt word of the window", replace(&Files::main, "*find_all", "*find_al"),
       "struct_main.txt:6: error: find: неизвестная команда «find_al» (может быть, «find_all»?)"},
      {"control the window needs", replace(&Files::main, "[ch_print]", "[ch_prnt]"),
       "struct_main.txt:1: error: нет объекта [ch_print]: его ищет само окно"},
      {"skin file missing", replace(&Files::main, "color=#F4F1EA", "skin=skin\\main.qss"),
       "struct_main.txt:3: error: skin: нет файла skin\\main.qss"},
      {"malformed catalogue", replace(&Files::topic, "</section>", "</sectoin>"),
       "topic.xml:5: error: Каталог повреждён: Start-end tags mismatch (строка 5, позиция 3)"},
      {"entry without a page", replace(&Files::topic, " html=\"pages\\a.html\"", ""),
       "topic.xml:4: error: у записи «Первая» нет страницы (zetka html=...)"},
      {"page missing", replace(&Files::topic, "pages\\a.html", "pages\\c.html"),
       "topic.xml:4: error: запись «Первая»: нет страницы pages\\c.html"},
      {"count that is no number", replace(&Files::topic, "count=\"1\"", "count=\"один\""),
       "topic.xml:4: error: запись «Первая»: count=\"один\" не число"},
      {"card missing", replace(&Files::topic, "count=\"1\"", "count=\"2\""),
       "topic.xml:4: error: запись «Первая»: нет карточки cards\\a#2.jpg"},
      {"tree list naming no entry", replace(&Files::toc, "zetka*0*0", "zetka*0*1"),
       "lists\\toc.txt:2: error: zetka*0*1: такой записи нет в каталоге"},
      {"tree list out of step with the catalogue", replace(&Files::toc, "Первая;", "Сатурн;"),
       "lists\\toc.txt:2: warning: «Сатурн» открывает запись «Первая» (zetka*0*0)"},
      {"link pointing nowhere", replace(&Files::page, "b.html", "nowhere.html"),
       "pages\\a.html:2: error: ссылка «nowhere.html» ведёт в никуда"},
      {"picture missing", replace(&Files::page, "p.png", "q.png"),
       "pages\\a.html:3: error: ссылка «../pics/q.png» ведёт в никуда"},
      {"misspelt key", replace(&Files::main, "master=pnl\nfont", "master=pnl\ncaptoin=Заголовок\nfont"),
       "struct_main.txt:13: error: ключ «captoin» неизвестен типу label (может быть, «caption»?)"},
      {"number that is none", replace(&Files::main, "toc.txt\n", "toc.txt\nmin_width=abc\n"),
       "struct_main.txt:17: error: min_width: «abc» не целое число"},
      {"switch that is none", replace(&Files::main, "toc.txt\n", "toc.txt\nbordur=yes\n"),
       "struct_main.txt:17: error: bordur: «yes»: пишется 1 или 0 (true или false)"},
      {"margins that are none", replace(&Files::main, "align=top\n", "align=top\nanchor=1 2 x 4\n"),
       "struct_main.txt:10: error: anchor: отступы «1 2 x 4»: четыре числа через пробел, * — не задан"},
      {"align word that is none", replace(&Files::main, "align=top", "align=topp"),
       "struct_main.txt:9: error: align: «topp»: пишется одно из слов left, right, top, bottom, client, custom, none"},
      {"object named that is not described", replace(&Files::main, "toc.txt\n", "toc.txt\nlink_html=htm\n"),
       "struct_main.txt:17: error: link_html: объекта [htm] нет в описании"},
      {"object named of another type", replace(&Files::main, "toc.txt\n", "toc.txt\nlink_html=pnl\n"),
       "struct_main.txt:17: error: link_html: [pnl] не html, а panel"},
      {"track bar described after its film",
       [](Files& f) { f.main += "[film]\ntype=flash\ntrack_bar=tb\n[tb]\ntype=track_bar\n"; },
       "struct_main.txt:34: error: track_bar: [tb] создаётся позже [film] — опишите его выше"},
      {"command missing an argument", replace(&Files::main, "align=top\n", "align=top\naction=html_load*html\n"),
       "struct_main.txt:10: error: action: команде «html_load» не хватает аргументов: html_load*html*страница"},
      {"container that holds nothing", replace(&Files::main, "master=pnl", "master=html"),
       "struct_main.txt:12: error: master=html: html не держит других объектов"},
      {"picture of a style sheet missing", replace(&Files::sheet, "bg.png", "bh.png"),
       "skin\\a.qss:3: error: нет файла bh.png"},
      {"template of a format missing", replace(&Files::topic, "<section ", "<section format=\"s\" "),
       "topic.xml:1: error: нет шаблона страницы оглавления work\\items.html"},
      {"container described below", replace(&Files::main, "[pnl]\n", "[early]\ntype=label\nmaster=pnl\n[pnl]\n"),
       "struct_main.txt:9: warning: master=pnl: контейнер описан ниже, в строке 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files files;
    c.breakIt(files);
    const bool warning = c.reported.contains(": warning: ");
    EXPECT_EQ(CheckFiles(files), c.reported + (warning ? "\nОшибок: 0, предупреждений: 1.\n" : "\nОшибок: 1, предупреждений: 0.\n"));
  }
}

TEST(CollectionCheck, TextInNeitherEncodingIsAWarningAndNoCollectionAnError) {
  Files files;
  files.more = {{"lists/notes.txt", QByteArray("one\ntwo\x98\n")}};
  EXPECT_EQ(CheckFiles(files),
            "lists\\notes.txt:2: warning: текст ни в UTF-8, ни в windows-1251: сохраните файл в UTF-8\n"
            "Ошибок: 0, предупреждений: 1.\n");
  const TempFolder temp;
  const auto none = CheckCollection(temp.file("missing"));
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].severity, CollectionProblem::Severity::Error);
}

// The sample collection, packed as users get it, checks clean.
TEST(CollectionCheck, TheSampleChecksClean) {
  EXPECT_EQ(QString::fromUtf8(FormatProblems(CheckCollection(QStringLiteral(TOBRINA_BUILD_DIR "/interface.dat")), false)),
            "Ошибок: 0, предупреждений: 0.\n");
}

}  // namespace
}  // namespace tobrina::test
