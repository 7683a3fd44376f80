// The test's own plain reference for the solver: a push played by the game's
// rule functions exactly in the main loop's order, with no shortcut, and a
// breadth-first search over whole boards with no pruning and no bound.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "twinfall.h"

namespace reference {

using Board = std::array<CellCode, BOARD_CELLS>;

inline bool legal(const Board& b, int cell, int delta)
{
    return cell >= PLAY_FIRST_CELL && cell <= PLAY_LAST_CELL && grab_allowed(b.data(), cell)
           && push_allowed(b.data(), cell, delta);
}

// Carry; clearing pass and stage-clear test; then gravity pass, clearing
// pass and stage-clear test until neither pass changes anything. True: won.
inline bool play(Board& b, int cell, int delta)
{
    carry_cell(b.data(), cell, delta);
    clearing_pass(b.data());
    if (board_is_clear(b.data()))
        return true;
    for (;;) {
        int fell = gravity_pass(b.data());
        int cleared = clearing_pass(b.data());
        if (board_is_clear(b.data()))
            return true;
        if (fell == 0 && cleared == 0)
            return false;
    }
}

inline std::string key_of(const Board& b)
{
    return std::string(b.begin(), b.end());
}

struct Push {
    int cell;
    int delta;
};

inline std::vector<Push> pushes_of(const Board& b)
{
    std::vector<Push> out;
    for (int cell = PLAY_FIRST_CELL; cell <= PLAY_LAST_CELL; cell++) {
        for (int delta = -1; delta <= 1; delta += 2) {
            if (legal(b, cell, delta))
                out.push_back({cell, delta});
        }
    }
    return out;
}

struct Answer {
    bool decided = false;  // false: more than max_states boards
    bool won = false;
    int pushes = -1;       // fewest pushes to a win
};

// Breadth-first by pushes: the first layer that holds a winning push gives
// the fewest pushes; a search that runs out of boards proves a loss.
inline Answer fewest_pushes(const Board& start, size_t max_states)
{
    Answer a;
    std::unordered_map<std::string, int> seen;
    std::vector<Board> layer{start};
    seen.emplace(key_of(start), 0);
    for (int depth = 1; !layer.empty(); depth++) {
        std::vector<Board> next_layer;
        for (const Board& b : layer) {
            for (const Push& p : pushes_of(b)) {
                Board n = b;
                if (play(n, p.cell, p.delta)) {
                    a.decided = a.won = true;
                    a.pushes = depth;
                    return a;
                }
                if (seen.emplace(key_of(n), depth).second)
                    next_layer.push_back(n);
            }
        }
        if (seen.size() > max_states)
            return a;
        layer.swap(next_layer);
    }
    a.decided = true;
    return a;
}

}  // namespace reference
