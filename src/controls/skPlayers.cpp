#include "controls/skPlayers.h"

#include "controls/vcllayout.h"

namespace tobrina {

TSkFlash::TSkFlash(QWidget* parent) : QWidget(parent) { MakeVclContainer(this); }

}  // namespace tobrina
