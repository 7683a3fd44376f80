// Benchmark of the aids' long work (not a test: it prints figures): the
// longest stretch the game goes without polling its events while show me,
// the hint or the stuck check think, through the game's own calls and
// storage. SDL_PollEvent is wrapped (the linker's --wrap): each call ends
// a stretch. A think starts with the player's press and ends with show
// me's first button (or its giving up), a stuck check with its answer.
//   show me, hint: the press of H (N) at rest on every position of the
//                  best solutions of stage/classic.ini (each stage's first
//                  board and the board after each push but the last), then
//                  on our fixtures (tests/support/long_think_boards.h): the
//                  lost history (the losing push, then 1,022 pushes to and
//                  fro: the history, 1,024 steps at most, still holds the
//                  stage's start) and the board beyond the solver's storage;
//   stuck check:   the check after every legal push from those positions
//                  that does not win, and after the fixtures' losing pushes.
// Times are the processor time of this thread; min / median / max over the
// set of each one's longest stretch, and the longest think in all.
//   think_bench [--root DIR] [--only classic|fixtures] [--marks 1]
// With --marks 1 (bench/arm_think.sh, under qemu-user) every poll also
// closes one mark and opens the next for bench/insn_marks.c, and each think
// prints "marks LABEL FIRST LAST": the instructions between two polls,
// counted by the plugin, are then read per think.
// Built against the game before the aids polled while they thought, the
// same program measures how it was (a think was one stretch).
#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "../tests/support/long_think_boards.h"
#include "aids.h"
#include "history.h"
#include "outside.h"
#include "play.h"
#include "settings.h"
#include "show_me.h"
#include "solve.h"
#include "twinfall.h"
#if __has_include("think.h")
#include "think.h"
#define HAVE_THINK 1
#else
#define HAVE_THINK 0
#endif

namespace {

const long INSN_MARK_CALL = 0x7e57;

bool marks = false;
long mark = 0;

double now_ms()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The stretches of the think in progress.
struct Stretches {
    bool on = false;
    double last = 0;
    double longest = 0;
    double start = 0;
    long polls = 0;
} stretch;

void end_stretch()
{
    const double t = now_ms();
    stretch.longest = std::max(stretch.longest, t - stretch.last);
    stretch.last = t;
    stretch.polls++;
    if (marks) {
        syscall(INSN_MARK_CALL, 2, mark);
        syscall(INSN_MARK_CALL, 1, ++mark);
    }
}

void begin_think()
{
    stretch = Stretches();
    stretch.on = true;
    stretch.start = stretch.last = now_ms();
    if (marks)
        syscall(INSN_MARK_CALL, 1, ++mark);
}

struct Think {
    double longest;
    double total;
};

Think end_think(const std::string& label)
{
    end_stretch();
    if (marks) {
        syscall(INSN_MARK_CALL, 2, mark);
        // the marks of this think: from its first to its last stretch
        std::printf("marks %s %ld %ld\n", label.c_str(), mark - stretch.polls, mark - 1);
    }
    stretch.on = false;
    return {stretch.longest, now_ms() - stretch.start};
}

std::vector<SDL_Event> queued;

}  // namespace

extern "C" int __real_SDL_PollEvent(SDL_Event* event);

extern "C" int __wrap_SDL_PollEvent(SDL_Event* event)
{
    if (stretch.on)
        end_stretch();
    if (queued.empty())
        return 0;
    *event = queued.front();
    queued.erase(queued.begin());
    return 1;
}

namespace {

using Cells = std::vector<CellCode>;  // a board

Cells board_of(const char* const rows[8])
{
    Cells b(BOARD_CELLS);
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 10; c++) {
            char ch = rows[r][c];
            b[r * 10 + c] = ch == '#' ? CELL_WALL : ch >= '2' && ch <= '9' ? CellCode(ch - '0') : CELL_EMPTY;
        }
    return b;
}

Cells pushed(Cells b, int cell, int delta)
{
    solver_play_push(b.data(), cell, delta);
    return b;
}

SDL_Event press(int button)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.button = static_cast<Uint8>(button);
    e.jbutton.state = SDL_PRESSED;
    return e;
}

// The play state: `board` in stage `stage` at rest, nothing held, a fresh
// history.
void set_position(uint32_t stage, const Cells& board)
{
    reset_aids();
    show_me.playing = 0;
    show_me.confirming = 0;
    show_me.cancel_due = 0;
    game.current_stage = game.highest_stage = stage;
    std::copy(board.begin(), board.end(), game.board);
    game.cursor_rect.x = CURSOR_START_X;
    game.cursor_rect.y = CURSOR_START_Y;
    game.holding = game.left_blocked = game.right_blocked = 0;
    aids.stage = stage;
    take_snapshot(&aids.rest);
    aids.have_rest = 1;
}

// Show me (button 8) or the hint (17) pressed at rest: one call of the
// game's poll_event takes the press and returns show me's first button,
// or nothing when it gives up.
Think show_me_think(int button, const std::string& label)
{
    queued.assign(1, press(button));
    begin_think();
    SDL_Event e;
    poll_event(&e);
    Think t = end_think(label);
    show_me.playing = 0;
    return t;
}

