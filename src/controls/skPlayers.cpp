#include "controls/skPlayers.h"

#include "controls/vcllayout.h"

namespace tobrina {

TSkMedia::TSkMedia(QObject* owner, QWidget* area) : QObject(owner), displayArea(area) {
  if (!area) return;
  display = new QWidget(area);
  display->setAttribute(Qt::WA_TransparentForMouseEvents);
  SetControlBounds(display, ContainerClientRect(area));
  SetControlAnchors(display, Anchors{true, true, true, true});
  display->show();
}

}  // namespace tobrina
