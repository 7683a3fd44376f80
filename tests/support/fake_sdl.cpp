// Wrapped SDL and libc calls for the game's tests; see fake_sdl.h.
#include "fake_sdl.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <poll.h>
#include <signal.h>

#include "twinfall.h"

namespace fake {

// Calls the linker redirects to the __wrap_ functions are logged in the one shared record, rec,
// and the __real_ names reach the genuine functions. Drawing calls are logged and then carried
// out, while delays and pauses are logged and return at once. Input flows from push into
// rec.events and out through SDL_PollEvent; events given to push_on_wait join that queue only when
// the game pauses in ppoll. Since rec outlives a single test, reset has to run before a test that
// counts on an empty one.
Record rec;

// A fresh Record drops the queued events and the hooks as well as the logs, so hooks must be set
// after this call.
void reset() { rec = Record(); }

void push(const SDL_Event& event) { rec.events.push_back(event); }
// Such an event stays invisible to polling until a pause hands it over, one event for each pause.
void push_on_wait(const SDL_Event& event) { rec.on_wait.push_back(event); }

SDL_Event button_event(Uint8 type, int button)
{
    SDL_Event e = {};
    e.type = type;
    e.jbutton.which = 0;
    e.jbutton.button = static_cast<Uint8>(button);
    e.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

void press(int button) { push(button_event(SDL_JOYBUTTONDOWN, button)); }
void release(int button) { push(button_event(SDL_JOYBUTTONUP, button)); }

void quit()
{
    SDL_Event e = {};
    e.type = SDL_QUIT;
    push(e);
}

Uint32 total_delay()
{
    Uint32 sum = 0;
    for (Uint32 d : rec.delays) sum += d;
    return sum;
}

int count_delays(Uint32 ms)
{
    int n = 0;
    for (Uint32 d : rec.delays) n += d == ms;
    return n;
}

int count_trace(const std::string& prefix)
{
    int n = 0;
    // Only the beginning is compared, so the prefix "delay 3" counts "delay 30" too.
    for (const std::string& t : rec.trace) n += t.compare(0, prefix.size(), prefix) == 0;
    return n;
}

std::string surface_name(SDL_Surface* s)
{
    // Null is handled first; otherwise it would match whichever of the game's surfaces is not
    // loaded.
    if (s == nullptr) return "null";
    if (s == game.tiles) return "tiles";
    if (s == game.overlay) return "overlay";
    if (s == game.cursor_normal) return "cursor1";
    if (s == game.cursor_held) return "cursor2";
    if (s == SDL_GetVideoSurface()) return "screen";
    return "surface";
}

}  // namespace fake

using fake::rec;

extern "C" {

void __real_SDL_Delay(Uint32 ms);
int __real_SDL_Flip(SDL_Surface* screen);
int __real_SDL_PollEvent(SDL_Event* event);
int __real_SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect);
int __real_SDL_FillRect(SDL_Surface* dst, SDL_Rect* rect, Uint32 color);
int __real_SDL_LockSurface(SDL_Surface* surface);
void __real_SDL_UnlockSurface(SDL_Surface* surface);

void __wrap_SDL_Delay(Uint32 ms)
{
    rec.delays.push_back(ms);
    rec.trace.push_back("delay " + std::to_string(ms));
}

// The clock: the delays asked for so far, and what a test adds.
Uint32 __wrap_SDL_GetTicks(void)
{
    // Time moves only through recorded delays and rec.ticks: after delays of 100 and 50 with ticks
    // at 7, the clock reads 157.
    return fake::total_delay() + rec.ticks;
}

int __wrap_SDL_Flip(SDL_Surface* screen)
{
    rec.flips++;
    rec.trace.push_back("flip");
    // The hook runs before the real flip, with this flip already counted, so it can look at the
    // finished frame.
    if (rec.on_flip) rec.on_flip(screen);
    return __real_SDL_Flip(screen);
}

int __wrap_SDL_PollEvent(SDL_Event* event)
{
    rec.polls++;
    // The hook comes before the queue is examined, so an event it pushes is delivered by this same
    // poll.
    if (rec.on_poll) rec.on_poll();
    if (rec.events.empty()) {
        // Empty polls add up and are not cleared when an event arrives. With a limit of 10, ten of
        // them return 0 and the eleventh aborts, so a game that never stops polling ends the test
        // instead of hanging it.
        if (++rec.empty_polls > rec.empty_poll_limit) {
            std::fprintf(stderr, "fake SDL: the game kept polling with no event left\n");
            std::abort();
        }
        return 0;
    }
    // With a null pointer SDL only reports whether an event is waiting, so the event stays in the
    // queue.
    if (event != nullptr) {
        *event = rec.events.front();
        rec.events.pop_front();
    }
    rec.trace.push_back("poll");
    return 1;
}

int __wrap_SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect)
{
    if (rec.trace_blits) {
        // The text is put together before the real call, because SDL may write the clipped
        // rectangle back into dstrect.
        std::string t = "blit " + fake::surface_name(src);
        if (srcrect != nullptr) t += " " + std::to_string(srcrect->x) + "," + std::to_string(srcrect->y);
        t += " -> ";
        t += dstrect != nullptr ? std::to_string(dstrect->x) + "," + std::to_string(dstrect->y) : "all";
        rec.trace.push_back(t);
    }
    return __real_SDL_UpperBlit(src, srcrect, dst, dstrect);
}

