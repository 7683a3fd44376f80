/* Waiting for input at rest. When nothing on the board can move, the game
 * waits here for the next event instead of running pass after pass; each
 * platform supplies its own short idle pause (a sleep on a desktop or the
 * handheld, a yield to the page in a browser). */
#ifndef TWINFALL_WAIT_H
#define TWINFALL_WAIT_H

#include <SDL.h>

/* Takes the next event like poll_event, pausing between polls until one
 * arrives. Always returns 1. */
int wait_event(SDL_Event* event);

/* One idle pause of the platform: gives the processor away for a moment.
 * Short enough that a pressed key shows without a noticeable delay. */
void idle_pause();

#endif
