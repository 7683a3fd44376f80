// Benchmark of the players' sets (not a test: it prints figures): the time
// to check a player's set of 60 stages through the game's own calls and
// storage (find_player_sets, then check_player_sets_slice until none
// remains), from a play folder with no verdicts kept, and the longest
// slice; then the same folder again with the verdicts kept.
//   sets_bench [--set FILE] [--repeat N] [--marks 1]
// FILE (default stage/expert.ini) is copied to stages/mine.ini of a fresh
// play folder in the temporary folder. Times are wall-clock; min / median /
// max over the runs. With --marks 1 (bench/arm_sets.sh, under qemu-user)
// each run's check is one mark for bench/insn_marks.c (mark 1, 2, ...).
#include <unistd.h>

#include <SDL.h>
#include <sys/syscall.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "player_sets.h"

namespace fs = std::filesystem;

namespace {

const long INSN_MARK_CALL = 0x7e57;

double now_ms()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Run {
    double total_ms = 0, longest_slice_ms = 0;
    int slices = 0;
    long solves = 0;
};

Run check_folder()
{
    Run run;
    const long solves = player_set_solves;
    const double start = now_ms();
    find_player_sets();
    for (;;) {
        const double t = now_ms();
        const int more = check_player_sets_slice();
        run.longest_slice_ms = std::max(run.longest_slice_ms, now_ms() - t);
        run.slices++;
        if (!more) break;
    }
    run.total_ms = now_ms() - start;
    run.solves = player_set_solves - solves;
    return run;
}

void print(const char* what, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::printf("%-34s min %9.2f  median %9.2f  max %9.2f ms (n=%zu)\n", what, v.front(), v[(v.size() - 1) / 2],
                v.back(), v.size());
}

}  // namespace

int main(int argc, char** argv)
{
    std::string set = "stage/expert.ini";
    int repeat = 5;
    bool marks = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--set") set = argv[i + 1];
        else if (a == "--repeat") repeat = std::atoi(argv[i + 1]);
        else if (a == "--marks") marks = std::atoi(argv[i + 1]) != 0;
        else {
            std::fprintf(stderr, "usage: sets_bench [--set FILE] [--repeat N] [--marks 1]\n");
            return 2;
        }
    }
    const fs::path source = fs::absolute(set);
    const fs::path play = fs::temp_directory_path() / ("twinfall-sets-bench-" + std::to_string(getpid()));
    fs::create_directories(play / "stages");
    fs::copy_file(source, play / "stages/mine.ini");
    fs::current_path(play);
    SDL_Init(SDL_INIT_VIDEO);

    std::vector<double> totals, slices, cached;
    for (int r = 0; r < repeat; r++) {
        fs::remove(PLAYER_SETS_CACHE);
        if (marks) syscall(INSN_MARK_CALL, 1, long(r + 1));
        const Run run = check_folder();
        if (marks) syscall(INSN_MARK_CALL, 2, long(r + 1));
        if (run.solves != STAGE_COUNT || player_sets[0].state == PLAYER_SET_BROKEN) {
            std::fprintf(stderr, "sets_bench: %s: %ld stages solved, state %d (%s)\n", set.c_str(), run.solves,
                         player_sets[0].state, player_sets[0].reason);
            return 1;
        }
        totals.push_back(run.total_ms);
        slices.push_back(run.longest_slice_ms);
        cached.push_back(check_folder().total_ms);
    }
    int solved = 0, pushes = 0;
    for (int s = 0; s < STAGE_COUNT; s++) {
        solved += player_sets[0].verdict[s] == STAGE_SOLVED;
        pushes += std::max(0, player_sets[0].pushes[s]);
    }
    std::printf("set %s: %d of %d stages solved (%d pushes in all), %s\n", set.c_str(), solved, int(STAGE_COUNT),
                pushes, player_sets[0].state == PLAYER_SET_PROVEN ? "proven" : "not proven");
    print("check of the whole set", totals);
    print("longest slice (one stage)", slices);
    print("again, verdicts kept", cached);
    SDL_Quit();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(play);
    return 0;
}
