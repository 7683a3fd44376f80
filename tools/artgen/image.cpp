// RGB canvas and the RGB565 BMP encoder.
#include "image.h"

#include "twinfall.h"

#include <algorithm>
#include <cstdio>

namespace artgen {

// Keeps pixels as full RGB triples beside a parallel mask of shown flags, and reduces them to 16
// bits only when a BMP is encoded. Painting goes through set and hide, which ignore points outside
// the canvas and keep colour and mask in step; fill_rect, hide_rect and draw are loops over those
// two. encode_bmp565 asks stored_pixel for each value, and that is where the mask turns into the
// key colour. write_file then puts finished bytes on disk.
bool operator==(Rgb a, Rgb b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

static int clamp255(int v)
{
    return std::min(255, std::max(0, v));
}

// Integer division cuts towards zero, so a negative step is rounded as its positive twin and
// negated: lerp(0, 10, 128) is 1408 / 256 = 5, and lerp(10, 0, 128) is 10 - 5 = 5.
static int lerp(int a, int b, int t)
{
    int d = (b - a) * t;
    // Round half away from zero so that mixing is symmetric.
    return a + (d >= 0 ? (d + 128) / 256 : -((-d + 128) / 256));
}

Rgb mix(Rgb a, Rgb b, int t)
{
    t = std::min(256, std::max(0, t));
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t)};
}

Rgb scale(Rgb c, int pct)
{
    return {clamp255((c.r * pct + 50) / 100), clamp255((c.g * pct + 50) / 100),
            clamp255((c.b * pct + 50) / 100)};
}

uint16_t to565(Rgb c)
{
    // Adding 127 before the division rounds to the nearest step: red 7 gives (217 + 127) / 255 =
    // 1, where cutting to the top five bits would give 0.
    int r = (clamp255(c.r) * 31 + 127) / 255;
    int g = (clamp255(c.g) * 63 + 127) / 255;
    int b = (clamp255(c.b) * 31 + 127) / 255;
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

Image::Image(int width, int height, Rgb fill)
    : w_(width), h_(height), px_(static_cast<std::size_t>(width) * height, fill),
      shown_(static_cast<std::size_t>(width) * height, 1)
{
}

void Image::set(int x, int y, Rgb c)
{
    if (!inside(x, y))
        return;
    px_[index(x, y)] = {clamp255(c.r), clamp255(c.g), clamp255(c.b)};
    shown_[index(x, y)] = 1;
}

void Image::hide(int x, int y)
{
    if (!inside(x, y))
        return;
    px_[index(x, y)] = KEY_RGB;
    shown_[index(x, y)] = 0;
}

void Image::fill_rect(int x, int y, int w, int h, Rgb c)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            set(i, j, c);
}

void Image::hide_rect(int x, int y, int w, int h)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            hide(i, j);
}

void Image::draw(const Image& src, int sx, int sy, int w, int h, int dx, int dy)
{
    // inside must be tested before visible, which indexes the mask without a check. Hidden source
    // pixels leave the destination as it was.
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            if (src.inside(sx + i, sy + j) && src.visible(sx + i, sy + j))
                set(dx + i, dy + j, src.get(sx + i, sy + j));
}

uint16_t stored_pixel(const Image& img, int x, int y)
{
    if (!img.visible(x, y))
        return KEY_565;
    uint16_t v = to565(img.get(x, y));
    // Neighbours of the key colour land here too: (85, 85, 85) rounds to 10, 21, 10, which is
    // 0x52AA, and is stored as 0x528A.
    if (v == KEY_565)
        v ^= 0x0020; // green 21 -> 20: the nearest value that is not the key
    return v;
}

static void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8 & 0xFF));
}

static void put32(std::vector<uint8_t>& out, uint32_t v)
{
    // Low half first, so the file is little-endian whatever the host's byte order.
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::vector<uint8_t> encode_bmp565(const Image& img)
{
    const uint32_t header = 14 + 40 + 12;
    // Rounds a row up to a multiple of 4 bytes: 5 pixels take 10 bytes, (10 + 3) & ~3 = 12, and
    // the loop below adds two zeros.
    const uint32_t row_bytes = (static_cast<uint32_t>(img.width()) * 2 + 3) & ~3u;
    const uint32_t data = row_bytes * static_cast<uint32_t>(img.height());

    std::vector<uint8_t> out;
    out.reserve(header + data);
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    put32(out, header + data);
    put32(out, 0);
    put32(out, header);
    // BITMAPINFOHEADER
    put32(out, 40);
    put32(out, static_cast<uint32_t>(img.width()));
    put32(out, static_cast<uint32_t>(img.height())); // positive: bottom-up
    put16(out, 1);                                   // planes
    put16(out, 16);                                  // bits per pixel
    put32(out, 3);                                   // BI_BITFIELDS
    put32(out, data);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    // Channel masks
    put32(out, 0xF800);
    put32(out, 0x07E0);
    put32(out, 0x001F);

    for (int y = img.height() - 1; y >= 0; y--) {
        for (int x = 0; x < img.width(); x++)
            put16(out, stored_pixel(img, x, y));
        for (uint32_t pad = static_cast<uint32_t>(img.width()) * 2; pad < row_bytes; pad++)
            out.push_back(0);
    }
    return out;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    // Through the game's one writer: a fresh temporary file, synced and
    // renamed over the old one.
    FileReplacement replacement;
    if (replace_data_file(path.c_str(), reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()),
                          &replacement))
        return true;
    *error = "cannot write " + path + ": " + replacement_error(&replacement);
    return false;
}

} // namespace artgen
