/* The solver's storage in the game program and the aids' two questions to
 * it; see solve.h. */
#include "solve.h"

/* Static, so the game allocates nothing after start-up; only the pages a
 * search reaches are ever written. */
static unsigned char storage[SOLVER_GAME_STORAGE];

size_t aid_solver_bytes = SOLVER_GAME_STORAGE;

int aid_solve(const CellCode* board, SolverPush* out, int* count)
{
    SolverOptions options = solver_default_options();
    SolverReport report;
    size_t bytes = aid_solver_bytes < sizeof storage ? aid_solver_bytes : sizeof storage;
    int verdict = solver_solve(board, &options, storage, bytes, out, SOLVER_MAX_PUSHES, &report);
    *count = verdict == SOLVER_WON ? report.pushes : 0;
    return verdict;
}

int aid_stuck(const CellCode* board, long max_positions)
{
    size_t bytes = aid_solver_bytes < sizeof storage ? aid_solver_bytes : sizeof storage;
    return solver_winnable(board, max_positions, storage, bytes) == SOLVER_LOST;
}
