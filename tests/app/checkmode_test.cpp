// The check mode's messages: each under the window that raised it, and a
// fault of a description line at the place the collection check names.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/checkmode.h"
#include "app/collectioncheck.h"
#include "support.h"

namespace tobrina::test {
namespace {

class CheckModeMessages : public PackTest {
 protected:
  void SetUp() override {
    // The main window makes the search window; each has a type it does not know.
    temp.write("struct_main.txt", "[frmMain]\ntype=form\n[odd_main]\ntype=wobble\n");
    temp.write("struct_find.txt", "[frmFind]\ntype=form\n\n[odd_find]\ntype=wibble\n");
    temp.write("struct_other.txt", "[w]\ntype=form\n[x]\ntype=gadgte\n");
  }
  // The report of each window checked, by file.
  QHash<QString, QJsonObject> check() {
    CheckOptions options;
    options.folder = temp.path();
    bool error = false;
    QHash<QString, QJsonObject> reports;
    for (const QJsonValue window : QJsonDocument::fromJson(CheckReport(options, &error)).object()["windows"].toArray())
      reports.insert(window["file"].toString(), window.toObject());
    return reports;
  }
};

QStringList Texts(const QJsonValue& messages) {
  QStringList texts;
  for (const QJsonValue m : messages.toArray()) texts << m.toString();
  return texts;
}

TEST_F(CheckModeMessages, AWindowListsOnlyTheMessagesItRaised) {
  const auto reports = check();
  const QStringList main = Texts(reports["struct_main.txt"]["messages"]);
  const QStringList find = Texts(reports["struct_find.txt"]["messages"]);
  EXPECT_TRUE(main.contains("struct_main.txt:4: Неизвестный контрол:odd_main")) << main.join('|').toStdString();
  EXPECT_TRUE(find.contains("struct_find.txt:5: Неизвестный контрол:odd_find")) << find.join('|').toStdString();
  // The main window's own code (its catalogue, the controls it looks up) is
  // the main window's too, though the search window's check builds it.
  EXPECT_FALSE(main.join('|').contains("struct_find.txt")) << main.join('|').toStdString();
  EXPECT_FALSE(find.join('|').contains("struct_main.txt")) << find.join('|').toStdString();
  EXPECT_FALSE(find.join('|').contains("topic.xml")) << find.join('|').toStdString();

  // The search window's check builds the main window that owns it.
  const QJsonArray others = reports["struct_find.txt"]["messages_of_other_windows"].toArray();
  EXPECT_TRUE(others.contains(QJsonObject{{"file", "struct_main.txt"},
                                          {"text", "struct_main.txt:4: Неизвестный контрол:odd_main"}}))
      << QJsonDocument(others).toJson().toStdString();
  EXPECT_FALSE(reports["struct_other.txt"].contains("messages_of_other_windows")) << "a window built alone";
}

// Descriptions are listed once, by the name the pack knows them by, however
// a loose file's name is cased; one in a folder is no window of the collection.
TEST_F(CheckModeMessages, DescriptionsAreListedByTheNameThePackKnows) {
  temp.write("Struct_Extra.TXT", "[w]\ntype=form\n");
  temp.write("sub/struct_deep.txt", "[w]\ntype=form\n");
  const auto reports = check();
  EXPECT_EQ(QStringList(reports.keys()).size(), 4) << QStringList(reports.keys()).join('|').toStdString();
  EXPECT_TRUE(reports.contains("struct_extra.txt"));
  EXPECT_TRUE(Texts(reports["struct_extra.txt"]["messages"]).isEmpty());

  CheckOptions options;
  options.folder = temp.path();
  options.window = "EXTRA";
  bool error = false;
  const QJsonArray one = QJsonDocument::fromJson(CheckReport(options, &error)).object()["windows"].toArray();
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(one[0]["file"].toString(), "struct_extra.txt");
}

// The checker's wording is its own and the reader's is fixed, but both name
// the same file and line.
TEST_F(CheckModeMessages, AnUnknownTypeIsAtTheLineTheCollectionCheckNames) {
  const auto reports = check();
  const QStringList checked = QString::fromUtf8(FormatProblems(CheckCollection(temp.path()), false)).split('\n');
  const struct {
    const char* file;
    const char* word;
    const char* message;
  } cases[] = {
      {"struct_main.txt", "wobble", "struct_main.txt:4: Неизвестный контрол:odd_main"},
      {"struct_find.txt", "wibble", "struct_find.txt:5: Неизвестный контрол:odd_find"},
      {"struct_other.txt", "gadgte", "struct_other.txt:4: MakeObject. Объект x имеет неизвестный тип gadgte"},
  };
  for (const auto& c : cases) {
    const auto line = std::find_if(checked.begin(), checked.end(), [&c](const QString& l) {
      return l.startsWith(c.file) && l.contains(QString("«%1»").arg(c.word));
    });
    ASSERT_NE(line, checked.end()) << c.word;
    const QString place = line->section(": error: ", 0, 0) + ": ";  // "struct_main.txt:4: "
    const QStringList messages = Texts(reports[c.file]["messages"]);
    EXPECT_TRUE(messages.contains(c.message)) << messages.join('|').toStdString();
    EXPECT_TRUE(QString(c.message).startsWith(place)) << place.toStdString();
  }
}

}  // namespace
}  // namespace tobrina::test
