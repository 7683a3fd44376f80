// A small RGB canvas with a see-through mask, and its encoding as a 16-bit
// RGB565 BMP file (bit-field masks, bottom-up rows), byte for byte the same
// on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct Rgb {
    int r, g, b; // 0..255 each
};

bool operator==(Rgb a, Rgb b);

// a + (b - a) * t / 256, rounded; t in 0..256.
Rgb mix(Rgb a, Rgb b, int t);
// Each channel scaled by pct / 100, rounded and clamped.
Rgb scale(Rgb c, int pct);

// The colour key every see-through pixel uses: 85, 85, 84, and its value in
// a 565 image as SDL_MapRGB computes it (each channel cut to its bits).
constexpr Rgb KEY_RGB = {85, 85, 84};
constexpr uint16_t KEY_565 = (85 >> 3) << 11 | (85 >> 2) << 5 | (84 >> 3); // 0x52AA

// Nearest 565 value of a colour (each channel rounded).
uint16_t to565(Rgb c);

class Image {
public:
    Image(int width, int height, Rgb fill = {0, 0, 0});

    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

    Rgb get(int x, int y) const { return px_[index(x, y)]; }
    bool visible(int x, int y) const { return shown_[index(x, y)] != 0; }

    // Paint one pixel (made visible); points outside are ignored.
    void set(int x, int y, Rgb c);
    // Make one pixel see-through; points outside are ignored.
    void hide(int x, int y);
    void fill_rect(int x, int y, int w, int h, Rgb c);
    void hide_rect(int x, int y, int w, int h);
    // Copy the visible pixels of a w x h part of `src` at (sx, sy) to (dx, dy).
    void draw(const Image& src, int sx, int sy, int w, int h, int dx, int dy);
    void draw(const Image& src, int dx, int dy) { draw(src, 0, 0, src.width(), src.height(), dx, dy); }

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * w_ + x; }
    int w_, h_;
    std::vector<Rgb> px_;
    std::vector<uint8_t> shown_;
};

// The 565 value a pixel is stored as: see-through pixels get KEY_565; a
// visible pixel whose colour would land on KEY_565 is moved one green step
// off it, so that it stays visible under the key.
uint16_t stored_pixel(const Image& img, int x, int y);

// The whole BMP file: BITMAPFILEHEADER, BITMAPINFOHEADER with BI_BITFIELDS,
// the masks F800 / 07E0 / 001F, then bottom-up rows padded to 4 bytes.
std::vector<uint8_t> encode_bmp565(const Image& img);

// Write `bytes` to `path`; false (and `error` set) when that fails.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

} // namespace artgen
