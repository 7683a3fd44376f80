// The shared solver called with the kit's types, and the kit's packed form
// of a board (its whole-space exploration stores boards that way).
#include "solver.h"

#include <memory>

namespace stagekit {

// Wraps the shared solver for the kit's types and packs boards into three words. solve checks the
// start board, hands the solver its options and storage, and copies the report into a SolveResult.
// Packing and unpacking must walk the cells in the same order, because a block's place in that
// order is what locates its code. Walls are not packed, so unpack_board needs the StageStatics of
// a board with the same walls.
StageStatics::StageStatics(const Cells& start) : SolverStatics()
{
    solver_statics(start.data(), this);
    for (int c = 0; c < BOARD_CELLS; c++) {
        for (int p = 0; p < BOARD_CELLS; p++) {
            // The solver's masks are 32-bit words: cell 37 is bit 5 of word 1.
            if ((reach_mask[c].w[p >> 5] >> (p & 31)) & 1)
                reach[c].set(p);
        }
    }
}

bool pack_board(const Cells& board, PackedState* out)
{
    // The bits below are only ORed in, so old contents would show through.
    out->w[0] = out->w[1] = out->w[2] = 0;
    int n = 0;
    for (int c = 0; c < BOARD_CELLS; c++) {
        if (!is_block(board[c]))
            continue;
        // The codes of 37 blocks take 111 bits after the first 80, ending at bit 190 of 192. On
        // failure `out` is left partly filled.
        if (n == MAX_BLOCKS)
            return false;
        out->w[c >> 6] |= uint64_t(1) << (c & 63);
        int bit = 80 + 3 * n;  // never straddles a word: 128 - 80 is a multiple of 3
        // A first block with code 3 stores 1 at bit 80, which is bit 16 of word 1.
        out->w[bit >> 6] |= uint64_t(board[c] - CELL_FIRST_BLOCK) << (bit & 63);
        n++;
    }
    return true;
}

void unpack_board(const PackedState& s, const StageStatics& st, Cells* board)
{
    std::copy(st.walls, st.walls + BOARD_CELLS, board->begin());
    int n = 0;
    for (int c = 0; c < BOARD_CELLS; c++) {
        if (!((s.w[c >> 6] >> (c & 63)) & 1))
            continue;
        // n counts the blocks met so far, as in pack_board.
        int bit = 80 + 3 * n;
        (*board)[c] = static_cast<CellCode>(((s.w[bit >> 6] >> (bit & 63)) & 7) + CELL_FIRST_BLOCK);
        n++;
    }
}

const char* status_name(SolveStatus s)
{
    switch (s) {
    case SolveStatus::Solved: return "solved";
    case SolveStatus::Unsolvable: return "unsolvable";
    case SolveStatus::LimitHit: return "state limit hit";
    case SolveStatus::BadStart: return "bad start";
    }
    return "?";
}

SolveResult solve(const Cells& start, const SolveOptions& opt)
{
    SolveResult res;
    // The status starts as BadStart, so the early returns need only a reason.
    if (!is_start_board(start, &res.why))
        return res;
    PackedState packed;
    // Only the block count matters here; the packed board is not used afterwards.
    if (!pack_board(start, &packed)) {
        res.why = "more than 37 blocks";
        return res;
    }
    SolverOptions o = solver_default_options();
    o.max_positions = opt.state_limit;
    o.prune = opt.prune;
    o.use_bound = opt.use_bound;
    o.fewest_moves = opt.fewest_moves;
    // Allocated, not cleared: the solver writes only what it reaches, so
    // the pages it never reaches are never resident.
    const size_t bytes = solver_storage_for(opt.state_limit + 1);
    std::unique_ptr<unsigned char[]> storage(new unsigned char[bytes]);
    std::vector<SolverPush> path(SOLVER_MAX_PUSHES);
    SolverReport r;
    solver_solve(start.data(), &o, storage.get(), bytes, path.data(), SOLVER_MAX_PUSHES, &r);
    res.explored = r.expanded;
    res.stored = r.stored;
    res.pruned = r.dead;
    res.storage = r.used;
    switch (r.verdict) {
    case SOLVER_WON:
        res.status = SolveStatus::Solved;
        res.pushes = r.pushes;
        res.moves = r.moves;
        // The path is read only for a win, and only its first r.pushes entries.
        for (int k = 0; k < r.pushes; k++)
            res.solution.push_back({path[k].cell, path[k].delta});
        break;
    case SOLVER_LOST:
        res.status = SolveStatus::Unsolvable;
        break;
    // Any other verdict counts as a limit hit, with pushes and moves left at -1.
    default:
        res.status = SolveStatus::LimitHit;
        break;
    }
    return res;
}

}  // namespace stagekit
