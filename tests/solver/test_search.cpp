// The solver's answers against a plain breadth-first search, its solutions
// replayed, and its limits: storage too small, a budget of positions, a
// solution longer than the caller's array. Storage outside what the caller
// handed over is never written.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "play.h"
#include "positions.h"
#include "search.h"

namespace {

using reference::Board;

// Boards go to solve_in or straight to solver_winnable, and the verdict, limit and push count are
// held against an independent source: the reference search, fixed figures for one stage, or a
// replay. solve_in bundles the report with the pushes, and wins plays those pushes on its own copy
// of the board. SolverStorage adds a block filled with 0xA5 around the solver's bytes and inspects
// it after each solve. The random boards come from generators with fixed seeds, and each test owns
// its storage, so no test depends on another.
struct Solved {
    SolverReport report;
    std::vector<SolverPush> pushes;
};

Solved solve_in(const Board& b, unsigned char* storage, size_t bytes, SolverOptions o = solver_default_options(),
                int out_max = SOLVER_MAX_PUSHES)
{
    Solved s;
    // The array has room for SOLVER_MAX_PUSHES entries even when out_max is smaller, so a test of
    // the length limit changes only what the solver is told, not the memory behind it.
    s.pushes.resize(SOLVER_MAX_PUSHES);
    solver_solve(b.data(), &o, storage, bytes, s.pushes.data(), out_max, &s.report);
    // Entries are kept for a won verdict only. An undecided solve reports -1 pushes, which resize
    // would take as an enormous size.
    s.pushes.resize(s.report.verdict == SOLVER_WON ? s.report.pushes : 0);
    return s;
}

// Plays the pushes by the plain rules: true when each is allowed and the last
// one, and only the last one, wins.
bool wins(Board b, const std::vector<SolverPush>& pushes)
{
    for (size_t k = 0; k < pushes.size(); k++) {
        if (!reference::legal(b, pushes[k].cell, pushes[k].delta))
            return false;
        // play changes b and tells whether the push won, so each step is judged on the board the
        // earlier ones left. With three pushes it must return false, false, true; a win that comes
        // early fails as well.
        if (reference::play(b, pushes[k].cell, pushes[k].delta) != (k + 1 == pushes.size()))
            return false;
    }
    // An empty list returns false, so a board that is won before any push cannot be checked with
    // this function.
    return !pushes.empty();
}

TEST(SolverSearch, AgreesWithPlainBreadthFirstSearchOnRandomPositions)
{
    std::vector<unsigned char> storage(SOLVER_GAME_STORAGE);
    std::mt19937 rng(3);
    const std::vector<Board> starts = stage_starts();
    int compared = 0, won = 0, lost = 0;
    for (int n = 0; n < 400; n++) {
        // The boards cycle through the stages, and the last argument ranges from 4 to 23.
        const Board b = random_position(starts[n % starts.size()], rng, 4 + static_cast<int>(rng() % 20));
        const reference::Answer plain = reference::fewest_pushes(b, 20000);
        if (!plain.decided)
            continue;  // too large for the plain search
        SCOPED_TRACE(testing::Message() << "position " << n << "\n" << stagekit::board_text(b));
        const Solved s = solve_in(b, storage.data(), storage.size());
        ASSERT_EQ(s.report.verdict, plain.won ? SOLVER_WON : SOLVER_LOST);
        if (plain.won) {
            // The same count plus a valid replay proves a shortest solution. The pushes themselves
            // are not compared, since two shortest solutions may differ.
            EXPECT_EQ(s.report.pushes, plain.pushes);
            EXPECT_TRUE(wins(b, s.pushes));
            won++;
        } else {
            lost++;
        }
        compared++;
    }
    // These floors keep the test from passing emptily: if nearly every board were skipped, or all
    // had the same outcome, the loop alone would report nothing.
    EXPECT_GE(compared, 200);  // most positions are small enough to compare
    EXPECT_GT(won, 20);
    EXPECT_GT(lost, 20);
}

// Stage 59 (25 pushes; its search keeps 18,406 positions) in a block with
// guard bytes on both sides.
class SolverStorage : public ::testing::Test {
protected:
    void SetUp() override { start_ = stage_starts().at(59); }

    // Solves start_ in `bytes` bytes that begin GUARD + offset into the block, then checks every
    // byte outside them. With 100 bytes at offset 3 the block is 231 long, the storage is 67 to
    // 166, and 0 to 66 and 167 to 230 must still be 0xA5.
    Solved solve_guarded(size_t bytes, size_t offset, SolverOptions o = solver_default_options(),
                         int out_max = SOLVER_MAX_PUSHES)
    {
        // The whole block is refilled on each call, so nothing an earlier solve left in it can
        // help or hide anything.
        block_.assign(bytes + 2 * GUARD + offset, 0xA5);
        Solved s = solve_in(start_, block_.data() + GUARD + offset, bytes, o, out_max);
        for (size_t i = 0; i < GUARD + offset; i++)
            EXPECT_EQ(block_[i], 0xA5) << "written before the storage";
        for (size_t i = GUARD + offset + bytes; i < block_.size(); i++)
            EXPECT_EQ(block_[i], 0xA5) << "written after the storage";
        return s;
    }

