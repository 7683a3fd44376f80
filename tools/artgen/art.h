// The game's images: palette, tiles, vanish frames, cursors, overlay, title
// and the display's glyphs, each painted into an Image; and the list of
// files they go to.
#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace artgen {

// Colours the icon shares with the game's images.
constexpr Rgb WHITE = {255, 255, 255};
constexpr Rgb FIELD = {22, 26, 48};      // the night-blue field
constexpr Rgb FIELD_MARK = {46, 53, 88}; // its faint grid marks
constexpr Rgb INK_DARK = {8, 8, 18};     // outlines
// The overlay's panels and text, which the display in the picture shares.
constexpr Rgb PANEL = {18, 20, 40};
constexpr Rgb TEXT = {226, 232, 255};
constexpr Rgb TEXT_DIM = {150, 160, 210};

constexpr int TILE = 32;
constexpr int SHEET_COLS = 10;
constexpr int SHEET_ROWS = 18; // row 0 at rest, rows 1..17 the vanish frames
constexpr int FIRST_BLOCK = 2;
constexpr int KINDS = 8;

struct Kind {
    const char* name;   // colour and symbol, for people reading the code
    Rgb face;           // the block's main colour
};
// The eight block kinds, cell codes 2..9 in order.
const Kind& kind(int code);

Image empty_tile();
Image wall_tile();
// The block of `code` (2..9) in vanish frame `frame` (0 = at rest .. 17),
// drawn over the empty tile.
Image block_tile(int code, int frame);

Image paint_tiles();        // 320 x 576 tile sheet
Image paint_cursor_normal(); // 32 x 32: corner brackets
Image paint_cursor_held();   // 32 x 32: a full frame with push arrows
Image paint_overlay();      // 320 x 240, see-through over the play rows
Image paint_overlay_pad();  // the same, naming the pad's buttons
Image paint_title();        // 320 x 240

struct ArtFile {
    const char* name;       // file name under data/ (pad/: the handheld
                            // port's pictures, which name the pad's buttons)
    Image (*paint)();
};
const std::vector<ArtFile>& art_files();

// Paint every image and write it as a 565 BMP into `dir`; false and
// `error` set on the first file that cannot be written.
bool write_all(const std::string& dir, std::string* error);

} // namespace artgen
