// Step moves: the grab and push decisions the stage tools share, the cursor
// step, and the animated move of the cursor alone or carrying a block one
// cell sideways.
#include <gtest/gtest.h>

#include "play_support.h"

using namespace play;

namespace {

// Pushes on one board: edges, neighbours of each kind, rows 0 and 7.
const Cells PUSH_BOARD = board({
    ".....2....",  // 5: a block in row 0
    "2.3#.....4",  // 10, 12, 19 blocks; 13 a wall
    "..........",  // 20 empty: index 19 + 1 leads here
    "...7......",
    "78........",  // 40, 41 side by side
    "..........",
    "..........",
    ".....2....",  // 75: a block in row 7
});

// grab: grab_allowed on the cell. push: push_allowed, the decision of a
// sideways step with a hold on the cell, which does not ask what the cell
// holds (a hold may have outlived its block).
struct PushCase {
    int cell;
    int delta;
    bool grab;
    bool push;
    const char* why;
};

const PushCase PUSH_CASES[] = {
    {10, +1, true, true, "block, empty cell to the right"},
    {12, -1, true, true, "block, empty cell to the left"},
    {10, -1, true, false, "column 0: the index before is the row above, not a neighbour"},
    {19, +1, true, false, "column 9: the index after is the row below, not a neighbour"},
    {19, -1, true, true, "column 9 pushed left"},
    {12, +1, true, false, "wall to the right"},
    {40, +1, true, false, "block to the right"},
    {41, -1, true, false, "block to the left"},
    {41, +1, true, true, "right member of a pair pushed away"},
    {20, +1, false, true, "an empty cell is not grabbed; a hold over it carries it"},
    {11, +1, false, false, "an empty cell carried into a block"},
    {13, +1, false, true, "a wall is not grabbed"},
};

TEST(PushRule, DecidesEachCase)
{
    for (const PushCase& c : PUSH_CASES) {
        Cells b = PUSH_BOARD;
        EXPECT_EQ(grab_allowed(b.data(), c.cell) != 0, c.grab) << c.cell << ": " << c.why;
        EXPECT_EQ(push_allowed(b.data(), c.cell, c.delta) != 0, c.push) << c.cell << " by " << c.delta << ": " << c.why;
        EXPECT_EQ(b, PUSH_BOARD) << "the decisions changed the board";
    }
}

TEST(PushRule, CarryMovesTheContentAndEmptiesTheCell)
{
    const Cells b = board({"", "", "", "..#7#....."});
    Cells right = b, left = b;
    right[34] = CELL_EMPTY;
    left[32] = CELL_EMPTY;
    carry_cell(right.data(), 33, +1);
    carry_cell(left.data(), 33, -1);
    EXPECT_EQ(text(right), text(board({"", "", "", "..#.7....."})));
    EXPECT_EQ(text(left), text(board({"", "", "", "..7.#....."})));
}

class Moves : public PlayTest {};

// The decisions and the game agree: for every play cell and both sides, a
// grab and a push there move the block exactly when grab_allowed and then
// push_allowed say so (what the stage kit's solver asks).
TEST_F(Moves, GrabAndPushMoveExactlyWhatThePushRuleAllows)
{
    int pushes = 0;
    for (int cell = PLAY_FIRST_CELL; cell <= PLAY_LAST_CELL; cell++) {
        for (int delta : {-1, +1}) {
            set_game_board(PUSH_BOARD);
            set_hold(0, 0, 0);
            game.cursor_rect.x = Sint16(cell_x(cell));
            game.cursor_rect.y = Sint16(cell_y(cell));
            fake::reset();
            fake::rec.trace_blits = false;
            handle_event(down(BUTTON_GRAB), screen);
            handle_event(down(delta < 0 ? BUTTON_LEFT : BUTTON_RIGHT), screen);
            Cells want = PUSH_BOARD;
            if (grab_allowed(PUSH_BOARD.data(), cell) && push_allowed(PUSH_BOARD.data(), cell, delta))
                carry_cell(want.data(), cell, delta);
            EXPECT_EQ(text(game_board()), text(want)) << "cell " << cell << " by " << delta;
            pushes += game_board() != PUSH_BOARD;
        }
    }
    EXPECT_EQ(pushes, 6);  // 10 right, 12 left, 19 left, 33 both ways, 41 right
}

TEST_F(Moves, StepCursorMovesByTheStepInItsDirectionOnly)
{
    struct Case {
        int dir, dx, dy;
    };
    const Case cases[] = {{DIR_LEFT, -4, 0}, {DIR_RIGHT, 4, 0}, {DIR_UP, 0, -4}, {DIR_DOWN, 0, 4}, {0, 0, 0}, {5, 0, 0}};
    game.anim_step = 4;
    for (const Case& c : cases) {
        game.cursor_rect.x = 128;
        game.cursor_rect.y = 96;
        step_cursor(c.dir);
        EXPECT_EQ(game.cursor_rect.x, 128 + c.dx) << "dir " << c.dir;
        EXPECT_EQ(game.cursor_rect.y, 96 + c.dy) << "dir " << c.dir;
    }
    EXPECT_TRUE(fake::rec.trace.empty());
}

// Blocks around cell 34 (x 128, y 96) so that every repainted tile shows.
const Cells MOVE_BOARD = board({
    "..........",
    "..........",
    "....6.....",  // 24 above
    "...534....",  // 33 left, 34 under the cursor, 35 right
    "....7.....",  // 44 below
    "..........",
    "##########",
});

struct MoveCase {
    int button;
    bool carry;
    int dir;
    int dx, dy;
};

const MoveCase MOVE_CASES[] = {
    {BUTTON_LEFT, false, DIR_LEFT, -1, 0},  {BUTTON_RIGHT, false, DIR_RIGHT, 1, 0},
    {BUTTON_UP, false, DIR_UP, 0, -1},      {BUTTON_DOWN, false, DIR_DOWN, 0, 1},
    {BUTTON_LEFT, true, DIR_LEFT, -1, 0},   {BUTTON_RIGHT, true, DIR_RIGHT, 1, 0},
};

// Each frame: the 5 ms delay, then the repainted start and target cells (a
// cursor move) or the empty start cell and the carried tile at the cursor (a
// carry), the normal cursor, one flip. No lock, even on a screen that must
// be locked.
TEST_F(Moves, FramesDelaysAndDrawingOrderForEachStepAndMode)
{
    SDL_Surface* locking = must_lock_screen();
    for (int step : {1, 2}) {
        for (const MoveCase& c : MOVE_CASES) {
            for (SDL_Surface* target : {screen, locking}) {
                SCOPED_TRACE("anim_step " + std::to_string(step) + (c.carry ? " carry" : " cursor") + " dir " +
                             std::to_string(c.dir) + (target == locking ? " on a locking screen" : ""));
                Cells b = MOVE_BOARD;
                if (c.carry) b[34 + c.dx] = CELL_EMPTY;  // the carry needs an empty target
                set_game_board(b);
                game.anim_step = step;
                game.cursor_rect.x = 128;
                game.cursor_rect.y = 96;
                set_hold(c.carry ? 1 : 0, 0, 0);
                game.move_delta = 1;
                fake::reset();
                EXPECT_EQ(handle_event(down(c.button), target), 0);

                const int frames = 32 / step;
                const int tx = 128 + 32 * c.dx, ty = 96 + 32 * c.dy;
                std::vector<std::string> want;
                for (int k = 1; k <= frames; k++) {
                    const int x = 128 + k * step * c.dx, y = 96 + k * step * c.dy;
                    want.push_back("delay 5");
                    if (c.carry) {
                        want.push_back(tile_blit(CELL_EMPTY, 128, 96));
                        want.push_back(tile_blit(b[34], x, y));
                    } else {
                        want.push_back(tile_blit(b[34], 128, 96));
                        want.push_back(tile_blit(b[cell_of(tx, ty)], tx, ty));
                    }
                    want.push_back(cursor_blit("cursor1", x, y));
                    want.push_back("flip");
                }
                EXPECT_EQ(fake::rec.trace, want);
                EXPECT_EQ(fake::count_delays(STEP_FRAME_DELAY_MS), frames);
                EXPECT_EQ(fake::rec.delays.size(), size_t(frames));
                EXPECT_EQ(fake::rec.flips, frames);
                EXPECT_EQ(game.cursor_rect.x, tx);
                EXPECT_EQ(game.cursor_rect.y, ty);
                EXPECT_EQ(hold(), (Hold{0, 0, 0}));
                Cells after = b;
                if (c.carry) carry_cell(after.data(), 34, c.dx);
                EXPECT_EQ(text(game_board()), text(after));
            }
        }
    }
    SDL_FreeSurface(locking);
}

// What each frame shows: a cursor move repaints both cells under the sliding
// cursor; a carry shows the start cell empty from the first frame on, with
// the block and the normal cursor one step further each frame.
TEST_F(Moves, EachFrameShowsTheSlidingCursorAndNoTrail)
{
    for (bool carry : {false, true}) {
        SCOPED_TRACE(carry ? "carry" : "cursor move");
        Cells b = MOVE_BOARD;
        if (carry) b[35] = CELL_EMPTY;
        show(b, 128, 96);
        if (carry) handle_event(down(BUTTON_GRAB), screen);
        game.anim_step = 2;
        fake::reset();
        int frame = 0;
        fake::rec.on_flip = [&](SDL_Surface* s) {
            frame++;
            const int x = 128 + 2 * frame;  // the cursor's left edge in this frame
            EXPECT_EQ(testscreen::pixel_at(s, x, 96), testscreen::CURSOR_NORMAL_PIXEL) << "frame " << frame;
            if (carry) {
                EXPECT_EQ(testscreen::pixel_at(s, x + 16, 112), testscreen::tile_pixel(3, 0)) << "frame " << frame;
                EXPECT_EQ(testscreen::pixel_at(s, x - 1, 112), testscreen::tile_pixel(CELL_EMPTY, 0)) << "frame " << frame;
            } else {
                // Inside the cursor's frame, and where its edge was a frame
                // ago, the start cell (code 3) or the target cell (code 4)
                // shows: both are repainted every frame.
                auto under = [](int px) { return testscreen::tile_pixel(px < 160 ? 3 : 4, 0); };
                EXPECT_EQ(testscreen::pixel_at(s, x + 16, 112), under(x + 16)) << "frame " << frame;
                EXPECT_EQ(testscreen::pixel_at(s, x - 2, 96), under(x - 2)) << "frame " << frame;
            }
        };
        handle_event(down(BUTTON_RIGHT), screen);
        fake::rec.on_flip = nullptr;
        EXPECT_EQ(frame, 16);
        Cells after = b;
        if (carry) carry_cell(after.data(), 34, +1);
        expect_screen_shows(after);
        EXPECT_EQ(pixel(160, 96), testscreen::CURSOR_NORMAL_PIXEL);
        EXPECT_EQ(pixel(128, 96), testscreen::tile_pixel(after[34], 0)) << "no cursor left behind";
    }
}

// A hold that outlived its block still carries: whatever the cursor cell
// holds when the carry starts goes one cell over, as push_allowed decides
// without asking what the cell holds. The grabbed block may have vanished
// (an empty cell is carried: a carry's frames, the board as it was) or
// another block may have fallen into its place (that block goes).
TEST_F(Moves, AHoldThatOutlivedItsBlockCarriesWhatTheCellHoldsNow)
{
    const struct {
        const char* what;
        CellCode now;
    } cases[] = {{"vanished", CELL_EMPTY}, {"another block fell in", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Cells b = MOVE_BOARD;
        b[35] = CELL_EMPTY;
        show(b, 128, 96);
        handle_event(down(BUTTON_GRAB), screen);
        game.board[34] = c.now;
        b[34] = c.now;
        ASSERT_TRUE(push_allowed(game.board, 34, +1));
        fake::reset();
        handle_event(down(BUTTON_RIGHT), screen);
        EXPECT_EQ(fake::rec.flips, 16);
        EXPECT_EQ(fake::count_trace(tile_blit(CELL_EMPTY, 128, 96)), 16) << "the start cell shows empty: a carry";
        EXPECT_EQ(fake::count_trace(tile_blit(c.now, 130, 96)), 1) << "what the cell holds rides along";
        carry_cell(b.data(), 34, +1);
        EXPECT_EQ(text(game_board()), text(b));
        EXPECT_EQ(game.board[35], c.now);
        EXPECT_EQ(game.cursor_rect.x, 160);
        EXPECT_EQ(hold(), (Hold{0, 0, 0}));
    }
}

}  // namespace
