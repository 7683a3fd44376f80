// Test doubles for the game's use of time, the screen and input.
//
// Test binaries link with -Wl,--wrap for SDL_Delay, SDL_GetTicks, SDL_Flip, SDL_PollEvent,
// SDL_UpperBlit (SDL_BlitSurface), SDL_FillRect, SDL_LockSurface,
// SDL_UnlockSurface, ppoll (the idle pause of a wait at rest), chdir and
// execl. The wrappers record every call in `fake::trace` (in order), count
// delays and flips, feed scripted events, and still draw through the real SDL
// so tests can read the screen's pixels. No wrapper sleeps.
#pragma once

#include <SDL.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace fake {

struct Record {
    std::vector<Uint32> delays;        // every SDL_Delay request, in ms
    Uint32 ticks = 0;                  // SDL_GetTicks: the delays' sum and this
    int flips = 0;                     // SDL_Flip calls
    std::vector<std::string> trace;    // "delay 5", "flip", "blit tiles 32,0 -> 128,96", ...
    std::deque<SDL_Event> events;      // what SDL_PollEvent hands out
    // Events that arrive only while the game waits: each idle pause ("sleep"
    // in the trace) lets the next one through to `events`.
    std::deque<SDL_Event> on_wait;
    // An idle pause with nothing left to let through queues a button release
    // (which does nothing), so a wait at rest ends without a scripted event.
    bool nudge_when_idle = false;
    int sleeps = 0;                    // idle pauses
    std::vector<int> pause_ms;         // the timeout of each, in ms
    std::vector<int> pause_fds;        // how many descriptors each waited on
    long empty_polls = 0;              // polls made with no event left
    long empty_poll_limit = 100000;    // then the test aborts (an endless wait)
    bool trace_blits = true;
    std::vector<std::string> chdirs;   // paths given to chdir (only MENU_DIR is not entered)
    std::vector<std::string> execs;    // programs given to execl
    std::vector<std::string> exec_args;
    // Called at every SDL_Flip, before the flip is made: lets a test look at
    // each frame an animation shows.
    std::function<void(SDL_Surface*)> on_flip;
    // Called at every SDL_PollEvent before it takes an event: lets a test
    // count the polls and make an event arrive at one of them.
    std::function<void()> on_poll;
    long polls = 0;                    // SDL_PollEvent calls
};

extern Record rec;

void reset();                 // clear the record
// A joystick button event of joystick 0 (SDL_JOYBUTTONDOWN or SDL_JOYBUTTONUP).
SDL_Event button_event(Uint8 type, int button);
void press(int button);       // queue SDL_JOYBUTTONDOWN of joystick 0
void release(int button);     // queue SDL_JOYBUTTONUP
void quit();                  // queue SDL_QUIT
void push(const SDL_Event& event);
void push_on_wait(const SDL_Event& event);  // arrives at the next idle pause

// Total of all requested delays, and how many requests of `ms` were made.
Uint32 total_delay();
int count_delays(Uint32 ms);
// Trace entries that start with `prefix`.
int count_trace(const std::string& prefix);

// Names used in the trace for the game's surfaces ("tiles", "overlay",
// "cursor1", "cursor2", "screen", or "surface").
std::string surface_name(SDL_Surface* s);

}  // namespace fake
