// Waiting for input at rest: poll, pause, poll again, until an event comes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "fake_sdl.h"
#include "wait.h"
#include "twinfall.h"

namespace {

SDL_Event key_down(SDLKey key)
{
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    return e;
}

TEST(Wait, AnEventAlreadyWaitingIsTakenWithoutAPause)
{
    fake::reset();
    fake::press(BUTTON_GRAB);
    SDL_Event e;
    EXPECT_EQ(wait_event(&e), 1);
    EXPECT_EQ(e.type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(e.jbutton.button, BUTTON_GRAB);
    EXPECT_EQ(fake::rec.sleeps, 0);
}

// Every kind of event ends the wait, keys arriving as their buttons.
TEST(Wait, PausesBetweenPollsUntilAnyEventArrives)
{
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    const struct {
        const char* what;
        SDL_Event event;
        Uint8 type;
        int button;
    } cases[] = {
        {"a joystick button", fake::button_event(SDL_JOYBUTTONDOWN, BUTTON_LEFT), SDL_JOYBUTTONDOWN, BUTTON_LEFT},
        {"a key", key_down(SDLK_SPACE), SDL_JOYBUTTONDOWN, BUTTON_GRAB},
        {"Escape", key_down(SDLK_ESCAPE), SDL_QUIT, -1},
        {"a quit request", quit, SDL_QUIT, -1},
        {"any other event", motion, SDL_MOUSEMOTION, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake::reset();
        fake::push_on_wait(fake::button_event(SDL_JOYBUTTONUP, BUTTON_UP));
        fake::push_on_wait(c.event);
        SDL_Event e;
        EXPECT_EQ(wait_event(&e), 1);  // the release
        fake::rec.empty_polls = 0;
        fake::rec.sleeps = 0;
        EXPECT_EQ(wait_event(&e), 1);
        EXPECT_EQ(e.type, c.type);
        if (c.button >= 0) {
            EXPECT_EQ(e.jbutton.button, c.button);
        }
        EXPECT_EQ(fake::rec.sleeps, 1);
        EXPECT_EQ(fake::rec.empty_polls, 1) << "polled without a pause";
    }
}

// How long a pause may sleep depends on where events can come from. With no
// video, input might come from anywhere: short pauses. The dummy driver
// brings no events and no joystick is open: one long sleep that only a
// signal (or its end) cuts short. (Under X the pause waits on the X
// connection: the real-window tests.)
TEST(Wait, ThePauseIsShortUnlessOnlyASignalCanBringAnEvent)
{
    const struct {
        const char* what;
        bool video;
        int ms;
    } cases[] = {{"no video", false, 8}, {"the dummy video driver", true, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.video) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
        fake::reset();
        fake::push_on_wait(fake::button_event(SDL_JOYBUTTONDOWN, BUTTON_UP));
        SDL_Event e;
        wait_event(&e);
        EXPECT_EQ(fake::rec.pause_ms, std::vector<int>{c.ms});
        EXPECT_EQ(fake::rec.pause_fds, std::vector<int>{0});
        if (c.video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// The long sleep needs every source of events to wake it: the X connection
// does for window events and keys, a signal for a quit; a joystick is only
// read at a poll, and an unknown video driver's input may be too.
TEST(Wait, PauseLengthByWhereEventsCanComeFrom)
{
    const struct {
        int joystick, display, dummy, ms;
    } cases[] = {
        {0, 1, 0, 1000}, {0, 0, 1, 1000}, {1, 1, 0, 8}, {1, 0, 1, 8}, {0, 0, 0, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idle_pause_ms(c.joystick, c.display, c.dummy), c.ms)
            << "joystick " << c.joystick << ", X " << c.display << ", dummy " << c.dummy;
}

// An event that SDL already holds, when the pause begins, is taken at once.
TEST(Wait, NoPauseWhenSdlAlreadyHoldsAnEvent)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    fake::reset();
    SDL_Event user = {};
    user.type = SDL_USEREVENT;
    ASSERT_EQ(SDL_PushEvent(&user), 0);
    idle_pause();
    EXPECT_EQ(fake::rec.sleeps, 0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int thread_count()
{
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        n++;
    }
    return n;
}

// Classic SDL 1.2's timer subsystem keeps a thread that wakes every
// millisecond; the game uses no SDL timer, and a pause at rest stops it.
TEST(Wait, APauseStopsTheUnusedTimerSubsystem)
{
    const int threads = thread_count();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
    ASSERT_NE(SDL_WasInit(SDL_INIT_TIMER), 0u);
    fake::reset();
    fake::push_on_wait(fake::button_event(SDL_JOYBUTTONDOWN, BUTTON_UP));
    SDL_Event e;
    wait_event(&e);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_TIMER), 0u);
    // SDL has joined its thread. Under qemu-user the join returns as soon as
    // the emulated thread ends, a moment before the emulator's own thread
    // for it leaves /proc: the count may take that moment to come back.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (thread_count() != threads && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(thread_count(), threads);
}

// An aid's timer ends a pause sooner: the earliest wake asked since the
// last pause counts, a due one makes no sleep, and each pause forgets it.
TEST(Wait, AnAidsTimerShortensTheNextPauseOnly)
{
    fake::reset();
    fake::rec.ticks = 1000;
    EXPECT_EQ(pause_limit(1000), 1000) << "no wake asked";
    wake_by(1250);
    wake_by(1090);
    wake_by(1400);
    EXPECT_EQ(pause_limit(1000), 90);
    EXPECT_EQ(pause_limit(1000), 1000) << "forgotten after a pause";
    wake_by(1990);
    EXPECT_EQ(pause_limit(8), 8) << "a wake later than the pause's own end";
    wake_by(900);
    EXPECT_EQ(pause_limit(1000), 0) << "due already";

    // Through the real pause on the dummy driver.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    fake::reset();
    fake::rec.ticks = 5000;
    wake_by(5120);
    fake::push_on_wait(fake::button_event(SDL_JOYBUTTONDOWN, BUTTON_UP));
    SDL_Event e;
    wait_event(&e);
    EXPECT_EQ(fake::rec.pause_ms, std::vector<int>{120});
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
