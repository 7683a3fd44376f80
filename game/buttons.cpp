/* Button handling: one event per main-loop pass becomes a cursor step, a
 * push of the held block, a grab or release, a stage change, a restart (after
 * a confirmation) or the panel. Owns the hold state. */
#include "twinfall.h"
#include "outside.h"

/* A board reload (stage buttons, confirmed restart, won stage) ends the hold:
 * a hold or a blocked flag carried into a fresh layout would let the player
 * carry a wall, or refuse cursor moves for no visible reason. */
void end_hold()
{
    game.holding = 0;
    game.left_blocked = 0;
    game.right_blocked = 0;
}

static void redraw_cursor(SDL_Surface* screen, SDL_Surface* image)
{
    blit_cursor(screen, image);
    show_frame(screen);
}

/* Sideways step: a cursor move, or with a hold a carry of the cursor cell
 * when push_allowed agrees. A carry into an occupied cell is refused like a
 * blocked side (a block that fell there after the grab would otherwise be
 * overwritten and lost). */
static void step_sideways(SDL_Surface* screen, int delta, int dir)
{
    if (game.holding == 1 && !push_allowed(game.board, game.cursor_cell, delta))
        return;
    game.target_cell = game.cursor_cell + delta;
    game.to_rect.x = (Sint16)(game.to_rect.x + delta * TILE_SIZE);
    if (game.holding == 1)
        game.move_delta = delta;
    game.holding = animate_move(screen, game.holding, game.move_delta, dir);
}

static void step_vertical(SDL_Surface* screen, int rows, int dir)
{
    game.to_rect.y = (Sint16)(game.to_rect.y + rows * TILE_SIZE);
    game.target_cell = game.cursor_cell + rows * BOARD_COLS;
    game.holding = animate_move(screen, MOVE_CURSOR, game.move_delta, dir);
}

static void change_stage(SDL_Surface* screen, int stage_changes, uint32_t new_stage)
{
    if (stage_changes)
        game.current_stage = new_stage;
    end_hold();
    load_board();
    draw_board(screen, CURSOR_START_X, CURSOR_START_Y);
}

/* The grab decision: only a block can be grabbed, not a wall or an empty
 * cell. */
int grab_allowed(const CellCode* board, int cell)
{
    return board[cell] > CELL_WALL;
}

static void grab(SDL_Surface* screen)
{
    const CellCode* b = game.board;
    if (!grab_allowed(b, game.cursor_cell))
        return;
    game.holding = 1;
    if (b[game.cursor_cell + 1] != CELL_EMPTY)
        game.right_blocked = 1;
    if (b[game.cursor_cell - 1] != CELL_EMPTY)
        game.left_blocked = 1;
    redraw_cursor(screen, game.cursor_held);
}

int handle_event(SDL_Event event, SDL_Surface* screen)
{
    Sint16 x = game.cursor_rect.x;
    Sint16 y = game.cursor_rect.y;
    game.from_rect.x = x;
    game.from_rect.y = y;
    game.to_rect.x = x;
    game.to_rect.y = y;
    game.cursor_cell = (y / TILE_SIZE) * BOARD_COLS + x / TILE_SIZE;

    if (event.type == SDL_QUIT)
        return 1;
    if (event.type != SDL_JOYBUTTONDOWN)
        return 0;

    switch (event.jbutton.button) {
    case BUTTON_UP:
        if (y != CURSOR_MIN_Y && game.holding == 0)
            step_vertical(screen, -1, DIR_UP);
        break;
    case BUTTON_DOWN:
        if (y != CURSOR_MAX_Y && game.holding == 0)
            step_vertical(screen, 1, DIR_DOWN);
        break;
    case BUTTON_LEFT:
        if (x != CURSOR_MIN_X && game.left_blocked == 0)
            step_sideways(screen, -1, DIR_LEFT);
        break;
    case BUTTON_RIGHT:
        if (x != CURSOR_MAX_X && game.right_blocked == 0)
            step_sideways(screen, 1, DIR_RIGHT);
        break;
    case BUTTON_PREV_STAGE:
        change_stage(screen, game.current_stage != 0, game.current_stage - 1);
        break;
    case BUTTON_NEXT_STAGE:
        change_stage(screen, game.current_stage < game.highest_stage, game.current_stage + 1);
        break;
    case BUTTON_RESTART:
        return restart_prompt(screen);
    case BUTTON_RELEASE:
        game.right_blocked = 0;
        game.holding = 0;
        game.left_blocked = 0;
        redraw_cursor(screen, game.cursor_normal);
        break;
    case BUTTON_GRAB:
        grab(screen);
        break;
    case BUTTON_PANEL:
        draw_panel(screen);
        break;
    default:
        break;
    }
    return 0;
}

/* Wait for the answer to a restart request: BUTTON_RESTART again restarts,
 * BUTTON_PANEL repaints the board unchanged; other buttons and events are
 * dropped. A quit request ends the wait with nothing changed and is passed on
 * (returns 1), so the game can always be ended. */
int restart_prompt(SDL_Surface* screen)
{
    SDL_Event event;
    for (;;) {
        wait_event(&event);
        if (event.type == SDL_QUIT)
            return 1;
        if (event.type != SDL_JOYBUTTONDOWN)
            continue;
        if (event.jbutton.button == BUTTON_RESTART) {
            end_hold();
            load_board();
            draw_board(screen, CURSOR_RESET_X, CURSOR_RESET_Y);
            return 0;
        }
        if (event.jbutton.button == BUTTON_PANEL) {
            draw_board(screen, game.cursor_rect.x, game.cursor_rect.y);
            return 0;
        }
    }
}
