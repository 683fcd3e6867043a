#include "app/cli.h"

#include <QDir>
#include <QFile>

#include "support.h"

namespace tobrina::test {
namespace {

using Action = StartOptions::Action;

// The reader's folder, a sample beside it, and collections elsewhere.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    temp.write("bin/tobrina", "");
    temp.write("sample/interface.dat", "BMA");
    temp.write("loose/struct_main.txt", "[frmMain]\ntype=form\n");
    temp.write("packed/interface.dat", "BMA");
    temp.write("elsewhere/course.dat", "BMA");
    temp.write("empty/notes.txt", "");
  }
  StartOptions parse(QStringList arguments, const QString& exe = {}) {
    arguments.prepend("tobrina");
    return ParseCommandLine(arguments, exe.isEmpty() ? temp.file("bin") : exe, temp.file("sample"));
  }
  QString folder(const QString& relative) { return temp.file(relative) + '/'; }

  TempFolder temp;
};

TEST_F(CommandLine, CollectionGivenOrFoundBesideTheReader) {
  struct Row {
    const char* what;
    QStringList arguments;
    QString exe;
    QString folder, pack;
  };
  const QString dat = "interface.dat";
  const Row rows[] = {
      {"no argument, nothing beside the reader: the sample", {}, {}, folder("sample"), dat},
      {"no argument, a collection beside the reader", {}, temp.file("packed"), folder("packed"), dat},
      {"a folder of loose files", {temp.file("loose")}, {}, folder("loose"), dat},
      {"a folder with its pack", {temp.file("packed") + "/"}, {}, folder("packed"), dat},
      {"interface.dat named as a file is its folder", {temp.file("packed/interface.dat")}, {}, folder("packed"), dat},
      {"a pack of another name",
       {temp.file("elsewhere/course.dat")},
       {},
       folder("elsewhere"),
       temp.file("elsewhere/course.dat")},
      {"a relative path with dots",
       {QDir::current().relativeFilePath(temp.file("loose/../loose"))},
       {},
       folder("loose"),
       dat},
  };
  for (const Row& row : rows) {
    const StartOptions o = parse(row.arguments, row.exe);
    EXPECT_EQ(o.action, Action::Read) << row.what << ": " << o.text.toStdString();
    EXPECT_EQ(o.folder, row.folder) << row.what;
    EXPECT_EQ(o.packFile, row.pack) << row.what;
    EXPECT_EQ(o.exitCode(), 0) << row.what;
  }
  EXPECT_EQ(parse({"--open", "zetka*1*2", temp.file("loose")}).open, "zetka*1*2");
  EXPECT_EQ(parse({"--open=сведения.html"}).open, "сведения.html");
  EXPECT_TRUE(parse({"--watch", temp.file("loose")}).watch);
  EXPECT_FALSE(parse({temp.file("loose")}).watch);
}

TEST_F(CommandLine, RefusedArgumentsSayWhyAndExitWithTwo) {
  struct Row {
    const char* what;
    QStringList arguments;
    QString message;
  };
  const Row rows[] = {
      {"missing path", {temp.file("nowhere")}, "Нет такого файла или папки: " + temp.file("nowhere") + "\n"},
      {"folder without a collection",
       {temp.file("empty")},
       "В папке " + temp.file("empty") + " нет коллекции: ни interface.dat, ни struct_main.txt.\n"},
      {"two collections",
       {temp.file("loose"), temp.file("packed")},
       "Укажите одну коллекцию, а не 2.\nСправка: tobrina --help\n"},
      {"unknown option", {"--frobnicate"}, "Неизвестный ключ «frobnicate».\nСправка: tobrina --help\n"},
      {"--open without its address", {"--open"}, "После «--open» нужно значение.\nСправка: tobrina --help\n"},
  };
  for (const Row& row : rows) {
    const StartOptions o = parse(row.arguments);
    EXPECT_EQ(o.action, Action::Fail) << row.what;
    EXPECT_EQ(o.exitCode(), 2) << row.what;
    EXPECT_EQ(o.text, row.message) << row.what;
  }
}

TEST_F(CommandLine, HelpAndVersionInRussian) {
  for (const QString flag : {"--help", "-h"}) {
    const StartOptions o = parse({flag, temp.file("nowhere")});  // the path is not even looked at
    ASSERT_EQ(o.action, Action::Help) << flag.toStdString();
    EXPECT_TRUE(o.text.startsWith("Запуск: tobrina [ключи] [коллекция]\n")) << o.text.toStdString();
    for (const char* part : {"Ключи:", "Аргументы:", "--open <адрес>", "--watch", "[коллекция]", "Показать версию и выйти."})
      EXPECT_TRUE(o.text.contains(QString::fromUtf8(part))) << part << "\n" << o.text.toStdString();
    EXPECT_FALSE(o.text.contains("Displays")) << o.text.toStdString();
  }
  const StartOptions version = parse({"--version"});
  EXPECT_EQ(version.action, Action::Version);
  EXPECT_TRUE(version.text.startsWith("Тобрина ")) << version.text.toStdString();
  EXPECT_EQ(version.exitCode(), 0);
}

TEST_F(CommandLine, CollectionKeyFollowsTheFileNotItsSpelling) {
  ASSERT_TRUE(QFile::link(temp.file("elsewhere"), temp.file("link")));
  const QString key = CollectionKey(folder("elsewhere"), temp.file("elsewhere/course.dat"));
  EXPECT_EQ(CollectionKey(temp.file("elsewhere/../elsewhere"), temp.file("elsewhere/./course.dat")), key);
  EXPECT_EQ(CollectionKey(folder("link"), temp.file("link/course.dat")), key);
  EXPECT_NE(CollectionKey(folder("elsewhere"), "interface.dat"), key);
  EXPECT_EQ(CollectionKey(folder("packed"), "interface.dat"),
            CollectionKey(folder("packed"), temp.file("packed/interface.dat")));
  EXPECT_NE(CollectionKey(folder("packed"), "interface.dat"), CollectionKey(folder("sample"), "interface.dat"));
}

}  // namespace
}  // namespace tobrina::test
