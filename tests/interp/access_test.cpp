// Keyboard and screen readers: the names assistive tools read from a built
// window, and the order in which Tab walks its controls.

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "interp/interp_support.h"

namespace tobrina::test {
namespace {

using Access = InterpTest;

constexpr char kWindow[] =
    "[f]\ntype=form\nwidth=400\nheight=300\n"
    "[but_ok]\ntype=button\ncaption=&Готово\nhint=Закрыть окно\n"
    "[but_find]\ntype=sp_button\ncaption=⌕\nhint=Поиск по записям\n"
    "[but_word]\ntype=sp_button\ncaption=Печать\n"
    "[lbl]\ntype=label\ncaption=Раздел\n"
    "[ed]\ntype=edit_box\nhint=Поиск на странице\n"
    "[tree]\ntype=tree\nhint=Оглавление\n";

QString Said(QObject* object, QAccessible::Text what) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  return face ? face->text(what) : QStringLiteral("<no interface>");
}

TEST_F(Access, EveryControlIsNamedByItsCaptionOrHint) {
  build(QString::fromUtf8(kWindow));
  ASSERT_TRUE(ui->messages.empty()) << ui->texts().join(u'|').toStdString();
  struct Row {
    const char* what;
    const char* control;
    const char* name;
    const char* description;
  } rows[] = {
      {"button says its caption, without the accelerator mark", "but_ok", "Готово", "Закрыть окно"},
      {"speed button with a sign for a caption says its hint", "but_find", "Поиск по записям", ""},
      {"speed button with words and no hint says the words", "but_word", "Печать", ""},
      {"label says its caption", "lbl", "Раздел", ""},
      {"edit box says its hint", "ed", "Поиск на странице", ""},
      {"tree says its hint", "tree", "Оглавление", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    QObject* control = stract->GetControl(QString::fromLatin1(row.control));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Said(control, QAccessible::Name), QString::fromUtf8(row.name));
    if (*row.description) {
      EXPECT_EQ(Said(control, QAccessible::Description), QString::fromUtf8(row.description));
    }
  }
}

TEST_F(Access, WindowOpensInItsFirstWorkingControlAndTabWalksInCreationOrder) {
  // Created in file order with each panel's children at once after it; the
  // label and the panel take no focus and are stepped over.
  build(
      "[f]\ntype=form\nwidth=400\nheight=300\n"
      "[ed_last]\ntype=edit_box\nmaster=pnl\n"
      "[but_first]\ntype=sp_button\ncaption=Один\n"
      "[lbl]\ntype=label\ncaption=Подпись\n"
      "[pnl]\ntype=panel\n"
      "[ed_in_panel]\ntype=edit_box\nmaster=pnl\n"
      "[list]\ntype=list_box\n"
      "[but_ok]\ntype=button\ncaption=Готово\n");
  ASSERT_TRUE(ui->messages.empty()) << ui->texts().join(u'|').toStdString();
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // The window opens in its first control that is not a speed button.
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), u"ed_last");
  auto* first = qobject_cast<QWidget*>(stract->GetControl(QStringLiteral("but_first")));
  first->setFocus(Qt::TabFocusReason);
  QStringList walked{QApplication::focusWidget()->objectName()};
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(walked, (QStringList{"but_first", "ed_last", "ed_in_panel", "list", "but_ok", "but_first"}));
}

}  // namespace
}  // namespace tobrina::test
