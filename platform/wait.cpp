/* Waiting for input at rest: poll, pause, poll again. Every kind of event
 * (keys, buttons, a real joystick, a quit request, a window close, a quit
 * signal turned into a quit request) ends the wait at the next poll. */
#include "wait.h"

int wait_event(SDL_Event* event)
{
    while (!poll_event(event))
        idle_pause();
    return 1;
}
