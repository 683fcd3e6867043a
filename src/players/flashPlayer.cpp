#include "players/flashPlayer.h"

#include <QWebEngineView>

#include "controls/skSimple.h"
#include "controls/vcllayout.h"
#include "flash/controlfilm.h"
#include "platform/gSystem.h"
#include "platform/disk.h"
#include "platform/leakcheck.h"
#include "platform/uiservices.h"
#include "players/rufflepage.h"

namespace tobrina {

namespace {
constexpr int kPositionInterval = 600;  // ms
}  // namespace

TFlashPlayer::TFlashPlayer(QWidget* parent) : TSkFlash(parent) {
  MakeVclContainer(this);
  timer_.setInterval(kPositionInterval);
  connect(&timer_, &QTimer::timeout, this, &TFlashPlayer::Tick);
}

TFlashPlayer::~TFlashPlayer() {
  if (page_) {
    page_->bridge()->disconnect(this);
    delete view_;  // the page outlives its view
    FlashPage::Give(page_);
  }
  if (servedFilm_) RemoveServedFilm(servedFilm_);
  if (servedControl_) RemoveServedFilm(servedControl_);
}

void TFlashPlayer::EnsureView() {
  if (view_) return;
  SkipLeakCheckAtExit();
  page_ = FlashPage::Take();
  // Menu off: the film's context menu stays closed.
  view_ = new QWebEngineView(this);
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  view_->setPage(page_->page());
  FlashBridge* bridge = page_->bridge();
  connect(bridge, &FlashBridge::stateReported, this, [this](int film, int seq, int frame, int total, bool playing) {
    if (film == film_) OnState(seq, frame, total, playing);
  });
  connect(bridge, &FlashBridge::commandReceived, this, [this](int film, const QString& command, const QString& args) {
    if (film == film_) RaiseAction(command + u'*' + args);
  });
  connect(bridge, &FlashBridge::failure, this, [this](int film, const QString& message) {
    if (film != film_) return;
    qCWarning(lcFlash).noquote() << movie << message;
    emit playerFailed(message);
  });
  SetControlBounds(view_, ContainerClientRect(this));
  SetControlAnchors(view_, Anchors{true, true, true, true});
  view_->show();
}

void TFlashPlayer::Send(std::function<void()> command) {
  if (page_) page_->WhenReady(std::move(command));
}

void TFlashPlayer::LoadMovie(const QString& name) {
  if (name.isEmpty()) return;
  const QString path = FindDiskFile(name);
  const auto bytes = path.isEmpty() ? std::nullopt : ReadDiskFile(path);
  if (!bytes) {
    ShowPlainMessage(QStringLiteral("Не найден файл ") + name);
    return;
  }
  const swf::SwfFilm film = swf::ReadSwf(*bytes, path);
  if (!film.ok()) {
    ShowPlainMessage(film.error);
    return;
  }
  filmName = name;
  movie = ExeRelativePath(name);
  header_ = film.header;
  frame_ = 0;
  playing_ = true;
  running_ = false;
  if (servedFilm_) RemoveServedFilm(servedFilm_);
  if (servedControl_) RemoveServedFilm(servedControl_);
  servedFilm_ = AddServedFilm(*bytes);
  // An AVM1 film is loaded by the control film, which gives us its frames;
  // an AS3 film cannot be driven from AVM1 and plays on its own.
  const bool controlled = !header_.as3;
  servedControl_ = controlled ? AddServedFilm(swf::MakeControlFilm(header_, ServedFilmUrl(servedFilm_))) : 0;
  film_ = controlled ? servedControl_ : servedFilm_;
  EnsureView();
  Send([this, film = film_, controlled] { emit page_->bridge()->load(film, ServedFilmUrl(film), controlled, loop); });
  if (trackBar) {
    trackBar->setMaximum(TotalFrames());
    timer_.start();
  }
}

void TFlashPlayer::Play() {
  if (!page_) return;
  playing_ = true;
  const int seq = ++seq_;
  Send([this, seq] { emit page_->bridge()->play(seq); });
}

void TFlashPlayer::Stop() {
  if (!page_) return;
  playing_ = false;
  const int seq = ++seq_;
  Send([this, seq] { emit page_->bridge()->stop(seq); });
}

void TFlashPlayer::GotoFrame(int frame) {
  if (!page_ || header_.as3) return;
  frame_ = std::clamp(frame, 0, std::max(0, TotalFrames() - 1));
  const int seq = ++seq_;
  const bool play = playing_;
  const int target = frame_ + 1;
  Send([this, seq, target, play] { emit page_->bridge()->gotoFrame(seq, target, play); });
}

void TFlashPlayer::SetLoop(bool on) {
  loop = on;
  if (page_) Send([this, on] { emit page_->bridge()->setLoop(on); });
}

void TFlashPlayer::OnState(int seq, int frame, int total, bool playing) {
  const bool first = !running_;
  running_ = true;
  // A report made before our last command was carried out is stale.
  if (seq >= seq_) {
    if (!header_.as3) frame_ = std::max(0, frame - 1);
    playing_ = playing;
  }
  Q_UNUSED(total);
  if (first) emit filmStarted();
  emit stateChanged();
}

void TFlashPlayer::AttachTrackBar(TSkTrackBar* bar) {
  if (trackBar) trackBar->disconnect(this);
  trackBar = bar;
  if (!bar) return;
  // The groove as well as the handle: a press pauses, the release seeks.
  connect(bar, &TSkTrackBar::trackPressed, this, &TFlashPlayer::TrackPressed);
  connect(bar, &TSkTrackBar::trackReleased, this, &TFlashPlayer::TrackReleased);
  if (servedFilm_) {
    bar->setMaximum(TotalFrames());
    timer_.start();
  }
}

void TFlashPlayer::Tick() {
  if (trackBar && trackBar->isEnabled()) trackBar->setValue(CurrentFrame());
}

void TFlashPlayer::TrackPressed() {
  timer_.stop();
  Stop();
}

void TFlashPlayer::TrackReleased() {
  if (!trackBar) return;
  GotoFrame(trackBar->value() - 1);
  timer_.start();
  Play();
  RaiseAction(QStringLiteral("flash_track*") + QString::number(CurrentFrame()));
}

QWidget* TFlashPlayer::view() const { return view_; }

}  // namespace tobrina
