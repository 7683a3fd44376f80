/* The display in the picture: stage, pushes, best and par. */
#ifndef TWINFALL_HUD_H
#define TWINFALL_HUD_H

#include <stdint.h>
#include <SDL.h>

struct HudLine {
    uint32_t stage; /* 0-based, shown as 1..60 */
    int pushes;
    int best;       /* -1: none */
    int par;        /* -1: none */
    int stuck;      /* 1: show the stuck warning */
};

/* At start-up: the display's image; 0 when it cannot (the display stays
 * off). */
int hud_load();

/* Into the screen, no flip. */
void hud_draw(SDL_Surface* screen, const HudLine* line);

#endif
