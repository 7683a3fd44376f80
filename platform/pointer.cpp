/* Pointer play: the mouse and a finger as the pad's buttons; see pointer.h
 * for the rules and the menu's contract. */
#include "pointer.h"

#include <string.h>

#include "../game/twinfall.h"
#include "input.h"

enum {
    PLAY_FIRST_ROW = CURSOR_MIN_Y / TILE_SIZE,
    PLAY_LAST_ROW = CURSOR_MAX_Y / TILE_SIZE,
    NO_BUTTON = -1
};

struct Pointer {
    int on;
    int menu;

    /* The press under way: the left button, or the first finger. */
    int down;
    int down_x, down_y;   /* where it began, in picture pixels */
    int moved;            /* it went a third of a cell or more: not a tap */
    int second_finger;    /* a second finger came: an undo, nothing more */
    int drag_block;       /* it began on a block in the play rows */
    int drag_wanted;      /* pushes the drag asks for so far (signed) */
    int drag_made;        /* pushes fed for it (signed) */
    int drag_walked;      /* a walk to grab the dragged block was fed */

    /* A walk: to the goal cell, then holding its block or not. */
    int walking;
    int goal_col, goal_row;
    int hold_at_goal;
    uint32_t walk_stage;  /* the stage it was tapped on */
    int stepped;          /* the last fed button was a step from step_from */
    Sint16 step_from_x, step_from_y;

    int push_due;         /* a tap beside the held block: -1 or +1, or 0 */
    int undo_due;
    int release_due;      /* the button whose release comes next, or NO_BUTTON */
};

static Pointer pointer;

static void reset_pointer(int on)
{
    memset(&pointer, 0, sizeof pointer);
    pointer.on = on;
    pointer.release_due = NO_BUTTON;
}

void pointer_enable(int on)
{
    reset_pointer(on != 0);
    if (on)
        SDL_ShowCursor(SDL_ENABLE);
}

static void stop_walk()
{
    pointer.walking = 0;
    pointer.stepped = 0;
    pointer.push_due = 0;
    pointer.drag_wanted = pointer.drag_made;
}

void pointer_set_menu(int open)
{
    pointer.menu = open != 0;
    if (open)
        stop_walk();
}

