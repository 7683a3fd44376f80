// Our own 5x7 bitmap font (capitals, digits, a few signs and arrows), drawn
// plain or built from small bevelled blocks for the game's name.
#pragma once

#include <string>

#include "image.h"

namespace artgen {

constexpr int GLYPH_W = 5;
constexpr int GLYPH_H = 7;

// The 7 rows of a character's glyph, '#' for ink; nullptr for characters the
// font lacks. Besides A-Z, 0-9 and ' ' it has : . , - / ! ? + * and the
// arrows '<' '>' '^' and '_' (left, right, up, down), the middle dot as its
// Latin-1 code, '\xB7', and a check mark and a star as '\x01' and '\x02'.
const char* const* glyph(char c);

// Width in pixels of `text` drawn with a gap of one pixel between glyphs;
// a space is 3 pixels wide.
int text_width(const std::string& text);

// Draw `text` with its top-left at (x, y); each ink pixel in `ink`, and, when
// `shadow` is given, a one-pixel shadow below and to the right.
void draw_text(Image& img, int x, int y, const std::string& text, Rgb ink, const Rgb* shadow = nullptr);

// Draw `text` in bold (every stroke doubled to the right, glyphs 6 wide)
// with every ink pixel as a size x size bevelled block in the colour
// `colours[i % count]` for the i-th letter (spaces count none), a dark rim
// `outline` and a drop shadow. Returns the width drawn.
int draw_block_text(Image& img, int x, int y, const std::string& text, int size, const Rgb* colours,
                    int count, Rgb outline);
int block_text_width(const std::string& text, int size);

} // namespace artgen
