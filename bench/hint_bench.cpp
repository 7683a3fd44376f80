// Benchmark of the solver's two jobs in the game program (not a test: it
// prints figures), through the game's own calls (aids/solve.h) and its
// static storage:
//   solve: show me's think before its first button, aid_solve on each
//          stage's first board (the press at a stage's start) and on every
//          position of its best solution (a press from where one stands);
//   stuck: the stuck check of one push, aid_stuck at STUCK_MAX_POSITIONS,
//          on the board after every legal push from every position of the
//          best solutions (the good pushes and the ones that lose).
// Processor time of this thread, min/median/max per set, and how many checks
// ran out of budget (shown as nothing in the game).
//   hint_bench [--root DIR] [--budget N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "rules.h"
#include "solve.h"
#include "stage_io.h"

using namespace stagekit;

namespace {

double now_ms()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void print(const char* what, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s n=%-6zu min %8.3f ms  median %8.3f ms  max %8.3f ms\n", what, ms.size(), ms.front(),
                ms[ms.size() / 2], ms.back());
}

}  // namespace

int main(int argc, char** argv)
{
    std::string root = ".";
    long budget = STUCK_MAX_POSITIONS;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--root") == 0)
            root = argv[i + 1];
        else if (std::strcmp(argv[i], "--budget") == 0)
            budget = std::atol(argv[i + 1]);
    }
    GameStages st;
    std::string error;
    if (!load_game_stages(root, &st, &error)) {
        std::fprintf(stderr, "hint_bench: %s\n", error.c_str());
        return 2;
    }
    std::vector<unsigned char> storage(SOLVER_GAME_STORAGE);  // for the verdicts only
    std::vector<double> first, along, stuck_all, stuck_lost;
    long undecided = 0, lost = 0, checks = 0;
    for (int s = 0; s < STAGE_COUNT; s++) {
        Playable p = playable(st.layouts[s]);
        if (p.won_at_once)
            continue;
        SolverPush path[SOLVER_MAX_PUSHES];
        int count = 0;
        double t0 = now_ms();
        int verdict = aid_solve(p.board.data(), path, &count);
        first.push_back(now_ms() - t0);
        if (verdict != SOLVER_WON) {
            std::fprintf(stderr, "hint_bench: stage %d not solved\n", s);
            return 1;
        }
        std::vector<SolverPush> best(path, path + count);
        Cells b = p.board;
        for (int k = 0; k < count; k++) {
            if (k > 0) {
                SolverPush again[SOLVER_MAX_PUSHES];
                int n = 0;
                t0 = now_ms();
                aid_solve(b.data(), again, &n);
                along.push_back(now_ms() - t0);
            }
            for (const Push& push : legal_pushes(b)) {
                Cells after = b;
                if (play_push(after, push) == Outcome::Won)
                    continue;
                t0 = now_ms();
                int warned = aid_stuck(after.data(), budget);
                double ms = now_ms() - t0;
                stuck_all.push_back(ms);
                checks++;
                if (solver_winnable(after.data(), budget, storage.data(), storage.size()) == SOLVER_UNKNOWN)
                    undecided++;
                if (warned) {
                    lost++;
                    stuck_lost.push_back(ms);
                }
            }
            play_push(b, {best[k].cell, best[k].delta});
        }
    }
    std::printf("solver storage in the game: %d bytes (static)\n", (int)SOLVER_GAME_STORAGE);
    print("show me at a stage's start", first);
    print("show me from a solution's position", along);
    print("stuck check per push (all)", stuck_all);
    print("stuck check per push (warned)", stuck_lost);
    std::printf("stuck checks: %ld, warned (proven lost): %ld, undecided (nothing shown): %ld, budget %ld positions\n",
                checks, lost, undecided, budget);
    return 0;
}
