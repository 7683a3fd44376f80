// Benchmark of the solver as the game will call it (not a test: it prints
// figures). Two sets of positions of a stage file (stage/classic.ini unless
// --file names another, e.g. stage/expert.ini):
//   path:   every position on the best solution of each of the 60 stages
//           (the start and after each push but the last);
//   random: positions reached by random pushes from each stage's start,
//           stage after stage (10,000 by default).
// Each is solved once in ample storage, timed, and its storage use noted;
// then once more in the storage the game will have, counting the unknowns.
//   solver_positions [--root DIR | --file PATH] [--random N] [--seed S] [--capacity BYTES]
//                    [--only path|random] [--worst 1]
// (--worst 1 also prints the positions whose search stored a quarter as
// many positions as the largest, or more.)
// Times are the processor time of the solving thread (less swayed by other
// load than wall time, though a busy machine still slows its caches).
// For instruction counts under qemu-user (bench/arm_solver.sh):
//   solver_positions --write FILE [--sample K] [--hardest H] [--random N] [--seed S]
// solves both sets here and writes to FILE every path position, K random
// positions drawn with the seed (all of them when K is 0) and the H random
// positions slowest here; and
//   solver_positions --solve FILE [--marks 1]
// solves the positions of such a file one by one in ample storage and prints
// each one's answer; with --marks, each solve is bracketed by the marks that
// bench/insn_marks.c counts between (mark 0 brackets nothing: the marks' own
// cost).
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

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

// The system call that bench/insn_marks.c watches for: (1, n) opens mark n,
// (2, n) closes it. No such call exists; the kernel side answers ENOSYS.
const long INSN_MARK_CALL = 0x7e57;
bool marks = false;

void mark(long kind, long n)
{
    if (marks)
        syscall(INSN_MARK_CALL, kind, n);
}

struct Chosen {
    std::string set;
    long index;
    int stage;
    double ms;
    Cells board;
};

// One line a position: set, index in its set, stage, time here (ms), and the
// board's 80 cells.
void write_chosen(const char* file, const std::vector<Chosen>& chosen)
{
    FILE* f = std::fopen(file, "w");
    if (!f) {
        std::perror(file);
        std::exit(2);
    }
    for (const Chosen& c : chosen)
        std::fprintf(f, "%s %ld %d %.4f %s\n", c.set.c_str(), c.index, c.stage, c.ms,
                     board_text(c.board, "").c_str());
    std::fclose(f);
}

std::vector<Chosen> read_chosen(const char* file)
{
    std::vector<Chosen> chosen;
    FILE* f = std::fopen(file, "r");
    if (!f) {
        std::perror(file);
        std::exit(2);
    }
    char set[16], cells[128];
    Chosen c;
    while (std::fscanf(f, "%15s %ld %d %lf %127s", set, &c.index, &c.stage, &c.ms, cells) == 5) {
        c.set = set;
        if (!parse_board(cells, &c.board)) {
            std::fprintf(stderr, "%s: bad board %s\n", file, cells);
            std::exit(2);
        }
        chosen.push_back(c);
    }
    std::fclose(f);
    return chosen;
}

