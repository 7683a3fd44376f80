/* The display in the picture; see hud.h and hud_layout.h.
 *
 * It costs one blit a frame: the display is composed in a surface of its own
 * (made at start-up) only when a number or the warning changes, and that
 * surface is copied to the screen before every flip. */
#include "hud.h"

#include <stdio.h>

#include "hud_layout.h"
#include "text.h"
#include "../game/twinfall.h"

#define HUD_FILE "data/hud.bmp"

static SDL_Surface* hud_image = NULL; /* data/hud.bmp as loaded */
static SDL_Surface* hud_frame = NULL; /* the composed display, HUD_W x HUD_H */
static HudLine hud_shown;             /* what hud_frame shows */
static int hud_frame_ready = 0;
static const char* hud_name = NULL;   /* the set's name to show, or null */
static const char* hud_name_shown = NULL;

void hud_set_name(const char* name)
{
    hud_name = name;
}

/* Whether SDL's blits can read a surface its BMP loader made (some absurd
 * headers give surfaces they cannot), and whether it has the display's size. */
static int hud_image_fits(const SDL_Surface* image)
{
    const SDL_PixelFormat* f = image->format;
    return image->w == HUD_IMAGE_W && image->h == HUD_IMAGE_H && image->pixels != NULL && f != NULL
           && f->BitsPerPixel >= 8 && f->BytesPerPixel == (f->BitsPerPixel + 7) / 8
           && (f->BitsPerPixel > 8 || f->palette != NULL) && image->pitch >= image->w * f->BytesPerPixel;
}

static void hud_free()
{
    SDL_FreeSurface(hud_image);
    SDL_FreeSurface(hud_frame);
    hud_image = NULL;
    hud_frame = NULL;
    hud_frame_ready = 0;
}

int hud_load()
{
    hud_free();
    /* Only a regular file: the loader would wait for good on a FIFO. */
    FILE* fp = open_data_file(HUD_FILE, "r");
    if (fp == NULL)
        return 0;
    fclose(fp);
    hud_image = SDL_LoadBMP(HUD_FILE);
    if (hud_image == NULL || !hud_image_fits(hud_image)) {
        hud_free();
        return 0;
    }
    /* The game's own screen format, so the copy to the screen is plain. */
    hud_frame = SDL_CreateRGBSurface(SDL_SWSURFACE, HUD_W, HUD_H, 16, 0xF800, 0x07E0, 0x001F, 0);
    if (hud_frame == NULL) {
        hud_free();
        return 0;
    }
    return 1;
}

/* Copy a w x h part of the image at (sx, sy) into the frame at (dx, dy). */
static void hud_copy(int sx, int sy, int w, int h, int dx, int dy)
{
    SDL_Rect src = { (Sint16)sx, (Sint16)sy, (Uint16)w, (Uint16)h };
    SDL_Rect dst = { (Sint16)dx, (Sint16)dy, 0, 0 };
    SDL_BlitSurface(hud_image, &src, hud_frame, &dst);
}

/* `value` right-aligned in `cells` cells from cell `first` of the line at
 * `y`; "-" for a negative value. A value with more digits than cells shows
 * as the largest that fits (999 pushes and more read 999): the cells are
 * fixed so the labels never move. */
static void hud_number(int value, int first, int cells, int y)
{
    int x = HUD_TEXT_X + (first + cells - 1) * HUD_CELL_W;
    if (value < 0) {
        hud_copy(HUD_GLYPH_DASH * HUD_CELL_W, HUD_GLYPHS_Y, HUD_CELL_W, HUD_CELL_H, x, y);
        return;
    }
    int largest = 9;
    for (int i = 1; i < cells; i++)
        largest = largest * 10 + 9;
    if (value > largest)
        value = largest;
    do {
        hud_copy((value % 10) * HUD_CELL_W, HUD_GLYPHS_Y, HUD_CELL_W, HUD_CELL_H, x, y);
        value /= 10;
        x -= HUD_CELL_W;
    } while (value > 0);
}

