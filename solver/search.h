/* The solver: from a board at rest, the fewest pushes that win (and among
 * those the fewest moves), or the word that no push sequence wins. Shared by
 * the stage kit and the game, so it is plain C++98: no classes, no
 * exceptions, no heap. The caller hands it all the storage it may use; a
 * search that needs more ends with SOLVER_UNKNOWN and leaves nothing behind.
 *
 * It plays by the game's own rule functions (grab_allowed, push_allowed,
 * carry_cell, block_falls and drop_cell, clearing_pass, board_is_clear) in
 * the order the main loop runs them; it has no rules of its own.
 *
 * A push: the cursor grabs the block in `cell` (rows 1..6) and steps
 * sideways by `delta` (-1 or +1). A move: pushes of one block in one
 * direction, each starting where the previous one left the block. Where the
 * cursor stands does not change what a solution costs, so the search does
 * not take it: the caller walks the cursor to each push's cell. */
#ifndef TWINFALL_SOLVER_SEARCH_H
#define TWINFALL_SOLVER_SEARCH_H

#include <stddef.h>
#include <stdint.h>

#include "twinfall.h"

enum SolverVerdict {
    SOLVER_WON = 0,     /* a solution was found, and it is the best one */
    SOLVER_LOST = 1,    /* no push sequence wins from this board */
    SOLVER_UNKNOWN = 2  /* the storage or the budget ran out first */
};

/* Why an answer is unknown. */
enum SolverLimit {
    SOLVER_LIMIT_NONE = 0,
    SOLVER_LIMIT_STORAGE = 1,   /* the caller's storage is full */
    SOLVER_LIMIT_POSITIONS = 2, /* more positions than `max_positions` */
    SOLVER_LIMIT_BLOCKS = 3,    /* more blocks than a position can hold */
    SOLVER_LIMIT_LENGTH = 4,    /* a solution longer than the caller's array */
    SOLVER_LIMIT_CANCELLED = 5  /* the progress hook asked to stop */
};

enum {
    SOLVER_MAX_BLOCKS = 37, /* blocks a stored position holds */
    SOLVER_MAX_PUSHES = 120 /* longest solution the search orders */
};

/* The storage the game gives the solver, 16 MiB. Measured with
 * bench/solver.sh: the largest search over every position on the stages'
 * best solutions took 1.6 MB, and over 30,000 positions reached by random
 * pushes (seeds 1 to 3) 6.2 MB; this is two and a half times as much.
 * Only what a search reaches is ever written. */
enum { SOLVER_GAME_STORAGE = 16 * 1024 * 1024 };

struct SolverPush {
    int cell;
    int delta;
};

/* Called by a search after every `progress_every` positions it expands,
 * with the number expanded so far: a caller that must not wait for the
 * whole search (the game, which must keep answering its player) does its
 * own work there. Returns 1 to stop the search, which then ends
 * SOLVER_UNKNOWN with SOLVER_LIMIT_CANCELLED; 0 to go on. It must not
 * start a search of its own in the same storage. */
typedef int (*SolverProgress)(void* context, long expanded);

/* Expanded positions between two calls of the progress hook. A position
 * costs about 1 to 2 microseconds on the x86-64 development machine and up
 * to some 20,000 instructions on ARM (bench/arm_solver.sh), so calls come
 * a few milliseconds apart there, and some tens of milliseconds at 1 GHz. */
enum { SOLVER_PROGRESS_EVERY = 1024 };

struct SolverOptions {
    long max_positions; /* stop when more positions are kept; 0: no cap */
    int fewest_moves;   /* 1: among the fewest pushes, the fewest moves */
    int use_bound;      /* 1: A* with the lower bound; 0: plain uniform cost */
    int prune;          /* 1: drop positions the dead-position rules prove lost */
    SolverProgress progress; /* null: none */
    void* progress_context;  /* handed to `progress` */
    long progress_every;     /* expanded positions between its calls (> 0) */
};

struct SolverReport {
    int verdict;    /* a SolverVerdict */
    int limit;      /* a SolverLimit, for SOLVER_UNKNOWN */
    int pushes;     /* of the best solution, or -1 */
    int moves;      /* of the best solution, or -1 */
    long expanded;  /* positions whose pushes were tried */
    long stored;    /* positions kept: the start and those not proven lost */
    long dead;      /* positions met and proven lost by the dead-position
                       rules (not kept, so one met twice counts twice) */
    size_t used;    /* bytes of the storage the search touched */
};

/* Every option on, no cap on positions, no progress hook. */
SolverOptions solver_default_options();

/* Bytes of storage that hold at least `positions` positions. */
size_t solver_storage_for(long positions);

/* The best solution from `board` (at rest, or it is first let come to rest
 * by the game's passes). On SOLVER_WON its pushes go to `out` (room for
 * `out_max`; with too little room the answer is SOLVER_UNKNOWN). `storage`
 * need not be aligned or cleared. Returns the verdict, also in `report`. */
int solver_solve(const CellCode* board, const SolverOptions* options, void* storage, size_t bytes,
                 SolverPush* out, int out_max, SolverReport* report);

/* Can the stage still be won from `board`? A fewest-pushes search that
 * stores at most `max_positions` positions: SOLVER_WON, SOLVER_LOST, or
 * SOLVER_UNKNOWN when it did not decide within that budget. */
int solver_winnable(const CellCode* board, long max_positions, void* storage, size_t bytes);

/* The same with a progress hook (`progress` may be null) and a report. */
int solver_winnable_report(const CellCode* board, long max_positions, SolverProgress progress, void* context,
                           void* storage, size_t bytes, SolverReport* report);

#endif