// Every path position, `sample` random ones drawn with `seed` (all when 0),
// and the `hardest` random ones slowest here (their time the least of three).
std::vector<Chosen> choose(const std::vector<Position>& path, const std::vector<Position>& random, long sample,
                           long hardest, unsigned seed, unsigned char* storage, size_t ample)
{
    std::vector<Chosen> chosen;
    for (size_t i = 0; i < path.size(); i++)
        chosen.push_back({"path", long(i), path[i].stage, solve_once(path[i].board, storage, ample).ms,
                          path[i].board});
    std::vector<double> ms;
    for (const Position& p : random)
        ms.push_back(solve_once(p.board, storage, ample).ms);
    std::vector<long> order(random.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = long(i);
    // The slowest, timed again: a candidate list three times as long, each
    // time the least of three runs.
    std::sort(order.begin(), order.end(), [&](long a, long b) { return ms[a] > ms[b]; });
    order.resize(std::min(order.size(), size_t(hardest * 3)));
    for (long i : order)
        for (int k = 0; k < 2; k++)
            ms[i] = std::min(ms[i], solve_once(random[i].board, storage, ample).ms);
    std::sort(order.begin(), order.end(), [&](long a, long b) { return ms[a] > ms[b]; });
    order.resize(std::min(order.size(), size_t(hardest)));
    std::vector<long> picked(random.size());
    for (size_t i = 0; i < picked.size(); i++)
        picked[i] = long(i);
    if (sample > 0 && size_t(sample) < picked.size()) {
        std::mt19937 rng(seed);
        std::shuffle(picked.begin(), picked.end(), rng);
        picked.resize(sample);
    }
    picked.insert(picked.end(), order.begin(), order.end());
    std::sort(picked.begin(), picked.end());
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    for (long i : picked) {
        const bool hard = std::find(order.begin(), order.end(), i) != order.end();
        chosen.push_back({hard ? "hardest" : "random", i, random[i].stage, ms[i], random[i].board});
    }
    return chosen;
}

int solve_chosen(const char* file)
{
    std::vector<Chosen> chosen = read_chosen(file);
    const size_t ample = solver_storage_for(4000000);
    std::unique_ptr<unsigned char[]> storage(new unsigned char[ample]);
    mark(1, 0);
    mark(2, 0);
    for (size_t i = 0; i < chosen.size(); i++) {
        SolverOptions o = solver_default_options();
        SolverPush path[SOLVER_MAX_PUSHES];
        SolverReport r;
        mark(1, long(i + 1));
        solver_solve(chosen[i].board.data(), &o, storage.get(), ample, path, SOLVER_MAX_PUSHES, &r);
        mark(2, long(i + 1));
        std::printf("%zu %s %ld %d %s %d %ld\n", i + 1, chosen[i].set.c_str(), chosen[i].index, chosen[i].stage,
                    r.verdict == SOLVER_WON ? "won" : r.verdict == SOLVER_LOST ? "lost" : "unknown", r.pushes,
                    r.stored);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string root = ".", file, only;
    long random_count = 10000;
    unsigned seed = 1;
    size_t capacity = 0;
    std::string write, solve;
    long sample = 0, hardest = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i];
        if (k == "--root") root = argv[i + 1];
        else if (k == "--file") file = argv[i + 1];
        else if (k == "--random") random_count = std::atol(argv[i + 1]);
        else if (k == "--seed") seed = static_cast<unsigned>(std::atol(argv[i + 1]));
        else if (k == "--capacity") capacity = static_cast<size_t>(std::atoll(argv[i + 1]));
        else if (k == "--only") only = argv[i + 1];
        else if (k == "--worst") show_worst = std::atoi(argv[i + 1]) != 0;
        else if (k == "--write") write = argv[i + 1];
        else if (k == "--sample") sample = std::atol(argv[i + 1]);
        else if (k == "--hardest") hardest = std::atol(argv[i + 1]);
        else if (k == "--solve") solve = argv[i + 1];
        else if (k == "--marks") marks = std::atoi(argv[i + 1]) != 0;
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (!solve.empty())
        return solve_chosen(solve.c_str());
    GameStages st;
    std::string error;
    if (!(file.empty() ? load_game_stages(root, &st, &error) : load_stage_file(file, &st, &error))) {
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
    if (!write.empty()) {
        write_chosen(write.c_str(), choose(path, random, sample, hardest, seed, storage.get(), ample));
        return 0;
    }
    if (only.empty() || only == "path")
        report("path", path, storage.get(), ample, capacity);
    if (only.empty() || only == "random")
        report("random", random, storage.get(), ample, capacity);
    return 0;
}
