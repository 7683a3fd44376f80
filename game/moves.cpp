/* Step moves: the cursor slides one cell, alone or carrying the content of
 * its cell one cell sideways. Also the push decision the stage tools share. */
#include "twinfall.h"

/* The push decision: with a hold on `cell`, does a sideways step by `delta`
 * (-1 left, +1 right) carry? The carry must stay in the row and go into an
 * empty cell. What the cell holds is not asked: the hold is a flag, so a
 * hold that outlived its block carries whatever lies in the cell now (an
 * empty cell, or a block that fell into it). Whether a block can be grabbed
 * at all is grab_allowed's decision; a push from a fresh grab needs both. */
int push_allowed(const CellCode* board, int cell, int delta)
{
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
 * by a 5 ms delay and closed by a flip. A carry writes the board after the
 * last frame. Always returns 0: every move ends a hold. */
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
        show_frame(screen);
        travelled += game.anim_step;
    } while (travelled <= 31);

    if (mode == MOVE_CARRY)
        carry_cell(game.board, game.cursor_cell, delta);
    game.left_blocked = 0;
    game.right_blocked = 0;
    return 0;
}
