// The display in real frames: the game program with "hud = on" in its play
// folder's twinfall.ini against the same program without a settings file,
// the same script on both, on each SDL 1.2. Without the file every frame is
// today's picture; with it, outside the display's rectangle every frame is
// that same picture, and inside it the display reads the stage in play, the
// pushes of the attempt, the best won and par.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "autoplay.h"
#include "fixtures.h"
#include "hud_layout.h"
#include "pictures.h"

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

// The display as hud.bmp composes it, for the fields as they should read
// (right-aligned, blanks left as the image's empty cells).
Picture expected_hud(const Picture& image, const std::string& stage, const std::string& par, const std::string& pushes,
                     const std::string& best)
{
    Picture p;
    p.w = HUD_W;
    p.h = HUD_H;
    for (int y = 0; y < HUD_H; y++)
        for (int x = 0; x < HUD_W; x++) p.px.push_back(image.at(x, HUD_PLAIN_Y + y));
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
    field(pushes, HUD_PUSHES_CELL, HUD_LINE2_Y);
    field(best, HUD_BEST_CELL, HUD_LINE2_Y);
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

// A number right-aligned in `cells` cells.
std::string cells(const std::string& text, std::size_t cells) { return std::string(cells - text.size(), ' ') + text; }

// The fewest pushes that win stage `stage`, as the stage file's name for it
// says ("... (pushes N)"): par, from the stage kit's word rather than the
// game's.
std::string named_par(int stage)
{
    const std::string text = read_file(source_root() / "stage/classic.ini");
    std::smatch m;
    const std::regex name("=t= Stage " + std::to_string(stage) + ":[^;]*\\(pushes ([0-9]+)\\);");
    if (!std::regex_search(text, m, name)) return "?";
    return m[1];
}

// A new player on stage 0, whose block at column 5 is pushed the wrong way
// (right, away from its twin), undone (held again where it was), pushed
// left beside its twin (one push wins), and then the previous-stage button
// back to stage 0, which now has its best.
const char* const SCRIPT =
    "flip 1 title.bmp\n"
    "frame board.bmp\n"
    "press DOWN\nrelease DOWN\nsettle\npress RIGHT\nrelease RIGHT\nsettle\npress GRAB\nrelease GRAB\nsettle\n"
    "frame held.bmp\n"
    "press RIGHT\nrelease RIGHT\nsettle\n"
    "frame wrong.bmp\n"
    "press 9\nrelease 9\nwait 2\n"
    "frame undone.bmp\n"
    "press LEFT\nrelease LEFT\nsettle\n"
    "frame won.bmp\n"
    "press PREV\nrelease PREV\nsettle\n"
    "frame prev.bmp\n"
    "quit\n";

TEST(HudInRealFrames, OnlyTheDisplaysRectangleDiffersFromTheFramesWithoutSettings)
{
    const std::string save = read_file(source_root() / "data/save.sav.default");
    PlayFolder plain("hud-off", save);
    const RunResult off = plain.run(SCRIPT);
    expect_ended_through_hook(off);
    PlayFolder folder("hud-on", save);
    // The display, and the records that give it a best once the stage is won.
    write_file(folder.dir / "twinfall.ini", "hud = on\nrecords = on\n");
    const RunResult on = folder.run(SCRIPT);
    expect_ended_through_hook(on);
    EXPECT_EQ(on.err.find("twinfall.ini"), std::string::npos) << on.err;

    // Without a settings file the first board is today's picture.
    const std::vector<Cells> layouts = stage_layouts(source_root() / "stage/classic.ini");
    EXPECT_EQ(frame_diff(off, "board.bmp", board_picture(plain.images, layouts[0], 128, 96)), "");

    const Picture image = load_bmp(source_root() / "data/hud.bmp");
    ASSERT_EQ(image.w, HUD_IMAGE_W);
    const std::string par1 = cells(named_par(0), HUD_PAR_DIGITS), par2 = cells(named_par(1), HUD_PAR_DIGITS);
    ASSERT_EQ(par1, "  1");
    struct Frame {
        const char* file;
        const char* stage;
        std::string par;
        const char* pushes;
        const char* best;
    };
    const Frame frames[] = {
        {"board.bmp", " 1", par1, "  0", "  -"},  {"held.bmp", " 1", par1, "  0", "  -"},
        {"wrong.bmp", " 1", par1, "  1", "  -"},  {"undone.bmp", " 1", par1, "  0", "  -"},
        {"won.bmp", " 2", par2, "  0", "  -"},    {"prev.bmp", " 1", par1, "  0", "  1"},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.file);
        const Picture game = load_bmp(off.out_dir / f.file);
        const Picture hud = load_bmp(on.out_dir / f.file);
        ASSERT_EQ(game.w, 320) << off.summary();
        ASSERT_EQ(hud.w, 320) << on.summary();
        EXPECT_EQ(differing(hud, game, false), 0);
        EXPECT_GT(differing(hud, game, true), 100);
        EXPECT_EQ(compare(crop_hud(hud), expected_hud(image, f.stage, f.par, f.pushes, f.best)), "");
    }
    // The title, flipped before the settings are read, has no display.
    EXPECT_EQ(compare(load_bmp(on.out_dir / "title.bmp"), load_bmp(off.out_dir / "title.bmp")), "");
}

}  // namespace
