// LD_PRELOAD library for end-to-end runs of the unchanged game binary.
//
// In the game's main thread it replaces
//   SDL_PollEvent     feeds the script's button and mouse events (script.h),
//                     else polls
//   SDL_Delay         a virtual clock: adds up the requested milliseconds
//                     (with TWINFALL_E2E_REAL_TIME set it also really waits,
//                     for the benchmarks)
//   SDL_GetTicks      that virtual clock, moved on also by the script's
//                     "tick" steps (time passing at rest); with
//                     TWINFALL_E2E_REAL_TIME the real one
//   SDL_Flip          counts flips and saves the frames the script asks for
//   SDL_SetVideoMode  records the mode the game got (and whether it must lock)
//   SDL_WM_SetCaption logs the window title ("caption TITLE")
//                     (and measures the longest stretch of the main thread's
//                     processor time without a poll or a flip, logged before
//                     the end line as "longest_gap cpu_ms=MS poll=N flip=F":
//                     how long the game went neither looking at its events
//                     nor showing a frame, whatever the machine's load)
//   ppoll             the idle pause of the game's wait at rest: logs
//                     "pause fds=N timeout=MS" where a run of pauses begins
//                     and "woke fds=N" when a descriptor ended one; ends at
//                     once while the script has a step for the next poll,
//                     and really sleeps otherwise (up to the end of a rest);
//                     ends a "still" step
// and, in any thread, records the exit hook's
//   chdir, execl      the menu program is not started: execl fails like a
//                     missing program, so the game ends with its own status.
// Everything is logged, one line each, into $TWINFALL_E2E_OUT/log.txt;
// frames are saved there too. Without TWINFALL_E2E_OUT the library only
// passes calls on. Calls from other threads (classic SDL's timer thread sleeps
// with SDL_Delay) go to the real functions.
#include <SDL.h>
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "script.h"

namespace {

using e2e::Step;
using e2e::StepKind;

const char* const MENU_DIR = "/usr/gp2x";
const char* const MENU_PROGRAM = "/usr/gp2x/gp2xmenu";
const long SETTLE_LIMIT = 100000;  // polls; a board at rest needs two

enum class Hook { Poll, Flip };

struct Recorder {
    bool active = false;
    pthread_t main_thread;
    FILE* log = nullptr;
    std::string out_dir;

    std::vector<Step> steps;
    size_t pc = 0;
    bool step_started = false;
    long countdown = 0;
    int quiet_polls = 0;
    bool idle_logged = false;

    bool video_set = false;
    long polls = 0;
    long flips = 0;
    long mode_flips = 0;
    long clock_ms = 0;
    long delay_since_poll = 0;
    std::map<Uint32, long> delays;

    bool real_time = false;   // SDL_Delay waits for real too
    long pauses = 0;          // idle pauses (ppoll) of the main thread
    bool pausing = false;     // since the last delay, flip or event
    double rest_until = 0;    // real time at which a rest step ends
    double rest_cpu = 0;      // processor time at its start
    int mouse_x = 0, mouse_y = 0;  // where the scripted mouse is

