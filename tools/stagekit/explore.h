// Whole-space exploration of a stage, for the generator's ranking: every
// state reachable by single pushes (up to a limit), the fewest pushes to win
// from each, and from that how forgiving the stage is.
#pragma once

#include <vector>

#include "solver.h"

namespace stagekit {

struct Exploration {
    bool complete = false;     // false when the state limit cut it short
    long states = 0;           // winnable, lost and pruned states together
    long lost = 0;             // states from which no win exists
    int pushes = -1;           // fewest pushes from the start, -1 when lost
    int first_pushes = 0;      // pushes allowed on the start board
    int first_optimal = 0;     // of those, the ones that start an optimal solution
    int path_pushes = 0;       // pushes allowed along the given solution's states
    int path_traps = 0;        // of those, the ones that lead to a lost state

    double optimal_first_share() const { return first_pushes ? double(first_optimal) / first_pushes : 1.0; }
    double trap_rate() const { return path_pushes ? double(path_traps) / path_pushes : 0.0; }
};

// Explores from `start` (a start board) and rates the pushes made along
// `path` (a winning push sequence, usually an optimal one).
Exploration explore(const Cells& start, const std::vector<Push>& path, long state_limit);

}  // namespace stagekit
