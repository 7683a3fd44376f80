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

/* Asks the next idle pause to end by SDL_GetTicks() time `ticks` at the
 * latest: an aid's timer (a held key's next repeat, a word to take off the
 * display), asked before each pause for as long as it runs. The earliest
 * time asked since the last pause counts. */
void wake_by(Uint32 ticks);

/* How long a pause may sleep, in ms: `ms`, or less when a wake is asked
 * sooner (0 when it is due). Each pause asks once; the wake is then
 * forgotten. */
int pause_limit(int ms);

/* Whether the player's events can come while the game works without
 * waiting (the aids' long searches): on a desktop or a handheld SDL takes
 * them as they come; in a browser the page gets no turn until the game
 * waits, so none could come, and nothing drawn meanwhile would show. */
#ifdef __EMSCRIPTEN__
enum { EVENTS_WHILE_WORKING = 0 };
#else
enum { EVENTS_WHILE_WORKING = 1 };
#endif

/* How long a desktop or handheld pause may sleep, in ms: long when only the
 * X connection (which wakes it) or a signal can bring an event, short when a
 * joystick is open or input may come some way the pause cannot wait on. */
int idle_pause_ms(int joystick_open, int display_connection, int dummy_video);

#endif
