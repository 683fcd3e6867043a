#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "platform/uiservices.h"
#include "platform/userstore.h"
#include "support.h"

namespace tobrina::test {
namespace {

TEST(UserStore, ValuesSurviveAReopenAndCompareWithoutCase) {
  TempFolder temp;
  const QString path = temp.file(QStringLiteral("config/tobrina/user-state.ini"));
  const QString key = QStringLiteral("\\Software\\Tobrina\\Main");
  {
    UserStore store(path);
    EXPECT_FALSE(store.read(key, QStringLiteral("favorite_0")).has_value());
    EXPECT_TRUE(store.write(key, QStringLiteral("favorite_0"), QStringLiteral("Запись=zetka*1*2")));
    EXPECT_TRUE(store.write(key, QStringLiteral("pos_frmMain"), QStringLiteral("120;80;800;600;0")));
    EXPECT_TRUE(store.write(QStringLiteral("Control Panel\\Desktop"), QStringLiteral("Wallpaper"), QStringLiteral("/a/b c.bmp")));
    // Written at once: the file holds it before the store goes away.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("120;80;800;600;0"));
  }
  UserStore again(path);
  EXPECT_EQ(again.read(QStringLiteral("software\\TOBRINA\\main\\"), QStringLiteral("FAVORITE_0")),
            std::optional<QString>(QStringLiteral("Запись=zetka*1*2")));
  EXPECT_EQ(again.read(QStringLiteral("Control Panel\\Desktop"), QStringLiteral("wallpaper")),
            std::optional<QString>(QStringLiteral("/a/b c.bmp")));
  EXPECT_TRUE(again.keyExists(key));
  EXPECT_FALSE(again.keyExists(QStringLiteral("\\Software\\Other")));
  EXPECT_EQ(again.valueNames(key).size(), 2);
  EXPECT_TRUE(again.remove(key, QStringLiteral("favorite_0")));
  EXPECT_FALSE(UserStore(path).read(key, QStringLiteral("favorite_0")).has_value());
}

// A file the store cannot read would lose what it holds at the next write:
// it is moved aside whole, said so, and the store starts afresh.
TEST(UserStore, UnreadableFileIsSetAsideNeverOverwritten) {
  const struct {
    const char* what;
    QByteArray bytes;  // empty: a folder in the file's place
  } cases[] = {
      {"not UTF-8", "[software]\ntobrina\\main\\favorite_0=caf\xe9=zetka*0*1\n"},
      {"not INI", "[software\nfavorite_0=A=zetka*0*1\n"},
      {"binary", QByteArray("\xff\xfe[\x00\x01", 5)},
      {"a folder", {}},
  };
  for (const auto& c : cases) {
    TempFolder temp;
    ScopedScriptedUi ui;
    const QString path = temp.file("tobrina/user-state.ini");
    if (c.bytes.isEmpty())
      ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    else
      temp.write("tobrina/user-state.ini", c.bytes);
    UserStore store(path);
    const QString aside = store.setAsidePath();
    ASSERT_TRUE(aside.startsWith(path + ".bad-")) << c.what;
    if (c.bytes.isEmpty()) {
      EXPECT_TRUE(QFileInfo::exists(aside + "/inside")) << c.what;
    } else {
      QFile kept(aside);
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << c.what;
      EXPECT_EQ(kept.readAll(), c.bytes) << c.what;
    }
    ASSERT_EQ(ui->texts().size(), 1) << c.what;
    EXPECT_TRUE(ui->texts()[0].contains(path) && ui->texts()[0].contains(aside)) << ui->texts()[0].toStdString();

    EXPECT_TRUE(store.usable());
    EXPECT_FALSE(store.read("\\Software\\Tobrina\\Main", "favorite_0").has_value()) << c.what;
    EXPECT_TRUE(store.write("\\Software\\Tobrina\\Main", "favorite_0", "Новая=zetka*0*2")) << c.what;
    EXPECT_EQ(UserStore(path).read("\\Software\\Tobrina\\Main", "favorite_0"),
              std::optional<QString>("Новая=zetka*0*2"));
    EXPECT_EQ(ui->texts().size(), 1) << "the new file reads well: " << c.what;
  }
}

TEST(UserStore, SeveralValuesInOneWrite) {
  TempFolder temp;
  const QString path = temp.file("user-state.ini");
  UserStore store(path);
  ASSERT_TRUE(store.write("k", "favorite_2", "old"));
  EXPECT_TRUE(store.update("k", {{"favorite_0", "A=1"}, {"favorite_1", "B=2"}}, {"favorite_2", "favorite_9"}));
  UserStore again(path);
  EXPECT_EQ(again.valueNames("k"), QStringList({"favorite_0", "favorite_1"}));
  EXPECT_EQ(again.read("k", "favorite_1"), std::optional<QString>("B=2"));
}

// The file is replaced whole at each write: its inode tells a write from none.
ino_t InodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

TEST(UserStore, WhatTheFileHoldsAlreadyIsNotWrittenAgain) {
  TempFolder temp;
  const QString path = temp.file("user-state.ini");
  UserStore store(path);
  ASSERT_TRUE(store.update("k", {{"pos_frmMain", "60;80;1080;700;0"}, {"favorite_0", "A=1"}}, {}));
  const ino_t first = InodeOf(path);
  ASSERT_NE(first, ino_t(0));
  EXPECT_TRUE(store.write("K", "POS_FRMMAIN", "60;80;1080;700;0"));
  EXPECT_TRUE(store.update("k", {{"favorite_0", "A=1"}}, {"favorite_5"}));
  EXPECT_TRUE(store.remove("k", "favorite_9"));
  EXPECT_EQ(InodeOf(path), first) << "nothing changed, yet the file was replaced";
  EXPECT_TRUE(store.write("k", "pos_frmMain", "61;80;1080;700;0"));
  EXPECT_NE(InodeOf(path), first);
  EXPECT_EQ(UserStore(path).read("k", "pos_frmmain"), std::optional<QString>("61;80;1080;700;0"));
}

TEST(UserStore, UnwritableStoreSaysSo) {
  UserStore store(QStringLiteral("/proc/tobrina/user-state.ini"));
  EXPECT_FALSE(store.write(QStringLiteral("k"), QStringLiteral("v"), QStringLiteral("1")));
  // The value is held in memory only: the same write again is no success.
  EXPECT_FALSE(store.write(QStringLiteral("k"), QStringLiteral("v"), QStringLiteral("1")));
}

}  // namespace
}  // namespace tobrina::test
