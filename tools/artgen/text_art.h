// The image of the aids' text font (data/font.bmp): every character the
// menu and the display's words use, one cell each, in each ink. The layout
// is the game's own (aids/text_layout.h).
#pragma once

#include "image.h"

namespace artgen {

// The inks, in the order of TextInk.
extern const Rgb TEXT_INK_RGB[];

Image paint_font(); // TEXT_IMAGE_W x TEXT_IMAGE_H

} // namespace artgen