    double last_poll_cpu = -1;  // main thread's processor time at the last poll or flip
    double longest_gap = 0;     // the longest stretch without either, s
    long longest_gap_poll = 0;  // the polls and flips before its end
    long longest_gap_flip = 0;
};

Recorder rec;

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool in_main_thread() { return rec.active && pthread_equal(pthread_self(), rec.main_thread); }

void log_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_line(const char* format, ...)
{
    if (rec.log == nullptr)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(rec.log, format, args);
    va_end(args);
    std::fprintf(rec.log, " @ poll=%ld flip=%ld clock=%ld\n", rec.polls, rec.flips, rec.clock_ms);
    std::fflush(rec.log);
}

void save_frame(SDL_Surface* surface, const std::string& file)
{
    std::string path = rec.out_dir + "/" + file;
    if (surface == nullptr || SDL_SaveBMP(surface, path.c_str()) != 0)
        log_line("error cannot save %s", file.c_str());
}

void log_save_file(const Step& step)
{
    std::string bytes;
    if (FILE* f = std::fopen("data/save.sav", "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            bytes += " " + std::to_string(c);
        std::fclose(f);
    } else {
        bytes = " missing";
    }
    log_line("%s =%s", step.text.c_str(), bytes.c_str());
}

double seconds_of(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A poll or a flip ends a stretch in which the game neither looked at its
// events nor showed anything (the first starts at the first poll).
void end_gap()
{
    const double cpu = seconds_of(CLOCK_THREAD_CPUTIME_ID);
    if (rec.last_poll_cpu >= 0 && cpu - rec.last_poll_cpu > rec.longest_gap) {
        rec.longest_gap = cpu - rec.last_poll_cpu;
        rec.longest_gap_poll = rec.polls;
        rec.longest_gap_flip = rec.flips;
    }
    if (rec.last_poll_cpu >= 0 || rec.polls > 0)
        rec.last_poll_cpu = cpu;
}

// Anything the game draws or waits for, or an event it takes, ends a run of
// idle pauses.
void activity() { rec.pausing = false; }

void finish_step(bool log_it = true)
{
    if (log_it)
        log_line("%s", rec.steps[rec.pc].text.c_str());
    rec.pc++;
    rec.step_started = false;
}

// Plays the script at a poll (event != null) or a flip (surface != null).
// Events are delivered only at polls, frames of a flip only at flips; a step
// that waits for the other kind of hook leaves the script where it is.
// Returns true when a scripted event was put into *event.
bool run_steps(Hook hook, SDL_Event* event, SDL_Surface* flipped, bool quiet_since_last_poll)
{
    while (rec.pc < rec.steps.size()) {
        Step& step = rec.steps[rec.pc];
        if (step.kind == StepKind::SaveFile) {
            log_save_file(step);
            finish_step(false);
            continue;
        }
        if (step.kind == StepKind::Flip) {
            if (hook != Hook::Flip)
                return false;
            if (!rec.step_started) {
                rec.step_started = true;
                rec.countdown = step.count;
            }
            if (--rec.countdown > 0)
                return false;
            save_frame(flipped, step.file);
            finish_step();
            return false;
        }
        if (hook != Hook::Poll)
            return false;
        switch (step.kind) {
        case StepKind::Press:
        case StepKind::Release:
            std::memset(event, 0, sizeof *event);
            event->type = step.kind == StepKind::Press ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
            event->jbutton.which = 0;
            event->jbutton.button = static_cast<Uint8>(step.button);
            event->jbutton.state = step.kind == StepKind::Press ? SDL_PRESSED : SDL_RELEASED;
            finish_step();
            return true;
        case StepKind::Quit:
            std::memset(event, 0, sizeof *event);
            event->type = SDL_QUIT;
            finish_step();
            return true;
        case StepKind::MouseDown:
        case StepKind::MouseUp:
            std::memset(event, 0, sizeof *event);
            event->type = step.kind == StepKind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event->button.which = 0;
            event->button.button = static_cast<Uint8>(step.button);
            event->button.state = step.kind == StepKind::MouseDown ? SDL_PRESSED : SDL_RELEASED;
            event->button.x = static_cast<Uint16>(step.x);
            event->button.y = static_cast<Uint16>(step.y);
            rec.mouse_x = step.x;
            rec.mouse_y = step.y;
            finish_step();
            return true;
        case StepKind::MouseMove:
            std::memset(event, 0, sizeof *event);
            event->type = SDL_MOUSEMOTION;
            event->motion.which = 0;
            event->motion.state = SDL_BUTTON(step.button);
            event->motion.x = static_cast<Uint16>(step.x);
            event->motion.y = static_cast<Uint16>(step.y);
            event->motion.xrel = static_cast<Sint16>(step.x - rec.mouse_x);
            event->motion.yrel = static_cast<Sint16>(step.y - rec.mouse_y);
            rec.mouse_x = step.x;
            rec.mouse_y = step.y;
            finish_step();
            return true;
        case StepKind::KeyDown:
        case StepKind::KeyUp:
            std::memset(event, 0, sizeof *event);
            event->type = step.kind == StepKind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            event->key.state = step.kind == StepKind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            event->key.keysym.sym = static_cast<SDLKey>(step.button);
            finish_step(step.kind == StepKind::KeyDown);
            return true;
        case StepKind::Tick:
            rec.clock_ms += step.count;
            finish_step();
            continue;
        case StepKind::Wait:
            if (!rec.step_started) {
                rec.step_started = true;
                rec.countdown = step.count;
            }
            if (rec.countdown == 0) {
                finish_step();
                continue;
            }
            rec.countdown--;
            return false;
        case StepKind::Rest:
            if (!rec.step_started) {
                rec.step_started = true;
                rec.rest_until = seconds_of(CLOCK_MONOTONIC) + static_cast<double>(step.count) / 1000.0;
                rec.rest_cpu = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
            }
            if (seconds_of(CLOCK_MONOTONIC) < rec.rest_until)
                return false;
            log_line("%s cpu_ms=%.0f", step.text.c_str(), (seconds_of(CLOCK_PROCESS_CPUTIME_ID) - rec.rest_cpu) * 1000.0);
            finish_step(false);
            continue;
        case StepKind::Settle:
            if (!rec.step_started) {
                rec.step_started = true;
                rec.quiet_polls = 0;
                rec.countdown = SETTLE_LIMIT;
            }
            rec.quiet_polls = quiet_since_last_poll ? rec.quiet_polls + 1 : 0;
            if (rec.quiet_polls >= 2) {
                finish_step();
                continue;
            }
            if (--rec.countdown == 0) {
                log_line("error the board did not come to rest");
                finish_step();
                continue;
            }
            return false;
        case StepKind::Frame:
            save_frame(SDL_GetVideoSurface(), step.file);
            finish_step();
            continue;
        default:
            return false;
        }
    }
    if (!rec.idle_logged) {
        rec.idle_logged = true;
        log_line("idle");
    }
    return false;
}

std::string library_of(const char* symbol)
{
    Dl_info info;
    void* address = dlsym(RTLD_NEXT, symbol);
    if (address != nullptr && dladdr(address, &info) != 0 && info.dli_fname != nullptr)
        return info.dli_fname;
    return "unknown";
}

void start_recording()
{
    const char* out = std::getenv("TWINFALL_E2E_OUT");
    if (out == nullptr || *out == '\0')
        return;
    rec.out_dir = out;
    rec.main_thread = pthread_self();
    rec.log = std::fopen((rec.out_dir + "/log.txt").c_str(), "w");
    if (rec.log == nullptr) {
        std::fprintf(stderr, "e2e preload: cannot write %s/log.txt\n", out);
        _exit(98);
    }
    rec.active = true;
    const char* real_time = std::getenv("TWINFALL_E2E_REAL_TIME");
    rec.real_time = real_time != nullptr && *real_time != '\0';
    log_line("lib %s", library_of("SDL_Init").c_str());
    const char* script = std::getenv("TWINFALL_E2E_SCRIPT");
    std::string error;
    if (script != nullptr && *script != '\0' && !e2e::read_script(script, rec.steps, error)) {
        log_line("error %s", error.c_str());
        _exit(99);
    }
}

void stop_recording()
{
    if (!rec.active)
        return;
    log_line("longest_gap cpu_ms=%.3f poll=%ld flip=%ld", rec.longest_gap * 1000.0, rec.longest_gap_poll,
             rec.longest_gap_flip);
    std::string delays;
    for (const auto& d : rec.delays)
        delays += (delays.empty() ? "" : ",") + std::to_string(d.first) + "x" + std::to_string(d.second);
    log_line("end steps=%zu/%zu mode_flips=%ld pauses=%ld delays=%s", rec.pc, rec.steps.size(), rec.mode_flips,
             rec.pauses, delays.empty() ? "none" : delays.c_str());
    std::fclose(rec.log);
    rec.log = nullptr;
}

// Starts with the library, after `rec` (same file, so in this order), and
// stops at exit, after the game's exit hook (registered later, run earlier).
struct Lifetime {
    Lifetime() { start_recording(); }
    ~Lifetime() { stop_recording(); }
} lifetime;

}  // namespace

extern "C" {

int SDL_PollEvent(SDL_Event* event)
{
    static auto real_poll = real<int (*)(SDL_Event*)>("SDL_PollEvent");
    if (!in_main_thread() || event == nullptr)
        return real_poll(event);
    rec.polls++;
    end_gap();
    bool quiet = rec.delay_since_poll == 0;
    rec.delay_since_poll = 0;
    if (run_steps(Hook::Poll, event, nullptr, quiet)) {
        activity();
        return 1;
    }
    int got = real_poll(event);
    if (got) {
        activity();
        log_line("event %d", event->type);
    }
    return got;
}

int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask)
{
    static auto real_ppoll = real<int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*)>("ppoll");
    if (!in_main_thread())
        return real_ppoll(fds, count, timeout, mask);
    rec.pauses++;
    long ms = timeout == nullptr ? -1 : timeout->tv_sec * 1000 + timeout->tv_nsec / 1000000;
    if (!rec.pausing)
        log_line("pause fds=%lu timeout=%ld", static_cast<unsigned long>(count), ms);
    rec.pausing = true;
    timespec capped{};
    if (rec.pc < rec.steps.size()) {
        const Step& step = rec.steps[rec.pc];
        if (step.kind == StepKind::Still) {
            finish_step();
            return 0;
        }
        if (step.kind != StepKind::Rest && step.kind != StepKind::Flip)
            return 0;  // the script has the next event ready: no need to sleep
        if (step.kind == StepKind::Rest) {
            double left = rec.rest_until - seconds_of(CLOCK_MONOTONIC);
            if (left <= 0)
                return 0;
            if (timeout == nullptr || left < static_cast<double>(ms) / 1000.0) {
                capped.tv_sec = static_cast<time_t>(left);
                capped.tv_nsec = static_cast<long>((left - static_cast<double>(capped.tv_sec)) * 1e9);
                timeout = &capped;
            }
        }
    }
    int ready = real_ppoll(fds, count, timeout, mask);
    if (ready > 0)
        log_line("woke fds=%d", ready);
    return ready;
}

void SDL_Delay(Uint32 ms)
{
    static auto real_delay = real<void (*)(Uint32)>("SDL_Delay");
    if (!in_main_thread()) {
        real_delay(ms);
        return;
    }
    activity();
    rec.clock_ms += ms;
    rec.delay_since_poll += ms;
    rec.delays[ms]++;
    if (rec.real_time)
        real_delay(ms);
}

Uint32 SDL_GetTicks(void)
{
    static auto real_ticks = real<Uint32 (*)(void)>("SDL_GetTicks");
    if (!in_main_thread() || rec.real_time)
        return real_ticks();
    return static_cast<Uint32>(rec.clock_ms);
}

int SDL_Flip(SDL_Surface* screen)
{
    static auto real_flip = real<int (*)(SDL_Surface*)>("SDL_Flip");
    if (!in_main_thread())
        return real_flip(screen);
    if (!rec.video_set) {
        rec.mode_flips++;  // classic SDL's full-screen mode set flips once itself
        return real_flip(screen);
    }
    activity();
    rec.flips++;
    run_steps(Hook::Flip, nullptr, screen, false);
    int result = real_flip(screen);
    end_gap();
    return result;
}

void SDL_WM_SetCaption(const char* title, const char* icon)
{
    static auto real_caption = real<void (*)(const char*, const char*)>("SDL_WM_SetCaption");
    if (in_main_thread())
        log_line("caption %s", title != nullptr ? title : "(none)");
    real_caption(title, icon);
}

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    static auto real_mode = real<SDL_Surface* (*)(int, int, int, Uint32)>("SDL_SetVideoMode");
    SDL_Surface* screen = real_mode(width, height, bpp, flags);
    if (!in_main_thread())
        return screen;
    rec.video_set = screen != nullptr;
    if (screen == nullptr) {
        log_line("video failed %dx%dx%d", width, height, bpp);
    } else {
        log_line("video %dx%dx%d asked=0x%x got=0x%x bpp=%d pitch=%d mustlock=%d mode_flips=%ld", width, height,
                 bpp, flags, screen->flags, screen->format->BitsPerPixel, screen->pitch,
                 SDL_MUSTLOCK(screen) ? 1 : 0, rec.mode_flips);
    }
    return screen;
}

int chdir(const char* path)
{
    static auto real_chdir = real<int (*)(const char*)>("chdir");
    if (!rec.active)
        return real_chdir(path);
    log_line("chdir %s", path);
    if (std::strcmp(path, MENU_DIR) == 0) {
        errno = ENOENT;
        return -1;
    }
    return real_chdir(path);
}

// execl is variadic: collect the arguments and go on through execv.
int execl(const char* path, const char* arg, ...)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(arg));
    va_list args;
    va_start(args, arg);
    while (argv.back() != nullptr)
        argv.push_back(va_arg(args, char*));
    va_end(args);
    if (rec.active) {
        std::string line = std::string("execl ") + path;
        for (size_t i = 0; argv[i] != nullptr; i++)
            line += std::string(" ") + argv[i];
        log_line("%s", line.c_str());
        if (std::strcmp(path, MENU_PROGRAM) == 0) {
            errno = ENOENT;
            return -1;
        }
    }
    return execv(path, argv.data());
}

}  // extern "C"
