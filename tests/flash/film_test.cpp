// Real films under Ruffle in a web view: the film written by our SWF
// writer, played by the Flash control as a described window has it.

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include "controls/skFlash.h"
#include "controls/skSimple.h"
#include "flash/swf.h"
#include "interp/interp_support.h"

namespace tobrina::test {
namespace {

using namespace swf;

constexpr int kFrames = 60;
// Ruffle takes a few seconds to start on a busy machine.
constexpr int kStartTimeout = 60000;

// 60 frames at 24 fps; "mark" FSCommands at frames 1, 5 and 10, a "label"
// command at frame 3 and a stop on the last frame.
QByteArray TestFilm() {
  SwfWriter w(8, QSize(200, 150), 24);
  w.FileAttributes(false);
  w.Background(Rgb{255, 255, 255});
  for (int frame = 1; frame <= kFrames; ++frame) {
    ShapeBuilder shape;
    shape.Polygon({{10, 10}, {10.0 + 3 * frame, 10}, {10, 100}}, Rgb{0, 0, 200}, std::nullopt, 0);
    w.Tag(kDefineShape, shape.DefineShape(quint16(frame)));
    if (frame > 1) w.RemoveObject(1);
    w.PlaceObject(1, quint16(frame));
    ActionAssembler a;
    if (frame == 1 || frame == 5 || frame == 10) a.FsCommand(QStringLiteral("mark"), QString::number(frame));
    if (frame == 3) a.FsCommand(QStringLiteral("label"), QStringLiteral("label_film*кадр 3"));
    if (frame == kFrames) a.Stop();
    if (!a.code().isEmpty()) w.DoAction(a);
    w.ShowFrame();
  }
  return w.Finish('C');
}

template <typename Pred>
bool WaitFor(Pred pred, int ms = 20000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > ms) return false;
    QTest::qWait(20);
  }
  return true;
}

class Film : public InterpTest {
 protected:
  void SetUp() override {
    SetExeFolderOverride(temp.path());
    QDir::setCurrent(temp.path());
    temp.write(QStringLiteral("films/test.swf"), TestFilm());
    // The leading backslash is dropped and the film found in the reader's folder.
    build(QStringLiteral("[f]\ntype=form\nwidth=300\nheight=260\n"
                         "[track_film]\ntype=track_bar\ntop=200\nwidth=280\nheight=30\n"
                         "[label_film]\ntype=label\ntop=232\nwidth=280\nheight=20\n"
                         "[flash_film]\ntype=flash\nwidth=200\nheight=150\ntrack_bar=track_film\n"
                         "load=\\films\\test.swf\n"));
    form->show();
    flash = stract->GetFlash(QStringLiteral("flash_film"));
    bar = stract->GetTrackBar(QStringLiteral("track_film"));
    ASSERT_TRUE(flash && bar);
    ASSERT_TRUE(WaitFor([&] { return flash->filmRunning(); }, kStartTimeout)) << "Ruffle did not start the film";
  }
  // Waits until the film has reported the frame, stopped or playing as asked.
  bool Settles(int frame, bool playing) {
    return WaitFor([&] { return flash->CurrentFrame() == frame && flash->Playing() == playing; });
  }
  TSkFlash* flash = nullptr;
  TSkTrackBar* bar = nullptr;
};

