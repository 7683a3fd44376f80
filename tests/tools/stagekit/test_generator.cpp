// The generator's parts: drawn boards, the likeness key, the chain and
// idle-pair filters, the whole-space rating, and hill climbing.
#include <gtest/gtest.h>

#include <map>

#include "boards.h"
#include "explore.h"
#include "generator.h"

using namespace stagekit;

namespace {

// The a pair vanishes, the f that stood on it drops beside the other f:
// one push and a chain. The f pair costs no push of its own.
const char* const FREE_PAIR = "1111111111" "1111111111" "1111111111" "1111111111"
                              "11111f1111" "111a~af111" "1111111111" "1111111111";

TEST(Generator, DrawnBoardsAreStartBoardsFromTheirSeed)
{
    GenParams p;
    p.kinds_min = 3;
    p.kinds_max = 3;
    for (uint64_t seed = 1; seed <= 20; seed++) {
        std::string shape, again;
        Cells b{}, b_again{};
        ASSERT_TRUE(draw_board(seed, p, &b, &shape));
        ASSERT_TRUE(draw_board(seed, p, &b_again, &again));
        EXPECT_EQ(b, b_again);
        EXPECT_EQ(shape, again);
        EXPECT_TRUE(is_start_board(b));
        std::map<CellCode, int> kinds;
        for (int c = 0; c < BOARD_CELLS; c++) {
            if (row_of(c) == 0 || row_of(c) == 7) {
                EXPECT_EQ(b[c], CELL_WALL) << "rows 0 and 7 are walls";
            }
            if (is_block(b[c]))
                kinds[b[c]]++;
        }
        EXPECT_EQ(kinds.size(), 3u);
        for (auto& k : kinds)
            EXPECT_GE(k.second, 2);
        // Every empty cell can be entered by some block.
        StageStatics st(b);
        Mask reach;
        for (int c = 0; c < BOARD_CELLS; c++) {
            if (is_block(b[c]))
                reach |= st.reach[c];
        }
        for (int c = PLAY_FIRST_CELL; c <= PLAY_LAST_CELL; c++) {
            if (b[c] == CELL_EMPTY) {
                EXPECT_TRUE(reach.test(c)) << board_text(b);
            }
        }
    }
}

TEST(Generator, LikenessIgnoresMirrorAndLetters)
{
    Cells b = board_of(FREE_PAIR);
    Cells mirrored{}, relettered = b;
    for (int c = 0; c < BOARD_CELLS; c++)
        mirrored[c] = b[row_of(c) * BOARD_COLS + BOARD_COLS - 1 - col_of(c)];
    for (CellCode& k : relettered) {
        if (is_block(k))
            k = k == 2 ? 9 : 4;
    }
    EXPECT_EQ(likeness_key(b), likeness_key(mirrored));
    EXPECT_EQ(likeness_key(b), likeness_key(relettered));
    Cells other = b;
    std::swap(other[at(3, 5)], other[at(6, 5)]);
    EXPECT_NE(likeness_key(b), likeness_key(other));
}

TEST(Generator, ChainAndIdlePair)
{
    Cells b = board_of(FREE_PAIR);
    SolveResult r = solve(b);
    ASSERT_EQ(r.status, SolveStatus::Solved);
    EXPECT_EQ(r.pushes, 1);
    EXPECT_TRUE(has_chain(b, r.solution));
    // Without the f pair the a's still take one push: the f's are idle.
    // Without the a pair the f's meet at once, which changes the stage.
    EXPECT_EQ(idle_pairs(b, r, 10000), 1);

    // Both pairs matter when each needs its own push.
    Cells busy = board_of("1111111111" "1111111111" "1111111111" "1111111111"
                          "1111111111" "1a~a~f~f~1" "1111111111" "1111111111");
    SolveResult rb = solve(busy);
    EXPECT_FALSE(has_chain(busy, rb.solution));
    EXPECT_EQ(idle_pairs(busy, rb, 10000), 0);
}

TEST(Explore, DistancesFirstPushesAndTraps)
{
    // Two pushes win (the floor f steps left, then the ledge f steps right);
    // pushing the floor f right first, or the ledge f left, loses nothing
    // for good here but costs pushes.
    Cells b = board_of("1111111111" "1111111111" "1111111111" "1111111111"
                       "1~~~f~~~~1" "1~~~1~~f~1" "1111111111" "1111111111");
    SolveResult r = solve(b);
    Exploration e = explore(b, r.solution, 100000);
    ASSERT_TRUE(e.complete);
    EXPECT_EQ(e.pushes, r.pushes);
    EXPECT_EQ(e.first_pushes, static_cast<int>(legal_pushes(b).size()));
    EXPECT_GE(e.first_optimal, 1);
    EXPECT_LT(e.first_optimal, e.first_pushes);

    // Three a's on a floor: every state is lost, every push a trap.
    Cells three = board_of("1111111111" "1111111111" "1111111111" "1111111111"
                           "1111111111" "1a~a~a~111" "1111111111" "1111111111");
    Exploration t = explore(three, {{at(1, 5), 1}}, 100000);
    ASSERT_TRUE(t.complete);
    EXPECT_EQ(t.pushes, -1);
    EXPECT_EQ(t.lost, t.states);
    EXPECT_EQ(t.path_traps, t.path_pushes);
    EXPECT_GT(t.path_pushes, 0);

    Exploration cut = explore(b, r.solution, 2);
    EXPECT_FALSE(cut.complete);
}

TEST(Generator, EvolveNeverGetsWorse)
{
    GenParams p;
    p.solve_limit = 5000;
    p.blocks_max = 8;
    Cells start = board_of("1111111111" "1~~~~~~~~1" "1~~~~~~~~1" "1~~~~~~~~1"
                           "1~~f~~~~~1" "1~~1a~a~f1" "1111111111" "1111111111");
    SolveResult before = solve(start);
    ASSERT_EQ(before.status, SolveStatus::Solved);
    Candidate c = evolve(start, 7, 30, p);
    ASSERT_EQ(c.result.status, SolveStatus::Solved);
    EXPECT_TRUE(is_start_board(c.layout));
    EXPECT_GE(evolve_fitness(c.result, p), evolve_fitness(before, p));
    EXPECT_GT(evolve_fitness(c.result, p), 0);
    EXPECT_EQ(c.layout, evolve(start, 7, 30, p).layout) << "same seed, same board";
}

}  // namespace
