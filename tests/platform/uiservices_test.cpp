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

}  // namespace
}  // namespace tobrina::test
