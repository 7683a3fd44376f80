// The display in real frames: the game program with the display drawn before
// every flip (hud_demo) against the game program itself, the same script on
// both, on each SDL 1.2. Outside the display's rectangle every frame is the
// game's own picture; inside it the display shows the stage in play and the
// numbers it was given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "hud_layout.h"

namespace {

using namespace e2e;

bool in_hud(int x, int y) { return x >= HUD_X && x < HUD_X + HUD_W && y >= HUD_Y && y < HUD_Y + HUD_H; }

// Pixels of `pic` inside (or outside) the display's rectangle that differ
// from `want`.
int differing(const Picture& pic, const Picture& want, bool inside)
{
    int n = 0;
    for (int y = 0; y < pic.h; y++)
        for (int x = 0; x < pic.w; x++)
            n += in_hud(x, y) == inside && pic.at(x, y) != want.at(x, y);
    return n;
}

// The display as hud.bmp composes it, for the fields as they should read.
// Stuck: the warning's background, and no pushes or best.
Picture expected_hud(const Picture& image, const std::string& stage, const std::string& par, const std::string& pushes,
                     const std::string& best, bool stuck)
{
    Picture p;
    p.w = HUD_W;
    p.h = HUD_H;
    for (int y = 0; y < HUD_H; y++)
        for (int x = 0; x < HUD_W; x++) p.px.push_back(image.at(x, (stuck ? HUD_STUCK_Y : HUD_PLAIN_Y) + y));
    auto field = [&](const std::string& text, int cell, int line_y) {
        for (std::size_t i = 0; i < text.size(); i++) {
            if (text[i] == ' ') continue;
            const int glyph = text[i] == '-' ? HUD_GLYPH_DASH : text[i] - '0';
            for (int gy = 0; gy < HUD_CELL_H; gy++)
                for (int gx = 0; gx < HUD_CELL_W; gx++)
                    p.px[(line_y + gy) * HUD_W + HUD_TEXT_X + (cell + static_cast<int>(i)) * HUD_CELL_W + gx] =
                        image.at(glyph * HUD_CELL_W + gx, HUD_GLYPHS_Y + gy);
        }
    };
    field(stage, HUD_STAGE_CELL, HUD_LINE1_Y);
    field(par, HUD_PAR_CELL, HUD_LINE1_Y);
    if (!stuck) {
        field(pushes, HUD_PUSHES_CELL, HUD_LINE2_Y);
        field(best, HUD_BEST_CELL, HUD_LINE2_Y);
    }
    return p;
}

Picture crop_hud(const Picture& frame)
{
    Picture p;
    p.w = HUD_W;
    p.h = HUD_H;
    for (int y = 0; y < HUD_H; y++)
        for (int x = 0; x < HUD_W; x++) p.px.push_back(frame.at(HUD_X + x, HUD_Y + y));
    return p;
}

// Stage 23 (saved as reached): its first board, a grab, then the stage
// before.
const char* const SCRIPT =
    "flip 1 title.bmp\n"
    "frame board.bmp\n"
    "press GRAB\nrelease GRAB\nsettle\n"
    "frame held.bmp\n"
    "press PREV\nrelease PREV\nsettle\n"
    "frame prev.bmp\n"
    "quit\n";

// The numbers the driver is given and how the display should read them.
struct Shown {
    const char* env;
    const char* par;
    const char* pushes;
    const char* best;
    bool stuck;
};
const Shown SHOWN[] = {
    {"TWINFALL_HUD_DEMO=3 9 8 0", "  8", "  3", "  9", false},
    {"TWINFALL_HUD_DEMO=12 -1 8 1", "  8", "", "", true},
};

TEST(HudInRealFrames, OnlyTheDisplaysRectangleDiffersFromTheGamesOwnFrames)
{
    const std::string save("\x16\x00\x02\x00\x00", 5);
    PlayFolder plain("hud-off", save);
    const RunResult off = plain.run(SCRIPT);
    expect_ended_through_hook(off);
    const Picture image = load_bmp(source_root() / "data/hud.bmp");
    ASSERT_EQ(image.w, HUD_IMAGE_W);

    for (const Shown& shown : SHOWN) {
        SCOPED_TRACE(shown.env);
        PlayFolder folder("hud-on", save);
        RunOptions options;
        options.host_command = {HUD_DEMO};
        options.env = {shown.env};
        const RunResult on = folder.run(SCRIPT, options);
        expect_ended_through_hook(on);
        struct Frame {
            const char* file;
            const char* stage;
        };
        for (const Frame& f : {Frame{"board.bmp", "23"}, Frame{"held.bmp", "23"}, Frame{"prev.bmp", "22"}}) {
            SCOPED_TRACE(f.file);
            const Picture game = load_bmp(off.out_dir / f.file);
            const Picture hud = load_bmp(on.out_dir / f.file);
            ASSERT_EQ(game.w, 320) << off.summary();
            ASSERT_EQ(hud.w, 320) << on.summary();
            EXPECT_EQ(differing(hud, game, false), 0);
            EXPECT_GT(differing(hud, game, true), 100);
            EXPECT_EQ(compare(crop_hud(hud), expected_hud(image, f.stage, shown.par, shown.pushes, shown.best, shown.stuck)),
                      "");
        }
    }
}

}  // namespace
