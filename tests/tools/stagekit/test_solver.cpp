// The solver on small boards whose answers are known by hand, on the rule
// quirks that change solutions, and against a plain uniform-cost search
// without pruning or bound on random small boards.
#include <gtest/gtest.h>

#include <random>

#include "boards.h"
#include "solver.h"

using namespace stagekit;

namespace {

struct Known {
    const char* what;
    const char* rows;
    SolveStatus status;
    int pushes;
};

// Each answer is argued in its comment; the plain search must agree.
const Known KNOWN[] = {
    // Two pushes: the f on the floor steps left, the f on the ledge steps
    // right and drops beside it. One push leaves them apart.
    {"ledge", "1111111111" "1111111111" "1111111111" "1111111111"
              "1~~~f~~~~1" "1~~~1~~f~1" "1111111111" "1111111111", SolveStatus::Solved, 2},
    // Three blocks of one kind on a floor: any push makes a pair of two,
    // which leaves the third alone for ever.
    {"three on a floor", "1111111111" "1111111111" "1111111111" "1111111111"
                         "1111111111" "1a~a~a~111" "1111111111" "1111111111", SolveStatus::Unsolvable, -1},
    // Row-7 partner: the a steps right onto the a in row 7 and both vanish.
    {"row 7 partner", "1111111111" "1111111111" "1111111111" "1111111111"
                      "1111111111" "1111111111" "111a~11111" "1111a11111", SolveStatus::Solved, 1},
    // Row 6 over a hole: the first a stays in row 6, the second lands on it.
    {"row 6 stays", "1111111111" "1111111111" "1111111111" "1a~1111111"
                    "11~1111111" "1a~1111111" "11~1111111" "11~1111111", SolveStatus::Solved, 2},
    // Row 0 falls into play: once the a leaves, the f of row 0 drops and
    // must be cleared too: a right, f right (down the shaft), f right.
    {"row 0 falls", "1111f11111" "1111a~1111" "11111~1111" "11111~1111"
                    "11111~1111" "11~~~~~~11" "11~~a~~f11" "1111111111", SolveStatus::Solved, 3},
    // Run of four: the one-push drop makes a run of four in row 6, of which
    // three vanish and the fourth is left alone. Two separate pairs are
    // needed: the right a walks two cells onto firm ground (2), the middle
    // one follows it (2), and the a of the ledge drops onto the last (1).
    {"run of four", "1111111111" "1111111111" "1111111111" "1111111111"
                    "1111111111" "1a~1111111" "11~aaa~~~1" "1111~~1111", SolveStatus::Solved, 5},
};

TEST(Solver, KnownBoards)
{
    for (const Known& k : KNOWN) {
        SCOPED_TRACE(k.what);
        Cells b = board_of(k.rows);
        SolveResult r = solve(b);
        ASSERT_EQ(r.status, k.status) << status_name(r.status);
        EXPECT_EQ(r.pushes, k.pushes);
        SolveResult p = solve(b, plain_search());
        EXPECT_EQ(p.status, k.status);
        EXPECT_EQ(p.pushes, k.pushes);
        if (r.status == SolveStatus::Solved) {
            bool won = false;
            ASSERT_TRUE(replay(b, r.solution, &won));
            EXPECT_TRUE(won);
            EXPECT_EQ(r.moves, count_moves(r.solution));
        }
    }
}

TEST(Solver, RunOfFourOnePushDoesNotWin)
{
    Cells b = board_of(KNOWN[5].rows);
    bool won = true;
    ASSERT_TRUE(replay(b, {{at(1, 5), 1}}, &won));
    EXPECT_FALSE(won);
}

TEST(Solver, FewestMovesAmongFewestPushes)
{
    // Three pushes either way; one slide of the left a is one move.
    Cells b = board_of("1111111111" "1111111111" "1111111111" "1111111111"
                       "1111111111" "1a~~~a~111" "1111111111" "1111111111");
    SolveResult r = solve(b);
    ASSERT_EQ(r.status, SolveStatus::Solved);
    EXPECT_EQ(r.pushes, 3);
    EXPECT_EQ(r.moves, 1);
    EXPECT_EQ(r.solution, (std::vector<Push>{{at(1, 5), 1}, {at(2, 5), 1}, {at(3, 5), 1}}));
}

TEST(Solver, BadStartsAreRefused)
{
    // Falls before the first push; already won; more blocks than a state holds.
    Cells falling = board_of("1111111111" "1111111111" "1111111111" "1111111111"
                             "1a~a~11111" "1~~~~11111" "1111111111" "1111111111");
    Cells won = board_of("1111111111" "1111111111" "1111111111" "1111111111"
                         "1111111111" "1~~~~11111" "1111111111" "1111111111");
    Cells full{};
    for (int c = 0; c < BOARD_CELLS; c++)
        full[c] = (row_of(c) == 0 || row_of(c) == 7) ? CELL_WALL : ((row_of(c) + col_of(c)) % 2 ? 2 : 3);
    ASSERT_TRUE(is_start_board(full));
    for (const Cells& b : {falling, won, full}) {
        SolveResult r = solve(b);
        EXPECT_EQ(r.status, SolveStatus::BadStart);
        EXPECT_FALSE(r.why.empty());
    }
}

TEST(Solver, StateLimitIsReported)
{
    Cells b = board_of("1111111111" "1~~~~~~~~1" "1~a~~f~~~1" "1~1~~1~~~1"
                       "1~~~~~~~f1" "1~a~~~~~11" "1111111111" "1111111111");
    SolveOptions o;
    o.state_limit = 3;
    EXPECT_EQ(solve(b, o).status, SolveStatus::LimitHit);
    o.state_limit = 100000;
    EXPECT_EQ(solve(b, o).status, SolveStatus::Solved);
}

// Random boards in a 6 x 4 corner: walls, then two or three kinds of two or
// three blocks each, dropped onto whatever holds them.
Cells random_board(std::mt19937& rng)
{
    for (;;) {
        Cells b{};
        b.fill(CELL_WALL);
        for (int r = 3; r <= 6; r++) {
            for (int c = 1; c <= 6; c++)
                b[at(c, r)] = rng() % 6 == 0 ? CELL_WALL : CELL_EMPTY;
        }
        int kinds = 2 + static_cast<int>(rng() % 2);
        bool ok = true;
        for (int k = 0; k < kinds && ok; k++) {
            int count = 2 + static_cast<int>(rng() % 2);
            for (int n = 0; n < count && ok; n++) {
                std::vector<int> spots;
                for (int c = PLAY_FIRST_CELL; c <= PLAY_LAST_CELL; c++) {
                    if (b[c] == CELL_EMPTY && b[c + BOARD_COLS] != CELL_EMPTY)
                        spots.push_back(c);
                }
                ok = !spots.empty();
                if (ok)
                    b[spots[rng() % spots.size()]] = static_cast<CellCode>(2 + k);
            }
        }
        if (ok && is_start_board(b))
            return b;
    }
}

TEST(Solver, AgreesWithPlainSearchOnRandomBoards)
{
    std::mt19937 rng(7);
    int solved = 0, unsolvable = 0;
    for (int n = 0; n < 60; n++) {
        Cells b = random_board(rng);
        SolveResult fast = solve(b);
        SolveResult plain = solve(b, plain_search());
        ASSERT_NE(plain.status, SolveStatus::LimitHit);
        ASSERT_EQ(fast.status, plain.status) << board_text(b);
        ASSERT_EQ(fast.pushes, plain.pushes) << board_text(b);
        EXPECT_LE(fast.explored, plain.explored);
        if (fast.status == SolveStatus::Solved) {
            solved++;
            bool won = false;
            ASSERT_TRUE(replay(b, fast.solution, &won));
            EXPECT_TRUE(won);
        } else {
            unsolvable++;
        }
    }
    // The sample holds both kinds of board.
    EXPECT_GT(solved, 5);
    EXPECT_GT(unsolvable, 5);
}

}  // namespace