TEST_F(Film, LoadKeyReadsTheFilmFromTheReadersFolderAndItsCommandsArriveInOrder) {
  EXPECT_EQ(flash->movie, ExeRelativePath(QStringLiteral("films\\test.swf")));
  EXPECT_EQ(flash->TotalFrames(), kFrames);
  EXPECT_EQ(bar->maximum(), kFrames);
  ASSERT_TRUE(WaitFor([&] { return handedOver.contains(QStringLiteral("mark*10")); }))
      << handedOver.join(u'|').toStdString();
  // "load" goes to frame 1 (the second) at once, so only the film's own
  // first-frame command may come before the later ones.
  QStringList marks = handedOver.filter(QStringLiteral("mark*"));
  EXPECT_TRUE(marks == (QStringList{"mark*1", "mark*5", "mark*10"}) || marks == (QStringList{"mark*5", "mark*10"}))
      << marks.join(u'|').toStdString();
  // A film runs interpreter words: "label" set the label's text.
  EXPECT_EQ(stract->GetLabel(QStringLiteral("label_film"))->wideCaption(), QStringLiteral("кадр 3"));
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(Film, GoToFrameTenAndTheFilmIsThere) {
  flash->Stop();
  flash->GotoFrame(10);
  EXPECT_EQ(flash->CurrentFrame(), 10);
  ASSERT_TRUE(Settles(10, false)) << flash->CurrentFrame();
  QTest::qWait(300);  // stopped: it stays
  EXPECT_EQ(flash->CurrentFrame(), 10);
  EXPECT_FALSE(flash->Playing());
}

TEST_F(Film, PauseTwiceStopsThenStepsBackAFrameAndPlaysOn) {
  flash->SetLoop(true);
  stract->RunActionText(QStringLiteral("flash_pause*flash_film"));
  ASSERT_TRUE(WaitFor([&] { return !flash->Playing(); }));
  QTest::qWait(300);
  const int stoppedAt = flash->CurrentFrame();
  ASSERT_GT(stoppedAt, 0);
  stract->RunActionText(QStringLiteral("flash_pause*flash_film"));
  EXPECT_EQ(flash->CurrentFrame(), stoppedAt - 1);
  EXPECT_TRUE(flash->Playing());
  ASSERT_TRUE(WaitFor([&] { return flash->CurrentFrame() > stoppedAt && flash->Playing(); }));
}

TEST_F(Film, TrackBarReleasedAtFiftyGoesToFrameFortyNineAndPlays) {
  // A press on the groove, not only on the handle, pauses the film.
  QTest::mouseEvent(QTest::MousePress, bar, Qt::LeftButton, {}, QPoint(bar->width() - 5, bar->height() / 2));
  ASSERT_TRUE(WaitFor([&] { return !flash->Playing(); }));
  bar->setValue(50);  // as a drag leaves it
  QTest::mouseEvent(QTest::MouseRelease, bar, Qt::LeftButton, {}, QPoint(bar->width() - 5, bar->height() / 2));
  ASSERT_FALSE(handedOver.isEmpty());
  EXPECT_EQ(handedOver.last(), QStringLiteral("flash_track*49"));
  EXPECT_TRUE(flash->Playing());
  ASSERT_TRUE(WaitFor([&] { return flash->CurrentFrame() > 49; })) << flash->CurrentFrame();
  // It runs to the end and stops there; the position timer follows.
  ASSERT_TRUE(Settles(kFrames - 1, false)) << flash->CurrentFrame();
  ASSERT_TRUE(WaitFor([&] { return bar->value() == kFrames - 1; }, 3000)) << bar->value();
}

TEST_F(Film, StopGoesBackToTheFirstFrame) {
  stract->RunActionText(QStringLiteral("flash_stop*flash_film"));
  ASSERT_TRUE(Settles(0, false)) << flash->CurrentFrame();
  stract->RunActionText(QStringLiteral("flash_play*flash_film"));
  ASSERT_TRUE(WaitFor([&] { return flash->CurrentFrame() > 0 && flash->Playing(); }));
}

// An ActionScript 3 film plays without the control film: play and stop of
// the whole player, its frame count from the header, no frame seeking.
class As3Film : public InterpTest {};

TEST_F(As3Film, PlaysAndStopsButDoesNotSeek) {
  SetExeFolderOverride(temp.path());
  SwfWriter w(10, QSize(100, 100), 24);
  w.FileAttributes(true);
  for (int frame = 1; frame <= 30; ++frame) w.ShowFrame();
  temp.write(QStringLiteral("as3.swf"), w.Finish('F'));
  build(QStringLiteral("[f]\ntype=form\n[flash_film]\ntype=flash\nwidth=100\nheight=100\nload=as3.swf\n"));
  form->show();
  TSkFlash* flash = stract->GetFlash(QStringLiteral("flash_film"));
  ASSERT_TRUE(WaitFor([&] { return flash->filmRunning(); }, kStartTimeout));
  EXPECT_TRUE(flash->header().as3);
  EXPECT_EQ(flash->TotalFrames(), 30);
  EXPECT_TRUE(WaitFor([&] { return flash->Playing(); }));
  flash->Stop();
  QTest::qWait(500);
  EXPECT_FALSE(flash->Playing());
  flash->GotoFrame(10);
  EXPECT_EQ(flash->CurrentFrame(), 0);
  flash->Play();
  EXPECT_TRUE(WaitFor([&] { return flash->Playing(); }));
}

// Films asking for addresses on listeners in this process. Nothing a film
// does may reach them, and the film goes on past its attempts.
class FilmNetwork : public InterpTest {
 protected:
  void SetUp() override {
    InterpTest::SetUp();
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    QObject::connect(&listener, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = listener.nextPendingConnection()) {
        ++connections;
        // The first line tells which way got out; closing at once makes a
        // client that waits for an answer give up soon.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          asked << QString::fromLatin1(socket->readAll().split('\r').first().left(80));
          socket->abort();
        });
      }
    });
    ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, 0));
    QObject::connect(&udp, &QUdpSocket::readyRead, [this] {
      while (udp.hasPendingDatagrams()) {
        udp.receiveDatagram();
        ++datagrams;
      }
    });
  }
  // Plays a film of one frame running the actions, until the command comes.
  void PlayUntil(const ActionAssembler& actions, const QString& command) {
    SwfWriter w(8, QSize(100, 100), 24);
    w.FileAttributes(false);
    w.DoAction(actions);
    w.ShowFrame();
    SetExeFolderOverride(temp.path());
    temp.write(QStringLiteral("net.swf"), w.Finish('F'));
    build(QStringLiteral("[f]\ntype=form\n[flash_film]\ntype=flash\nwidth=100\nheight=100\nload=net.swf\n"));
    form->show();
    // The sockets are counted even when the command does not come.
    EXPECT_TRUE(WaitFor([&] { return handedOver.contains(command); }, kStartTimeout))
        << handedOver.join(u'|').toStdString();
    QTest::qWait(1000);  // room for a late attempt
  }
  QTcpServer listener;
  QUdpSocket udp;
  int connections = 0;
  int datagrams = 0;
  QStringList asked;
};

