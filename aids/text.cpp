/* Drawing strings from the font's image; see text.h. */
#include "text.h"

#include <string.h>

#include "../game/twinfall.h"

#define FONT_FILE "data/font.bmp"

static SDL_Surface* font = NULL;
static int font_tried = 0;

/* Whether SDL's blits can read a surface its BMP loader made, and whether
 * it has the font's size. */
static int font_fits(const SDL_Surface* image)
{
    const SDL_PixelFormat* f = image->format;
    return image->w == TEXT_IMAGE_W && image->h == TEXT_IMAGE_H && image->pixels != NULL && f != NULL
           && f->BitsPerPixel >= 8 && f->BytesPerPixel == (f->BitsPerPixel + 7) / 8
           && (f->BitsPerPixel > 8 || f->palette != NULL) && image->pitch >= image->w * f->BytesPerPixel;
}

int text_load()
{
    if (font_tried)
        return font != NULL;
    font_tried = 1;
    /* Only a regular file: the loader would wait for good on a FIFO. */
    FILE* fp = open_data_file(FONT_FILE, "r");
    if (fp == NULL)
        return 0;
    fclose(fp);
    font = SDL_LoadBMP(FONT_FILE);
    if (font != NULL && !font_fits(font)) {
        SDL_FreeSurface(font);
        font = NULL;
    }
    if (font != NULL)
        SDL_SetColorKey(font, SDL_SRCCOLORKEY, SDL_MapRGB(font->format, COLOR_KEY_R, COLOR_KEY_G, COLOR_KEY_B));
    return font != NULL;
}

int text_ready()
{
    return font != NULL;
}

/* The cell of a character in TEXT_CHARS, or -1. */
static int cell_of(char c)
{
    if (c >= 'a' && c <= 'z')
        c = (char)(c - 'a' + 'A');
    if (c == ' ')
        return -1;
    const char* at = strchr(TEXT_CHARS, c);
    return at != NULL && c != '\0' ? (int)(at - TEXT_CHARS) : -1;
}

void text_draw(SDL_Surface* screen, int x, int y, const char* text, int ink)
{
    if (font == NULL || screen == NULL)
        return;
    for (; *text != '\0'; text++, x += TEXT_CELL_W) {
        int cell = cell_of(*text);
        if (cell < 0)
            continue;
        SDL_Rect src = { (Sint16)(cell * TEXT_CELL_W), (Sint16)(ink * TEXT_CELL_H), TEXT_CELL_W, TEXT_CELL_H };
        SDL_Rect dst = { (Sint16)x, (Sint16)y, 0, 0 };
        SDL_BlitSurface(font, &src, screen, &dst);
    }
}

int text_width(const char* text)
{
    return (int)strlen(text) * TEXT_CELL_W;
}

void text_fill(SDL_Surface* screen, int x, int y, int w, int h, Uint16 pixel)
{
    SDL_Rect r = { (Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h };
    SDL_FillRect(screen, &r, pixel);
}

Uint16 pixel_565(int r, int g, int b)
{
    return (Uint16)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
