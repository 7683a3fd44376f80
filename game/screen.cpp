/* Images and board drawing: loading the five images, the title, the full
 * board redraw, the panel, and the small drawing helpers every animation
 * uses (tile blit, cursor blit).
 *
 * No drawing locks the screen, not even one for which SDL_MUSTLOCK holds.
 * The game draws only through SDL's blits and fills, which lock a surface
 * themselves where it must be; SDL refuses a blit onto a surface that is
 * locked ("Surfaces must not be locked during blit"), and an emulated screen
 * may copy its pixels back at the unlock over what was blitted meanwhile. A
 * lock bracket around a drawing sequence would therefore lose the drawing on
 * exactly the screens that need locking. */
#include "twinfall.h"
#include "outside.h"

/* Draw the resting tile of `code` at `place`; only x of tile_src changes. */
void blit_tile(SDL_Surface* screen, CellCode code, SDL_Rect* place)
{
    game.tile_src.x = (Sint16)(code * TILE_SIZE);
    SDL_BlitSurface(game.tiles, &game.tile_src, screen, place);
}

void blit_cursor(SDL_Surface* screen, SDL_Surface* image)
{
    SDL_BlitSurface(image, &game.cursor_src, screen, &game.cursor_rect);
}

/* Key colour 85, 85, 84 in the image's own format. The overlay and the
 * cursors cannot be drawn without it, so a missing one ends the game like a
 * missing data file instead of crashing here. */
static void set_color_key(SDL_Surface* image)
{
    if (image == NULL)
        fail_data_file();
    SDL_SetColorKey(image, SDL_SRCCOLORKEY,
                    SDL_MapRGB(image->format, COLOR_KEY_R, COLOR_KEY_G, COLOR_KEY_B));
}

/* Whether SDL's blits can read a surface its BMP loader made. Classic SDL
 * 1.2 builds broken ones from some headers: a height of -2^31 overflows its
 * clipping and a blit of the whole image reads far past the pixels; a bit
 * depth such as 24577 gives a 1-bit format without a palette, which a blit
 * dereferences. A loaded BMP has 8 bits per pixel or more (SDL widens 1 and
 * 4), a palette when it has 8, and rows as long as its width. */
static int usable_image(const SDL_Surface* image)
{
    const SDL_PixelFormat* f = image->format;
    return image->w > 0 && image->h > 0 && image->pixels != NULL && f != NULL && f->BitsPerPixel >= 8
           && f->BytesPerPixel == (f->BitsPerPixel + 7) / 8 && (f->BitsPerPixel > 8 || f->palette != NULL)
           && image->pitch >= image->w * f->BytesPerPixel;
}

/* An image as SDL's BMP loader makes it, in its file's pixel format; null
 * when it cannot be loaded. Two things SDL would get wrong count as an image
 * that cannot be loaded: a path that is not a regular file (the loader
 * would wait for good on a FIFO without a writer), and a surface SDL's own
 * blits cannot read (usable_image). Such a surface is freed at once, during
 * start-up. */
static SDL_Surface* load_image(const char* path)
{
    FILE* fp = open_data_file(path, "r");
    if (fp == NULL)
        return NULL;
    fclose(fp);
    SDL_Surface* image = SDL_LoadBMP(path);
    if (image != NULL && !usable_image(image)) {
        SDL_FreeSurface(image);
        image = NULL;
    }
    return image;
}

/* Images stay in their files' pixel format; a missing tile sheet is left
 * null (its blits then draw nothing). */
void load_images()
{
    game.tiles = load_image(TILES_FILE);
    game.overlay = load_image(OVERLAY_FILE);
    set_color_key(game.overlay);
    game.cursor_normal = load_image(CURSOR_NORMAL_FILE);
    game.cursor_held = load_image(CURSOR_HELD_FILE);
    set_color_key(game.cursor_normal);
    set_color_key(game.cursor_held);
}

/* The title stays on screen while the files load; it is not kept. The
 * screen is cleared to black first: classic SDL 1.2 hands out a black screen,
 * but the SDL2-based one leaves a new screen's memory as it was, which a
 * missing or small title would then show. A missing title draws nothing. */
void show_title(SDL_Surface* screen)
{
    SDL_Surface* title = load_image(TITLE_FILE);
    SDL_FillRect(screen, NULL, 0);
    SDL_BlitSurface(title, NULL, screen, NULL);
    show_frame(screen);
}

/* Every frame the game shows goes out here: what the aids draw into it
 * (nothing unless the settings ask), then the flip. */
void show_frame(SDL_Surface* screen)
{
    frame_extras(screen);
    SDL_Flip(screen);
}

/* Full redraw, shown: fill, 80 tiles, the normal cursor at (x, y), the
 * overlay. */
void draw_board(SDL_Surface* screen, int x, int y)
{
    paint_board(screen, x, y, game.cursor_normal);
    show_frame(screen);
}

/* The full redraw without its flip, with the cursor image given. */
void paint_board(SDL_Surface* screen, int x, int y, SDL_Surface* cursor)
{
    game.cursor_rect.x = (Sint16)x;
    game.cursor_rect.y = (Sint16)y;
    game.tile_src.x = 0;
    game.tile_src.y = 0;
    game.tile_src.w = TILE_SIZE;
    game.tile_src.h = TILE_SIZE;

    SDL_FillRect(screen, NULL, FILL_PIXEL);
    for (int row = 0; row < BOARD_ROWS; row++) {
        for (int col = 0; col < BOARD_COLS; col++) {
            game.draw_rect.x = (Sint16)(col * TILE_SIZE);
            game.draw_rect.y = (Sint16)(row * TILE_SIZE);
            blit_tile(screen, game.board[row * BOARD_COLS + col], &game.draw_rect);
        }
    }
    blit_cursor(screen, cursor);
    SDL_BlitSurface(game.overlay, NULL, screen, NULL);
}

/* The panel is filled but not shown: the next flip shows it. The 16-bit
 * screen's pixel is the colour's low half; classic SDL 1.2 drops the high
 * half itself, but the SDL2-based SDL 1.2 would paint it into every second
 * pixel, so only the pixel is passed. */
void draw_panel(SDL_Surface* screen)
{
    SDL_Rect panel = { PANEL_X, PANEL_Y, PANEL_W, PANEL_H };
    SDL_FillRect(screen, &panel, PANEL_PIXEL & 0xFFFF);
}
