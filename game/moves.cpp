/* Step moves: the cursor slides one cell, alone or carrying the content of
 * its cell one cell sideways. Also the push rule the stage tools share. */
#include "twinfall.h"

/* Can the block in `cell` (a play-row cell) be pushed one cell by `delta`
 * (-1 left, +1 right)? It must be a block, stay in its row, and go into an
 * empty cell. */
int push_allowed(const CellCode* board, int cell, int delta)
{
    if (cell < PLAY_FIRST_CELL || cell > PLAY_LAST_CELL)
        return 0;
    if (board[cell] <= CELL_WALL)
        return 0;
    int col = cell % BOARD_COLS;
    if ((delta < 0 && col == 0) || (delta > 0 && col == BOARD_COLS - 1))
        return 0;
    return board[cell + delta] == CELL_EMPTY;
}

/* The board change of a carry: the cell's content moves by `delta`. */
void carry_cell(CellCode* board, int cell, int delta)
{
    board[cell + delta] = board[cell];
    board[cell] = CELL_EMPTY;
}

void step_cursor(int dir)
{
    switch (dir) {
    case DIR_LEFT:
        game.cursor_rect.x = (Sint16)(game.cursor_rect.x - game.anim_step);
        break;
    case DIR_RIGHT:
        game.cursor_rect.x = (Sint16)(game.cursor_rect.x + game.anim_step);
        break;
    case DIR_UP:
        game.cursor_rect.y = (Sint16)(game.cursor_rect.y - game.anim_step);
        break;
    case DIR_DOWN:
        game.cursor_rect.y = (Sint16)(game.cursor_rect.y + game.anim_step);
        break;
    default:
        break;
    }
}

/* Play a whole step move, one frame per anim_step pixels, each frame opened
 * by a 5 ms delay and closed by a flip. No lock bracket here. A carry writes
 * the board after the last frame. Always returns 0: every move ends a hold. */
int animate_move(SDL_Surface* screen, int mode, int delta, int dir)
{
    int travelled = 0;
    do {
        SDL_Delay(STEP_FRAME_DELAY_MS);
        step_cursor(dir);
        if (mode == MOVE_CARRY) {
            blit_tile(screen, CELL_EMPTY, &game.from_rect);
            blit_tile(screen, game.board[game.cursor_cell], &game.cursor_rect);
        } else {
            blit_tile(screen, game.board[game.cursor_cell], &game.from_rect);
            blit_tile(screen, game.board[game.target_cell], &game.to_rect);
        }
        blit_cursor(screen, game.cursor_normal);
        SDL_Flip(screen);
        travelled += game.anim_step;
    } while (travelled <= 31);

    if (mode == MOVE_CARRY)
        carry_cell(game.board, game.cursor_cell, delta);
    game.left_blocked = 0;
    game.right_blocked = 0;
    return 0;
}
