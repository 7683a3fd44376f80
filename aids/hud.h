/* The display in the picture: the stage, the pushes this attempt, the best
 * and par, or a warning that the stage can no longer be won. It is drawn into
 * the frame the game is about to flip and never flips itself. See
 * hud_layout.h for where it goes. */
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
    int thinking;   /* > 0: an aid is thinking; the second line is that many
                       dashes (counted round in the line's cells) */
};

/* A stage set other than classic in play: its name takes the place of
 * "STAGE" in the first line ("EXPERT 12/60", in the text font); null for
 * classic. Kept until changed. */
void hud_set_name(const char* name);

/* At start-up: loads the display's image, data/hud.bmp, and prepares what
 * drawing needs. 0 when the image is missing or not the display's (the
 * display then stays off: hud_draw draws nothing). Loading again replaces
 * what an earlier load prepared. */
int hud_load();

/* Draws the display into `screen` at its place; never flips. Does nothing
 * without a loaded image. */
void hud_draw(SDL_Surface* screen, const HudLine* line);

#endif
