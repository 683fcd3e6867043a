#pragma once
// The Flash and media players.

#include "controls/skFlash.h"
#include "controls/skMedia.h"
