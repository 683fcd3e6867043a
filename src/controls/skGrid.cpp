#include "controls/skGrid.h"

namespace tobrina {

TSkGrid::TSkGrid(QWidget* parent) : QTableWidget(parent) {}

}  // namespace tobrina
