// The committed images as the game loads them: format and size, where the
// key colour is, and what the overlay, cursors and tile sheet must show.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "../../../aids/text_layout.h"
#include "art.h"
#include "colour.h"
#include "image_files.h"

using arttest::load_data_image;
using arttest::pixel16;

namespace {

struct FileCase {
    const char* name;
    int min_w, min_h; // smallest size the game can use
    int w, h;         // size we draw
    bool keyed;
};

const FileCase FILES[] = {
    {"title.bmp", 320, 240, 320, 240, false},
    {"block1.bmp", 320, 576, 320, 576, false},
    {"stagetxt.bmp", 320, 240, 320, 240, true},
    {"cursor1.bmp", 32, 32, 32, 32, true},
    {"cursor2.bmp", 32, 32, 32, 32, true},
    {"hud.bmp", 133, 58, 133, 58, false},
    {"font.bmp", TEXT_IMAGE_W, TEXT_IMAGE_H, TEXT_IMAGE_W, TEXT_IMAGE_H, true},
    {"pad/stagetxt.bmp", 320, 240, 320, 240, true},
};

// The 32 x 32 tile of `code` in sheet row `frame`, as 565 values.
std::vector<Uint16> tile(SDL_Surface* sheet, int code, int frame)
{
    std::vector<Uint16> px;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            px.push_back(pixel16(sheet, code * 32 + x, frame * 32 + y));
    return px;
}

int differing(const std::vector<Uint16>& a, const std::vector<Uint16>& b)
{
    int n = 0;
    for (std::size_t i = 0; i < a.size(); i++)
        n += a[i] != b[i];
    return n;
}

// The value that covers most of a tile.
Uint16 most_common(const std::vector<Uint16>& px)
{
    std::map<Uint16, int> counts;
    for (Uint16 v : px)
        counts[v]++;
    Uint16 best = 0;
    int n = 0;
    for (auto& [v, k] : counts)
        if (k > n) {
            n = k;
            best = v;
        }
    return best;
}

double chroma(Uint16 v)
{
    arttest::Lab l = arttest::lab_of(arttest::rgb_of_565(v));
    return std::hypot(l.a, l.b);
}

} // namespace

TEST(CommittedImages, LoadIn565FormatAtTheirSizes)
{
    for (const FileCase& f : FILES) {
        SCOPED_TRACE(f.name);
        arttest::Surface s = load_data_image(f.name);
        ASSERT_TRUE(s) << SDL_GetError();
        EXPECT_EQ(s->format->BitsPerPixel, 16);
        EXPECT_EQ(s->format->Rmask, 0xF800u);
        EXPECT_EQ(s->format->Gmask, 0x07E0u);
        EXPECT_EQ(s->format->Bmask, 0x001Fu);
        EXPECT_GE(s->w, f.min_w);
        EXPECT_GE(s->h, f.min_h);
        EXPECT_EQ(s->w, f.w);
        EXPECT_EQ(s->h, f.h);
    }
}

// In the overlay and the cursors, exactly the pixels painted see-through
// carry the key: nothing meant to be seen vanishes under it.
TEST(CommittedImages, KeyColourMarksExactlyTheSeeThroughPixels)
{
    for (const artgen::ArtFile& f : artgen::art_files()) {
        const std::string name = f.name;
        if (name != "stagetxt.bmp" && name != "pad/stagetxt.bmp" && name != "cursor1.bmp" && name != "cursor2.bmp")
            continue;
        SCOPED_TRACE(name);
        arttest::Surface s = load_data_image(name);
        ASSERT_TRUE(s);
        const Uint16 key = arttest::key_of(s.get());
        const artgen::Image painted = f.paint();
        int see_through = 0, wrong = 0;
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++) {
                bool keyed = pixel16(s.get(), x, y) == key;
                see_through += keyed;
                wrong += keyed != !painted.visible(x, y);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(see_through, 0);
    }
}

// Rows 1..6 (y 32..223) let the board and cursor through; rows 0 and 7 are
// covered by the frame.
TEST(Overlay, PlayRowsShowThroughAndTheFrameCoversRowsZeroAndSeven)
{
    for (const char* name : {"stagetxt.bmp", "pad/stagetxt.bmp"}) {
        SCOPED_TRACE(name);
        arttest::Surface s = load_data_image(name);
        ASSERT_TRUE(s);
        const Uint16 key = arttest::key_of(s.get());
        int play_covered = 0, frame_open = 0;
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++) {
                bool keyed = pixel16(s.get(), x, y) == key;
                if (y >= 32 && y < 224)
                    play_covered += !keyed;
                else
                    frame_open += keyed;
            }
        EXPECT_EQ(play_covered, 0);
        EXPECT_EQ(frame_open, 0);
    }
}