TEST_F(FilmNetwork, LoadsAndWindowsForOtherAddressesNeverLeaveThePage) {
  const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(listener.serverPort());
  ActionAssembler a;
  a.GetUrl(base + QStringLiteral("level.swf"), QStringLiteral("_level5"));
  a.GetUrl(base + QStringLiteral("window.html"), QStringLiteral("_blank"));
  a.PushString(base + QStringLiteral("vars.txt")).PushString(QStringLiteral("_root"));
  a.GetUrl2(ActionAssembler::kLoadVariables | ActionAssembler::kTargetIsClip);
  a.FsCommand(QStringLiteral("done"), QString());
  a.Stop();
  PlayUntil(a, QStringLiteral("done"));
  EXPECT_EQ(connections, 0) << asked.join(u'|').toStdString();
}

// ExternalInterface.call runs any script in the page, and WebRTC opens its
// own sockets, out of the request interceptor's sight: a TURN server over
// TCP and a STUN server over UDP. The script says when gathering has ended.
// The engine's flags that stop it stay out of the environment that programs
// started by the reader get.
TEST_F(FilmNetwork, WebRtcFromAFilmsScriptReachesNoServer) {
  const char* const flagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
  const bool flagsSet = qEnvironmentVariableIsSet(flagsVariable);
  const QByteArray flags = qgetenv(flagsVariable);
  const QString script =
      QStringLiteral(
          "(function () {"
          "  const pc = new RTCPeerConnection({iceServers: ["
          "    {urls: 'turn:127.0.0.1:%1?transport=tcp', username: 'u', credential: 'c'},"
          "    {urls: 'stun:127.0.0.1:%2'}]});"
          "  pc.onicecandidate = (e) => { if (!e.candidate) bridge.fsCommand(film, 'gathered', ''); };"
          "  pc.createDataChannel('d');"
          "  pc.createOffer().then((offer) => pc.setLocalDescription(offer));"
          "  window.keptConnection = pc;"
          "})")
          .arg(listener.serverPort())
          .arg(udp.localPort());
  ActionAssembler a;
  a.PushString(script).PushInt(1).PushPath(QStringLiteral("flash.external.ExternalInterface"));
  a.PushString(QStringLiteral("call")).CallMethod().Pop();
  a.Stop();
  PlayUntil(a, QStringLiteral("gathered"));
  EXPECT_EQ(connections, 0) << asked.join(u'|').toStdString();
  EXPECT_EQ(datagrams, 0);
  EXPECT_EQ(qEnvironmentVariableIsSet(flagsVariable), flagsSet);
  EXPECT_EQ(qgetenv(flagsVariable), flags);
}

