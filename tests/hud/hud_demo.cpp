// hud_demo: the game program with the display in the picture drawn before
// every flip it makes, for the end-to-end check and the screenshot. A test
// driver only: the game program itself draws the display through its
// settings hook. The display loads at the first flip (the title's, during
// start-up); its numbers come from TWINFALL_HUD_DEMO ("PUSHES BEST PAR
// STUCK", default "0 -1 -1 0"), the stage from the game.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "hud.h"
#include "twinfall.h"

extern "C" {
int __real_SDL_Flip(SDL_Surface* screen);

int __wrap_SDL_Flip(SDL_Surface* screen)
{
    static const bool loaded = hud_load() == 1;
    static HudLine line = {0, 0, -1, -1, 0};
    static bool read = false;
    if (!read) {
        read = true;
        if (const char* values = std::getenv("TWINFALL_HUD_DEMO"))
            std::sscanf(values, "%d %d %d %d", &line.pushes, &line.best, &line.par, &line.stuck);
    }
    if (loaded) {
        line.stage = game.current_stage;
        hud_draw(screen, &line);
    }
    return __real_SDL_Flip(screen);
}
}
