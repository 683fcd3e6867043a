#pragma once
// The picture strip: a row of thumbnails rendered as HTML in an inner view,
// one of them selected (red frame, no link), with previous/next arrows and
// buttons. A click on a thumbnail raises the action prefix, "*" and the
// picture's name, so that the strip can drive an image control.
//
// List file, one item a line:  thumbnail = target ; hint
// A line without "=" is a thumbnail that links nowhere.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <utility>
#include <vector>

#include "controls/skControl.h"

namespace tobrina {

class TSkButton;
class TSkHtml;

class TListImg final : public QWidget, public SkControl {
  Q_OBJECT
 public:
  struct Item {
    QString target;     // the picture a click shows; empty: no link
    QString thumbnail;  // the picture in the strip
  };

  explicit TListImg(QWidget* parent);
  ~TListImg() override;

  void LoadList(const QString& fileName);
  void RenderStrip();
  void SelectItem(const QString& target);
  void SelectIndex(int index);
  // Scrolls the strip so that the selected thumbnail shows whole.
  void RevealSelected();
  // A link of the strip: "next", "prev" or a target.
  void OnLinkAction(const QString& text);

  const std::vector<Item>& items() const { return items_; }
  QString hintOf(const QString& target) const;
  const QString& selectedName() const { return selectedName_; }
  int selectedIndex() const { return selectedIndex_; }
  // The lines of the last rendering.
  const QStringList& markup() const { return markup_; }
  TSkHtml* view() const { return view_; }

  void setColor(const QColor& color);
  void setScroll(bool on);
  void setNextButton(TSkButton* button);
  void setPrevButton(TSkButton* button);
  TSkButton* nextButton() const;
  TSkButton* prevButton() const;

  bool center = false;
  QString listFile;
  QString nextGif, nextGifEnd, prevGif, prevGifStart;

 signals:
  void OnAction(const tobrina::RHelpAction& action);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Right and Left keys and the described buttons.
  void step(int delta);
  void hover();
  int lastIndex() const { return int(items_.size()) - 1; }

  TSkHtml* view_;
  std::vector<Item> items_;
  std::vector<std::pair<QString, QString>> hints_;  // target, hint text
  QString selectedName_;
  int selectedIndex_ = 0;
  QStringList markup_;
  QString hovered_;  // the link under the pointer at the last move
  QPointer<TSkButton> nextButton_;
  QPointer<TSkButton> prevButton_;
};

}  // namespace tobrina
