/* The solver as the aids use it: its fixed storage in the game program, the
 * best solution from a board, and the stuck check after each push. */
#ifndef TWINFALL_AIDS_SOLVE_H
#define TWINFALL_AIDS_SOLVE_H

#include <stddef.h>

#include "../game/twinfall.h"
#include "../solver/search.h"

/* Positions the stuck check may keep per push. Measured with
 * bench/hint_bench.sh over the board after every legal push from every
 * position on the stages' best solutions (4,304 checks) on the x86-64
 * development machine: at 2,000 positions the slowest check took about
 * 4 ms (median 0.16 ms) and 1,085 boards were proven lost. A check that
 * does not decide shows nothing. */
enum { STUCK_MAX_POSITIONS = 2000 };

/* Bytes of the storage a search may use: SOLVER_GAME_STORAGE. A test may
 * lower it to make searches end "unknown". */
extern size_t aid_solver_bytes;

/* Every search below runs with the aids' progress hook while they think
 * (think.h), so it polls the player's events and may be stopped. */

/* The best solution from `board`: the verdict (SolverVerdict); on
 * SOLVER_WON its pushes go to `out` (room for SOLVER_MAX_PUSHES) and their
 * number to `*count`. */
int aid_solve(const CellCode* board, SolverPush* out, int* count);

/* The same, keeping at most `max_positions` positions (0: no cap), with
 * the search's report. */
int aid_solve_report(const CellCode* board, long max_positions, SolverPush* out, int* count, SolverReport* report);

/* Can the stage be won from `board`, within `max_positions` positions? The
 * verdict, with the search's report (on SOLVER_WON its fewest pushes). */
int aid_winnable(const CellCode* board, long max_positions, SolverReport* report);

/* The stuck check: 1 when `board` is proven lost within `max_positions`
 * positions, 0 when it can be won or the check did not decide. */
int aid_stuck(const CellCode* board, long max_positions);

#endif
