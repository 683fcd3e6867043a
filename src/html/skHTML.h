#pragma once
// The HTML view of every described "html" object: a QTextBrowser whose
// pages, pictures and style sheets are all read through the pack, with a
// 20-page history, find in page, drag scrolling, a title label and a linked
// tree that follow the page, and the link rules of the reader:
//
//   "$action"              -> OnAction(prefix*action)
//   *.swf                  -> OnAction("swf*" + absolute path)
//   *.jpg .gif .bmp .png   -> the enlarged-picture window (or an action)
//   *.htm .html            -> the linked tree follows, the view loads it
//   anything else          -> the desktop's opener

#include <QByteArrayView>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTextBrowser>
#include <functional>
#include <memory>
#include <vector>

#include "controls/skControl.h"
#include "platform/collectionname.h"
#include "search/uLegHtmlParser.h"

class QPrinter;

namespace tobrina {

class TPackPicture;
class TPageTarget;
class TSkLabel;
class TSkTree;
class TSkTreeEx;
class TSkPopMenu;

class TSkHtml : public QTextBrowser, public SkControl {
  Q_OBJECT
 public:
  // Most pages a view remembers.
  static constexpr int kHistoryMax = 20;

  explicit TSkHtml(QWidget* parent);
  ~TSkHtml() override;

  // Loading. LoadFile takes "page.html#anchor" and enters the history.
  void LoadFile(const QString& fileName);
  // Exactly that page, not looked for beside the page shown.
  void LoadFile(const CollectionName& file);
  void LoadLines(const QStringList& lines);   // base: the executable's folder; to the top
  // As LoadLines, at the position given; a long page is made off the
  // interface thread, so the window is usable meanwhile, and takes its place
  // when ready. A page shown before then wins over it.
  void LoadLinesSoon(const QStringList& lines, int position);
  bool pagePending() const { return background_ != nullptr; }
  // Waits for the page being made and shows it at once.
  void FinishPendingPage();
  void LoadText(const QString& html);          // keeps the position when the last load was LoadText too
  void LoadBytes(const QByteArray& bytes);     // decoded by byte order mark or the page's charset
  void ShowCentered(const QString& fragment, const QString& alignment);
  void ShowPicture(const QString& baseFile, const QString& pictureName, QString* resolved);

  // The file shown (as it resolved), and the document's title.
  const QString& currentFile() const { return currentFile_; }
  QString documentTitle() const;

  // Positions.
  void SetPagePosition(int position);
  int horizontalPosition() const;
  void setHorizontalPosition(int position);
  int verticalPosition() const;            // of a pending page, where it will show
  void setVerticalPosition(int position);  // clamped to the document
  void setHorizontalBarAllowed(bool on);
  void setVerticalBarAllowed(bool on);
  bool horizontalBarAllowed() const { return horizontalAllowed_; }
  bool verticalBarAllowed() const { return verticalAllowed_; }
  void SyncScrollBars();

  // History: index 0 is the newest page.
  int historyIndex() const { return historyIndex_; }
  void setHistoryIndex(int index);  // out of range or the current one: nothing
  int historyCount() const { return int(history_.size()); }
  QString historyFile(int index) const;
  QString historyTitle(int index) const;

  // The next occurrence after the cursor, wrapping once to the top; on a
  // miss the cursor goes back, its selection dropped when asked (typing a
  // word letter by letter leaves no mark of the shorter text).
  bool FindText(const QString& text, bool unmarkOnMiss = false);
  // Marks every occurrence of text in the page (compared lower-cased
  // character by character, as the search does) with the view's own
  // highlighting, the page itself unchanged; scrolls to the first one.
  // Returns the count. Loading another page or text drops the marks.
  int HighlightHits(const QString& text, TSearchOptions options = {});
  void NextHit();  // wraps to the first
  void PrevHit();  // wraps to the last
  int hitCount() const { return int(hits_.size()); }
  int currentHit() const { return currentHit_; }  // -1 without hits
  QTextCursor hitCursor(int index) const;
  void SyncLinkedTree(const QString& fileName);
  void setDragScrollMode(bool on);
  bool dragScrollMode() const { return dragScroll_; }
  // Alt+E: opens the page in the developer's editor (store value
  // "\Software\Dov\Morbanix" EditHtml) or the desktop's editor.
  void EditCurrentPage();

  // Link handling (public so that tests and windows can drive it): true when
  // the link was handled here and the view must not follow it.
  bool handleLink(const QString& target);
  // A click on the link: handleLink, then the view follows page links and
  // "#anchor" jumps itself.
  void OpenLink(const QString& target);
  // The key under which a page name (relative to the collection's folder, or
  // absolute as currentFile gives it) and another name of the same file meet.
  static QString PageKey(const QString& name);

