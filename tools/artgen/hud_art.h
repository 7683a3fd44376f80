// The image of the display in the picture (data/hud.bmp): its two
// backgrounds with the labels, and its glyphs. The layout is the game's own
// (aids/hud_layout.h).
#pragma once

#include "image.h"

namespace artgen {

// The warning's text and colour, for the tests.
extern const char* const HUD_STUCK_TEXT;
extern const Rgb HUD_WARN;

Image paint_hud(); // HUD_IMAGE_W x HUD_IMAGE_H

} // namespace artgen
