/* Gravity: one pass per main-loop pass drops every unsupported block in rows
 * 0..5 by one cell, scanning from cell 59 down to cell 0. Rows 6 and 7 are
 * never examined: nothing falls into row 7. */
#include "twinfall.h"

/* Does cell `cell` (rows 0..5) hold a block with an empty cell under it? */
int block_falls(const CellCode* board, int cell)
{
    return board[cell] > CELL_WALL && board[cell + BOARD_COLS] == CELL_EMPTY;
}

/* The next cell at or below index `from` (scanning downwards) whose block
 * falls, or -1. */
int next_falling_cell(const CellCode* board, int from)
{
    if (from > 59)
        from = 59;
    for (int i = from; i >= 0; i--) {
        if (block_falls(board, i))
            return i;
    }
    return -1;
}

void drop_cell(CellCode* board, int cell)
{
    board[cell + BOARD_COLS] = board[cell];
    board[cell] = CELL_EMPTY;
}

/* One pass without drawing; returns how many blocks fell. */
int gravity_pass(CellCode* board)
{
    int falls = 0;
    for (int i = next_falling_cell(board, 59); i >= 0; i = next_falling_cell(board, i - 1)) {
        drop_cell(board, i);
        falls++;
    }
    return falls;
}

/* A fall of one cell: each frame the empty tile covers the cell left and
 * the block is drawn anim_step pixels lower, then two flips. */
static void animate_fall(SDL_Surface* screen, CellCode code)
{
    int distance = 0;
    do {
        SDL_Delay(FALL_FRAME_DELAY_MS);
        game.fall_rect.y = (Sint16)(game.fall_rect.y + game.anim_step);
        blit_tile(screen, CELL_EMPTY, &game.cell_rect);
        blit_tile(screen, code, &game.fall_rect);
        show_frame(screen);
        show_frame(screen);
        distance += game.anim_step;
    } while (distance <= 31);
}

void apply_gravity(SDL_Surface* screen)
{
    for (int i = next_falling_cell(game.board, 59); i >= 0; i = next_falling_cell(game.board, i - 1)) {
        game.cell_rect.x = (Sint16)(TILE_SIZE * (i % BOARD_COLS));
        game.cell_rect.y = (Sint16)(TILE_SIZE * (i / BOARD_COLS));
        game.fall_rect.x = game.cell_rect.x;
        game.fall_rect.y = game.cell_rect.y;
        animate_fall(screen, game.board[i]);
        blit_cursor(screen, game.cursor_normal);
        drop_cell(game.board, i);
    }
    show_frame(screen);
}
