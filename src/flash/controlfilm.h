#pragma once
// The control film: a one-frame AVM1 film of our own that loads the film to
// be shown into level 1 and lets the page drive that level. Ruffle's page
// interface knows play and pause but no frames; through this film the page
// gets gotoAndStop, gotoAndPlay, play and stop of the film itself, and the
// film reports its current frame, frame count and whether it moves on every
// frame through ExternalInterface.call("tbState", frame, total, playing),
// frames counted from 1 as the film counts them.
//
// Callbacks registered with ExternalInterface.addCallback:
//   tbGotoAndStop(frame), tbGotoAndPlay(frame), tbPlay(), tbStop(),
//   tbLoop(on)  -- off: the film stops on its last frame.

#include <QByteArray>
#include <QString>

#include "flash/swf.h"

namespace tobrina::swf {

// film is the header of the film to show: the control film takes its stage
// size, frame rate and background, which the player takes from level 0.
QByteArray MakeControlFilm(const SwfHeader& film, const QString& filmUrl);

}  // namespace tobrina::swf
