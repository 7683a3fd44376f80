// Small boards for the stage kit's tests, written as eight rows of ten cells
// ("1" wall, "~" empty, block letters a = 2, f = 3, g = 4, e = 5, c = 6 ...).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "rules.h"
#include "solver.h"

inline stagekit::Cells board_of(const std::string& rows)
{
    stagekit::Cells b{};
    EXPECT_TRUE(stagekit::parse_board(rows, &b)) << rows;
    return b;
}

// Cell index of (column, row).
inline int at(int col, int row) { return row * BOARD_COLS + col; }

// A search with no pruning, no bound and no tie-break on moves: the
// reference the pruned search must agree with.
inline stagekit::SolveOptions plain_search()
{
    stagekit::SolveOptions o;
    o.prune = false;
    o.use_bound = false;
    o.fewest_moves = false;
    return o;
}