TEST(FilmWindow, PlaysALinkedFilmInAWindowOfItsOwn) {
  TempFolder temp;
  const QString film = temp.write(QStringLiteral("pages/film.swf"), TestFilm());
  ScopedScriptedUi ui;
  QString movie;
  bool ran = false;
  ui->onModal = [&](QWidget* window) {
    auto* flash = window->findChild<TSkFlash*>();
    ASSERT_TRUE(flash);
    window->show();
    movie = flash->movie;
    ran = WaitFor([&] { return flash->filmRunning() && flash->CurrentFrame() > 0; }, kStartTimeout);
  };
  ShowFilmWindow(film + QStringLiteral("#x"), nullptr);  // as a page's link gives it
  EXPECT_EQ(movie, film);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(ui->messages.empty());
  ShowFilmWindow(temp.file(QStringLiteral("pages/none.swf")), nullptr);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, QStringLiteral("Не найден файл ") + temp.file(QStringLiteral("pages/none.swf")));
}

// A page outlives its films window and serves the next one, Ruffle's module
// compiled already; the next film finds nothing of the one before.
class FilmPages : public ::testing::Test {
 protected:
  struct Window {
    std::unique_ptr<TfrmFORM> form;
    std::unique_ptr<TSkStract> stract;
    QStringList commands;
    TSkFlash* flash() const { return stract->GetFlash(QStringLiteral("flash_film")); }
    // The argument of the command the film sent, once it has come.
    QString Said(const QString& command) {
      QString said;
      WaitFor([&] {
        for (const QString& c : commands)
          if (c.startsWith(command + u'*')) said = c.mid(command.size() + 1);
        return !said.isNull();
      }, kStartTimeout);
      return said;
    }
  };
  void SetUp() override {
    SetExeFolderOverride(temp.path());
    QDir::setCurrent(temp.path());
  }
  // A window playing a one-frame film made of the actions.
  std::unique_ptr<Window> Open(const QString& name, const ActionAssembler& actions) {
    SwfWriter w(8, QSize(100, 100), 24);
    w.FileAttributes(false);
    w.DoAction(actions);
    w.ShowFrame();
    temp.write(name, w.Finish('F'));
    const QString path = temp.write(name + QStringLiteral(".txt"),
                                    QStringLiteral("[f]\ntype=form\n[flash_film]\ntype=flash\nwidth=100\nheight=100\n"
                                                   "load=%1\n").arg(name).toUtf8());
    auto window = std::make_unique<Window>();
    window->form = std::make_unique<TfrmFORM>();
    window->stract = std::make_unique<TSkStract>(window->form.get(), path);
    Window* raw = window.get();
    window->stract->OnWindowAction = [raw](const RHelpAction& r) { raw->commands << r.Action; };
    window->stract->LoadDescription();
    window->stract->ActivateDescription();
    window->form->show();
    return window;
  }
  // Sends the command with what the script, run in the page, gives back.
  static void Report(ActionAssembler& a, const QString& command, const QString& script) {
    a.PushString(QStringLiteral("FSCommand:") + command);
    a.PushString(script).PushInt(1).PushPath(QStringLiteral("flash.external.ExternalInterface"));
    a.PushString(QStringLiteral("call")).CallMethod();
    a.GetUrl2(0);
  }
  // Which page a film runs in: its document's time of origin.
  static void ReportPage(ActionAssembler& a) {
    Report(a, QStringLiteral("page"), QStringLiteral("(function () { return String(performance.timeOrigin); })"));
  }
  TempFolder temp;
  ScopedScriptedUi ui;
};

