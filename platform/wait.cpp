/* Waiting for input at rest: poll, pause, poll again. Every kind of event
 * (keys, buttons, a real joystick, a quit request, a window close, a quit
 * signal turned into a quit request) ends the wait at the next poll. */
#include "wait.h"

static int wake_asked = 0;
static Uint32 wake_ticks = 0;

void wake_by(Uint32 ticks)
{
    if (!wake_asked || (Sint32)(ticks - wake_ticks) < 0)
        wake_ticks = ticks;
    wake_asked = 1;
}

int pause_limit(int ms)
{
    if (!wake_asked)
        return ms;
    wake_asked = 0;
    Sint32 left = (Sint32)(wake_ticks - SDL_GetTicks());
    if (left <= 0)
        return 0;
    return left < ms ? (int)left : ms;
}

int wait_event(SDL_Event* event)
{
    while (!poll_event(event))
        idle_pause();
    return 1;
}
