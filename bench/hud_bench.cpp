// hud_bench: what the display in the picture adds to a frame (not a test: it
// prints figures).
//
//   hud_bench [--rounds N] [--frames N]   (defaults: 11 rounds, 100000 step
//                                         frames, a fiftieth as many full ones)
//
// A frame is what the game does for one animation frame plus its flip, on
// the dummy video driver, with the shipped images and stage 23: the game's
// own code moves the cursor one cell right and back (a step frame: two
// tiles, the cursor, the flip) and redraws the whole board (a full frame:
// the fill, 80 tiles, the cursor, the overlay, the flip). The frame delays
// are left out (SDL_Delay is wrapped to return at once), so the ratio is
// against the work of a frame, not its length. The display is drawn where
// the game's hook draws it: right before every flip (SDL_Flip is wrapped).
//
// Each round times the same frames without and with the display, in turns
// (ABBA), and gives the ratio of the two; the figures are min / median / max
// over the rounds. It also times the display alone: drawn again unchanged
// (every frame of an animation) and with a number that changed.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "hud.h"
#include "twinfall.h"

extern "C" {
int __real_SDL_Flip(SDL_Surface* screen);
void __real_SDL_Delay(Uint32 ms);

static bool hud_on = false;
static HudLine hud_line = {22, 4, 9, -1, 0, 0};
static long flips = 0;

// The frame delays are not part of a frame's work.
void __wrap_SDL_Delay(Uint32) {}

int __wrap_SDL_Flip(SDL_Surface* screen)
{
    flips++;
    if (hud_on)
        hud_draw(screen, &hud_line);
    return __real_SDL_Flip(screen);
}
}

namespace {

using Clock = std::chrono::steady_clock;

double seconds_of(const std::function<void()>& work)
{
    const Clock::time_point t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Spread {
    double min, median, max;
};

Spread spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

SDL_Event button(int b)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.button = static_cast<Uint8>(b);
    return e;
}

// `frames` frames of one kind (roughly: the step frames come 16 to a move);
// returns the flips made.
long play(SDL_Surface* screen, bool step, long frames)
{
    const long start = flips;
    while (flips - start < frames) {
        if (step) {
            handle_event(button(BUTTON_RIGHT), screen);
            handle_event(button(BUTTON_LEFT), screen);
        } else {
            draw_board(screen, game.cursor_rect.x, game.cursor_rect.y);
        }
    }
    return flips - start;
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 11;
    long frames = 100000;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(100L, std::atol(argv[++i]));
        else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--frames N]\n", argv[0]);
            return 2;
        }
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    if (chdir(TWINFALL_SOURCE_DIR) != 0) {
        std::perror(TWINFALL_SOURCE_DIR);
        return 1;
    }
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Surface* screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BPP, SDL_FULLSCREEN);
    if (screen == nullptr) {
        std::fprintf(stderr, "SDL_SetVideoMode(): %s\n", SDL_GetError());
        return 1;
    }
    game = initial_game_state();
    game.cursor_src.w = TILE_SIZE;
    game.cursor_src.h = TILE_SIZE;
    load_images();
    load_stages(STAGE_FILE);
    if (!hud_load()) {
        std::fprintf(stderr, "hud_bench: data/hud.bmp cannot be loaded\n");
        return 1;
    }
    game.current_stage = 22;
    load_board();
    draw_board(screen, CURSOR_START_X, CURSOR_START_Y);

    std::printf("%d rounds of %ld step and %ld full frames each way, on the dummy driver\n", rounds, frames,
                frames / 50);
    std::printf("%-34s %10s %10s %10s\n", "", "min", "median", "max");
    for (bool step : {true, false}) {
        std::vector<double> ratio, without_us, with_us;
        for (int r = 0; r < rounds; r++) {
            double t_off = 0, t_on = 0;
            long n_off = 0, n_on = 0;
            for (bool on : {false, true, true, false}) {
                hud_on = on;
                long n = 0;
                double t = seconds_of([&] { n = play(screen, step, (step ? frames : frames / 50) / 2); });
                (on ? t_on : t_off) += t;
                (on ? n_on : n_off) += n;
            }
            without_us.push_back(t_off / n_off * 1e6);
            with_us.push_back(t_on / n_on * 1e6);
            ratio.push_back((t_on / n_on) / (t_off / n_off));
        }
        const char* kind = step ? "step frame" : "full frame";
        const Spread a = spread(without_us), b = spread(with_us), q = spread(ratio);
        std::printf("%-12s%-22s %10.2f %10.2f %10.2f\n", kind, " without, us", a.min, a.median, a.max);
        std::printf("%-12s%-22s %10.2f %10.2f %10.2f\n", kind, " with, us", b.min, b.median, b.max);
        std::printf("%-12s%-22s %10.3f %10.3f %10.3f\n", kind, " ratio with / without", q.min, q.median, q.max);
    }

    // The display alone, unchanged and with a number changing every time.
    for (bool changing : {false, true}) {
        std::vector<double> us;
        for (int r = 0; r < rounds; r++) {
            double t = seconds_of([&] {
                for (long i = 0; i < frames; i++) {
                    if (changing)
                        hud_line.pushes = static_cast<int>(i % 1000);
                    hud_draw(screen, &hud_line);
                }
            });
            us.push_back(t / frames * 1e6);
        }
        const Spread s = spread(us);
        std::printf("%-34s %10.2f %10.2f %10.2f\n", changing ? "display alone, changed, us" : "display alone, unchanged, us",
                    s.min, s.median, s.max);
    }
    return 0;
}