// The stuck check of the board a push leaves, as the aids make it.
Think stuck_think(const Cells& after, const std::string& label)
{
    begin_think();
#if HAVE_THINK
    think_begin(0);
#endif
    aid_stuck(after.data(), STUCK_MAX_POSITIONS);
#if HAVE_THINK
    think_end();
#endif
    return end_think(label);
}

void add_history(const std::vector<Cells>& boards)
{
    PlaySnapshot before, after;
    take_snapshot(&before);
    after = before;
    for (size_t i = 1; i < boards.size(); i++) {
        std::copy(boards[i - 1].begin(), boards[i - 1].end(), before.board);
        std::copy(boards[i].begin(), boards[i].end(), after.board);
        history_add(&before, &after, int(i) - 1, int(i), 0);
    }
    aids.pushes = int(boards.size()) - 1;
}

void print(const char* what, std::vector<Think> v)
{
    if (v.empty())
        return;
    std::vector<double> longest, total;
    for (const Think& t : v) {
        longest.push_back(t.longest);
        total.push_back(t.total);
    }
    std::sort(longest.begin(), longest.end());
    std::sort(total.begin(), total.end());
    std::printf("%-34s n=%-5zu longest stretch without a poll: min %8.3f  median %8.3f  max %9.3f ms;"
                "  longest think %9.3f ms\n",
                what, v.size(), longest.front(), longest[(longest.size() - 1) / 2], longest.back(), total.back());
}

}  // namespace

int main(int argc, char** argv)
{
    std::string root = ".", only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--root") == 0)
            root = argv[i + 1];
        else if (std::strcmp(argv[i], "--only") == 0)
            only = argv[i + 1];
        else if (std::strcmp(argv[i], "--marks") == 0)
            marks = std::atoi(argv[i + 1]) != 0;
    }
    if (chdir(root.c_str()) != 0) {
        std::perror(root.c_str());
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_VIDEO);
    SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BPP, 0);
    load_stages(STAGE_FILE);
    settings = Settings();
    aids.hud_on = 0;

    if (only.empty() || only == "classic") {
        std::vector<Think> shown, hinted, stuck;
        for (uint32_t s = 0; s < STAGE_COUNT; s++) {
            Cells b(game.stages[s], game.stages[s] + BOARD_CELLS);
            if (solver_settle(b.data()))
                continue;
            SolverPush path[SOLVER_MAX_PUSHES];
            int count = 0;
            if (aid_solve(b.data(), path, &count) != SOLVER_WON) {
                std::fprintf(stderr, "think_bench: stage %u not solved\n", s);
                return 1;
            }
            std::vector<SolverPush> best(path, path + count);
            for (int k = 0; k < count; k++) {
                const std::string at = "classic " + std::to_string(s) + "/" + std::to_string(k);
                set_position(s, b);
                shown.push_back(show_me_think(BUTTON_SHOW_ME, "show-me " + at));
                set_position(s, b);
                hinted.push_back(show_me_think(BUTTON_HINT, "hint " + at));
                for (int cell = PLAY_FIRST_CELL; cell <= PLAY_LAST_CELL; cell++)
                    for (int delta = -1; delta <= 1; delta += 2) {
                        if (!solver_push_legal(b.data(), cell, delta))
                            continue;
                        Cells after = b;
                        if (solver_play_push(after.data(), cell, delta))
                            continue;
                        stuck.push_back(stuck_think(after, "stuck " + at));
                    }
                solver_play_push(b.data(), best[k].cell, best[k].delta);
            }
        }
        print("show me, classic solutions", shown);
        print("hint, classic solutions", hinted);
        print("stuck check, classic solutions", stuck);
    }

    if (only.empty() || only == "fixtures") {
        const uint32_t stage = 0;
        const Cells start = board_of(longthink::STAGE);
        const Cells lost = pushed(start, longthink::LOSING_CELL, longthink::LOSING_DELTA);
        const Cells toyed = pushed(lost, longthink::TOY_CELL, longthink::TOY_DELTA);
        std::copy(start.begin(), start.end(), game.stages[stage]);
        std::vector<Cells> boards = {start, lost};
        for (int i = 0; i < 1022; i++) boards.push_back(i % 2 == 0 ? toyed : lost);
        for (int button : {BUTTON_SHOW_ME, BUTTON_HINT}) {
            set_position(stage, boards.back());
            add_history(boards);
            const char* name = button == BUTTON_SHOW_ME ? "show me, lost history" : "hint, lost history";
            print(name, {show_me_think(button, name)});
#if HAVE_THINK
            std::printf("  (the step back kept %ld positions)\n", show_me.step_back_kept);
#endif
        }
        print("stuck check, the losing push", {stuck_think(lost, "stuck lost-history")});

        const Cells huge_start = board_of(longthink::HUGE);
        const Cells huge = pushed(huge_start, longthink::HUGE_CELL, longthink::HUGE_DELTA);
        std::copy(huge_start.begin(), huge_start.end(), game.stages[stage]);
        for (int button : {BUTTON_SHOW_ME, BUTTON_HINT}) {
            set_position(stage, huge);
            add_history({huge_start, huge});
            const char* name = button == BUTTON_SHOW_ME ? "show me, beyond the storage" : "hint, beyond the storage";
            print(name, {show_me_think(button, name)});
        }
        print("stuck check, beyond the storage", {stuck_think(huge, "stuck huge")});
    }
    return 0;
}
