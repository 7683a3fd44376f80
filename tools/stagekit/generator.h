// The stage generator: random wall shapes and blocks from a seed, kept only
// when the solver proves them and they pass the quality filters, then ranked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "explore.h"
#include "solver.h"

namespace stagekit {

struct GenParams {
    uint64_t seed = 1;
    int tries = 1000;            // candidates drawn
    int kinds_min = 2, kinds_max = 4;
    int blocks_min = 4, blocks_max = 10;
    int pushes_min = 3, pushes_max = 99;
    int moves_min = 1;
    double max_pushes_per_move = 1.6;
    long solve_limit = 40000;    // states per solve: larger spaces are not kept
    long explore_limit = 300000; // states for the ranking's exploration
    bool need_chain = true;
    bool evolve_walls = false;   // let evolve change walls too
};

struct Candidate {
    Cells layout{};
    std::string shape;           // the wall features drawn, e.g. "stairs+bins+sides, mirrored"
    SolveResult result;
    Exploration rating;
    double score = 0;
};

// Why a drawn board was dropped, counted per reason.
struct GenStats {
    long drawn = 0, undrawable = 0, unsolved = 0, limit_hit = 0, too_easy = 0, too_hard = 0, no_chain = 0, one_kind = 0,
         walking = 0, idle_pair = 0, duplicate = 0, kept = 0;
};

// One random start board (settled, not won) from the generator's stream:
// walls drawn, then blocks placed, again until the blocks find room at
// rest. False when DRAW_ATTEMPTS layouts in a row had no room for them.
const int DRAW_ATTEMPTS = 1000;
bool draw_board(uint64_t seed, const GenParams& p, Cells* board, std::string* shape);

// Pairs of equal blocks whose removal leaves the fewest pushes as they were
// and the solution still winning: such blocks are decoration. Returns how
// many pairs were found (0 when every block matters).
int idle_pairs(const Cells& start, const SolveResult& solved, long solve_limit);

// A key that is the same for boards that differ only by a mirror image or
// by which letters the kinds have.
std::string likeness_key(const Cells& board);

// Draws `tries` boards, keeps those that pass, best score first. It stops
// early when the first UNDRAWABLE_TRIES tries found no room for the blocks.
const int UNDRAWABLE_TRIES = 5;
std::vector<Candidate> generate(const GenParams& p, GenStats* stats,
                                const std::function<void(const Candidate&)>& on_keep = nullptr);

// Hill climbing for the harder stages: from `start`, `steps` random changes
// (swap the kinds of two blocks, move a block to another resting place, add
// a pair, take a pair away, and with evolve_walls turn an empty cell into
// wall or back, mirrored when the start's walls are symmetric). A changed
// board is kept when it is a start board with at most blocks_max blocks,
// proven within solve_limit states, within pushes_max, pushing two kinds and
// making a chain (when need_chain), and evolve_fitness did not go down. The
// start board itself counts only when it passes these filters; when no board
// does, the result's status is Unsolvable. Returns the best board found,
// with its unreachable cells walled in.
Candidate evolve(const Cells& start, uint64_t seed, int steps, const GenParams& p,
                 const std::function<void(const Candidate&)>& on_better = nullptr);

// What evolve climbs: 2 x moves + pushes, or only the moves when the
// solution walks (more pushes per move than allowed); -1 when unsolved.
int evolve_fitness(const SolveResult& r, const GenParams& p);

// Whether the solution makes a chain (a clear makes a block fall that then
// vanishes).
bool has_chain(const Cells& start, const std::vector<Push>& solution);

// The ranking score: moves first, then how few first pushes are right and
// how many pushes along the way lose the stage.
double rank_score(const SolveResult& r, const Exploration& e);

}  // namespace stagekit
