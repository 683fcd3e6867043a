#pragma once
// The media player: any clip the platform's media framework (GStreamer)
// plays, its picture shown inside the described container, its position
// coupled to a track bar. Positions and lengths are in milliseconds.

#include <QObject>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "controls/skControl.h"

class QAudioOutput;
class QMediaPlayer;

class QVideoFrame;

namespace tobrina {

class TSkTrackBar;

// Shows the player's pictures, drawn by us so that a screenshot of the
// window holds them and no native window is made for the video.
class TVideoDisplay final : public QWidget {
  Q_OBJECT
 public:
  explicit TVideoDisplay(QWidget* parent);
  void ShowFrame(const QVideoFrame& frame);
  const QImage& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage picture_;
};

// Not drawn itself: the player shows its picture on the display, a video
// widget inside the described container that fills it unless the
// description places it. The display takes no mouse input, so the
// container's controls under it stay usable.
class TSkMedia final : public QObject, public SkControl {
  Q_OBJECT
 public:
  static constexpr int kPositionInterval = 300;  // ms between track-bar updates

  TSkMedia(QObject* owner, QWidget* displayArea);
  ~TSkMedia() override;

  // Nothing for an empty name; otherwise the clip replaces the one open and
  // starts playing. A clip the player cannot open is reported when the
  // player finds out, which may be after this returns.
  void LoadMedia(const QString& name);
  void Play();   // from the start again when the clip stands at its end
  void Pause();  // "No MCI device open" without a clip
  void Stop();   // stops and rewinds; with no clip only the track bar
  void AttachTrackBar(TSkTrackBar* bar);

  QString file() const { return file_; }  // the name last given to LoadMedia
  QString openedPath() const;             // the disk file the player opened
  bool isOpen() const { return open_; }
  bool isLoading() const;  // open, and the player still reading the clip
  qint64 length() const;    // 0 until the player knows it
  qint64 position() const;
  QString stateName() const;  // "closed", "playing", "paused" or "stopped"
  bool positionTimerActive() const { return timer_.isActive(); }
  TSkTrackBar* trackBar() const;
  QMediaPlayer* player() const { return player_; }

  QPointer<QWidget> displayArea;  // the described container
  QPointer<QWidget> display;  // a TVideoDisplay

 signals:
  void OnAction(const tobrina::RHelpAction& action);

 private:
  bool RequireOpen();
  void Seek(qint64 ms);
  void TrackPressed();
  void TrackReleased();
  void ShowPosition();
  void Failed(const QString& text);
  void RaiseAction(const QString& text);

  QMediaPlayer* player_ = nullptr;
  QAudioOutput* audio_ = nullptr;
  QTimer timer_;
  QPointer<TSkTrackBar> trackBar_;
  QString file_;
  bool open_ = false;
  bool atEnd_ = false;
  bool stopped_ = false;  // paused at the start by Stop
};

}  // namespace tobrina
