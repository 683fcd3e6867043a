#include "controls/skGrid.h"

namespace tobrina {

TSkGrid::TSkGrid(QWidget* parent) : QTableWidget(parent) {}

TskDiagram::TskDiagram(QWidget* parent) : QWidget(parent) {}

}  // namespace tobrina
