// BMP files of every kind the game may be handed, made here so that nothing
// is fetched: plain pictures at 1, 4, 8, 24 and 32 bits per pixel, RLE4 and
// RLE8, and hostile variants (cut short, absurd sizes in the header).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bmpforge {

// 0xRRGGBB.
using Rgb = uint32_t;

// The game's colour key, 85, 85, 84.
constexpr Rgb KEY = 0x555554;

struct Image {
    int w = 0, h = 0;
    std::vector<Rgb> px;  // row by row, top row first
    Rgb at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// A w x h picture in up to `colours.size()` colours: vertical bands of
// every colour in turn, the top-left 4 x 4 corner in the last colour, so
// that clipping and orientation show. The key colour may be among them.
Image pattern(int w, int h, const std::vector<Rgb>& colours);

// The picture as a BMP file. 1, 4 and 8 bits per pixel use a palette of the
// picture's colours in the order they first appear (at most 2, 16 or 256 of
// them); 24 and 32 store each pixel (32: the fourth byte 0). `rle` (4 or 8
// bits only) stores the rows run-length encoded. Rows bottom-up.
std::string encode(const Image& img, int bpp, bool rle = false);

// The file with other width and height fields in its header; nothing else
// changes.
std::string with_header_size(std::string bmp, int32_t w, int32_t h);
// The file with another bits-per-pixel field in its header.
std::string with_header_bits(std::string bmp, uint16_t bits);

}  // namespace bmpforge
