// The sample collection's own descriptions: what users see first.

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGlyphRun>
#include <QListWidget>
#include <QTextLayout>
#include <QToolTip>

#include "controls/skForm.h"
#include "controls/skPopMenu.h"
#include "controls/skSimple.h"
#include "interp/skUseStract.h"
#include "pack/gHelpers.h"
#include "platform/uiservices.h"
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
  } cases[] = {{"struct_main.txt", true}, {"struct_find.txt", false}, {"struct_topics.txt", false}};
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

}  // namespace
}  // namespace tobrina::test
