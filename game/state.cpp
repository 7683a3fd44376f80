/* The game state record and the stage copy onto the board. */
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
