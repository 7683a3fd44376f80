// Gravity: which blocks fall in one pass and in what order, one cell per
// pass, and how each fall is drawn (frames, delays, two flips per frame, the
// closing flip of the pass).
#include <gtest/gtest.h>

#include <algorithm>

#include "play_support.h"

using namespace play;

namespace {

struct PassCase {
    const char* what;
    Cells before;
    Cells after;
    std::vector<int> falls;  // cells that fell, in the order they fell
};

const PassCase PASS_CASES[] = {
    {"blocks on walls and blocks rest; a wall over an empty cell stays",
     board({"..........", "..........", "..2.#.....", "..3.......", "..#.......", "..........", "##########"}),
     board({"..........", "..........", "..2.#.....", "..3.......", "..#.......", "..........", "##########"}),
     {}},
    {"row 5 falls into row 6; row 6 never falls into row 7",
     board({"..........", "..........", "..........", "..........", "..........", "4.........", ".....5....",
            ".........."}),
     board({"..........", "..........", "..........", "..........", "..........", "..........", "4....5....",
            ".........."}),
     {50}},
    {"row 0 falls into row 1, cell 0 included",
     board({"6....6....", "..........", "#########."}),
     board({"..........", "6....6....", "#########."}),
     {5, 0}},
    {"a stack over one empty cell drops as a whole, lowest block first",
     board({"..........", "..........", "..........", ".2........", ".3........", ".4........", "..........",
            "##########"}),
     board({"..........", "..........", "..........", "..........", ".2........", ".3........", ".4........",
            "##########"}),
     {51, 41, 31}},
    {"within a row the right-hand block falls first; lower rows before higher ones",
     board({"..........", "..........", "..7.......", "..........", "..5....3..", "..........", "##########"}),
     board({"..........", "..........", "..........", "..7.......", "..........", "..5....3..", "##########"}),
     {47, 42, 22}},
};

class Gravity : public PlayTest {};

TEST_F(Gravity, OnePassDropsEachUnsupportedBlockOneCellInScanOrder)
{
    for (const PassCase& c : PASS_CASES) {
        SCOPED_TRACE(c.what);
        // The rule alone.
        Cells b = c.before;
        EXPECT_EQ(gravity_pass(b.data()), int(c.falls.size()));
        EXPECT_EQ(text(b), text(c.after));

        // The animated pass decides the same, in this order, and shows it.
        show(c.before, 288, 192);
        apply_gravity(screen);
        EXPECT_EQ(text(game_board()), text(c.after));
        EXPECT_EQ(fallen_cells(fake::rec.trace), c.falls);
        EXPECT_EQ(fake::rec.flips, 32 * int(c.falls.size()) + 1);
        expect_screen_shows(c.after);
    }
}

// next_falling_cell answers "which block falls next" for a scan that has
// reached `from`; cells of rows 6 and 7 are never examined.
TEST_F(Gravity, NextFallingCellScansDownFromTheGivenIndex)
{
    const Cells b = board({"...2......", "..........", "......3...", "..........", "..........", "..........",
                           "4.........", ".........."});
    struct Case {
        int from, want;
    };
    const Case cases[] = {{79, 26}, {59, 26}, {26, 26}, {25, 3}, {3, 3}, {2, -1}, {-1, -1}};
    for (const Case& c : cases) EXPECT_EQ(next_falling_cell(b.data(), c.from), c.want) << "from " << c.from;
}

// A block over three empty cells lands after three passes, one cell a pass.
TEST_F(Gravity, ABlockFallsOneCellPerPass)
{
    Cells b = board({"..........", "..........", "....8.....", "..........", "..........", "..........",
                     "....#....."});
    for (int pass = 1; pass <= 4; pass++) {
        EXPECT_EQ(gravity_pass(b.data()), pass <= 3 ? 1 : 0) << "pass " << pass;
        const int row = pass <= 3 ? 2 + pass : 5;
        EXPECT_EQ(b[row * 10 + 4], 8u) << "pass " << pass;
        EXPECT_EQ(std::count(b.begin(), b.end(), 8u), 1) << "pass " << pass;
    }
}

// Each frame: 5 ms delay, the empty tile over the cell left, the block
// anim_step pixels lower than the frame before, two flips. After the fall
// the normal cursor; after the pass one flip. The same on a screen that must
// be locked: the game takes no lock of its own.
TEST_F(Gravity, FallFramesDelaysAndFlipsForEachStep)
{
    SDL_Surface* locking = must_lock_screen();
    const Cells b = board({"..........", "..........", "..........", "..........", "...5......", "..........",
                           "##########"});
    for (int step : {1, 2}) {
        for (SDL_Surface* target : {screen, locking}) {
            SCOPED_TRACE("anim_step " + std::to_string(step) + (target == locking ? " on a locking screen" : ""));
            set_game_board(b);
            game.anim_step = step;
            game.cursor_rect.x = 32;
            game.cursor_rect.y = 64;
            fake::reset();
            apply_gravity(target);

            const int frames = 32 / step;
            std::vector<std::string> want;
            for (int k = 1; k <= frames; k++) {
                want.push_back("delay 5");
                want.push_back(tile_blit(CELL_EMPTY, 96, 128));
                want.push_back(tile_blit(5, 96, 128 + k * step));
                want.push_back("flip");
                want.push_back("flip");
            }
            want.push_back(cursor_blit("cursor1", 32, 64));
            want.push_back("flip");
            EXPECT_EQ(fake::rec.trace, want);
            EXPECT_EQ(fake::count_delays(FALL_FRAME_DELAY_MS), frames);
            EXPECT_EQ(fake::rec.delays.size(), size_t(frames));
            EXPECT_EQ(fake::rec.flips, 2 * frames + 1);
            EXPECT_EQ(game.board[53], 5u);
            EXPECT_EQ(game.board[43], CELL_EMPTY);
        }
    }
    SDL_FreeSurface(locking);
}

// What the frames show: from the first frame on the block is drawn
// anim_step pixels lower, with the empty tile above it; the last frame has
// it exactly on the cell below.
TEST_F(Gravity, EachFrameShowsTheBlockLowerWithTheCellEmptyAboveIt)
{
    show(board({"..........", "..........", "..........", "..........", "...5......", "..........", "##########"}), 288,
         192);
    int frame = 0;
    fake::rec.on_flip = [&](SDL_Surface* s) {
        if (fake::rec.delays.size() == size_t(frame)) return;  // the second flip of a frame, or the closing flip
        frame++;
        const int top = 128 + 2 * frame;
        EXPECT_EQ(testscreen::pixel_at(s, 112, top), testscreen::tile_pixel(5, 0)) << "frame " << frame;
        EXPECT_EQ(testscreen::pixel_at(s, 112, top + 31), testscreen::tile_pixel(5, 0)) << "frame " << frame;
        EXPECT_EQ(testscreen::pixel_at(s, 112, top - 1), testscreen::tile_pixel(CELL_EMPTY, 0)) << "frame " << frame;
    };
    apply_gravity(screen);
    fake::rec.on_flip = nullptr;
    EXPECT_EQ(frame, 16);
    EXPECT_EQ(testscreen::code_at(screen, 3, 5), 5);
    EXPECT_EQ(testscreen::code_at(screen, 3, 4), int(CELL_EMPTY));
}

TEST_F(Gravity, APassWithNothingToDropOnlyFlipsOnce)
{
    SDL_Surface* locking = must_lock_screen();
    for (SDL_Surface* target : {screen, locking}) {
        set_game_board(PASS_CASES[0].before);
        fake::reset();
        apply_gravity(target);
        EXPECT_EQ(fake::rec.trace, std::vector<std::string>{"flip"});
    }
    SDL_FreeSurface(locking);
}

// A fall redraws the normal cursor over the held one; the hold stays.
TEST_F(Gravity, AFallShowsTheNormalCursorAndKeepsTheHold)
{
    // The cursor holds the block on 34 (on a wall); the block on 32 falls.
    show(board({"..........", "..........", "..........", "..2.3.....", "....#.....", "..........", "##########"}), 128,
         96);
    handle_event(down(BUTTON_GRAB), screen);
    ASSERT_EQ(game.holding, 1);
    ASSERT_EQ(pixel(128, 96), testscreen::CURSOR_HELD_PIXEL);
    apply_gravity(screen);
    EXPECT_EQ(game.board[42], 2u);
    EXPECT_EQ(pixel(128, 96), testscreen::CURSOR_NORMAL_PIXEL);
    EXPECT_EQ(game.holding, 1);
}

}  // namespace
