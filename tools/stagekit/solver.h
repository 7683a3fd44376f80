// The stage kit's face of the shared solver (solver/): the fewest pushes that
// win a stage and among those the fewest moves, with C++ types and storage
// the kit allocates. The search, the dead-position rules and the lower bound
// are the solver's; here they are only wrapped.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "rules.h"
#include "search.h"
#include "statics.h"

namespace stagekit {

using Mask = std::bitset<BOARD_CELLS>;  // one bit per cell, bit i = cell i

// The solver's tables of what the walls allow (see solver/statics.h), and
// each cell's reachable cells as a Mask.
struct StageStatics : SolverStatics {
    Mask reach[BOARD_CELLS];  // cells a block in cell c can ever occupy

    static constexpr int16_t UNREACHABLE = SOLVER_UNREACHABLE;

    explicit StageStatics(const Cells& start);
};

// A board packed into 24 bytes: which cells hold a block (bits 0..79), then
// three bits per block (its code - 2), blocks in cell order. Walls come from
// StageStatics.
struct PackedState {
    uint64_t w[3];
    bool operator==(const PackedState& o) const { return w[0] == o.w[0] && w[1] == o.w[1] && w[2] == o.w[2]; }
};
enum { MAX_BLOCKS = SOLVER_MAX_BLOCKS };

bool pack_board(const Cells& board, PackedState* out);  // false: too many blocks
void unpack_board(const PackedState& s, const StageStatics& st, Cells* board);

// The solver's dead-position rules and bound (solver/statics.h).
inline int partnerless_block(const Cells& board, const StageStatics& st)
{
    return solver_partnerless_block(board.data(), &st);
}
inline int lower_bound(const Cells& board, const StageStatics& st)
{
    return solver_lower_bound(board.data(), &st);
}
constexpr int DEAD_BOUND = SOLVER_DEAD_BOUND;

struct SolveOptions {
    long state_limit = 2000000;  // kept states; the search stops past this
    bool prune = true;           // the dead-position rules
    bool use_bound = true;       // A* with lower_bound (else uniform cost)
    bool fewest_moves = true;    // among the fewest pushes, the fewest moves
};

enum class SolveStatus { Solved, Unsolvable, LimitHit, BadStart };

struct SolveResult {
    SolveStatus status = SolveStatus::BadStart;
    std::string why;             // for BadStart
    int pushes = -1;
    int moves = -1;
    long explored = 0;           // states expanded
    long stored = 0;             // states kept: the start and the ones not found dead
    long pruned = 0;             // states met and found dead by the pruning rules
    size_t storage = 0;          // bytes of solver storage the search used
    std::vector<Push> solution;
};

const char* status_name(SolveStatus s);

// Solves from a start board (settled, not won) in storage for
// options.state_limit + 1 states; LimitHit when the search stops short.
SolveResult solve(const Cells& start, const SolveOptions& options = SolveOptions());

}  // namespace stagekit
