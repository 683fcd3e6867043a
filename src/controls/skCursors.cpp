/*
 * Draws the magnifier and hand cursors on a transparent 32×32 pixmap the first time each number is
 * asked for, and hands out the cached cursor after that.
 */
#include "controls/skCursors.h"

#include <QPainter>
#include <QPixmap>
#include <map>

namespace tobrina {
namespace {

QCursor MakeCursor(int number) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(Qt::white);
  // Every number up to kCursorZoomOut draws a magnifier. Any other number draws a hand.
  if (number <= kCursorZoomOut) {
    p.drawEllipse(QRectF(3, 3, 16, 16));
    p.setPen(QPen(Qt::black, 4));
    p.drawLine(QPointF(17, 17), QPointF(28, 28));
    p.setPen(QPen(Qt::black, 2));
    // The plain magnifier gets no mark, the minus a horizontal bar, and the plus a vertical bar as
    // well.
    if (number != kCursorZoom) p.drawLine(QPointF(7, 11), QPointF(15, 11));
    if (number == kCursorZoomIn) p.drawLine(QPointF(11, 7), QPointF(11, 15));
    return QCursor(pixmap, 11, 11);
  }
  const bool closed = number == kCursorHandClosed;
  p.drawRoundedRect(QRectF(8, closed ? 12 : 10, 16, closed ? 14 : 16), 5, 5);
  for (int f = 0; f < 4; ++f) p.drawRoundedRect(QRectF(8 + f * 4, closed ? 9 : 3, 4, closed ? 6 : 12), 2, 2);
  return QCursor(pixmap, 16, 16);
}

}  // namespace

QCursor NamedCursor(int number) {
  static std::map<int, QCursor> cursors;
  auto it = cursors.find(number);
  // The cache is never emptied, so each number, even one outside 140..144, is drawn only once.
  if (it == cursors.end()) it = cursors.emplace(number, MakeCursor(number)).first;
  return it->second;
}

}  // namespace tobrina