TEST_F(FilmPages, TheNextWindowGetsTheClosedOnesPageClearedOfItsFilm) {
  // The first film leaves a variable of its own in Flash and one in the page.
  ActionAssembler leaves;
  ReportPage(leaves);
  leaves.PushPath(QStringLiteral("_global")).PushString(QStringLiteral("left")).PushInt(7).SetMember();
  Report(leaves, QStringLiteral("set"), QStringLiteral("(function () { window.leftBehind = 1; return 'done'; })"));
  leaves.Stop();
  auto first = Open(QStringLiteral("first.swf"), leaves);
  const QString firstPage = first->Said(QStringLiteral("page"));
  ASSERT_FALSE(firstPage.isEmpty()) << first->commands.join(u'|').toStdString();
  ASSERT_EQ(first->Said(QStringLiteral("set")), QStringLiteral("done"));

  // The later films look for what it left.
  ActionAssembler looks;
  ReportPage(looks);
  looks.PushString(QStringLiteral("FSCommand:global")).PushPath(QStringLiteral("_global.left")).GetUrl2(0);
  Report(looks, QStringLiteral("window"), QStringLiteral("(function () { return typeof window.leftBehind; })"));
  Report(looks, QStringLiteral("players"),
         QStringLiteral("(function () { return String(document.querySelectorAll('ruffle-player').length); })"));
  looks.Stop();

  // While the first window is open, another has a page of its own.
  auto second = Open(QStringLiteral("second.swf"), looks);
  const QString secondPage = second->Said(QStringLiteral("page"));
  ASSERT_FALSE(secondPage.isEmpty()) << second->commands.join(u'|').toStdString();
  EXPECT_NE(secondPage, firstPage);

  first.reset();
  auto third = Open(QStringLiteral("third.swf"), looks);
  EXPECT_EQ(third->Said(QStringLiteral("page")), firstPage);
  // As in a page of its own.
  for (Window* w : {second.get(), third.get()}) {
    EXPECT_EQ(w->Said(QStringLiteral("global")), QStringLiteral("undefined"));
    EXPECT_EQ(w->Said(QStringLiteral("window")), QStringLiteral("undefined"));
    EXPECT_EQ(w->Said(QStringLiteral("players")), QStringLiteral("1"));
  }
  EXPECT_TRUE(third->flash()->filmRunning());
  // Each window hears its own film only.
  EXPECT_EQ(third->commands.filter(QStringLiteral("page*")).size(), 1);
  EXPECT_EQ(second->commands.filter(QStringLiteral("page*")).size(), 1);
  EXPECT_TRUE(ui->messages.empty());
}

}  // namespace
}  // namespace tobrina::test
