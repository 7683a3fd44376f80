// The dead-position rules and the lower bound against exhaustive search on
// small boards: every position reachable from a few hundred random boards in
// a 6 x 4 corner, each one's fate (won or lost, and in how few pushes) worked
// out from the whole graph of positions. A rule that fires must fire only on
// lost positions, and the bound must never exceed the fewest pushes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#include "reference.h"
#include "statics.h"

namespace {

using reference::Board;

int at(int col, int row) { return row * BOARD_COLS + col; }

bool at_rest(const Board& b)
{
    Board copy = b;
    return gravity_pass(copy.data()) == 0 && clearing_pass(copy.data()) == 0 && !board_is_clear(copy.data());
}

// Walls, then two or three kinds of two or three blocks dropped onto
// whatever holds them; now and then a block in row 0 or row 7.
Board random_board(std::mt19937& rng)
{
    for (;;) {
        Board b;
        b.fill(CELL_WALL);
        for (int r = 3; r <= 6; r++) {
            for (int c = 1; c <= 6; c++)
                b[at(c, r)] = rng() % 6 == 0 ? CELL_WALL : CELL_EMPTY;
        }
        const int kinds = 2 + static_cast<int>(rng() % 2);
        bool ok = true;
        for (int k = 0; k < kinds && ok; k++) {
            const int count = 1 + static_cast<int>(rng() % 3);
            for (int n = 0; n < count && ok; n++) {
                std::vector<int> spots;
                for (int c = PLAY_FIRST_CELL; c <= PLAY_LAST_CELL; c++) {
                    if (b[c] == CELL_EMPTY && b[c + BOARD_COLS] != CELL_EMPTY)
                        spots.push_back(c);
                }
                ok = !spots.empty();
                if (ok)
                    b[spots[rng() % spots.size()]] = static_cast<CellCode>(CELL_FIRST_BLOCK + k);
            }
        }
        if (ok && rng() % 4 == 0)
            b[at(1 + static_cast<int>(rng() % 6), 7)] = CELL_FIRST_BLOCK;  // a partner in row 7
        if (ok && at_rest(b))
            return b;
    }
}

// Every position reachable from `start`, and the fewest pushes that win from
// each (-1: lost), by value iteration over the whole graph.
std::map<std::string, int> fates(const Board& start, std::vector<Board>* boards)
{
    std::map<std::string, int> index;
    std::vector<std::vector<int>> edges;  // -1: a winning push
    boards->assign(1, start);
    index.emplace(reference::key_of(start), 0);
    for (size_t i = 0; i < boards->size(); i++) {
        edges.emplace_back();
        const Board from = (*boards)[i];
        for (const reference::Push& p : reference::pushes_of(from)) {
            Board n = from;
            if (reference::play(n, p.cell, p.delta)) {
                edges[i].push_back(-1);
                continue;
            }
            auto ins = index.emplace(reference::key_of(n), static_cast<int>(boards->size()));
            if (ins.second)
                boards->push_back(n);
            edges[i].push_back(ins.first->second);
        }
    }
    std::vector<int> dist(boards->size(), -1);
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < boards->size(); i++) {
            for (int t : edges[i]) {
                int d = t < 0 ? 1 : dist[t] < 0 ? -1 : dist[t] + 1;
                if (d > 0 && (dist[i] < 0 || d < dist[i])) {
                    dist[i] = d;
                    changed = true;
                }
            }
        }
    }
    std::map<std::string, int> out;
    for (size_t i = 0; i < boards->size(); i++)
        out[reference::key_of((*boards)[i])] = dist[i];
    return out;
}

TEST(DeadRules, FireOnlyOnLostPositionsAndTheBoundNeverOverestimates)
{
    std::mt19937 rng(5);
    long partnerless = 0, split_dead = 0, floor_dead = 0, lost = 0, tight = 0;
    for (int n = 0; n < 300; n++) {
        const Board start = random_board(rng);
        std::vector<Board> boards;
        const std::map<std::string, int> fate = fates(start, &boards);
        SolverStatics st;
        solver_statics(start.data(), &st);
        static SolverKindMemo memo;
        memset(&memo, 0, sizeof memo);
        for (const Board& b : boards) {
            const int pushes = fate.at(reference::key_of(b));
            SCOPED_TRACE(testing::Message() << "board " << n << ", fewest pushes " << pushes);
            const int lone = solver_partnerless_block(b.data(), &st);
            const int bound = solver_lower_bound(b.data(), &st);
            const int floor = solver_floor_locked(b.data(), &st);
            if (floor) {
                floor_dead++;
                EXPECT_EQ(pushes, -1);
            }
            if (lone >= 0) {
                partnerless++;
                EXPECT_EQ(pushes, -1);
            }
            if (bound >= SOLVER_DEAD_BOUND) {
                split_dead++;
                EXPECT_EQ(pushes, -1);
            } else if (pushes >= 0) {
                EXPECT_LE(bound, pushes);
                tight += bound == pushes;
            }
            lost += pushes < 0;
            // All at once, through the memo, say the same.
            const int all = lone >= 0 || floor || bound >= SOLVER_DEAD_BOUND ? SOLVER_DEAD_BOUND : bound;
            EXPECT_EQ(solver_dead_or_bound(b.data(), &st, &memo), all);
        }
    }
    // The sample exercises each rule and the bound at its tightest.
    EXPECT_GT(partnerless, 0);
    EXPECT_GT(split_dead, 0);
    EXPECT_GT(floor_dead, 0);
    EXPECT_GT(lost, 0);
    EXPECT_GT(tight, 0);
}

}  // namespace
