#pragma once
// The Flash player: a film from disk played by Ruffle in a web view. The
// view, and with it the web engine, is made when the first film is loaded.

#include <QPointer>
#include <QTimer>
#include <functional>

#include "controls/skFlash.h"

class QWebEngineView;

namespace tobrina {

class FlashPage;

class TFlashPlayer final : public TSkFlash {
  Q_OBJECT
 public:
  explicit TFlashPlayer(QWidget* parent);
  ~TFlashPlayer() override;

  void LoadMovie(const QString& name) override;
  void Play() override;
  void Stop() override;
  void GotoFrame(int frame) override;
  int CurrentFrame() const override { return frame_; }
  bool Playing() const override { return playing_; }
  const swf::SwfHeader& header() const override { return header_; }
  void SetLoop(bool on) override;
  void AttachTrackBar(TSkTrackBar* bar) override;
  bool filmRunning() const override { return running_; }
  QWidget* view() const override;

 private:
  void EnsureView();
  void Tick();
  void TrackPressed();
  void TrackReleased();
  void OnState(int seq, int frame, int total, bool playing);
  void Send(std::function<void()> command);

  QWebEngineView* view_ = nullptr;
  QPointer<FlashPage> page_;  // lent by the kept pages while the view lives
  QTimer timer_;
  swf::SwfHeader header_;
  int servedFilm_ = 0, servedControl_ = 0;
  int film_ = 0;  // the number the page's reports on the current film carry
  int seq_ = 0;
  int frame_ = 0;
  bool playing_ = false;
  bool running_ = false;
};

}  // namespace tobrina