  // --- printing ---------------------------------------------------------
  // The document laid out on the target's pages, pages from..to (from 1; to
  // is cut to the page count) drawn one by one. Reports progress before
  // each page and stops when asked: false when stopped (the target's job is
  // then aborted). Throws what the target throws (PrinterError).
  bool PrintTo(TPageTarget& target, int from = 1, int to = 9999);
  // Pages the document takes on the printer's pages (no job is begun).
  int PrintedPageCount(QPrinter& printer);
  // Asks a running PrintTo to stop before its next page.
  void StopPrinting() { stopPrinting_ = true; }
  // Content is drawn at 1 / printScale of its size on paper.
  double printScale = 1.0;
  // Pictures go into PDF output without JPEG re-encoding (exact colours).
  bool losslessPictures = false;
  // Paints each printed or recorded page's header: (canvas in printer
  // pixels from the printable area's corner, page number from 1, printable width).
  std::function<void(QPainter& canvas, int page, int width)> pageHeader;
  // 0 while the document is laid out, then each page's number before it is drawn.
  std::function<void(int page)> pageProgress;
  // Gives the image elements whose id is `id` this picture; false when none has it.
  bool ReplaceImageById(const QString& id, const QImage& image);
  // The same with pack pictures, each decoded only while a page that shows
  // it is laid out or drawn; pages recorded from the view keep it as it is.
  // Many go in one pass over the document; the count of ids found.
  using IdPicture = std::pair<QString, std::shared_ptr<const TPackPicture>>;
  int ReplaceImagesById(const std::vector<IdPicture>& pictures);

  // Shows the document again with the style sheets of the current night mode.
  void Restyle();
  // Whether the document shown is the file or read it (a style sheet, a
  // picture), as found or as asked for.
  bool Uses(const CollectionName& file) const;
  // Reads the page shown (or the resources of a text shown) again from the
  // collection, at the same place; the history stays as it is.
  void Reload();
  // The document shown, parsed anew with its day style sheets when it was
  // shown with night ones (paper stays white); none when it was not.
  std::unique_ptr<QTextDocument> DayDocument();

  void setDefaultBackground(const QColor& color);
  void setDefaultFontName(const QString& name);
  void setDefaultFontSize(int points);

  bool picturesOpenInWindow = true;
  // Opens the enlarged-picture window for a picture link: (current file,
  // target). OpenPictureWindow unless replaced.
  std::function<void(const QString& currentFile, const QString& target)> openPictureWindow;

  bool dragsWindow = false;  // "move": pressing the view drags the window
  int minWidth = 0;
  int minHeight = 0;
  QPointer<TSkPopMenu> contextMenu;
  QPointer<TSkTree> linkTree;
  QPointer<TSkTreeEx> linkTreeEx;
  QPointer<TSkLabel> titleLabel;

 signals:
  void OnAction(const tobrina::RHelpAction& action);
  void pressed();
  // Around a page that a link opens: before it replaces the page shown, and
  // once it is shown (its file as currentFile gives it).
  void leavingPage();
  void linkedPageShown(const QString& file);

 protected:
  QVariant loadResource(int type, const QUrl& name) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct HistoryEntry {
    CollectionName file;
    QString title;
    int position = 0;
  };
  void showHistoryTitle();
  void historyChanged();
  void showFile(const CollectionName& file);
  void showHtml(const QString& html);
  QString beginPage(const QString& html);  // forgets the page shown; the markup to show
  struct BackgroundPage;
  void startBackgroundPage(const QString& html, int position);
  void adoptBackgroundPage(quint64 generation);
  void dropBackgroundPage();
  CollectionName resolvePage(const QString& name) const;
  void enterPage(const CollectionName& file);  // found: shown and entered in the history
  bool showing(const CollectionName& file) const;
  void storePosition();
  void addHistory();
  bool hasAnchor(const QString& name) const;
  bool jumpToAnchor(const QString& anchor);
  void applyMinWidth();
  void reportMissing(const QString& file);
  void clearHits();
  void showHit(int index);
  int renameImages(const QStringList& ids, const std::function<void(qsizetype index, const QString& name)>& keep);
  CollectionName current_;
  QString currentFile_;  // current_.path(), kept for the callers that read it
  QString shownHtml_;
  bool usedNightSheet_ = false;  // a style sheet of the document shown came in its night variant
  bool printingDay_ = false;     // style sheets load in their day variants
  std::vector<HistoryEntry> history_;
  int historyIndex_ = -1;
  bool horizontalAllowed_ = true;
  bool verticalAllowed_ = true;
  bool dragScroll_ = false;
  bool dragging_ = false;
  QPoint dragStart_;
  bool lastLoadWasText_ = false;
  bool pageShown_ = false;  // the document is currentFile_, not text loaded over it
  QStringList reportedMissing_;  // of the document shown, each reported once
  std::vector<CollectionName> usedFiles_;  // resources of the document shown, as asked for and as read
  bool stopPrinting_ = false;
  QHash<QString, QImage> replacedImages_;  // by the resource name given to the element
  std::shared_ptr<QHash<QString, std::shared_ptr<const TPackPicture>>> packPictures_ =
      std::make_shared<QHash<QString, std::shared_ptr<const TPackPicture>>>();
  std::vector<std::pair<int, int>> hits_;  // document position and length
  int currentHit_ = -1;
  std::unique_ptr<BackgroundPage> background_;  // a page being made off the interface thread
  quint64 backgroundGeneration_ = 0;
};

// The files a style sheet names by "@import" and "url(...)" relative to
// itself, in order.
QStringList SheetReferences(const QString& css);

}  // namespace tobrina
