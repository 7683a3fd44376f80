// The pruning rules and the lower bound: each rule on a board where it must
// fire and on boards where it must not (the row-0 and row-7 partners), and
// the bound's values, its admissibility and its consistency along solutions.
#include <gtest/gtest.h>

#include <random>

#include "boards.h"
#include "solver.h"

using namespace stagekit;

namespace {

TEST(Partnerless, FiresOnTheLoneBlockAndOnASealedPocket)
{
    struct Case {
        const char* what;
        const char* rows;
        int cell;  // the block found, or -1
    } cases[] = {
        {"lone a", "1111111111" "1111111111" "1111111111" "1111111111"
                   "1111111111" "1a~f~f~111" "1111111111" "1111111111", at(1, 5)},
        // Two a's in pockets that no block can leave (no cell is next to both).
        {"pockets", "1111111111" "1111111111" "1111111111" "1111111111"
                    "1111111111" "1a~1~~a~11" "1111111111" "1111111111", at(1, 5)},
        // The a of the ledge can drop into column 4, next to column 3 where
        // the a of the floor can walk.
        {"meet", "1111111111" "1111111111" "1111111111" "1111111111"
                 "1111~a1111" "1a~~~11111" "1111111111" "1111111111", -1},
        // Lone in play, but a partner waits in row 7 under a reachable cell.
        {"row 7 partner", "1111111111" "1111111111" "1111111111" "1111111111"
                          "1111111111" "1111111111" "111a~11111" "1111a11111", -1},
        // Lone in play, partner in row 0 over an open shaft: it can fall in.
        {"row 0 partner", "1111f11111" "1111a~1111" "11111~1111" "11111~1111"
                          "11111~1111" "11~~~~~~11" "11~~a~~f11" "1111111111", -1},
        // A row-0 partner over a wall never moves and never joins a group.
        {"row 0 on a wall", "11f1111111" "1111111111" "1111111111" "1111111111"
                            "1111111111" "1111111111" "111~~f1111" "1111111111", at(5, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cells b = board_of(c.rows);
        StageStatics st(b);
        EXPECT_EQ(partnerless_block(b, st), c.cell);
    }
}

TEST(Partnerless, SoundWhereItFires)
{
    // The plain search, which prunes nothing, finds no win either.
    Cells pockets = board_of("1111111111" "1111111111" "1111111111" "1111111111"
                             "1111111111" "1a~1~~a~11" "1111111111" "1111111111");
    EXPECT_EQ(solve(pockets, plain_search()).status, SolveStatus::Unsolvable);
    SolveResult r = solve(pockets);
    EXPECT_EQ(r.status, SolveStatus::Unsolvable);
    EXPECT_EQ(r.pruned, 1);
    EXPECT_EQ(r.explored, 0);
}

TEST(FloorLocked, KindsThatCannotUntangleOnAFloor)
{
    // Row 6 is a floor (walls under every cell). A kind counts when all its
    // blocks stand on the floor; the others may vanish whenever it suits.
    struct Case {
        const char* what;
        const char* rows;
        bool locked;
    } cases[] = {
        {"crossed pairs", "1111111111" "1111111111" "1111111111" "1111111111"
                          "1111111111" "1111111111" "1a~b~a~b~1" "1111111111", true},
        {"nested pairs", "1111111111" "1111111111" "1111111111" "1111111111"
                         "1111111111" "1111111111" "1a~b~b~a~1" "1111111111", false},
        {"three and two", "1111111111" "1111111111" "1111111111" "1111111111"
                          "1111111111" "1111111111" "1ab~a~b~a1" "1111111111", true},
        // A third b can come down from the ledge: only the a's count.
        {"partner from above", "1111111111" "1111111111" "1111111111" "1111111111"
                               "1111b~1111" "1111~~1111" "1a~b~a~b~1" "1111111111", false},
        // A gap in the walls under row 6: blocks can drop out, no floor.
        {"not a floor", "1111111111" "1111111111" "1111111111" "1111111111"
                        "1111111111" "1111111111" "1a~b~a~b~1" "1111~11111", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cells b = board_of(c.rows);
        StageStatics st(b);
        EXPECT_EQ(solver_floor_locked(b.data(), &st) != 0, c.locked);
        if (c.locked) {  // the search that prunes nothing agrees
            EXPECT_EQ(solve(b, plain_search()).status, SolveStatus::Unsolvable);
        }
    }
}

TEST(LowerBound, ValuesOnSmallBoards)
{
    struct Case {
        const char* what;
        const char* rows;
        int bound;
    } cases[] = {
        // A pair needs neighbouring columns: 5 - 1 - 1 = 3 pushes at least.
        {"pair apart", "1111111111" "1111111111" "1111111111" "1111111111"
                       "1111111111" "1a~~~a~111" "1111111111" "1111111111", 3},
        // Neighbouring columns, but no cell either can reach touches one the
        // other can reach: the bound looks at cells, not only at columns.
        {"pair in neighbouring columns", "1111111111" "1111111111" "1111111111" "1111111111"
                                         "1~~a111111" "1~~1a~~111" "1111111111" "1111111111", DEAD_BOUND},
        // Three in one group fit three columns: columns 1, 4, 7 pay 2 + 0 + 2.
        {"three apart", "1111111111" "1111111111" "1111111111" "1111111111"
                        "1111111111" "1a~~a~~a~1" "1111111111" "1111111111", 4},
        // Kinds with a block in row 0 or row 7 count nothing.
        {"row 7 kind", "1111111111" "1111111111" "1111111111" "1111111111"
                       "1111111111" "1111111111" "1a~~~11111" "11111a1111", 0},
        // Three a's must vanish together, but the left one never leaves
        // columns 1..2 and the right one never leaves 7..8.
        {"no common window", "1111111111" "1111111111" "1111111111" "1~~~~a~~~1"
                             "1~~1111~~1" "1~~1111~~1" "1a~1111~a1" "1111111111", DEAD_BOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cells b = board_of(c.rows);
        StageStatics st(b);
        EXPECT_EQ(lower_bound(b, st), c.bound);
    }
}

TEST(LowerBound, ColumnCostsGoAroundWalls)
{
    // The a of the ledge reaches columns left of it only by stepping right,
    // dropping down the shaft and walking back along the floor.
    Cells b = board_of("1111111111" "1111111111" "1111111111" "1111a~1111"
                       "11111~1111" "1a~~~~1111" "1111111111" "1111111111");
    StageStatics st(b);
    const int ledge = at(4, 3);
    EXPECT_EQ(st.col_cost[ledge][4], 0);
    EXPECT_EQ(st.col_cost[ledge][5], 1);
    EXPECT_EQ(st.col_cost[ledge][2], 4);
    EXPECT_EQ(st.col_cost[ledge][1], 5);
    EXPECT_EQ(st.col_cost[ledge][7], StageStatics::UNREACHABLE);
    EXPECT_EQ(st.col_cost[at(1, 5)][5], 4);
    EXPECT_EQ(st.col_cost[at(1, 5)][6], StageStatics::UNREACHABLE);
    // Travel never goes up: the floor block never reaches the ledge.
    EXPECT_FALSE(st.reach[at(1, 5)].test(at(4, 3)));
    EXPECT_TRUE(st.reach[ledge].test(at(1, 5)));
    // The ledge a steps right and drops (1), the floor a walks to column 4
    // beside it (3); columns alone would say 2.
    EXPECT_EQ(lower_bound(b, st), 4);
}

TEST(LowerBound, DeadBoundCatchesWhatPartnerlessMisses)
{
    Cells b = board_of("1111111111" "1111111111" "1111111111" "1~~~~a~~~1"
                       "1~~1111~~1" "1~~1111~~1" "1a~1111~a1" "1111111111");
    StageStatics st(b);
    EXPECT_EQ(partnerless_block(b, st), -1);  // each outer a can meet the middle one
    EXPECT_EQ(lower_bound(b, st), DEAD_BOUND);
    EXPECT_EQ(solve(b, plain_search()).status, SolveStatus::Unsolvable);
    EXPECT_EQ(solve(b).explored, 0);
}

TEST(LowerBound, AdmissibleAndConsistentAlongSolutions)
{
    // On random boards with a plain-search answer: the bound at the start is
    // at most the answer, and along the optimal solution it never drops by
    // more than one per push and never exceeds the pushes left.
    std::mt19937 rng(11);
    int checked = 0;
    for (int n = 0; n < 200 && checked < 25; n++) {
        Cells b{};
        b.fill(CELL_WALL);
        for (int c = 1; c <= 8; c++) {
            for (int r = 2; r <= 6; r++)
                b[at(c, r)] = rng() % 5 == 0 ? CELL_WALL : CELL_EMPTY;
        }
        for (int k = 0; k < 6; k++) {
            std::vector<int> spots;
            for (int c = PLAY_FIRST_CELL; c <= PLAY_LAST_CELL; c++) {
                if (b[c] == CELL_EMPTY && b[c + BOARD_COLS] != CELL_EMPTY)
                    spots.push_back(c);
            }
            if (!spots.empty())
                b[spots[rng() % spots.size()]] = static_cast<CellCode>(2 + k % 3);
        }
        if (!is_start_board(b))
            continue;
        SolveResult r = solve(b);
        if (r.status != SolveStatus::Solved)
            continue;
        checked++;
        StageStatics st(b);
        Cells cur = b;
        int before = lower_bound(cur, st);
        for (size_t k = 0; k < r.solution.size(); k++) {
            EXPECT_LE(before, static_cast<int>(r.solution.size() - k)) << board_text(cur);
            if (play_push(cur, r.solution[k]) == Outcome::Won)
                break;
            int after = lower_bound(cur, st);
            EXPECT_GE(after, before - 1) << board_text(cur);
            before = after;
        }
    }
    EXPECT_EQ(checked, 25);
}

}  // namespace
