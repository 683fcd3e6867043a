#pragma once
// The web side of the Flash player: Ruffle (Flash compiled to WebAssembly)
// in a web view. Everything the page loads comes through our own URL scheme
// "tobrina-flash": the page from the resources, Ruffle from its folder beside
// the reader, the films from memory. Nothing goes to the network.

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QWebEnginePage;
class QWebEngineProfile;

namespace tobrina {

Q_DECLARE_LOGGING_CATEGORY(lcFlash)

// The folder holding ruffle.js: beside the real executable, then in
// ../share/tobrina/ruffle; empty when there is none.
QString RuffleFolder();

// The profile every Flash page uses, made at the first call. Before that the
// web engine is not started at all.
QWebEngineProfile* FlashProfile();

// Films offered to the pages, by number: tobrina-flash://player/film/N.swf.
int AddServedFilm(const QByteArray& bytes);
void RemoveServedFilm(int id);
QString ServedFilmUrl(int id);

// The object the page sees as "bridge" over the web channel. Signals go to
// the page, slots come from it. A page outlives its films, so every report
// names the film it is about (the number given with load); each command
// carries a number so that a state report older than the last command can
// be told apart.
class FlashBridge final : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 signals:
  void load(int film, const QString& url, bool controlled, bool loop);
  void play(int seq);
  void stop(int seq);
  void gotoFrame(int seq, int frame, bool play);  // frame counted from 1
  void setLoop(bool on);
  void clear();  // the film and whatever it left in the page go

  // to the control
  void pageIsReady();
  void stateReported(int film, int seq, int frame, int total, bool playing);
  void commandReceived(int film, const QString& command, const QString& args);
  void failure(int film, const QString& message);

 public slots:
  void pageReady() { emit pageIsReady(); }
  void state(int film, int seq, int frame, int total, bool playing) {
    emit stateReported(film, seq, frame, total, playing);
  }
  void fsCommand(int film, const QString& command, const QString& args) { emit commandReceived(film, command, args); }
  void failed(int film, const QString& message) { emit failure(film, message); }
};

// A web page holding Ruffle, with its bridge. Most of a first film's start
// is the compiling of Ruffle's module, which a page keeps once done; so the
// page of a control that goes is kept, cleared of its film, and the next
// control that asks gets it. One page is kept at most.
class FlashPage final : public QObject {
  Q_OBJECT
 public:
  static FlashPage* Take();
  // Back from its control: commands still waiting for it are dropped.
  static void Give(FlashPage* page);

  QWebEnginePage* page() const { return page_; }
  FlashBridge* bridge() const { return bridge_; }
  bool ready() const { return ready_; }
  // Runs the command now, or once the page has loaded.
  void WhenReady(std::function<void()> command);

 private:
  explicit FlashPage(QObject* parent);

  QWebEnginePage* page_ = nullptr;
  FlashBridge* bridge_ = nullptr;
  bool ready_ = false;
  bool broken_ = false;  // its renderer is gone
  std::vector<std::function<void()>> waiting_;
};

}  // namespace tobrina
