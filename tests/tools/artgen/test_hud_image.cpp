// The display's image (data/hud.bmp) against the overlay it is drawn over:
// it fits over the key help and leaves the name whole, its edges meet the
// overlay's panel without a seam, its number cells are blank for the glyphs,
// and the glyphs can be told apart.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "../../../aids/hud_layout.h"
#include "art.h"
#include "hud_art.h"
#include "image_files.h"

using arttest::load_data_image;
using arttest::pixel16;

namespace {

class HudImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hud) << SDL_GetError();
        ASSERT_TRUE(overlay) << SDL_GetError();
        ASSERT_EQ(hud->w, HUD_IMAGE_W);
        ASSERT_EQ(hud->h, HUD_IMAGE_H);
        panel = artgen::to565(artgen::PANEL);
    }
    arttest::Surface hud = load_data_image("hud.bmp");
    arttest::Surface overlay = load_data_image("stagetxt.bmp");
    Uint16 panel = 0;
};

// All of the overlay's text right of the name lies inside the display, and
// a gap of plain panel runs down both sides of the display's left edge, so
// the name is not cut.
TEST_F(HudImage, CoversTheHelpTextAndLeavesTheNameWhole)
{
    ASSERT_EQ(pixel16(overlay.get(), HUD_X + HUD_W / 2, 1), panel);
    int help = 0, outside = 0, in_gap = 0;
    for (int y = 1; y < 28; y++)
        for (int x = 0; x < 320; x++) {
            if (pixel16(overlay.get(), x, y) == panel) continue;
            if (x >= HUD_X - 4 && x < HUD_X + 8) in_gap++;
            if (x >= HUD_X + 8) {
                help++;
                outside += y < HUD_Y || y >= HUD_Y + HUD_H || x >= HUD_X + HUD_W;
            }
        }
    EXPECT_GT(help, 100);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(in_gap, 0);
    EXPECT_LE(HUD_X + HUD_W, 320);
}

// Both backgrounds' outer rings are exactly the overlay's pixels at the same
// place on the screen.
TEST_F(HudImage, EdgesMeetTheOverlayWithoutASeam)
{
    for (int top : {int(HUD_PLAIN_Y), int(HUD_STUCK_Y)}) {
        SCOPED_TRACE(top);
        int differ = 0;
        for (int y = 0; y < HUD_H; y++)
            for (int x = 0; x < HUD_W; x++)
                if (x == 0 || y == 0 || x == HUD_W - 1 || y == HUD_H - 1)
                    differ += pixel16(hud.get(), x, top + y) != pixel16(overlay.get(), HUD_X + x, HUD_Y + y);
        EXPECT_EQ(differ, 0);
    }
}

// The cells the numbers go in are plain panel in the background (the
// glyphs are drawn over them), and the labels around them are not.
TEST_F(HudImage, NumberCellsAreBlankAndLabelsAreInked)
{
    struct Cells {
        int top, line_y, first, count;
        bool blank;
    };
    const Cells cells[] = {
        {HUD_PLAIN_Y, HUD_LINE1_Y, HUD_STAGE_CELL, HUD_STAGE_DIGITS, true},
        {HUD_PLAIN_Y, HUD_LINE1_Y, HUD_PAR_CELL, HUD_PAR_DIGITS, true},
        {HUD_PLAIN_Y, HUD_LINE2_Y, HUD_PUSHES_CELL, HUD_PUSHES_DIGITS, true},
        {HUD_PLAIN_Y, HUD_LINE2_Y, HUD_BEST_CELL, HUD_BEST_DIGITS, true},
        {HUD_STUCK_Y, HUD_LINE1_Y, HUD_STAGE_CELL, HUD_STAGE_DIGITS, true},
        {HUD_STUCK_Y, HUD_LINE1_Y, HUD_PAR_CELL, HUD_PAR_DIGITS, true},
        {HUD_PLAIN_Y, HUD_LINE1_Y, 0, 5, false},                 // STAGE
        {HUD_PLAIN_Y, HUD_LINE1_Y, HUD_STAGE_CELL + 2, 3, false}, // /60
        {HUD_PLAIN_Y, HUD_LINE1_Y, HUD_PAR_CELL - 4, 3, false},   // PAR
        {HUD_PLAIN_Y, HUD_LINE2_Y, 0, 6, false},                 // PUSHES
        {HUD_PLAIN_Y, HUD_LINE2_Y, HUD_BEST_CELL - 5, 4, false},  // BEST
    };
    for (const Cells& c : cells)
        for (int cell = c.first; cell < c.first + c.count; cell++) {
            SCOPED_TRACE("background at " + std::to_string(c.top) + ", line " + std::to_string(c.line_y) + ", cell " +
                         std::to_string(cell));
            int inked = 0;
            for (int y = 0; y < HUD_CELL_H; y++)
                for (int x = 0; x < HUD_CELL_W; x++)
                    inked += pixel16(hud.get(), HUD_TEXT_X + cell * HUD_CELL_W + x, c.top + c.line_y + y) != panel;
            if (c.blank)
                EXPECT_EQ(inked, 0);
            else
                EXPECT_GT(inked, 5);
        }
}

// Line 1 is the same in both backgrounds; line 2 of the stuck one is the
// warning, in its warm colour.
TEST_F(HudImage, StuckBackgroundDiffersOnlyInLineTwo)
{
    const Uint16 warn = artgen::to565(artgen::HUD_WARN);
    int line1_differ = 0, line2_differ = 0, warm = 0;
    for (int y = 0; y < HUD_H; y++)
        for (int x = 0; x < HUD_W; x++) {
            const Uint16 plain = pixel16(hud.get(), x, HUD_PLAIN_Y + y);
            const Uint16 stuck = pixel16(hud.get(), x, HUD_STUCK_Y + y);
            if (y < HUD_LINE2_Y)
                line1_differ += plain != stuck;
            else
                line2_differ += plain != stuck;
            warm += stuck == warn;
        }
    EXPECT_EQ(line1_differ, 0);
    EXPECT_GT(line2_differ, 100);
    EXPECT_GT(warm, 100);
}

// The eleven glyphs are bright text on the panel, and no two are alike.
TEST_F(HudImage, GlyphsAreBrightAndDistinct)
{
    const Uint16 text = artgen::to565(artgen::TEXT);
    std::set<std::vector<Uint16>> seen;
    for (int g = 0; g < HUD_GLYPH_COUNT; g++) {
        SCOPED_TRACE(g);
        std::vector<Uint16> px;
        int bright = 0;
        for (int y = 0; y < HUD_CELL_H; y++)
            for (int x = 0; x < HUD_CELL_W; x++) {
                px.push_back(pixel16(hud.get(), g * HUD_CELL_W + x, HUD_GLYPHS_Y + y));
                bright += px.back() == text;
            }
        EXPECT_GE(bright, 3);
        EXPECT_TRUE(seen.insert(px).second);
    }
}

} // namespace