// The handheld port's overlay (data/pad/) is the keyboard's with other
// names: it differs only where the hints are written, the top bar right of
// the game's name and the bottom strip, and in both.
TEST(Overlay, PadOverlayDiffersOnlyInItsHints)
{
    arttest::Surface keys = load_data_image("stagetxt.bmp"), pad = load_data_image("pad/stagetxt.bmp");
    ASSERT_TRUE(keys && pad);
    int top = 0, bottom = 0, elsewhere = 0;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            if (pixel16(keys.get(), x, y) == pixel16(pad.get(), x, y))
                continue;
            if (y >= 4 && y < 25 && x >= 180)
                top++;
            else if (y >= 228)
                bottom++;
            else
                elsewhere++;
        }
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, 0);
    EXPECT_EQ(elsewhere, 0);
}

// The normal cursor marks the cell's edges and leaves its middle (where the
// block's symbol is) open; the held one is plainly different.
TEST(Cursors, NormalFramesTheCellAndHeldIsPlainlyDifferent)
{
    arttest::Surface normal = load_data_image("cursor1.bmp");
    arttest::Surface held = load_data_image("cursor2.bmp");
    ASSERT_TRUE(normal);
    ASSERT_TRUE(held);
    const Uint16 key = arttest::key_of(normal.get());

    for (SDL_Surface* c : {normal.get(), held.get()}) {
        int covered_middle = 0;
        for (int y = 9; y < 23; y++)
            for (int x = 9; x < 23; x++)
                covered_middle += pixel16(c, x, y) != key;
        EXPECT_EQ(covered_middle, 0);
    }
    // Every corner of the normal cursor is marked.
    for (int corner = 0; corner < 4; corner++) {
        int x0 = corner & 1 ? 24 : 0, y0 = corner & 2 ? 24 : 0, marked = 0;
        for (int y = y0; y < y0 + 8; y++)
            for (int x = x0; x < x0 + 8; x++)
                marked += pixel16(normal.get(), x, y) != key;
        EXPECT_GE(marked, 12) << "corner " << corner;
    }
    // The held cursor changes a large part of the cursor's pixels, and its
    // visible pixels are on the whole of another colour.
    int changed = 0;
    double mean[2][3] = {};
    int shown[2] = {};
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            const Uint16 v[2] = {pixel16(normal.get(), x, y), pixel16(held.get(), x, y)};
            changed += v[0] != v[1];
            for (int i = 0; i < 2; i++) {
                if (v[i] == key)
                    continue;
                artgen::Rgb c = arttest::rgb_of_565(v[i]);
                mean[i][0] += c.r;
                mean[i][1] += c.g;
                mean[i][2] += c.b;
                shown[i]++;
            }
        }
    artgen::Rgb avg[2];
    for (int i = 0; i < 2; i++) {
        ASSERT_GT(shown[i], 0);
        avg[i] = {static_cast<int>(mean[i][0] / shown[i]), static_cast<int>(mean[i][1] / shown[i]),
                  static_cast<int>(mean[i][2] / shown[i])};
    }
    EXPECT_GT(arttest::ciede2000(arttest::lab_of(avg[0]), arttest::lab_of(avg[1])), 15.0);
    EXPECT_GE(changed, 200);
}

// Each vanish animation moves on every frame and ends on (or very near)
// the empty tile that is drawn right after it.
TEST(TileSheet, VanishFramesMoveOnAndEndAtTheEmptyTile)
{
    arttest::Surface sheet = load_data_image("block1.bmp");
    ASSERT_TRUE(sheet);
    const std::vector<Uint16> empty = tile(sheet.get(), 0, 0);
    for (int code = 2; code <= 9; code++) {
        SCOPED_TRACE("code " + std::to_string(code));
        for (int f = 1; f < 18; f++)
            EXPECT_GT(differing(tile(sheet.get(), code, f), tile(sheet.get(), code, f - 1)), 0) << "frame " << f;
        EXPECT_GT(differing(tile(sheet.get(), code, 0), empty), 600);
        EXPECT_LE(differing(tile(sheet.get(), code, 17), empty), 10);
    }
}

// The empty cell is one calm dark colour; walls are solid grey stone that
// shows no field; a block covers most of its cell in a strong colour.
TEST(TileSheet, EmptyWallAndBlocksCannotBeMistaken)
{
    arttest::Surface sheet = load_data_image("block1.bmp");
    ASSERT_TRUE(sheet);
    const std::vector<Uint16> empty = tile(sheet.get(), 0, 0);
    const std::vector<Uint16> wall = tile(sheet.get(), 1, 0);

    const Uint16 field = most_common(empty);
    int most = 0;
    for (Uint16 v : empty)
        most += v == field;
    EXPECT_GE(most, 1000); // at most a few grid marks
    EXPECT_LT(arttest::lab_of(arttest::rgb_of_565(field)).L, 20.0);

    double wall_chroma = 0;
    for (Uint16 v : wall) {
        EXPECT_NE(v, field) << "the wall must not show the empty field";
        wall_chroma += chroma(v) / wall.size();
    }
    EXPECT_LT(wall_chroma, 12.0);

    for (int code = 2; code <= 9; code++) {
        const std::vector<Uint16> block = tile(sheet.get(), code, 0);
        EXPECT_GE(differing(block, empty), 800) << "code " << code;
        EXPECT_GE(differing(block, wall), 1000) << "code " << code;
        EXPECT_GE(chroma(most_common(block)), 30.0) << "code " << code;
    }
}
