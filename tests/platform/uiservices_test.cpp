#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>

#include "platform/uiservices.h"
#include "support.h"

namespace tobrina::test {
namespace {

// The standard dialogs speak the reader's language while the translators
// live, and English again once they are gone.
TEST(ToolkitTranslations, StandardDialogsSpeakRussian) {
  {
    const auto translators = InstallToolkitTranslations();
    ASSERT_FALSE(translators.empty()) << "the toolkit's translations (qt6-translations-l10n) are not installed";
    EXPECT_FALSE(translators.front()->isEmpty());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Отмена");
    EXPECT_NE(QCoreApplication::translate("QPrintDialog", "&Options >>"), "&Options >>");
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Save As"), "Save As");
    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Отмена");
  }
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST(ToolkitTranslations, AFolderWithoutCataloguesInstallsNothing) {
  const TempFolder empty;
  EXPECT_TRUE(InstallToolkitTranslations(empty.path()).empty());
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST(DialogStartPath, OpensInTheDocumentsFolderUnlessAnotherFolderIsGiven) {
  const QString program = "/opt/tobrina/bin";
  const QString documents = "/home/reader/Документы";
  struct Row {
    const char* what;
    QString given;
    QString expected;
  };
  const Row rows[] = {
      {"nothing given", "", documents},
      {"a bare file name", "Треугольник.pdf", documents + "/Треугольник.pdf"},
      {"a name in the program's folder", program + "/card.jpg", documents + "/card.jpg"},
      {"the program's folder itself", program + "/", documents},
      {"the program's folder, untidily written", program + "/../bin/./card.jpg", documents + "/card.jpg"},
      {"a name in another folder", "/tmp/out/card.jpg", "/tmp/out/card.jpg"},
      {"another folder", "/tmp/out/", "/tmp/out/"},
  };
  for (const Row& row : rows) EXPECT_EQ(DialogStartPath(row.given, program, documents), row.expected) << row.what;
}

TEST(MessagePlace, TheInnermostPlaceHoldsAndTheOuterComesBack) {
  ScopedScriptedUi ui;
  ShowPlainMessage("outside");
  {
    const MessagePlace window("struct_a.txt");
    ShowPlainMessage("in the window");
    {
      const MessagePlace line("struct_a.txt", 12);
      ShowErrorBox("at a line");
    }
    ShowPlainMessage("back in the window");
  }
  ShowPlainMessage("outside again");
  EXPECT_EQ(ui->texts(), QStringList({"outside", "in the window", "struct_a.txt:12: at a line", "back in the window",
                                      "outside again"}));
  QStringList windows;
  for (const auto& m : ui->messages) windows << m.window;
  EXPECT_EQ(windows, QStringList({"", "struct_a.txt", "struct_a.txt", "struct_a.txt", ""}));
}

}  // namespace
}  // namespace tobrina::test
