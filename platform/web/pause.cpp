/* The idle pause in a browser: the game hands the page back for a moment
 * (emscripten_sleep, with the game built for Asyncify). Meanwhile the page
 * paints the canvas and takes keys, and the tab stays responsive; without
 * this the main loop would never let the page run. */
#include <emscripten.h>

#include "../wait.h"

/* The same short pause as on a desktop without a connection to wait on: a
 * key shows at most this much later. */
static const unsigned PAUSE_MS = 8;

void idle_pause()
{
    emscripten_sleep(PAUSE_MS);
}
