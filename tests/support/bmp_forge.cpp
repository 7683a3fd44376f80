// The BMP encoder for tests and fuzz seeds; see bmp_forge.h.
#include "bmp_forge.h"

#include <algorithm>
#include <stdexcept>

namespace bmpforge {

namespace {

// Builds BMP files as byte strings, low byte first. encode collects the palette, encodes the rows
// into a separate string, and only then writes the headers, because they hold the size of the
// pixel data. The row helpers look each colour up in that palette, so it must come from the same
// picture. The with_header functions overwrite fields at fixed offsets in a finished file and
// leave the pixels alone, so header and data can be made to disagree.
void put16(std::string& s, uint32_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// Overwrites four bytes in place instead of appending. The caller must make sure that at + 4 does
// not pass the end of the string.
void set32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::vector<Rgb> palette_of(const Image& img)
{
    std::vector<Rgb> pal;
    for (Rgb c : img.px) {
        if (std::find(pal.begin(), pal.end(), c) == pal.end())
            pal.push_back(c);
    }
    return pal;
}

// A colour that is not in the palette would give pal.size(), one past the last index. encode rules
// this out by taking the palette from the picture it encodes.
int index_of(const std::vector<Rgb>& pal, Rgb c)
{
    return static_cast<int>(std::find(pal.begin(), pal.end(), c) - pal.begin());
}

// One row's bytes, uncompressed, padded to four bytes.
std::string plain_row(const Image& img, int y, int bpp, const std::vector<Rgb>& pal)
{
    std::string row;
    if (bpp >= 24) {
        for (int x = 0; x < img.w; x++) {
            Rgb c = img.at(x, y);
            row += static_cast<char>(c & 0xFF);
            row += static_cast<char>((c >> 8) & 0xFF);
            row += static_cast<char>((c >> 16) & 0xFF);
            if (bpp == 32)
                row += '\0';
        }
    } else {
        const int per_byte = 8 / bpp;
        for (int x = 0; x < img.w; x += per_byte) {
            int byte = 0;
            for (int k = 0; k < per_byte; k++) {
                int idx = x + k < img.w ? index_of(pal, img.at(x + k, y)) : 0;
                // The leftmost pixel goes into the highest bits. At 4 bits per pixel the shifts
                // are 4 and 0, so indices 2 and 5 make 0x25. Places past the right edge are filled
                // with index 0.
                byte |= idx << (8 - bpp * (k + 1));
            }
            row += static_cast<char>(byte);
        }
    }
    // BMP rows take a multiple of four bytes: five pixels at 24 bits are 15 bytes and get one
    // more.
    while (row.size() % 4 != 0)
        row += '\0';
    return row;
}

// One row run-length encoded: runs of up to 255 pixels of one index, then
// the end-of-line mark.
std::string rle_row(const Image& img, int y, int bpp, const std::vector<Rgb>& pal)
{
    std::string row;
    for (int x = 0; x < img.w;) {
        int idx = index_of(pal, img.at(x, y));
        int n = 1;
        // The count has to fit one byte, so a run of 300 equal pixels is stored as 255 and then
        // 45.
        while (x + n < img.w && n < 255 && index_of(pal, img.at(x + n, y)) == idx)
            n++;
        row += static_cast<char>(n);
        // An RLE4 run alternates between the two halves of its byte, so a single colour needs its
        // index in both: index 3 becomes 0x33.
        row += static_cast<char>(bpp == 4 ? (idx << 4 | idx) : idx);
        x += n;
    }
    row += '\0';
    row += '\0';
    return row;
}

}  // namespace

Image pattern(int w, int h, const std::vector<Rgb>& colours)
{
    Image img;
    img.w = w;
    img.h = h;
    img.px.resize(static_cast<size_t>(w) * h);
    const size_t n = colours.size();
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            // Bands are 4 pixels wide and move on by one colour every 16 rows. With three colours,
            // x = 9 takes colour 2 at y = 0 and colour 0 at y = 16. `colours` must not be empty,
            // as n divides here.
            Rgb c = colours[static_cast<size_t>(x / 4 + y / 16) % n];
            if (x < 4 && y < 4)
                c = colours[n - 1];
            img.px[static_cast<size_t>(y) * w + x] = c;
        }
    }
    return img;
}

std::string encode(const Image& img, int bpp, bool rle)
{
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        throw std::invalid_argument("bits per pixel: 1, 4, 8, 24 or 32");
    if (rle && bpp != 4 && bpp != 8)
        throw std::invalid_argument("RLE is for 4 and 8 bits per pixel");
    std::vector<Rgb> pal;
    if (bpp <= 8) {
        pal = palette_of(img);
        if (pal.size() > (1u << bpp))
            throw std::invalid_argument("too many colours for the palette");
    }
    std::string pixels;
    for (int y = img.h - 1; y >= 0; y--)
        pixels += rle ? rle_row(img, y, bpp, pal) : plain_row(img, y, bpp, pal);
    if (rle) {
        // A zero count followed by 1 marks the end of the whole bitmap, once, after the last row.
        pixels += '\0';
        pixels += '\1';
    }

    // The pixels start after the 14-byte file header, the 40-byte info header and four bytes per
    // palette entry: 62 for two colours, 54 at 24 or 32 bits, where the palette stays empty.
    const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(pal.size());
    std::string f = "BM";
    put32(f, offset + static_cast<uint32_t>(pixels.size()));
    put32(f, 0);
    put32(f, offset);
    put32(f, 40);
    put32(f, static_cast<uint32_t>(img.w));
    put32(f, static_cast<uint32_t>(img.h));
    put16(f, 1);
    put16(f, static_cast<uint32_t>(bpp));
    // The compression field: 1 is RLE8, 2 is RLE4 and 0 is uncompressed.
    put32(f, rle ? (bpp == 8 ? 1 : 2) : 0);
    put32(f, static_cast<uint32_t>(pixels.size()));
    put32(f, 2835);
    put32(f, 2835);
    put32(f, static_cast<uint32_t>(pal.size()));
    put32(f, 0);
    for (Rgb c : pal)
        put32(f, c & 0xFFFFFF);  // blue, green, red, 0
    return f + pixels;
}

std::string with_header_size(std::string bmp, int32_t w, int32_t h)
{
    // Width is at bytes 18 to 21 and height at 22 to 25, so the file must hold at least 26 bytes.
    if (bmp.size() < 26)
        throw std::invalid_argument("no header to change");
    set32(bmp, 18, static_cast<uint32_t>(w));
    set32(bmp, 22, static_cast<uint32_t>(h));
    return bmp;
}

std::string with_header_bits(std::string bmp, uint16_t bits)
{
    if (bmp.size() < 30)
        throw std::invalid_argument("no header to change");
    bmp[28] = static_cast<char>(bits & 0xFF);
    bmp[29] = static_cast<char>(bits >> 8);
    return bmp;
}

}  // namespace bmpforge
