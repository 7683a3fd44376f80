/* The idle pause on a desktop or the handheld. Under X the game sleeps until
 * the X connection has something to read (a key, a close request, any window
 * event) or a quit signal comes, checking again once a second. Where input
 * can come some other way (a joystick is open, or a video driver whose input
 * we cannot wait on), it sleeps 8 ms between polls. On the dummy driver with
 * no joystick nothing but a signal can bring an event.
 *
 * Quit signals are held back while the pause decides and let in by ppoll
 * itself, so a signal that comes after the last poll cuts the sleep short
 * instead of waiting out its timeout. The pause is not SDL_Delay, which the
 * game keeps for its own frame delays. */
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <time.h>

#include <SDL_syswm.h>

#include "wait.h"

/* 8 ms: a key or button shows at most this much later than with a busy
 * loop. */
static const int SHORT_PAUSE_MS = 8;
static const int LONG_PAUSE_MS = 1000;

/* The X connection's descriptor, or -1 when the game is not on X. */
static int display_connection()
{
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) == 1 && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}

/* The dummy video driver brings no events of its own. */
static int dummy_video()
{
    char name[32];
    return SDL_VideoDriverName(name, sizeof name) != NULL && strcmp(name, "dummy") == 0;
}

int idle_pause_ms(int joystick_open, int display_connection, int dummy_video)
{
    if (joystick_open || !(display_connection || dummy_video))
        return SHORT_PAUSE_MS;
    return LONG_PAUSE_MS;
}

void idle_pause()
{
    /* Classic SDL 1.2 runs a thread for its timer subsystem that wakes every
     * millisecond, timer or not. The game sets no SDL timer (SDL_Delay needs
     * none), so the first pause at rest stops that thread. */
    if (SDL_WasInit(SDL_INIT_TIMER))
        SDL_QuitSubSystem(SDL_INIT_TIMER);
    int display_fd = display_connection();
    /* (classic SDL 1.2 can be asked about an open joystick only once its
     * joystick subsystem has started) */
    int joystick_open = SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_NumJoysticks() > 0 && SDL_JoystickOpened(0);
    int ms = pause_limit(idle_pause_ms(joystick_open, display_fd >= 0, dummy_video()));

    sigset_t quit_signals, open_mask;
    sigemptyset(&quit_signals);
    sigaddset(&quit_signals, SIGINT);
    sigaddset(&quit_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &quit_signals, &open_mask);
    /* Reads what the X connection holds, and turns a signal that came since
     * the last poll into its quit event (the SDL2-based SDL 1.2 does that
     * here). Then sleep only if nothing is waiting. */
    SDL_PumpEvents();
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) <= 0) {
        struct pollfd display;
        display.fd = display_fd;
        display.events = POLLIN;
        display.revents = 0;
        struct timespec timeout;
        timeout.tv_sec = ms / 1000;
        timeout.tv_nsec = (ms % 1000) * 1000000L;
        ppoll(&display, display_fd >= 0 ? 1 : 0, &timeout, &open_mask);
    }
    pthread_sigmask(SIG_SETMASK, &open_mask, NULL);
}
