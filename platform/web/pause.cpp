/* The idle pause in a browser: the game hands the page back until input
 * comes (a key, the mouse or a finger; or a second has passed), as the
 * desktop's pause sleeps on its X connection. While the game waits the page
 * paints the canvas, takes input and stays responsive; without this the
 * main loop would never let the page run. The waiting itself is
 * twinfall_wait_for_input in web/sdl_browser.js, a sleep through Asyncify
 * (the game is built for it). */
#include "../wait.h"

extern "C" void twinfall_wait_for_input(int max_ms);

/* Keys, the mouse and touches are the only input the page delivers (a
 * gamepad's buttons and the on-screen buttons come as keys too); the second
 * is only a safety net. An aid's timer (wake_by) ends the pause sooner. */
static const int LONG_PAUSE_MS = 1000;

void idle_pause()
{
    twinfall_wait_for_input(pause_limit(LONG_PAUSE_MS));
}
