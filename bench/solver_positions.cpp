// Benchmark of the solver as the game will call it (not a test: it prints
// figures). Two sets of positions of stage/classic.ini:
//   path:   every position on the best solution of each of the 60 stages
//           (the start and after each push but the last);
//   random: positions reached by random pushes from each stage's start,
//           stage after stage (10,000 by default).
// Each is solved once in ample storage, timed, and its storage use noted;
// then once more in the storage the game will have, counting the unknowns.
//   solver_positions [--root DIR] [--random N] [--seed S] [--capacity BYTES]
//                    [--only path|random] [--worst 1]
// (--worst 1 also prints the positions whose search stored a quarter as
// many positions as the largest, or more.)
// Times are the processor time of the solving thread (less swayed by other
// load than wall time, though a busy machine still slows its caches).
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rules.h"
#include "search.h"
#include "stage_io.h"

using namespace stagekit;

namespace {

struct Position {
    Cells board;
    int stage;
};

struct Measure {
    int verdict;
    int limit;
    int pushes;
    long stored;
    size_t used;
    double ms;
};

Measure solve_once(const Cells& board, unsigned char* storage, size_t bytes)
{
    SolverOptions o = solver_default_options();
    SolverPush path[SOLVER_MAX_PUSHES];
    SolverReport r;
    timespec t0, t1;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    solver_solve(board.data(), &o, storage, bytes, path, SOLVER_MAX_PUSHES, &r);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    double ms = (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6;
    return {r.verdict, r.limit, r.pushes, r.stored, r.used, ms};
}

template <class T>
void print_spread(const char* what, std::vector<T> v, const char* unit)
{
    if (v.empty())
        return;
    std::sort(v.begin(), v.end());
    std::printf("  %-20s min %.3f  median %.3f  p99 %.3f  max %.3f %s\n", what, double(v.front()),
                double(v[(v.size() - 1) / 2]), double(v[(v.size() * 99) / 100]), double(v.back()), unit);
}

bool show_worst = false;

void report(const char* name, const std::vector<Position>& set, unsigned char* storage, size_t ample,
            size_t capacity)
{
    std::vector<double> ms;
    std::vector<long> stored;
    std::vector<double> used_kib;
    long won = 0, lost = 0, unknown = 0, worst_stage = -1;
    size_t worst = 0;
    for (const Position& p : set) {
        Measure o = solve_once(p.board, storage, ample);
        ms.push_back(o.ms);
        stored.push_back(o.stored);
        used_kib.push_back(o.used / 1024.0);
        if (o.used > worst) {
            worst = o.used;
            worst_stage = p.stage;
        }
        (o.verdict == SOLVER_WON ? won : o.verdict == SOLVER_LOST ? lost : unknown)++;
    }
    std::printf("%s: %zu positions, won %ld, lost %ld, unknown %ld (in %zu bytes)\n", name, set.size(), won, lost,
                unknown, ample);
    print_spread("time", ms, "ms");
    std::sort(stored.begin(), stored.end());
    print_spread("positions stored", stored, "");
    print_spread("storage used", used_kib, "KiB");
    std::printf("  largest search: %zu bytes (a position of stage %ld)\n", worst, worst_stage);
    if (show_worst) {
        for (const Position& p : set) {
            Measure o = solve_once(p.board, storage, ample);
            if (o.stored * 4 >= stored.back())
                std::printf("  stage %d, %s, %ld positions:\n%s", p.stage,
                            o.verdict == SOLVER_WON ? "won" : o.verdict == SOLVER_LOST ? "lost" : "unknown",
                            o.stored, board_text(p.board).c_str());
        }
    }
    if (capacity == 0)
        return;
    long short_of = 0, disagree = 0;
    for (const Position& p : set) {
        Measure big = solve_once(p.board, storage, ample);
        Measure small = solve_once(p.board, storage, capacity);
        if (small.verdict == SOLVER_UNKNOWN)
            short_of++;
        else if (small.verdict != big.verdict || small.pushes != big.pushes)
            disagree++;
    }
    std::printf("  in the game's %zu bytes: unknown %ld of %zu (%.2f%%), disagreeing %ld\n", capacity, short_of,
                set.size(), 100.0 * short_of / set.size(), disagree);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string root = ".", only;
    long random_count = 10000;
    unsigned seed = 1;
    size_t capacity = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i];
        if (k == "--root") root = argv[i + 1];
        else if (k == "--random") random_count = std::atol(argv[i + 1]);
        else if (k == "--seed") seed = static_cast<unsigned>(std::atol(argv[i + 1]));
        else if (k == "--capacity") capacity = static_cast<size_t>(std::atoll(argv[i + 1]));
        else if (k == "--only") only = argv[i + 1];
        else if (k == "--worst") show_worst = std::atoi(argv[i + 1]) != 0;
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    GameStages st;
    std::string error;
    if (!load_game_stages(root, &st, &error)) {
        std::fprintf(stderr, "solver_positions: %s\n", error.c_str());
        return 2;
    }
    const size_t ample = solver_storage_for(4000000);
    std::unique_ptr<unsigned char[]> storage(new unsigned char[ample]);

    std::vector<Position> path, random;
    for (int s = 0; s < STAGE_COUNT; s++) {
        Playable p = playable(st.layouts[s]);
        if (p.won_at_once)
            continue;
        SolverOptions o = solver_default_options();
        SolverPush pushes[SOLVER_MAX_PUSHES];
        SolverReport r;
        solver_solve(p.board.data(), &o, storage.get(), ample, pushes, SOLVER_MAX_PUSHES, &r);
        if (r.verdict != SOLVER_WON) {
            std::fprintf(stderr, "solver_positions: stage %d not solved\n", s);
            return 1;
        }
        Cells b = p.board;
        for (int k = 0; k < r.pushes; k++) {
            path.push_back({b, s});
            play_push(b, {pushes[k].cell, pushes[k].delta});
        }
    }
    std::mt19937 rng(seed);
    for (long i = 0; i < random_count; i++) {
        const int s = static_cast<int>(i % STAGE_COUNT);
        Cells b = playable(st.layouts[s]).board;
        const int steps = 1 + static_cast<int>(rng() % 24);
        for (int k = 0; k < steps; k++) {
            std::vector<Push> legal = legal_pushes(b);
            if (legal.empty())
                break;
            Cells next = b;
            if (play_push(next, legal[rng() % legal.size()]) == Outcome::Won)
                break;
            b = next;
        }
        random.push_back({b, s});
    }
    if (only.empty() || only == "path")
        report("path", path, storage.get(), ample, capacity);
    if (only.empty() || only == "random")
        report("random", random, storage.get(), ample, capacity);
    return 0;
}
