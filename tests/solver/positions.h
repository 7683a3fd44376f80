// Positions for the solver's tests: the starts of the committed stages, and
// positions reached from them by random pushes.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "reference.h"
#include "rules.h"
#include "stage_io.h"

inline std::vector<reference::Board> stage_starts()
{
    stagekit::GameStages st;
    std::string error;
    EXPECT_TRUE(stagekit::load_game_stages(TWINFALL_SOURCE_DIR, &st, &error)) << error;
    std::vector<reference::Board> out;
    for (const stagekit::Cells& layout : st.layouts)
        out.push_back(stagekit::playable(layout).board);
    return out;
}

// Up to `steps` random pushes from `start`, never the push that wins.
inline reference::Board random_position(const reference::Board& start, std::mt19937& rng, int steps)
{
    reference::Board b = start;
    for (int k = 0; k < steps; k++) {
        std::vector<reference::Push> pushes = reference::pushes_of(b);
        if (pushes.empty())
            break;
        const reference::Push& p = pushes[rng() % pushes.size()];
        reference::Board next = b;
        if (reference::play(next, p.cell, p.delta))
            break;
        b = next;
    }
    return b;
}
