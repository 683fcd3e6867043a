#pragma once
// The five cursors that the "cursor" key names by number, drawn by us: the
// magnifier plain, with plus and with minus, and the open and closed hand.

#include <QCursor>

namespace tobrina {

inline constexpr int kCursorZoom = 140;
inline constexpr int kCursorZoomIn = 141;
inline constexpr int kCursorZoomOut = 142;
inline constexpr int kCursorHandOpened = 143;
inline constexpr int kCursorHandClosed = 144;

// The cursor of one of the numbers 140..144, made once.
QCursor NamedCursor(int number);

}  // namespace tobrina
