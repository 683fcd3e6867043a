#pragma once
// The striped string grid.

#include <QTableWidget>

#include "controls/skControl.h"

namespace tobrina {

class TSkGrid final : public QTableWidget, public SkControl {
  Q_OBJECT
 public:
  explicit TSkGrid(QWidget* parent);
  TextFont fontFixed, fontCell;
  QColor colorOdd, colorEven, colorFixed;
  bool ownDrawing = false;
  bool stripesByRows = false;
  int widthFixed = 0;
  int printColumns = 0;
  int widthCell = 0;
};

}  // namespace tobrina