static int clamped(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

static int cursor_col()
{
    return game.cursor_rect.x / TILE_SIZE;
}

static int cursor_row()
{
    return game.cursor_rect.y / TILE_SIZE;
}

static int is_block(int col, int row)
{
    return grab_allowed(game.board, row * BOARD_COLS + col);
}

static void walk_to(int col, int row, int hold)
{
    pointer.walking = 1;
    pointer.goal_col = col;
    pointer.goal_row = row;
    pointer.hold_at_goal = hold;
    pointer.walk_stage = game.current_stage;
    pointer.stepped = 0;
}

/* A tap on a cell, not in the menu. */
static void tap(int col, int row)
{
    stop_walk();
    if (row < PLAY_FIRST_ROW || row > PLAY_LAST_ROW)
        return;
    /* Beside the held block, on a free cell: push it there. */
    if (game.holding && row == cursor_row() && (col == cursor_col() - 1 || col == cursor_col() + 1)
        && game.board[row * BOARD_COLS + col] == CELL_EMPTY) {
        pointer.push_due = col - cursor_col();
        return;
    }
    /* On the held block: let it go (a walk that ends there, not holding). */
    int on_held = game.holding && row == cursor_row() && col == cursor_col();
    walk_to(col, row, !on_held && is_block(col, row));
}

/* Pushes a sideways drag of `dx` pixels asks for: one at a third of a
 * cell, one more for each further cell. */
static int drag_pushes(int dx)
{
    int distance = 3 * (dx < 0 ? -dx : dx);
    if (distance < TILE_SIZE)
        return 0;
    int pushes = 1 + (distance - TILE_SIZE) / (3 * TILE_SIZE);
    return dx < 0 ? -pushes : pushes;
}

static void motion(int x, int y)
{
    if (!pointer.down || pointer.second_finger)
        return;
    int dx = clamped(x, 0, SCREEN_WIDTH - 1) - pointer.down_x;
    int dy = clamped(y, 0, SCREEN_HEIGHT - 1) - pointer.down_y;
    int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (3 * adx >= TILE_SIZE || 3 * ady >= TILE_SIZE)
        pointer.moved = 1;
    if (pointer.menu || !pointer.drag_block || ady > adx)
        return;
    pointer.drag_wanted = drag_pushes(dx);
}

static void fill_button(SDL_Event* event, Uint32 type, int button)
{
    memset(event, 0, sizeof *event);
    event->type = type;
    event->jbutton.which = 0;
    event->jbutton.button = (Uint8)button;
    event->jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
}

static int press(SDL_Event* event, int button)
{
    fill_button(event, SDL_JOYBUTTONDOWN, button);
    pointer.release_due = button;
    return 1;
}

/* A step of the walk towards `col` (sideways) or `row`. */
static int step(SDL_Event* event, int button)
{
    pointer.stepped = 1;
    pointer.step_from_x = game.cursor_rect.x;
    pointer.step_from_y = game.cursor_rect.y;
    return press(event, button);
}

/* The walk's next button at rest, or 0 when it has arrived (or cannot go
 * on). */
static int walk(SDL_Event* event)
{
    if (game.current_stage != pointer.walk_stage
        || (pointer.stepped && game.cursor_rect.x == pointer.step_from_x
            && game.cursor_rect.y == pointer.step_from_y)) {
        pointer.walking = 0; /* a new stage, or a step the game refused */
        return 0;
    }
    pointer.stepped = 0;
    int col = cursor_col(), row = cursor_row();
    int there = col == pointer.goal_col && row == pointer.goal_row;
    if (game.holding && !(there && pointer.hold_at_goal))
        return press(event, BUTTON_RELEASE);
    if (col != pointer.goal_col)
        return step(event, col < pointer.goal_col ? BUTTON_RIGHT : BUTTON_LEFT);
    if (row != pointer.goal_row)
        return step(event, row < pointer.goal_row ? BUTTON_DOWN : BUTTON_UP);
    pointer.walking = 0;
    if (pointer.hold_at_goal && !game.holding && is_block(col, row))
        return press(event, BUTTON_GRAB);
    return 0;
}

/* The drag's next push at rest: the dragged block walked to and grabbed
 * first if it is not held, then a push; further pushes only while the
 * block stays held where the last one left it. */
static int drag(SDL_Event* event)
{
    int dir = pointer.drag_wanted > pointer.drag_made ? 1 : -1;
    int col = pointer.down_x / TILE_SIZE + pointer.drag_made;
    int row = pointer.down_y / TILE_SIZE;
    if (game.holding && cursor_col() == col && cursor_row() == row) {
        pointer.drag_made += dir;
        return press(event, dir < 0 ? BUTTON_LEFT : BUTTON_RIGHT);
    }
    if (pointer.drag_made != 0 || pointer.drag_walked || !is_block(col, row)) {
        pointer.drag_wanted = pointer.drag_made; /* the hold is gone: done */
        return 0;
    }
    pointer.drag_walked = 1;
    walk_to(col, row, 1);
    return walk(event);
}

int pointer_take(SDL_Event* event)
{
    if (!pointer.on)
        return POINTER_PASS;
    /* (Uint32: the browser's emulation numbers events as SDL 2 does) */
    Uint32 type = event->type;
    if (type == SDL_JOYBUTTONDOWN) {
        stop_walk();
        return POINTER_PASS;
    }
    if (type == SDL_MOUSEMOTION) {
        motion(event->motion.x, event->motion.y);
        return POINTER_TAKEN;
    }
#ifdef __EMSCRIPTEN__
    /* The browser's emulation sends each touch as finger events too,
     * beside the mouse events it makes of them: those are enough. */
    if (type == SDL_FINGERDOWN || type == SDL_FINGERUP || type == SDL_FINGERMOTION)
        return POINTER_TAKEN;
#endif
    if (type != SDL_MOUSEBUTTONDOWN && type != SDL_MOUSEBUTTONUP)
        return POINTER_PASS;
    int button = event->button.button;
    int x = clamped(event->button.x, 0, SCREEN_WIDTH - 1);
    int y = clamped(event->button.y, 0, SCREEN_HEIGHT - 1);
    if (type == SDL_MOUSEBUTTONDOWN) {
        if (button == SDL_BUTTON_RIGHT || (button == SDL_BUTTON_LEFT && pointer.down)) {
            /* the right button, or a second finger: undo */
            if (button == SDL_BUTTON_LEFT)
                pointer.second_finger = 1;
            if (!pointer.menu) {
                stop_walk();
                pointer.undo_due = 1;
            }
        } else if (button == SDL_BUTTON_LEFT) {
            pointer.down = 1;
            pointer.down_x = x;
            pointer.down_y = y;
            pointer.moved = 0;
            pointer.second_finger = 0;
            pointer.drag_block = y / TILE_SIZE >= PLAY_FIRST_ROW && y / TILE_SIZE <= PLAY_LAST_ROW
                                 && is_block(x / TILE_SIZE, y / TILE_SIZE);
            pointer.drag_wanted = 0;
            pointer.drag_made = 0;
            pointer.drag_walked = 0;
        }
        return POINTER_TAKEN;
    }
    /* A release: of the press under way (a second finger's or an extra
     * one is nothing). */
    if (button != SDL_BUTTON_LEFT || !pointer.down)
        return POINTER_TAKEN;
    pointer.down = 0;
    if (pointer.second_finger || pointer.moved)
        return POINTER_TAKEN;
    if (pointer.menu) {
        memset(event, 0, sizeof *event);
        event->type = SDL_MOUSEBUTTONDOWN;
        event->button.button = SDL_BUTTON_LEFT;
        event->button.state = SDL_PRESSED;
        event->button.x = (Uint16)pointer.down_x;
        event->button.y = (Uint16)pointer.down_y;
        return POINTER_DELIVER;
    }
    tap(pointer.down_x / TILE_SIZE, pointer.down_y / TILE_SIZE);
    return POINTER_TAKEN;
}

int pointer_next(SDL_Event* event)
{
    if (!pointer.on)
        return 0;
    if (pointer.release_due != NO_BUTTON) {
        fill_button(event, SDL_JOYBUTTONUP, pointer.release_due);
        pointer.release_due = NO_BUTTON;
        return 1;
    }
    if (pointer.undo_due) {
        pointer.undo_due = 0;
        return press(event, PAD_SELECT);
    }
    if (pointer.menu || !board_at_rest(game.board))
        return 0;
    if (pointer.push_due != 0) {
        int dir = pointer.push_due;
        pointer.push_due = 0;
        return press(event, dir < 0 ? BUTTON_LEFT : BUTTON_RIGHT);
    }
    if (pointer.drag_wanted != pointer.drag_made && !pointer.walking && drag(event))
        return 1;
    if (pointer.walking)
        return walk(event);
    return 0;
}
