// The 565 BMP encoder: what SDL reads back from it, row order and padding,
// and the key colour staying reserved for see-through pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include "image.h"
#include "image_files.h"

using artgen::Image;
using artgen::Rgb;

namespace {

arttest::Surface load_bytes(const std::vector<uint8_t>& bytes)
{
    return arttest::Surface(SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
}

uint32_t le32(const std::vector<uint8_t>& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

} // namespace

// A 3 x 2 image: its rows need 2 bytes of padding each, and its two rows
// must come back in the right order.
TEST(Bmp565, TinyImageReadsBackPixelForPixelInSdl)
{
    Image img(3, 2);
    const Rgb colours[2][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                               {{255, 255, 255}, {0, 0, 0}, {200, 120, 40}}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            img.set(x, y, colours[y][x]);
    img.hide(1, 1);

    const std::vector<uint8_t> bytes = artgen::encode_bmp565(img);
    ASSERT_EQ(bytes.size(), 14u + 40u + 12u + 2u * 8u);
    EXPECT_EQ(le32(bytes, 2), bytes.size()); // file size
    EXPECT_EQ(le32(bytes, 10), 66u);          // pixel data offset

    arttest::Surface s = load_bytes(bytes);
    ASSERT_TRUE(s) << SDL_GetError();
    ASSERT_EQ(s->w, 3);
    ASSERT_EQ(s->h, 2);
    ASSERT_EQ(s->format->BitsPerPixel, 16);
    EXPECT_EQ(s->format->Rmask, 0xF800u);
    EXPECT_EQ(s->format->Gmask, 0x07E0u);
    EXPECT_EQ(s->format->Bmask, 0x001Fu);

    const Uint16 expected[2][3] = {{0xF800, 0x07E0, 0x001F}, {0xFFFF, artgen::KEY_565, 0xC3C5}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(arttest::pixel16(s.get(), x, y), expected[y][x]) << "pixel " << x << "," << y;
}

// The key value is what SDL_MapRGB gives for 85, 85, 84 in a 565 image.
TEST(Bmp565, KeyValueMatchesSdlMapRgb)
{
    Image img(1, 1);
    arttest::Surface s = load_bytes(artgen::encode_bmp565(img));
    ASSERT_TRUE(s) << SDL_GetError();
    EXPECT_EQ(arttest::key_of(s.get()), artgen::KEY_565);
    EXPECT_EQ(artgen::KEY_565, 0x52AA);
}

// Every colour near the key that would round onto its 565 value is stored
// one step off it when visible, and as the key itself when see-through.
TEST(Bmp565, NoVisibleColourIsStoredAsTheKey)
{
    int landed_on_key = 0;
    for (int r = 64; r <= 104; r++)
        for (int g = 72; g <= 96; g++)
            for (int b = 64; b <= 104; b++) {
                Image img(2, 1);
                img.set(0, 0, {r, g, b});
                img.set(1, 0, {r, g, b});
                img.hide(1, 0);
                const uint16_t shown = artgen::stored_pixel(img, 0, 0);
                ASSERT_NE(shown, artgen::KEY_565) << r << "," << g << "," << b;
                ASSERT_EQ(artgen::stored_pixel(img, 1, 0), artgen::KEY_565);
                if (artgen::to565({r, g, b}) == artgen::KEY_565) {
                    landed_on_key++;
                    // Moved by one green step only.
                    EXPECT_EQ(shown & 0xF81F, artgen::KEY_565 & 0xF81F);
                    EXPECT_EQ(std::abs((shown >> 5 & 63) - (artgen::KEY_565 >> 5 & 63)), 1);
                }
            }
    // Several colours do round to the key: 85, 85, 84 among them.
    EXPECT_GT(landed_on_key, 1);
    EXPECT_EQ(artgen::to565(artgen::KEY_RGB), artgen::KEY_565);
}
