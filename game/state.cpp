/* The game state record, the stage copy onto the board, and snapshots of
 * the play state. */
#include <string.h>

#include "twinfall.h"

/* Every field starts at zero or null, except the animation step (2) and the
 * carry offset (1). */
GameState initial_game_state()
{
    GameState state;
    memset(&state, 0, sizeof state);
    state.anim_step = 2;
    state.move_delta = 1;
    return state;
}

GameState game = initial_game_state();

/* Copy the layout of the current stage onto the board; nothing else changes. */
void load_board()
{
    for (int i = 0; i < BOARD_CELLS; i++)
        game.board[i] = game.stages[game.current_stage][i];
}

void take_snapshot(PlaySnapshot* snapshot)
{
    memcpy(snapshot->board, game.board, sizeof game.board);
    snapshot->current_stage = game.current_stage;
    snapshot->cursor_x = game.cursor_rect.x;
    snapshot->cursor_y = game.cursor_rect.y;
    snapshot->holding = game.holding;
    snapshot->left_blocked = game.left_blocked;
    snapshot->right_blocked = game.right_blocked;
    snapshot->move_delta = game.move_delta;
}

void restore_snapshot(SDL_Surface* screen, const PlaySnapshot* snapshot)
{
    memcpy(game.board, snapshot->board, sizeof game.board);
    game.current_stage = snapshot->current_stage;
    game.holding = snapshot->holding;
    game.left_blocked = snapshot->left_blocked;
    game.right_blocked = snapshot->right_blocked;
    game.move_delta = snapshot->move_delta;
    paint_board(screen, snapshot->cursor_x, snapshot->cursor_y,
                snapshot->holding == 1 ? game.cursor_held : game.cursor_normal);
    show_frame(screen);
}
