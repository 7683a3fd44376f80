/* The idle pause on a desktop or the handheld: a plain sleep of a few
 * milliseconds between polls. It is not SDL_Delay, which the game keeps for
 * its own frame delays. A quit signal cuts the sleep short. */
#include <time.h>

#include "wait.h"

/* 8 ms: a pressed key shows at most this much later than with a busy loop,
 * while the process sleeps nearly all the time. */
static const long IDLE_PAUSE_NS = 8L * 1000L * 1000L;

void idle_pause()
{
    /* Classic SDL 1.2 runs a thread for its timer subsystem that wakes every
     * millisecond, timer or not. The game sets no SDL timer (SDL_Delay needs
     * none), so the first pause at rest stops that thread. */
    if (SDL_WasInit(SDL_INIT_TIMER))
        SDL_QuitSubSystem(SDL_INIT_TIMER);
    struct timespec pause;
    pause.tv_sec = 0;
    pause.tv_nsec = IDLE_PAUSE_NS;
    nanosleep(&pause, NULL);
}
