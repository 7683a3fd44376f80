// The text font's image (data/font.bmp) as the aids read it: one cell per
// character of TEXT_CHARS in each ink, every glyph inside its cell with its
// shadow, no two characters alike, the same shapes in every ink, and each
// ink standing out from the panel it is drawn on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../../../aids/text_layout.h"
#include "art.h"
#include "colour.h"
#include "image_files.h"
#include "text_art.h"

using arttest::load_data_image;
using arttest::pixel16;

namespace {

// The cell's pixels: 0 for the key, 1 for the shadow, 2 for the ink.
std::vector<int> shape(SDL_Surface* font, int cell, int ink, Uint16 key, Uint16 shadow)
{
    std::vector<int> px;
    for (int y = 0; y < TEXT_CELL_H; y++)
        for (int x = 0; x < TEXT_CELL_W; x++) {
            const Uint16 v = pixel16(font, cell * TEXT_CELL_W + x, ink * TEXT_CELL_H + y);
            px.push_back(v == key ? 0 : v == shadow ? 1 : 2);
        }
    return px;
}

TEST(FontImage, EveryCharacterItsOwnGlyphInEveryInk)
{
    arttest::Surface font = load_data_image("font.bmp");
    ASSERT_TRUE(font) << SDL_GetError();
    ASSERT_EQ(font->w, TEXT_IMAGE_W);
    ASSERT_EQ(font->h, TEXT_IMAGE_H);
    const Uint16 key = arttest::key_of(font.get());
    const Uint16 shadow = artgen::to565(artgen::INK_DARK);
    const std::string chars = TEXT_CHARS;
    std::set<std::vector<int>> seen;
    for (int c = 0; c < TEXT_CHAR_COUNT; c++) {
        SCOPED_TRACE("character " + std::to_string(static_cast<unsigned char>(chars[c])));
        const std::vector<int> first = shape(font.get(), c, 0, key, shadow);
        int ink = 0;
        for (int p : first) ink += p == 2;
        if (chars[c] == ' ') {
            EXPECT_EQ(ink, 0);
        } else {
            EXPECT_GT(ink, 0);
            // Ink never in the last column or row: the shadow's.
            for (int y = 0; y < TEXT_CELL_H; y++)
                EXPECT_NE(first[y * TEXT_CELL_W + TEXT_CELL_W - 1], 2);
            for (int x = 0; x < TEXT_CELL_W; x++)
                EXPECT_NE(first[(TEXT_CELL_H - 1) * TEXT_CELL_W + x], 2);
        }
        EXPECT_TRUE(seen.insert(first).second) << "looks like another character";
        for (int i = 1; i < TEXT_INKS; i++)
            EXPECT_EQ(shape(font.get(), c, i, key, shadow), first) << "ink " << i;
    }
}

// Each ink is one colour, a clear step of lightness from the panel (the
// same measure as the display's text takes).
TEST(FontImage, EachInkStandsOutFromThePanel)
{
    arttest::Surface font = load_data_image("font.bmp");
    ASSERT_TRUE(font) << SDL_GetError();
    const Uint16 key = arttest::key_of(font.get());
    const Uint16 shadow = artgen::to565(artgen::INK_DARK);
    const arttest::Lab panel = arttest::lab_of(artgen::PANEL);
    std::set<Uint16> inks;
    for (int ink = 0; ink < TEXT_INKS; ink++) {
        std::set<Uint16> colours;
        for (int y = ink * TEXT_CELL_H; y < (ink + 1) * TEXT_CELL_H; y++)
            for (int x = 0; x < TEXT_IMAGE_W; x++) {
                const Uint16 v = pixel16(font.get(), x, y);
                if (v != key && v != shadow) colours.insert(v);
            }
        ASSERT_EQ(colours.size(), 1u) << "ink " << ink;
        inks.insert(*colours.begin());
        EXPECT_EQ(*colours.begin(), artgen::to565(artgen::TEXT_INK_RGB[ink]));
        const arttest::Lab lab = arttest::lab_of(arttest::rgb_of_565(*colours.begin()));
        EXPECT_GT(lab.L - panel.L, 50.0) << "ink " << ink;
    }
    EXPECT_EQ(inks.size(), std::size_t(TEXT_INKS)) << "the inks differ";
}

} // namespace
