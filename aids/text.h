/* Text in the picture for the aids that speak: the menu and the display's
 * words. Strings are drawn in data/font.bmp's fixed cells (text_layout.h),
 * one TEXT_CELL_W pixels a character, by blits onto the screen; nothing
 * here flips. */
#ifndef TWINFALL_TEXT_H
#define TWINFALL_TEXT_H

#include <SDL.h>

#include "text_layout.h"

/* Loads data/font.bmp (once; later calls answer at once): 1 when it is
 * there and of its size. Called only when a switch that speaks is on. */
int text_load();

/* Whether the font is loaded. */
int text_ready();

/* Draws `text` with its first cell's top left at (x, y) in `ink`. A
 * character the font lacks is left blank; a lower-case letter is drawn as
 * its capital. Draws nothing without the font. */
void text_draw(SDL_Surface* screen, int x, int y, const char* text, int ink);

/* The width `text` takes: TEXT_CELL_W a character. */
int text_width(const char* text);

/* Fills a rectangle of the 16-bit screen with an RGB 565 pixel, as the
 * game's own panel is filled. */
void text_fill(SDL_Surface* screen, int x, int y, int w, int h, Uint16 pixel);

/* The RGB 565 pixel of a colour. */
Uint16 pixel_565(int r, int g, int b);

#endif
