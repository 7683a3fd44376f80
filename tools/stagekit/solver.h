// The stage solver: the fewest pushes that win a stage, and among those the
// fewest moves, found by A* over packed board states with sound dead-state
// pruning and an admissible lower bound.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "rules.h"

namespace stagekit {

using Mask = std::bitset<BOARD_CELLS>;  // one bit per cell, bit i = cell i

// What the walls of a stage allow, worked out once per stage. Walls never
// change, so these hold for every state of the stage.
//
// Over-approximated travel: a block in rows 1..6 may step sideways into any
// non-wall cell of its row and drop into any non-wall cell below it while it
// is above row 6; a block in row 0 can only drop; a block in row 7 never
// moves. Other blocks are ignored both as obstacles (they may vanish) and as
// supports (a block may stand on them), so every real path is a path here.
struct StageStatics {
    Cells walls{};                   // the stage with its blocks taken out
    Mask wall_mask;
    Mask reach[BOARD_CELLS]{};       // cells a block in cell c can ever occupy
    Mask group_reach[BOARD_CELLS]{}; // of those, the ones in rows 1..7 (where groups form)
    Mask near[BOARD_CELLS]{};        // cells in rows 1..7 next to a group_reach cell
    // Fewest sideways steps from cell c to any cell of column t (drops are
    // free); UNREACHABLE when there is none.
    int16_t col_cost[BOARD_CELLS][BOARD_COLS]{};
    int16_t pair_window[BOARD_CELLS][BOARD_COLS - 1]{};   // min over columns x, x+1
    int16_t triple_window[BOARD_CELLS][BOARD_COLS - 2]{}; // min over columns x..x+2

    static constexpr int16_t UNREACHABLE = 10000;

    explicit StageStatics(const Cells& start);
};

// A board packed into 24 bytes: which cells hold a block (bits 0..79), then
// three bits per block (its code - 2), blocks in cell order. Walls come from
// StageStatics.
struct PackedState {
    uint64_t w[3];
    bool operator==(const PackedState& o) const { return w[0] == o.w[0] && w[1] == o.w[1] && w[2] == o.w[2]; }
};
enum { MAX_BLOCKS = 37 };

bool pack_board(const Cells& board, PackedState* out);  // false: too many blocks
void unpack_board(const PackedState& s, const StageStatics& st, Cells* board);

// Pruning rule 1, the partnerless block. A block in rows 1..6 leaves them
// only by vanishing, and every member of a group touches (side by side or one
// above the other) another member of the same kind at that moment. If no
// other block of its kind, anywhere on the board (rows 0 and 7 included), can
// ever stand in a cell next to a cell this block can ever stand in, the block
// never vanishes and the stage is lost. The cell sets over-approximate all
// travel (see StageStatics), so the rule never prunes a winnable state.
// The lone block of a kind (no other block of its kind on the whole board) is
// the simplest case. Returns the first such block's cell, or -1.
int partnerless_block(const Cells& board, const StageStatics& st);

// Lower bound on the pushes still needed (pruning rule 2 when it is
// DEAD_BOUND). A push changes one block's column by one; nothing else changes
// a column. Every block of rows 1..6 must vanish in a group of 2..5 blocks of
// its kind, and a group's members lie in two neighbouring columns (a pair) or
// three (larger groups). So, per kind, the cheapest split of its blocks into
// such groups, each block paying its col_cost to the group's columns, never
// overestimates. Kinds with a block in row 0 or row 7 count 0 (such blocks
// need not vanish, or may never fall). DEAD_BOUND when some kind cannot be
// split into reachable groups at all: that state is lost.
// The bound is consistent: one push lowers it by at most one.
int lower_bound(const Cells& board, const StageStatics& st);
constexpr int DEAD_BOUND = 1000;

struct SolveOptions {
    long state_limit = 2000000;  // stored states; the search stops past this
    bool prune = true;           // pruning rules 1 and 2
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
    long stored = 0;             // distinct states seen (dead ones included)
    long pruned = 0;             // of those, found dead by the pruning rules
    std::vector<Push> solution;
};

const char* status_name(SolveStatus s);

SolveResult solve(const Cells& start, const SolveOptions& options = SolveOptions());

}  // namespace stagekit
