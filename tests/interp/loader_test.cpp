/*
 * Tests how TSkStract loads a description into a window. The tests cover the order objects are
 * made in and the containers they go into, extra pages for extra form sections, and fault messages
 * that name the file and line. They also cover lookups by name and by action, splash progress, the
 * JSON report of check mode, and that every object type builds. Most tests pass description text
 * to the fixture's build. They then read back names(), the controls and ui messages, which name
 * the description as struct_t.txt in the temp folder.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>

#include "app/checkmode.h"
#include "controls/skPanel.h"
#include "controls/skPopMenu.h"
#include "controls/skSimple.h"
#include "controls/skTreeView.h"
#include "interp_support.h"
#include "pack/gHelpers.h"
#include "platform/userstore.h"

namespace tobrina::test {
namespace {

class Loader : public InterpTest {};

TEST_F(Loader, CreationOrderFormsMenusThenTopLevelDepthFirst) {
  build(QStringLiteral(
      "[b_top]\ntype=button\n"
      "[pnl]\ntype=panel\n"
      "[in_late_panel]\ntype=button\nmaster=pnl2\n"
      "[in_pnl]\ntype=Button\nmaster=pnl\n"
      "[pnl2]\ntype=PANEL\nmaster=pnl\n"
      "[frm]\ntype=form\ncaption=Окно\n"
      "[menu]\ntype=pop_menu\nglob_action=go\n"
      "[b_last]\ntype=BUTTON\n"
      "[a=b]\ntype=label\n"));
  // Form sections make no entry here. Menus come next, then each top-level object in file order,
  // each followed depth-first by its children wherever they appear. pnl is followed by in_pnl and
  // pnl2, and pnl2 by in_late_panel. Type words match in any case, and so does the name lookup
  // "IN_PNL".
  EXPECT_EQ(names(), QStringList({"menu", "b_top", "pnl", "in_pnl", "pnl2", "in_late_panel", "b_last", "a=b"}));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Окно"));
  EXPECT_EQ(stract->GetButton(QStringLiteral("IN_PNL"))->parentWidget(), stract->GetPanel(QStringLiteral("pnl")));
  EXPECT_EQ(stract->GetButton(QStringLiteral("in_late_panel"))->parentWidget(), stract->GetPanel(QStringLiteral("pnl2")));
  EXPECT_EQ(stract->GetButton(QStringLiteral("b_top"))->parentWidget(), form->page(0));
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join(u'|').toStdString();
}

TEST_F(Loader, SecondFormSectionAddsPageP1ForTopLevelObjects) {
  // The second form section adds page p1 and makes it current. Top-level objects and a master
  // naming that form in capitals ("F2") both go onto p1.
  build(QStringLiteral("[f1]\ntype=form\n[f2]\ntype=form\n[b]\ntype=button\n[c]\ntype=check_box\nmaster=F2\n"));
  ASSERT_EQ(form->pageSet()->count(), 2);
  EXPECT_EQ(form->page(1)->objectName(), QStringLiteral("p1"));
  EXPECT_EQ(stract->currentPage(), 1);
  EXPECT_EQ(stract->GetButton(QStringLiteral("b"))->parentWidget(), form->page(1));
  auto* check = qobject_cast<QWidget*>(stract->GetControl(QStringLiteral("c")));
  ASSERT_TRUE(check);
  EXPECT_EQ(check->parentWidget(), form->page(1)) << "a master naming the current form is the page";
  EXPECT_EQ(static_cast<TSkCheckBox*>(check)->text(), QStringLiteral("c")) << "a check box starts captioned with its name";
}

TEST_F(Loader, UnknownTypesNoneAndTheCallback) {
  const QString text = QStringLiteral("[f]\ntype=form\n[x]\ntype=wibble\nk=v\n[no_type]\nfoo=1\n[n]\ntype=none\n[ok]\ntype=label\n");
  build(text);
  const QString file = temp.file(QStringLiteral("struct_t.txt"));
  // An unknown type is reported at its type line (4). A section with no type is reported at its
  // header (6). type=none makes nothing and says nothing.
  EXPECT_EQ(ui->texts(), QStringList({file + QStringLiteral(":4: MakeObject. Объект x имеет неизвестный тип wibble"),
                                      file + QStringLiteral(":6: MakeObject. Объект no_type имеет неизвестный тип ")}));
  EXPECT_EQ(ui->messages[0].kind, MessageKind::Error);
  EXPECT_EQ(names(), QStringList({"ok"}));

  ui->clear();
  QStringList seen;
  form = std::make_unique<TfrmFORM>();
  stract = std::make_unique<TSkStract>(form.get(), file);
  // With OnUnknownObject set, unknown sections go to the callback with the page, the name, the
  // section's lines and the type word, and no message is shown.
  stract->OnUnknownObject = [&](QWidget* container, const QString& name, const QStringList& lines, const QString& type) {
    seen << QStringLiteral("%1|%2|%3|%4").arg(container->objectName(), name, lines.join(u','), type);
  };
  stract->LoadDescription();
  EXPECT_EQ(seen, QStringList({"p0|x|type=wibble,k=v|wibble", "p0|no_type|foo=1|"}));
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(Loader, BrokenReferencesStillLoadToTheEnd) {
  // orphan names no existing master, and in_button's master is a button. Neither object is made,
  // and both are reported at the line of their master key. child_first still goes into a panel
  // declared after it, and loading goes on to the end.
  build(QStringLiteral(
      "[f]\ntype=form\n"
      "[orphan]\ntype=button\nmaster=nowhere\n"
      "[child_first]\ntype=button\nmaster=late\n"
      "[in_button]\ntype=label\nmaster=child_first\n"
      "[late]\ntype=panel\n"
      "[after]\ntype=button\n"));
  EXPECT_EQ(names(), QStringList({"late", "child_first", "after"}));
  const QString file = temp.file(QStringLiteral("struct_t.txt"));
  EXPECT_EQ(ui->texts(),
            QStringList({file + QStringLiteral(":5: MakeObject. Объект orphan не создан: нет контейнера nowhere"),
                         file + QStringLiteral(":11: MakeObject. Объект in_button не создан: нет контейнера child_first")}));
}

// What loading finds wrong names the description as the collection does,
// the line of the key that set it off (of the type, for a type) and the object.
TEST_F(Loader, DescriptionFaultsNameTheirFileAndLine) {
  // With the program folder set to the temp folder, messages name the description by its bare file
  // name.
  SetExeFolderOverride(temp.path());
  const struct {
    const char* what;
    const char* description;
    const char* message;
  } cases[] = {
      {"unknown type word", "[f]\ntype=form\n[x]\ncaption=c\ntype=wibble\n",
       "struct_t.txt:5: MakeObject. Объект x имеет неизвестный тип wibble"},
      {"section without a type", "[f]\ntype=form\n[x]\nleft=1\n",
       "struct_t.txt:3: MakeObject. Объект x имеет неизвестный тип "},
      {"integer that does not convert", "[f]\ntype=form\n[b]\ntype=button\ncaption=c\nwidth=abc\n",
       "struct_t.txt:6: SetProperty. Объект b, ключ width: 'abc' is not a valid integer value"},
      {"margin that does not convert", "[f]\ntype=form\n[b]\ntype=button\nanchor=1 x 2 3\ncaption=c\n",
       "struct_t.txt:5: SetProperty. Объект b, ключ anchor: 'x' is not a valid integer value"},
      {"form colour that does not convert", "[f]\ntype=form\ncaption=c\ncolor=zz\n",
       "struct_t.txt:4: f, color: '$zz' is not a valid integer value"},
      {"menu number that does not convert", "[f]\ntype=form\n[m]\ntype=pop_menu\nglob_action=go\ncheck=x\n",
       "struct_t.txt:6: BuildMenu. Меню m: 'x' is not a valid integer value"},
      {"linked view that is not there", "[f]\ntype=form\n[t]\ntype=tree\nlink_html=nosuch\n",
       "struct_t.txt:5: GetComponent. Не найден контрол: nosuch"},
      {"container that is not there", "[f]\ntype=form\n[b]\ntype=button\nmaster=nowhere\n",
       "struct_t.txt:5: MakeObject. Объект b не создан: нет контейнера nowhere"},
      {"object without a window", "[b]\ntype=button\n",
       "struct_t.txt:2: MakeObject. Объект b: в описании нет раздела окна (type=form)"},
      {"list file missing", "[f]\ntype=form\n[t]\ntype=tree\nload=lists\\nosuch.txt\n",
       "struct_t.txt:5: Не найден файл \r\nlists\\nosuch.txt"},
      {"menu without its actions", "[f]\ntype=form\n[m]\ntype=pop_menu\ncaption=Один\n",
       "struct_t.txt:4: Для меню m надо указать все параметры:\r\nCaption, Action и можно Key"},
      {"favourites kept nowhere", "[f]\ntype=form\n[m]\ntype=pop_menu\nglob_action=go\nfavorite=true\n",
       "struct_t.txt:6: ReadFavorite. Укажите путь в реестре (reg_dat для form)"},
  };
  // Each case rebuilds from scratch and expects exactly one message. The form colour case shows
  // that the value is prefixed with "$" before it is converted.
  for (const auto& c : cases) {
    ui->clear();
    build(QString::fromUtf8(c.description));
    EXPECT_EQ(ui->texts(), QStringList{QString::fromUtf8(c.message)}) << c.what;
  }

  // A window that answers unknown types itself answers at the type's line.
  ui->clear();
  stract.reset();
  temp.write(QStringLiteral("struct_w.txt"), "[f]\ntype=form\n[x]\ntype=gadget\n");
  form = std::make_unique<TfrmFORM>();
  // A window built through ForWindow reports an unknown type with its own message, still at the
  // type's line (4).
  stract = TSkStract::ForWindow(form.get(), QStringLiteral("struct_w.txt"), nullptr);
  EXPECT_EQ(ui->texts(), QStringList{"struct_w.txt:4: Неизвестный контрол:x"});

  // A lookup that misses while an action runs has no line to name.
  ui->clear();
  stract->RunActionText(QStringLiteral("visible*nosuch*1"));
  // The runtime miss gives the file, a line break and the message, with no line number.
  EXPECT_EQ(ui->texts(), QStringList{"struct_w.txt\r\nGetControl. Не найден контрол: nosuch"});
}

TEST_F(Loader, MissingOrEmptyDescriptionStopsWithTheMessage) {
  form = std::make_unique<TfrmFORM>();
  stract = std::make_unique<TSkStract>(form.get(), QStringLiteral("struct_none.txt"));
  // The missing file gives two messages, and no page set is made.
  stract->LoadDescription();
  EXPECT_EQ(ui->texts(), QStringList({QStringLiteral("Не найден файл \r\nstruct_none.txt"),
                                      QStringLiteral("Нету данных в struct_none.txt. Это безусловно End...")}));
  EXPECT_FALSE(form->pageSet());
}

TEST_F(Loader, ObjectsWithoutAFormSectionAreRefused) {
  build(QStringLiteral("[b]\ntype=button\n"));
  EXPECT_TRUE(names().isEmpty());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_TRUE(ui->messages[0].text.endsWith(QStringLiteral("MakeObject. Объект b: в описании нет раздела окна (type=form)")));
}

TEST_F(Loader, LookupsReportUnlessErrorsAreOff) {
  build(QStringLiteral("[f]\ntype=form\n[b]\ntype=button\naction=go*1\n[s]\ntype=sp_button\naction=go*2\n"
                       "[s2]\ntype=sp_button\naction=Go\n[c]\ntype=combo_box\naction=pick*insert\n"));
  const QString file = temp.file(QStringLiteral("struct_t.txt"));
  // GetSpeedButton does not find a plain button's name, and the message comes from GetComponent.
  EXPECT_FALSE(stract->GetSpeedButton(QStringLiteral("b")));
  EXPECT_FALSE(stract->GetControl(QStringLiteral("zz")));
  EXPECT_EQ(ui->texts(), QStringList({file + QStringLiteral("\r\nGetComponent. Не найден контрол: b"),
                                      file + QStringLiteral("\r\nGetControl. Не найден контрол: zz")}));
  ui->clear();
  stract->ShowErrors = false;
  EXPECT_FALSE(stract->GetControl(QStringLiteral("zz")));
  EXPECT_TRUE(ui->messages.empty());
  // The action word matches in any case. With no arguments, the first speed button whose word is
  // go, s, is returned. The argument "2" matches s's own argument, and "3" matches nothing.
  EXPECT_EQ(stract->FindSpeedButtonByAction(QStringLiteral("GO"), {})->objectName(), QStringLiteral("s"));
  EXPECT_EQ(stract->FindSpeedButtonByAction(QStringLiteral("go"), QStringLiteral("2"))->objectName(), QStringLiteral("s"));
  EXPECT_FALSE(stract->FindSpeedButtonByAction(QStringLiteral("go"), QStringLiteral("3")));
  // The combo is found by its word alone; its "insert" argument does not count.
  EXPECT_EQ(stract->FindComboByAction(QStringLiteral("PICK"))->objectName(), QStringLiteral("c"));
}

TEST_F(Loader, SplashStepsOncePerObjectWithPropertiesAndWraps) {
  QPixmap pixmap(40, 20);
  pixmap.fill(Qt::blue);
  const QString picture = temp.file(QStringLiteral("splash.bmp"));
  pixmap.save(picture, "BMP");
  QString text =
      QStringLiteral("[f]\ntype=form\nsplash=%1*5*2*2*30*6\nsplash_close_auto=false\naction=probe\n").arg(picture);
  text += QStringLiteral("[m]\ntype=pop_menu\nglob_action=go\n[h]\ntype=hot_key\nk=F1*x\n[n]\ntype=none\n");
  for (int i = 0; i < 29; ++i) text += QStringLiteral("[b%1]\ntype=button\n").arg(i);
  build(text);
  ASSERT_TRUE(stract->splashProgress());
  EXPECT_EQ(stract->progressStep(), 5);
  // The form's own step comes before its "splash" key makes the bar, so the
  // 29 buttons step it: 100 after 20, then it wraps to 5 and climbs to 45 by
  // the time the startup action runs; loading then leaves the bar, which
  // stays open, at its maximum.
  EXPECT_EQ(splashAtHandOver, 45);
  EXPECT_EQ(stract->splashProgress()->geometry(), QRect(2, 2, 30, 6));
  EXPECT_EQ(stract->splashProgress()->value(), 100);
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join(u'|').toStdString();
}

// CheckReport loads every struct_ file in the folder and runs the given actions in each window.
// other.txt is not among the two windows.
TEST_F(Loader, CheckReportListsObjectsMessagesAndHandOvers) {
  temp.write(QStringLiteral("struct_one.txt"),
             "[w]\ntype=form\ncaption=One\nwidth=300\nheight=200\n"
             "[p]\ntype=panel\nalign=top\nheight=40\n"
             "[b]\ntype=button\nmaster=p\nleft=5\ntop=6\nwidth=70\nheight=24\ncaption=OK\naction=go_main*1\n"
             "[e]\ntype=edit_box\nvisible=false\nenabled=0\n");
  temp.write(QStringLiteral("struct_two.txt"), "[w]\ntype=form\n[x]\ntype=nonsense\n");
  temp.write(QStringLiteral("other.txt"), "[w]\ntype=form\n");
  CheckOptions options;
  options.folder = temp.path();
  // click_but*b hands over go_main*1 in struct_one. "test*a*b" becomes the message "a*b". In
  // struct_two, click_but reports the missing button.
  options.actions = {QStringLiteral("click_but*b"), QStringLiteral("test*a*b")};
  bool error = false;
  const QJsonObject doc = QJsonDocument::fromJson(CheckReport(options, &error)).object();
  const QJsonArray windows = doc[QStringLiteral("windows")].toArray();
  ASSERT_EQ(windows.size(), 2);
  const QJsonObject one = windows[0].toObject();
  EXPECT_EQ(one[QStringLiteral("file")].toString(), QStringLiteral("struct_one.txt"));
  EXPECT_EQ(one[QStringLiteral("caption")].toString(), QStringLiteral("One"));
  const QJsonArray objects = one[QStringLiteral("objects")].toArray();
  ASSERT_EQ(objects.size(), 3);
  const QJsonObject button = objects[1].toObject();
  EXPECT_EQ(button[QStringLiteral("class")].toString(), QStringLiteral("TSkButton"));
  EXPECT_EQ(button[QStringLiteral("container")].toString(), QStringLiteral("p"));
  EXPECT_EQ(button[QStringLiteral("text")].toString(), QStringLiteral("OK"));
  EXPECT_EQ(button[QStringLiteral("bounds")].toObject(),
            QJsonObject({{"left", 5}, {"top", 6}, {"width", 70}, {"height", 24}}));
  // objects[0] is the panel, not the form. Its align=top makes its width follow the window's 300.
  EXPECT_EQ(objects[0].toObject()[QStringLiteral("bounds")].toObject()[QStringLiteral("width")].toInt(), 300);
  const QJsonObject edit = objects[2].toObject();
  EXPECT_FALSE(edit[QStringLiteral("visible")].toBool());
  EXPECT_FALSE(edit[QStringLiteral("enabled")].toBool());
  EXPECT_EQ(one[QStringLiteral("handed_over")].toArray(), QJsonArray({"go_main*1"}));
  EXPECT_EQ(one[QStringLiteral("messages")].toArray(), QJsonArray({"a*b"}));
  EXPECT_TRUE(error) << "struct_two.txt has an unknown type";
  const QJsonArray twoMessages = windows[1].toObject()[QStringLiteral("messages")].toArray();
  ASSERT_EQ(twoMessages.size(), 3) << "the unknown type, then the actions' missing button and the test message";
  EXPECT_TRUE(twoMessages[0].toString().endsWith(QStringLiteral("MakeObject. Объект x имеет неизвестный тип nonsense")));

  // Limited to the window "one", the run has no unknown type. Its plain test message does not set
  // error.
  options.window = QStringLiteral("one");
  CheckReport(options, &error);
  EXPECT_FALSE(error) << "a plain message raised by an action is no error";
}

TEST_F(Loader, CheckModeNeverWritesTheUsersStore) {
  temp.write(QStringLiteral("struct_one.txt"),
             "[w]\ntype=form\nwidth=300\nheight=200\nreg_dat=\\Software\\T\nsave_pos=true\n"
             "[fav]\ntype=pop_menu\nfavorite=true\nglob_action=nil\n");
  const QString userFile = temp.file(QStringLiteral("user/user-state.ini"));
  {
    UserStore seed(userFile);
    // The saved position's third field, 333, is the width that should show up only when the store
    // is read.
    seed.write(QStringLiteral("\\Software\\T"), QStringLiteral("pos_frmFORM"), QStringLiteral("10;20;333;222;0"));
    seed.write(QStringLiteral("\\Software\\T"), QStringLiteral("favorite_0"), QStringLiteral("Первая=zetka*0*0"));
  }
  QFile file(userFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  // The store on the user's file is installed as the process instance. A check run must leave that
  // instance in place and must not write to the file.
  auto previous = UserStore::Install(std::make_unique<UserStore>(userFile));
  const auto widthAfter = [&](const CheckOptions& options) {
    bool error = false;
    const QJsonObject doc = QJsonDocument::fromJson(CheckReport(options, &error)).object();
    EXPECT_FALSE(error);
    return doc[QStringLiteral("windows")].toArray()[0].toObject()[QStringLiteral("width")].toInt();
  };

  CheckOptions options;
  options.folder = temp.path();
  options.window = QStringLiteral("one");
  EXPECT_EQ(widthAfter(options), 300) << "the check starts from an empty store";
  // Only an explicit store path makes the check read saved state.
  options.store = userFile;
  EXPECT_EQ(widthAfter(options), 333) << "--store is read";

  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before) << "neither run may write the user's file";
  EXPECT_EQ(UserStore::Instance().filePath(), userFile) << "the user's store is back in place";
  UserStore::Install(std::move(previous));
}

// Every type word of the table, in one window: nothing unexpected is said.
TEST_F(Loader, EveryObjectTypeBuilds) {
  QString text = QStringLiteral("[f]\ntype=form\n[h]\ntype=hot_key\nkey1=Ctrl+F*find_all\n[menu]\ntype=pop_menu\nglob_action=go\n");
  for (const ObjectType& t : ObjectTypes()) {
    // pop_menu is left out of the loop because the hand-written menu section, which has the
    // glob_action a menu needs, stands in for it.
    if (QLatin1String(t.word) == u"pop_menu") continue;
    text += QStringLiteral("[o_%1]\ntype=%1\nleft=4\ntop=4\nwidth=50\nheight=20\n").arg(QLatin1String(t.word));
  }
  build(text);
  EXPECT_TRUE(ui->messages.empty()) << ui->texts().join(u'|').toStdString();
  EXPECT_EQ(stract->registry(Kind::All).size(), ObjectTypes().size());
  // Each kind in the table ends with exactly one registered object.
  for (const ObjectType& t : ObjectTypes()) EXPECT_EQ(stract->registry(t.kind).size(), 1u) << t.word;
  ASSERT_EQ(form->hotKeys().Count(), 1);
  EXPECT_EQ(form->hotKeys().Action(0), QStringLiteral("find_all"));
}

}  // namespace
}  // namespace tobrina::test
