// The players come from a module loaded at the first film object. Without
// it a described window still builds: the film objects are empty panels,
// the reader says once that films cannot be played, and their command
// words do nothing.

#include "controls/skPlayers.h"
#include "controls/skSimple.h"
#include "interp/interp_support.h"

namespace tobrina::test {
namespace {

class NoPlayers : public InterpTest {
 protected:
  void TearDown() override {
    InterpTest::TearDown();
    SetPlayersFolder(QStringLiteral(TOBRINA_BUILD_DIR));
  }

  // A film with a button on it, a clip over a panel with a button under
  // the clip's picture, and their track bars.
  void buildFilms() {
    build(QStringLiteral(
        "[f]\ntype=form\nwidth=400\nheight=400\n"
        "[flash_film]\ntype=flash\nleft=10\ntop=10\nwidth=200\nheight=150\ntrack_bar=track_film\n"
        "load=films\\f.swf\n"
        "[on_film]\ntype=button\nmaster=flash_film\nleft=5\ntop=5\nwidth=50\nheight=20\n"
        "[track_film]\ntype=track_bar\ntop=170\nwidth=200\nheight=30\n"
        "[screen]\ntype=panel\nleft=0\ntop=200\nwidth=320\nheight=180\n"
        "[under_clip]\ntype=button\nmaster=screen\nleft=5\ntop=5\nwidth=50\nheight=20\n"
        "[clip]\ntype=media\nmaster=screen\nwidth=160\nheight=120\nload=films\\c.webm\n"));
  }
};

TEST_F(NoPlayers, FilmObjectsBecomeEmptyPanelsAndTheReaderSaysSoOnce) {
  temp.write(QStringLiteral("films/f.swf"), "FWS");
  temp.write(QStringLiteral("films/c.webm"), "");
  temp.write(QStringLiteral("broken/libtobrina-players.so"), "not a library");
  const struct {
    const char* what;
    const char* folder;
  } cases[] = {{"no module there", "none"}, {"a module that does not load", "broken"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetPlayersFolder(temp.file(QString::fromLatin1(c.folder)));
    SetExeFolderOverride(temp.path());
    ui->clear();
    buildFilms();
    form->show();
    ASSERT_EQ(ui->messages.size(), 1u) << ui->texts().join(u'|').toStdString();
    // At the type line of the first film object.
    EXPECT_TRUE(ui->messages[0].text.startsWith(u"struct_t.txt:6: Фильмы не могут быть показаны"))
        << ui->texts()[0].toStdString();

    EXPECT_EQ(stract->GetFlash(QStringLiteral("flash_film")), nullptr);
    EXPECT_EQ(stract->GetMedia(QStringLiteral("clip")), nullptr);
    EXPECT_EQ(names(Kind::Flash), QStringList{"flash_film"});
    EXPECT_EQ(names(Kind::Media), QStringList{"clip"});
    // The panels keep the places described and hold the children.
    auto* film = qobject_cast<QWidget*>(stract->GetControl(QStringLiteral("flash_film")));
    auto* clip = qobject_cast<QWidget*>(stract->GetControl(QStringLiteral("clip")));
    ASSERT_TRUE(film && clip);
    EXPECT_EQ(film->geometry(), QRect(10, 10, 200, 150));
    EXPECT_EQ(stract->GetButton(QStringLiteral("on_film"))->parentWidget(), film);
    EXPECT_EQ(clip->parentWidget(), stract->GetControl(QStringLiteral("screen")));
    EXPECT_EQ(clip->size(), QSize(160, 120));
    QWidget* under = stract->GetButton(QStringLiteral("under_clip"));
    EXPECT_EQ(clip->parentWidget()->childAt(under->geometry().center()), under)
        << "the clip's place lets the mouse through to the controls under it";

    // The command words find no player and say nothing; a second window
    // and a page's film link say nothing more either.
    for (const char* action : {"flash_load*flash_film*films\\f.swf", "flash_pause*flash_film", "flash_play*flash_film",
                               "flash_stop*flash_film", "flash_view*flash_film", "media_load*clip*films\\c.webm",
                               "media_play*clip", "media_pause*clip", "media_stop*clip"})
      stract->RunActionText(QString::fromLatin1(action));
    buildFilms();
    ShowFilmWindow(temp.file(QStringLiteral("films/f.swf")), form.get());
    EXPECT_EQ(ui->messages.size(), 1u) << ui->texts().join(u'|').toStdString();
    EXPECT_TRUE(ui->modalWindows.empty());
  }
}

}  // namespace
}  // namespace tobrina::test
