#pragma once
// The strip diagram: a column of horizontal bars, one per data line name=value.

#include <QColor>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "controls/skControl.h"
#include "pack/gHelpers.h"

namespace tobrina {

// One strip: caption on the left, a bar proportional to the value, the value
// on the right, a separator line along the bottom.
class TPoloska final : public QWidget {
  Q_OBJECT
 public:
  explicit TPoloska(QWidget* parent);

  QColor background{0x80, 0x80, 0x80};
  QColor colorBar{0xFF, 0, 0};
  QColor colorSeparator{0xC0, 0xC0, 0xC0};
  QString caption = QStringLiteral("TPoloska");
  double maximum = 100.0;
  double scale = 0;
  int margin = 2;
  int separatorHeight = 2;
  // Owned by the diagram and shared by all its strips; a bare strip uses its own.
  const TextFont* fontCaption = &ownFont;
  const TextFont* fontNumber = &ownFont;
  QRect barRect, textRect, separatorRect;

  double value() const { return value_; }
  void setValue(double v);
  void LayoutStrip(int w, int h);
  void Refresh();
  QString ValueText() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  double value_ = 0;
  TextFont ownFont;
};

class TskDiagram final : public QWidget, public SkControl {
  Q_OBJECT
 public:
  explicit TskDiagram(QWidget* parent);
  ~TskDiagram() override;

  double maximum = 0;
  QColor stripBackground{0x80, 0x80, 0x80};
  QColor colorBar{0xFF, 0, 0};
  QColor colorSeparator{0xC0, 0xC0, 0xC0};
  TextFont fontCaption, fontNumber;
  int separatorHeight = 2;
  int margin = 2;

  const std::vector<TPoloska*>& strips() const { return strips_; }
  int rowHeight() const { return rowHeight_; }
  void setRowHeight(int h);
  void SetDiagramData(const QStringList& lines);
  // The "load" key: lines from a file on disk; false (and a message) when unreadable.
  bool LoadDiagramFile(const QString& fileName);
  void AddStrip(const QString& name, double value);
  void RaiseMax(double x);
  void Clear();
  // Repaints every strip after a shared font changed.
  void FontsChanged();

  // A data line's value in the system's number format; 0 when it does not parse.
  static double ParseValue(const QString& text);

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void StackStrips();
  std::vector<TPoloska*> strips_;
  int rowHeight_ = 20;
};

}  // namespace tobrina
