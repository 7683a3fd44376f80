// The game's icon: 16 x 16 pixel art, written as PNG files at whole-number
// multiples of that size for the desktop's icon theme.
#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace artgen {

constexpr int ICON_BASE = 16;

// Two red heart blocks, twins: one at rest, one falling beside it towards
// the gap, on the night-blue field, in a dark rounded frame.
Image paint_icon();

// Each pixel of `img` as a factor x factor square: sharp, never smoothed.
Image scale_up(const Image& img, int factor);

struct IconFile {
    const char* name; // file name in the icon folder
    int size;         // pixels, a multiple of ICON_BASE
};
// 16, 32, 48, 64, 128 and 256 pixels.
const std::vector<IconFile>& icon_files();

// Write every icon size as a PNG file into `dir`; false and `error` set on
// the first file that cannot be made or written.
bool write_icons(const std::string& dir, std::string* error);

} // namespace artgen
