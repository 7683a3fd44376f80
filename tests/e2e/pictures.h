// Pictures for end-to-end checks: the game's images as the screen shows them
// (RGB565 with the colour-key mask), expected frames drawn from those images
// and a board, comparison with the frames a run saved, and the test images
// and stage files the scenarios play with.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

using Cells = std::array<uint32_t, 80>;

// A board from 8 rows of 10 characters: "." empty, "#" wall, and the stage
// file's block letters a..h (a 2, f 3, g 4, e 5, c 6, d 7, b 8, h 9).
Cells board(const std::vector<std::string>& rows);
// The stage file for these layouts; fewer than 60 end loading with "|".
std::string stage_file(const std::vector<Cells>& stages);

struct Picture {
    int w = 0, h = 0;
    std::vector<uint16_t> px;  // RGB565, as on the game's 16-bit screen
    std::vector<uint8_t> key;  // 1 where the image's colour key makes it clear
    uint16_t at(int x, int y) const { return px[y * w + x]; }
};

// Loads a BMP: a saved frame or one of the game's images (with the colour
// key 85, 85, 84 marked the way SDL maps it into the image's format).
// Returns an empty picture when the file cannot be read.
Picture load_bmp(const fs::path& path);

struct Images {
    Picture title, tiles, overlay, cursor, held;
};
Images load_images(const fs::path& data_dir);

// Drawing as the game does it: opaque tiles from the sheet, keyed cursors and
// overlay, the white fill of a full redraw.
struct Canvas {
    const Images* images;
    Picture pic;
    explicit Canvas(const Images& images);
    void fill_white();
    void tile(uint32_t code, int frame, int x, int y);
    void cursor(int x, int y, bool held = false);
    void overlay();
    void panel();
    void title();
};

// The full redraw of a board with the normal cursor at (x, y).
Picture board_picture(const Images& images, const Cells& cells, int x, int y);

// Writes a picture as a 16-bit BMP (to look at an expected frame).
void save_bmp(const Picture& picture, const fs::path& path);

// Empty when equal; otherwise how many pixels differ and where the first is.
std::string compare(const Picture& got, const Picture& want);

// The five test images: each tile one colour with a marker corner (its code
// and frame readable from the colour), a red normal cursor, a green held
// cursor, an overlay with two bands in rows 0 and 7, a striped title.
void write_test_images(const fs::path& data_dir);

}  // namespace e2e
