/*
 * Builds, as a byte array, a one-frame AVM1 film that keeps playback state in members of level 0,
 * registers page callbacks that drive level 1 and reports level 1's state on every frame. Small
 * helpers emit assembler sequences that read and write level-0 members or call a level-1 method.
 * The Body functions assemble the callbacks and the frame handler. MakeControlFilm puts everything
 * in order: state set up, callbacks registered, the film loaded into level 1, then the frame
 * handler attached before level 0 stops on its only frame.
 */
#include "flash/controlfilm.h"

namespace tobrina::swf {

namespace {

// Raw opcodes the assembler has no method for; each goes through Op, so each takes its operands
// from the stack and has no payload.
constexpr quint8 kSubtract = 0x0B;
constexpr quint8 kLess2 = 0x48;
constexpr quint8 kDefineLocal = 0x3C;

// The control state lives on level 0: tbLast (frame seen last), tbPlaying,
// tbHold (frames to wait before a film that does not move counts as stopped:
// right after play the film may not have moved yet) and tbLoop.
void SetRootTo(ActionAssembler& a, const QString& name, auto&& pushValue) {
  a.PushPath(QStringLiteral("_level0")).PushString(name);
  pushValue(a);
  a.SetMember();
}

void GetRoot(ActionAssembler& a, const QString& name) {
  a.PushPath(QStringLiteral("_level0")).PushString(name).GetMember();
}

// The caller must already have pushed the args arguments. The count, target and method name go on
// top of them, and Pop discards the result so nothing is left behind.
void CallOnFilm(ActionAssembler& a, const QString& method, int args) {
  a.PushInt(args).PushPath(QStringLiteral("_level1")).PushString(method).CallMethod().Pop();
}

// Playing also resets tbHold to 2, so the frame handler lets two frames without movement pass
// before it reports stopped.
void SetPlaying(ActionAssembler& a, bool playing) {
  SetRootTo(a, QStringLiteral("tbPlaying"), [&](ActionAssembler& v) { v.PushBool(playing); });
  if (playing) SetRootTo(a, QStringLiteral("tbHold"), [](ActionAssembler& v) { v.PushInt(2); });
}

// Arguments go on the stack last first: the function left by DefineFunction is deepest, then null,
// then the name. The call is therefore addCallback(name, null, function), with 3 as the count.
void AddCallback(ActionAssembler& a, const QString& name, const QStringList& params, const ActionAssembler& body) {
  a.DefineFunction(QString(), params, body);
  a.PushNull().PushString(name).PushInt(3);
  a.PushPath(QStringLiteral("flash.external.ExternalInterface")).PushString(QStringLiteral("addCallback"));
  a.CallMethod().Pop();
}

// The callback's parameter f is pushed first, as the single argument that CallOnFilm expects below
// its own operands.
ActionAssembler GotoBody(bool play) {
  ActionAssembler b;
  b.PushString(QStringLiteral("f")).GetVariable();
  CallOnFilm(b, play ? QStringLiteral("gotoAndPlay") : QStringLiteral("gotoAndStop"), 1);
  SetPlaying(b, play);
  return b;
}

ActionAssembler PlayBody(bool play) {
  ActionAssembler b;
  CallOnFilm(b, play ? QStringLiteral("play") : QStringLiteral("stop"), 0);
  SetPlaying(b, play);
  return b;
}

// Runs once per frame of level 0. It reads level 1's current and total frame into locals, returns
// 0 while the total differs from the expected count, then updates tbLast, tbPlaying and tbHold and
// reports.
ActionAssembler EnterFrameBody(int expectedFrames) {
  ActionAssembler b;
  auto local = [&](const QString& name, auto&& pushValue) {
    b.PushString(name);
    pushValue(b);
    b.Op(kDefineLocal);
  };
  auto var = [](ActionAssembler& a, const QString& name) { a.PushString(name).GetVariable(); };
  local(QStringLiteral("cur"), [](ActionAssembler& a) {
    a.PushPath(QStringLiteral("_level1")).PushString(QStringLiteral("_currentframe")).GetMember();
  });
  local(QStringLiteral("total"), [](ActionAssembler& a) {
    a.PushPath(QStringLiteral("_level1")).PushString(QStringLiteral("_totalframes")).GetMember();
  });
  // While the film loads, level 1 holds an empty clip of Ruffle's own.
  ActionAssembler notYet;
  notYet.PushInt(0).Return();
  var(b, QStringLiteral("total"));
  // IfTrue runs its block only when the value is true, so notYet runs exactly when total is not
  // expectedFrames.
  b.PushInt(expectedFrames).Equals().Not().IfTrue(notYet);
  // tbLast starts at -1, so the first frame read always counts as a change.
  local(QStringLiteral("changed"), [&](ActionAssembler& a) {
    var(a, QStringLiteral("cur"));
    GetRoot(a, QStringLiteral("tbLast"));
    a.Equals().Not();
  });
  SetRootTo(b, QStringLiteral("tbLast"), [&](ActionAssembler& a) { var(a, QStringLiteral("cur")); });

  ActionAssembler moved;
  SetRootTo(moved, QStringLiteral("tbPlaying"), [](ActionAssembler& a) { a.PushBool(true); });
  var(b, QStringLiteral("changed"));
  b.IfTrue(moved);

  ActionAssembler stopped;
  ActionAssembler lapsed;
  SetRootTo(lapsed, QStringLiteral("tbPlaying"), [](ActionAssembler& a) { a.PushBool(false); });
  // The countdown is stored before the test. With tbHold at 2 after play, unchanged frames take it
  // to 1, 0, then -1, and only that third one clears tbPlaying.
  SetRootTo(stopped, QStringLiteral("tbHold"), [](ActionAssembler& a) {
    GetRoot(a, QStringLiteral("tbHold"));
    a.PushInt(1).Op(kSubtract);
  });
  GetRoot(stopped, QStringLiteral("tbHold"));
  // Less2 compares the value pushed first against the one pushed last, so this tests tbHold < 0.
  stopped.PushInt(0).Op(kLess2);
  stopped.IfTrue(lapsed);
  var(b, QStringLiteral("changed"));
  b.Not().IfTrue(stopped);

  // Without loop the film stays on its last frame.
  ActionAssembler atEnd;
  CallOnFilm(atEnd, QStringLiteral("stop"), 0);
  SetRootTo(atEnd, QStringLiteral("tbPlaying"), [](ActionAssembler& a) { a.PushBool(false); });
  ActionAssembler noLoop;
  var(noLoop, QStringLiteral("cur"));
  var(noLoop, QStringLiteral("total"));
  noLoop.Equals().IfTrue(atEnd);
  // The stop and the cleared tbPlaying happen on the frame where cur equals total, without waiting
  // for the tbHold countdown.
  GetRoot(b, QStringLiteral("tbLoop"));
  b.Not().IfTrue(noLoop);

  // Pushed in reverse, these make the call tbState(cur, total, tbPlaying); the count 4 includes
  // the name.
  GetRoot(b, QStringLiteral("tbPlaying"));
  var(b, QStringLiteral("total"));
  var(b, QStringLiteral("cur"));
  b.PushString(QStringLiteral("tbState")).PushInt(4);
  b.PushPath(QStringLiteral("flash.external.ExternalInterface")).PushString(QStringLiteral("call"));
  b.CallMethod().Pop();
  return b;
}

}  // namespace

QByteArray MakeControlFilm(const SwfHeader& film, const QString& filmUrl) {
  // The header's stage is in twips; dividing by 20 gives pixels, at least 1 each way. A film rate
  // of 0 falls back to 12 frames per second.
  const QSize size(std::max(1, film.frame.width() / 20), std::max(1, film.frame.height() / 20));
  SwfWriter w(8, size, film.frameRate > 0 ? film.frameRate : 12);
  // Without the AS3 flag the player runs this film's actions as AVM1.
  w.FileAttributes(false);
  w.Background(film.background.value_or(Rgb{255, 255, 255}));

  ActionAssembler a;
  SetRootTo(a, QStringLiteral("tbLast"), [](ActionAssembler& v) { v.PushInt(-1); });
  SetRootTo(a, QStringLiteral("tbLoop"), [](ActionAssembler& v) { v.PushBool(false); });
  SetPlaying(a, true);
  AddCallback(a, QStringLiteral("tbGotoAndStop"), {QStringLiteral("f")}, GotoBody(false));
  AddCallback(a, QStringLiteral("tbGotoAndPlay"), {QStringLiteral("f")}, GotoBody(true));
  AddCallback(a, QStringLiteral("tbPlay"), {}, PlayBody(true));
  AddCallback(a, QStringLiteral("tbStop"), {}, PlayBody(false));
  ActionAssembler loop;
  // The callback's parameter on is read as a variable inside its body and stored in tbLoop.
  SetRootTo(loop, QStringLiteral("tbLoop"), [](ActionAssembler& v) { v.PushString(QStringLiteral("on")).GetVariable(); });
  AddCallback(a, QStringLiteral("tbLoop"), {QStringLiteral("on")}, loop);
  // Until the film arrives, the frame handler's frame-count test keeps it from reporting.
  a.GetUrl(filmUrl, QStringLiteral("_level1"));
  a.PushPath(QStringLiteral("_level0")).PushString(QStringLiteral("onEnterFrame"));
  a.DefineFunction(QString(), {}, EnterFrameBody(film.frameCount));
  a.SetMember();
  // Keeps level 0 on its single frame; the frame handler set above goes on running each frame.
  a.Stop();
  w.DoAction(a);
  w.ShowFrame();
  // Written without compression.
  return w.Finish('F');
}

}  // namespace tobrina::swf