int __wrap_SDL_FillRect(SDL_Surface* dst, SDL_Rect* rect, Uint32 color)
{
    char buf[64];
    if (rect != nullptr)
        std::snprintf(buf, sizeof buf, "fill %d,%d %ux%u %08X", rect->x, rect->y, rect->w, rect->h, color);
    else
        std::snprintf(buf, sizeof buf, "fill all %08X", color);
    rec.trace.push_back(buf);
    return __real_SDL_FillRect(dst, rect, color);
}

int __wrap_SDL_LockSurface(SDL_Surface* surface)
{
    rec.trace.push_back("lock");
    return __real_SDL_LockSurface(surface);
}

void __wrap_SDL_UnlockSurface(SDL_Surface* surface)
{
    rec.trace.push_back("unlock");
    __real_SDL_UnlockSurface(surface);
}

// The idle pause between the polls of a wait: recorded, never slept.
int __wrap_ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask)
{
    (void)fds;
    (void)mask;
    rec.sleeps++;
    rec.trace.push_back("sleep");
    rec.pause_fds.push_back(static_cast<int>(count));
    // The timeout is kept in whole milliseconds: 1 second and 500,000,000 nanoseconds give 1500. A
    // null timeout, which means wait without limit, is kept as -1.
    rec.pause_ms.push_back(timeout == nullptr ? -1 : static_cast<int>(timeout->tv_sec * 1000 + timeout->tv_nsec / 1000000));
    if (!rec.on_wait.empty()) {
        rec.events.push_back(rec.on_wait.front());
        rec.on_wait.pop_front();
    } else if (rec.nudge_when_idle && rec.events.empty()) {
        rec.events.push_back(fake::button_event(SDL_JOYBUTTONUP, BUTTON_UP));
    }
    return 0;
}

int __real_chdir(const char* path);

// The exit hook's change to the menu directory is only recorded. Any other
// directory is really entered: GoogleTest's death-test child changes back to
// the starting directory before it re-runs the test binary.
int __wrap_chdir(const char* path)
{
    rec.chdirs.push_back(path);
    if (std::strcmp(path, MENU_DIR) == 0) return -1;
    return __real_chdir(path);
}

int __wrap_execl(const char* path, const char* arg, ...)
{
    rec.execs.push_back(path);
    va_list ap;
    va_start(ap, arg);
    // The argument list ends at a null pointer, as execl requires; without one this loop would
    // read past the arguments.
    for (const char* a = arg; a != nullptr; a = va_arg(ap, const char*))
        rec.exec_args.push_back(a);
    va_end(ap);
    // A real execl returns only on failure, so -1 sends the caller down its failure path and the
    // test process lives on.
    return -1;
}

}  // extern "C"
