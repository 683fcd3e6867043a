#pragma once
// Picture controls: the image, the animation, the skinned picture and the
// picture strip.

#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "controls/skControl.h"

namespace tobrina {

class TSkPopMenu;
class TSkButton;

// A picture from the pack, optionally scaled to fit its parent.
class TSkImage final : public QWidget, public SkControl {
  Q_OBJECT
 public:
  explicit TSkImage(QWidget* parent);

  // Shows the named picture (nothing for an empty name or the one shown).
  void SetPicture(const QString& name);
  void SetFit(bool on);
  // Resamples the bitmap to the fitted size and gives the control that size;
  // true when the size changed.
  bool FitBitmap(QImage& bitmap);
  // The size FitBitmap gives a picture of the given size; none when nothing
  // is to be done (fit off, empty parent or picture).
  std::optional<QSize> FitTarget(QSize picture) const;
  void SuspendFit();
  void ResumeFit();
  void RefitOnResize();

  // The picture read again at its natural size.
  QImage NaturalPicture() const;
  void SaveAs();
  void MakeWallpaper();

  const QImage& picture() const { return picture_; }
  const QString& pictureName() const { return name_; }
  QSize naturalSize() const { return natural_; }
  bool fit() const { return fit_; }
  // The reduced JPEG scale (1, 2, 4 or 8) the last picture was decoded at.
  int decodedDenominator() const { return denominator_; }

  double maxScale = 0;
  double minScale = 0;
  bool center = false;
  bool dragsWindow = false;
  QPointer<TSkPopMenu> contextMenu;

 signals:
  void clicked();
  void pressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Reads the picture, fitted when fit is on (a JPEG then decoded no larger
  // than it needs); false when it could not be read.
  bool LoadFitted(bool* changed);
  void Show(const QImage& image);
  void ResizeQuietly(QSize size);

  QImage picture_;
  QString name_;
  QSize natural_;
  bool fit_ = false;
  bool savedFit_ = false;
  bool fitSuspended_ = false;
  bool refitting_ = false;
  QSize centredSize_, centredIn_;  // its own and its parent's size when last centred
  int denominator_ = 1;
};

class TSkGif final : public QLabel, public SkControl {
  Q_OBJECT
 public:
  explicit TSkGif(QWidget* parent);
  // Loads and starts the animation (nothing for an empty name or the one shown).
  void LoadGif(const QString& fileName);
  const QString& animationFile() const { return file_; }

 signals:
  void pressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QString file_;
};

class TSkPic final : public QLabel, public SkControl {
  Q_OBJECT
 public:
  explicit TSkPic(QWidget* parent);

 signals:
  void pressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace tobrina
