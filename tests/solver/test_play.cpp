// The solver's push against the plain one: on every push allowed in a few
// hundred positions of the stages, the push from rest, with its left-out
// passes, ends on the same board with the same answer as the game's passes
// run in the main loop's order.
#include <gtest/gtest.h>

#include "play.h"
#include "positions.h"

namespace {

TEST(SolverPlay, MatchesTheMainLoopOnEveryPush)
{
    std::mt19937 rng(11);
    const std::vector<reference::Board> starts = stage_starts();
    bool saw_quiet = false, saw_fall = false, saw_clear = false, saw_win = false;
    for (int n = 0; n < 300; n++) {
        const reference::Board from = random_position(starts[n % starts.size()], rng, static_cast<int>(rng() % 12));
        for (const reference::Push& p : reference::pushes_of(from)) {
            SCOPED_TRACE(testing::Message() << "position " << n << ", push " << p.cell << " by " << p.delta);
            reference::Board plain = from, loop = from, rest = from;
            const bool won = reference::play(plain, p.cell, p.delta);
            ASSERT_EQ(solver_push_legal(from.data(), p.cell, p.delta), 1);
            EXPECT_EQ(solver_play_push(loop.data(), p.cell, p.delta), won ? 1 : 0);
            int quiet = -1;
            uint32_t filled[3];
            EXPECT_EQ(solver_play_push_from_rest(rest.data(), p.cell, p.delta, &quiet, filled), won ? 1 : 0);
            if (!won) {
                EXPECT_EQ(loop, plain);
                EXPECT_EQ(rest, plain);
                // Every block stands where a block stood, or in a filled cell.
                for (int c = 0; c < BOARD_CELLS; c++) {
                    const bool was_filled = (filled[c >> 5] >> (c & 31)) & 1;
                    EXPECT_TRUE(rest[c] <= CELL_WALL || from[c] > CELL_WALL || was_filled) << "cell " << c;
                }
                EXPECT_TRUE((filled[(p.cell + p.delta) >> 5] >> ((p.cell + p.delta) & 31)) & 1);
            }
            if (quiet) {
                // Only the carry changed the board.
                reference::Board carried = from;
                carry_cell(carried.data(), p.cell, p.delta);
                EXPECT_EQ(rest, carried);
                saw_quiet = true;
            } else {
                int before = 0, after = 0;
                for (int c = 0; c < BOARD_CELLS; c++) {
                    before += from[c] > CELL_WALL;
                    after += plain[c] > CELL_WALL;
                }
                (after < before ? saw_clear : saw_fall) = true;
            }
            saw_win = saw_win || won;
        }
    }
    // The sample takes every way through the push.
    EXPECT_TRUE(saw_quiet);
    EXPECT_TRUE(saw_fall);
    EXPECT_TRUE(saw_clear);
    EXPECT_TRUE(saw_win);
}

// Hand-made: a fall that lands next to an equal block, a fall that lands
// next to none, and a chain (a vanish lets a block fall onto its partner).
TEST(SolverPlay, FallsAndChains)
{
    struct Case {
        const char* what;
        const char* rows;
        int cell, delta;
    } cases[] = {
        {"falls onto its partner", "1111111111" "1~~~~~~~~1" "1~a~~~~~~1" "1~1~~~~~~1"
                                   "1~~~~~~~~1" "1~~~a~~~g1" "1111111111" "1111111111", 22, 1},
        {"falls beside nothing", "1111111111" "1~~~~~~~~1" "1~a~~~~~~1" "1~1~~~~~~1"
                                 "1~~~~~~~~1" "1~~~~~~ag1" "1111111111" "1111111111", 22, 1},
        {"chain", "1111111111" "1~~~~~~~~1" "1~~~~f~~~1" "1~~a~af~~1"
                  "1~~1111~~1" "1~~~~~~~g1" "1111111111" "1111111111", 33, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reference::Board b{};
        int idx = 0;
        for (const char* r = c.rows; *r; r++)
            ASSERT_TRUE(stagekit::char_cell(*r, &b[idx++]));
        reference::Board plain = b, rest = b;
        const bool won = reference::play(plain, c.cell, c.delta);
        int quiet = -1;
        EXPECT_EQ(solver_play_push_from_rest(rest.data(), c.cell, c.delta, &quiet, 0), won ? 1 : 0);
        EXPECT_EQ(quiet, 0);
        EXPECT_FALSE(won);
        EXPECT_EQ(rest, plain);
    }
}

}  // namespace
