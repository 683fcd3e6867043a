#pragma once
// The Flash player: a film from disk played by Ruffle in a web view. The
// view, and with it the web engine, is made when the first film is loaded.
//
// Frames are counted from 0 here, as the player's interface has always
// counted them (GotoFrame(0) is the first frame); the film itself counts
// from 1.

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "controls/skControl.h"
#include "flash/swf.h"

class QWebEngineView;
class QWebChannel;

namespace tobrina {

class TSkTrackBar;
class FlashBridge;

class TSkFlash final : public QWidget, public SkControl {
  Q_OBJECT
 public:
  explicit TSkFlash(QWidget* parent);
  ~TSkFlash() override;

  QString movie;                  // Movie: the film shown, an absolute name
  QString filmName;               // the last name given to LoadMovie that existed
  bool loop = false;
  QPointer<TSkTrackBar> trackBar;
  // Where ViewFilm learns whether the reader runs from a CD-ROM.
  std::function<int()> exeDriveKind;

  void LoadMovie(const QString& name);
  void Play();
  void Stop();
  void GotoFrame(int frame);
  int CurrentFrame() const { return frame_; }
  int FrameNum() const { return frame_; }
  void SetFrameNum(int frame) { GotoFrame(frame); }
  bool Playing() const { return playing_; }
  int TotalFrames() const { return header_.frameCount; }
  const swf::SwfHeader& header() const { return header_; }
  void SetLoop(bool on);
  void AttachTrackBar(TSkTrackBar* bar);
  void ViewFilm();
  // The film runs in the player and has reported its state.
  bool filmRunning() const { return running_; }
  QWebEngineView* view() const { return view_; }

  // The command words.
  void PauseCommand();  // "flash_pause"
  void StopCommand();   // "flash_stop"

 signals:
  void OnAction(const tobrina::RHelpAction& action);
  void filmStarted();          // the first state report of a new film
  void stateChanged();         // any state report
  void playerFailed(const QString& message);

 private:
  void EnsureView();
  void RaiseAction(const QString& text);
  void Tick();
  void TrackPressed();
  void TrackReleased();
  void OnState(int seq, int frame, int total, bool playing);
  void Send(std::function<void()> command);

  QWebEngineView* view_ = nullptr;
  QWebChannel* channel_ = nullptr;
  FlashBridge* bridge_ = nullptr;
  bool pageReady_ = false;
  std::vector<std::function<void()>> waiting_;  // until the page is ready
  QTimer timer_;
  swf::SwfHeader header_;
  int servedFilm_ = 0, servedControl_ = 0;
  int seq_ = 0;
  int frame_ = 0;
  bool playing_ = false;
  bool running_ = false;
};

// A small window of its own that plays a film (a ".swf" link of a page),
// with one button that pauses and plays on; shown modally.
void ShowFilmWindow(const QString& film, QWidget* owner);

}  // namespace tobrina