    static const size_t GUARD = 64;
    Board start_{};
    std::vector<unsigned char> block_;
};

TEST_F(SolverStorage, TooSmallIsUnknownAndWritesNothingOutside)
{
    // Even the largest size, for 10,000 positions, is below what this stage needs, so each one
    // must end at the storage limit.
    const size_t sizes[] = {0, 100, solver_storage_for(1), solver_storage_for(500), solver_storage_for(10000)};
    for (size_t bytes : sizes) {
        // Offsets 1 and 3 start the storage at odd distances into the block, so the solver also
        // has to cope with storage that is not aligned.
        for (size_t offset : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << bytes << " bytes at offset " << offset);
            const Solved s = solve_guarded(bytes, offset);
            EXPECT_EQ(s.report.verdict, SOLVER_UNKNOWN);
            EXPECT_EQ(s.report.limit, SOLVER_LIMIT_STORAGE);
            EXPECT_EQ(s.report.pushes, -1);
            EXPECT_LE(s.report.used, bytes);
        }
    }
}

TEST_F(SolverStorage, EnoughStorageAfterwardsSolves)
{
    // This solve runs out of storage and its result is ignored. It is here to show that a failed
    // solve leaves nothing behind that spoils the next one.
    solve_guarded(solver_storage_for(500), 1);
    const Solved s = solve_guarded(SOLVER_GAME_STORAGE, 1);
    ASSERT_EQ(s.report.verdict, SOLVER_WON);
    EXPECT_EQ(s.report.pushes, 25);
    EXPECT_EQ(s.report.moves, 17);
    EXPECT_TRUE(wins(start_, s.pushes));
}

TEST_F(SolverStorage, BudgetAndLengthLimits)
{
    SolverOptions o = solver_default_options();
    o.max_positions = 1000;
    Solved s = solve_guarded(SOLVER_GAME_STORAGE, 0, o);
    EXPECT_EQ(s.report.verdict, SOLVER_UNKNOWN);
    EXPECT_EQ(s.report.limit, SOLVER_LIMIT_POSITIONS);
    // The count is one above the budget of 1000: the position that goes over it is included.
    EXPECT_EQ(s.report.stored, 1001);

    // The shortest solution has 25 pushes, so room for 24 is the largest that must still fail.
    s = solve_guarded(SOLVER_GAME_STORAGE, 0, solver_default_options(), 24);
    EXPECT_EQ(s.report.verdict, SOLVER_UNKNOWN);
    EXPECT_EQ(s.report.limit, SOLVER_LIMIT_LENGTH);
}

TEST(SolverWinnable, WonLostAndUndecided)
{
    std::vector<unsigned char> storage(SOLVER_GAME_STORAGE);
    const Board start = stage_starts().at(59);
    EXPECT_EQ(solver_winnable(start.data(), 0, storage.data(), storage.size()), SOLVER_WON);
    // The same won stage comes back as unknown with 50, so a caller must not read unknown as lost.
    EXPECT_EQ(solver_winnable(start.data(), 50, storage.data(), storage.size()), SOLVER_UNKNOWN);
    // The first lost position random pushes come to.
    std::mt19937 rng(1);
    int lost = 0;
    for (int n = 0; n < 60 && lost == 0; n++) {
        const Board b = random_position(stage_starts().at(n % 60), rng, 3);
        const reference::Answer plain = reference::fewest_pushes(b, 20000);
        if (plain.decided && !plain.won) {
            EXPECT_EQ(solver_winnable(b.data(), 0, storage.data(), storage.size()), SOLVER_LOST);
            lost++;
        }
    }
    // Without this check the test would pass even if no lost board turned up and the comparison
    // above never ran.
    EXPECT_EQ(lost, 1);
}

TEST(SolverSearch, BoardNotAtRestIsSolvedFromWhereItComesToRest)
{
    std::vector<unsigned char> storage(solver_storage_for(1000));
    Board b{};
    // The literals join into 80 characters, eight rows of ten. The upper piece is in column 3 and
    // the lower one in column 2, so the fall ends with them side by side.
    ASSERT_TRUE(stagekit::parse_board("1111111111" "1~~a~~~~~1" "1~~~~~~~~1" "1~~~~~~~~1"
                                      "1~~~~~~~~1" "1~a~~~~~~1" "1111111111" "1111111111",
                                      &b));
    // The a of row 1 falls to row 5 beside the other: won before any push.
    Solved s = solve_in(b, storage.data(), storage.size());
    EXPECT_EQ(s.report.verdict, SOLVER_WON);
    EXPECT_EQ(s.report.pushes, 0);
}

}  // namespace