/* The thinking marker: the second line emptied (every cell a copy of the
 * plain background's empty first cell of the pushes) and a row of dashes
 * from its first cell, one more at each step, starting again when full. */
static void hud_thinking(int steps)
{
    int blank_x = HUD_TEXT_X + HUD_PUSHES_CELL * HUD_CELL_W;
    int dashes = (steps - 1) % HUD_LINE_CELLS + 1;
    for (int i = 0; i < HUD_LINE_CELLS; i++) {
        int x = HUD_TEXT_X + i * HUD_CELL_W;
        hud_copy(blank_x, HUD_PLAIN_Y + HUD_LINE2_Y, HUD_CELL_W, HUD_CELL_H, x, HUD_LINE2_Y);
        if (i < dashes)
            hud_copy(HUD_GLYPH_DASH * HUD_CELL_W, HUD_GLYPHS_Y, HUD_CELL_W, HUD_CELL_H, x, HUD_LINE2_Y);
    }
}

/* A stage set's name in place of "STAGE": the first line's cells up to
 * the par's label emptied, and "NAME 12/60" written there in the text font
 * (the name cut to 6 cells). */
enum { SET_LINE_CELLS = 12 };
static void hud_set_stage(const char* name, int stage)
{
    int blank_x = HUD_TEXT_X + HUD_PUSHES_CELL * HUD_CELL_W;
    for (int i = 0; i < SET_LINE_CELLS; i++)
        hud_copy(blank_x, HUD_PLAIN_Y + HUD_LINE2_Y, HUD_CELL_W, HUD_CELL_H, HUD_TEXT_X + i * HUD_CELL_W,
                 HUD_LINE1_Y);
    char text[SET_LINE_CELLS + 8];
    sprintf(text, "%.6s %2d/%d", name, stage, (int)STAGE_COUNT);
    text_draw(hud_frame, HUD_TEXT_X, HUD_LINE1_Y, text, INK_BRIGHT);
}

static void hud_compose(const HudLine* line)
{
    hud_copy(0, line->stuck && !line->thinking ? HUD_STUCK_Y : HUD_PLAIN_Y, HUD_W, HUD_H, 0, 0);
    int stage = line->stage >= 99 ? 99 : (int)line->stage + 1;
    if (hud_name != NULL)
        hud_set_stage(hud_name, stage);
    else
        hud_number(stage, HUD_STAGE_CELL, HUD_STAGE_DIGITS, HUD_LINE1_Y);
    hud_number(line->par, HUD_PAR_CELL, HUD_PAR_DIGITS, HUD_LINE1_Y);
    if (line->thinking > 0) {
        hud_thinking(line->thinking);
    } else if (!line->stuck) {
        hud_number(line->pushes, HUD_PUSHES_CELL, HUD_PUSHES_DIGITS, HUD_LINE2_Y);
        hud_number(line->best, HUD_BEST_CELL, HUD_BEST_DIGITS, HUD_LINE2_Y);
    }
}

static int hud_same(const HudLine* a, const HudLine* b)
{
    return a->stage == b->stage && a->pushes == b->pushes && a->best == b->best && a->par == b->par
           && (a->stuck != 0) == (b->stuck != 0) && a->thinking == b->thinking;
}

void hud_draw(SDL_Surface* screen, const HudLine* line)
{
    if (hud_frame == NULL || screen == NULL || line == NULL)
        return;
    if (!hud_frame_ready || !hud_same(line, &hud_shown) || hud_name != hud_name_shown) {
        hud_compose(line);
        hud_shown = *line;
        hud_name_shown = hud_name;
        hud_frame_ready = 1;
    }
    SDL_Rect place = { HUD_X, HUD_Y, 0, 0 };
    SDL_BlitSurface(hud_frame, NULL, screen, &place);
}
