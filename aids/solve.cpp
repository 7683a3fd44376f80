/* The solver's storage in the game program and the aids' questions to it;
 * see solve.h. */
#include "solve.h"

#include "think.h"
#include "../platform/wait.h"

/* Static, so the game allocates nothing after start-up; only the pages a
 * search reaches are ever written. */
static unsigned char storage[SOLVER_GAME_STORAGE];

size_t aid_solver_bytes = SOLVER_GAME_STORAGE;

static size_t storage_bytes()
{
    return aid_solver_bytes < sizeof storage ? aid_solver_bytes : sizeof storage;
}

/* The progress hook while the aids think (think.h), else none; none in a
 * browser, where it could take no event and show nothing. */
static SolverProgress progress_now()
{
    return EVENTS_WHILE_WORKING && thinking.active ? think_progress : 0;
}

static void add_progress(SolverOptions* options)
{
    if (progress_now() == 0)
        return;
    options->progress = progress_now();
    options->progress_context = 0;
}

int aid_solve_report(const CellCode* board, long max_positions, SolverPush* out, int* count, SolverReport* report)
{
    SolverOptions options = solver_default_options();
    options.max_positions = max_positions;
    add_progress(&options);
    int verdict = solver_solve(board, &options, storage, storage_bytes(), out, SOLVER_MAX_PUSHES, report);
    *count = verdict == SOLVER_WON ? report->pushes : 0;
    return verdict;
}

int aid_solve(const CellCode* board, SolverPush* out, int* count)
{
    SolverReport report;
    return aid_solve_report(board, 0, out, count, &report);
}

int aid_winnable(const CellCode* board, long max_positions, SolverReport* report)
{
    return solver_winnable_report(board, max_positions, progress_now(), 0, storage,
                                  storage_bytes(), report);
}

int aid_stuck(const CellCode* board, long max_positions)
{
    SolverReport report;
    return aid_winnable(board, max_positions, &report) == SOLVER_LOST;
}
