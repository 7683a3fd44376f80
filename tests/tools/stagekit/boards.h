// Small boards for the stage kit's tests, written as eight rows of ten cells
// ("1" wall, "~" empty, block letters a = 2, f = 3, g = 4, e = 5, c = 6 ...).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "rules.h"

inline stagekit::Cells board_of(const std::string& rows)
{
    stagekit::Cells b{};
    EXPECT_TRUE(stagekit::parse_board(rows, &b)) << rows;
    return b;
}

// Cell index of (column, row).
inline int at(int col, int row) { return row * BOARD_COLS + col; }
