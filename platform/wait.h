/* Waiting for input at rest. When nothing on the board can move, the game
 * waits here for the next event instead of running pass after pass; each
 * platform supplies its own short idle pause (a sleep on a desktop or the
 * handheld, a yield to the page in a browser). */
#ifndef TWINFALL_WAIT_H
#define TWINFALL_WAIT_H

#include <SDL.h>

#include "../game/outside.h" /* wait_event, defined in wait.cpp */

/* One idle pause of the platform: gives the processor away until an event
 * may have come. Short enough that a pressed key shows without a noticeable
 * delay. */
void idle_pause();

/* How long a desktop or handheld pause may sleep, in ms: long when only the
 * X connection (which wakes it) or a signal can bring an event, short when a
 * joystick is open or input may come some way the pause cannot wait on. */
int idle_pause_ms(int joystick_open, int display_connection, int dummy_video);

#endif
