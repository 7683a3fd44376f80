/* The aids' glue: every event the game takes passes here (poll_event), and
 * every frame it shows (frame_extras). See aids.h for the rules. */
#include "aids.h"

#include <stdio.h>
#include <string.h>

#include "../game/outside.h"
#include "../platform/caption.h"
#include "../platform/input.h"
#include "../platform/pointer.h"
#include "history.h"
#include "records.h"
#include "settings.h"
#include "show_me.h"
#include "solve.h"
#include "../solver/play.h"

Aids aids;

void reset_aids()
{
    memset(&aids, 0, sizeof aids);
    for (int s = 0; s < STAGE_COUNT; s++)
        aids.par[s] = -1;
    history_clear();
}

void start_aids()
{
    reset_aids();
    load_settings();
    load_solutions();
    for (int s = 0; s < STAGE_COUNT; s++)
        aids.par[s] = solution_pushes((uint32_t)s);
    load_records();
    aids.hud_on = settings.hud && hud_load();
    aids.stage = game.current_stage;
    pointer_enable(settings.pointer);
}

/* The pushes of the attempt: those at the latest rest and those since (a
 * carry counts from its first frame). */
static int attempt_pushes()
{
    return (aids.restarted ? 0 : aids.pushes) + aids.step_pushes;
}

/* The pushes shown now: none yet on a stage the game has just drawn (won,
 * or a stage button), before the aids have had a look at it. */
static int pushes_now()
{
    if (game.current_stage != aids.stage || aids.stage_button)
        return 0;
    return attempt_pushes();
}

void hud_line(HudLine* line)
{
    uint32_t stage = game.current_stage < STAGE_COUNT ? game.current_stage : 0;
    line->stage = stage;
    line->pushes = pushes_now();
    line->best = record_best(stage_checksum(game.stages[stage]));
    line->par = aids.par[stage];
    line->stuck = aids.stuck;
}

void frame_extras(SDL_Surface* screen)
{
    if (!aids.hud_on)
        return;
    HudLine line;
    hud_line(&line);
    hud_draw(screen, &line);
}

void show_caption()
{
    /* "\xE2\x80\x94" is an em dash in UTF-8. */
    char title[96];
    sprintf(title, "Twinfall \xE2\x80\x94 stage %u of %d%s", (unsigned)game.current_stage + 1, (int)STAGE_COUNT,
            aids.stuck ? " \xE2\x80\x94 " STUCK_WARNING : "");
    set_caption(title);
}

/* The player's next event; the window title is brought up to date first. */
static int poll_player(SDL_Event* event)
{
    show_caption();
    return poll_player_event(event);
}

/* A new stage in play (a stage button, or a win): a new history. */
static void begin_stage()
{
    history_clear();
    aids.stage = game.current_stage;
    aids.have_rest = 0;
    aids.pushes = 0;
    aids.step_pushes = 0;
    aids.restarted = 0;
    aids.stage_button = 0;
    aids.waiting_action = 0;
    aids.helped = show_me.playing;
    aids.stuck = 0;
    aids.have_checked = 0;
}

/* The stuck warning of a position at rest, worked out once per board. */
static void check_stuck(const CellCode* board)
{
    if (!settings.stuck || (aids.have_checked && memcmp(board, aids.checked, sizeof aids.checked) == 0))
        return;
    memcpy(aids.checked, board, sizeof aids.checked);
    aids.have_checked = 1;
    aids.stuck = aid_stuck(board, STUCK_MAX_POSITIONS);
}

/* What the game made of the events since the last look: a push that moved
 * its block, a won or changed stage, a step come to rest. */
static void look()
{
    if (show_me.playing)
        aids.helped = 1;
    if (game.current_stage != aids.stage || aids.stage_button) {
        if (settings.records && !aids.stage_button && !aids.helped)
            note_win(stage_checksum(game.stages[aids.stage]), attempt_pushes());
        begin_stage();
    }
    if (!board_at_rest(game.board))
        return;
    PlaySnapshot now;
    take_snapshot(&now);
    if (aids.have_rest
        && (aids.restarted || aids.step_pushes > 0 || memcmp(now.board, aids.rest.board, sizeof now.board) != 0)) {
        int before = aids.pushes;
        aids.pushes = (aids.restarted ? 0 : aids.pushes) + aids.step_pushes;
        history_add(&aids.rest, &now, before, aids.pushes, aids.restarted);
    }
    aids.restarted = 0;
    aids.step_pushes = 0;
    aids.rest = now;
    aids.have_rest = 1;
}

/* Undo or redo at rest: the play state of the step's one end, redrawn. */
static void act(int button)
{
    const HistoryStep* step = button == BUTTON_UNDO ? history_undo() : history_redo();
    if (step == NULL)
        return;
    const PlaySnapshot* to = button == BUTTON_UNDO ? &step->before : &step->after;
    check_stuck(to->board); /* before the redraw, which shows it */
    restore_snapshot(SDL_GetVideoSurface(), to);
    aids.pushes = button == BUTTON_UNDO ? step->pushes_before : step->pushes_after;
    aids.rest = *to;
}

/* A push about to be made: the stuck warning of the board it leaves, worked
 * out before the game draws the push, so its frames already show it. A push
 * that wins leaves nothing to warn of. */
static void check_push(int delta)
{
    if (!settings.stuck)
        return;
    Board after;
    memcpy(after, game.board, sizeof after);
    int cell = (game.cursor_rect.y / TILE_SIZE) * BOARD_COLS + game.cursor_rect.x / TILE_SIZE;
    if (solver_play_push(after, cell, delta)) {
        aids.stuck = 0;
        aids.have_checked = 0;
        return;
    }
    check_stuck(after);
}

static int is_press(const SDL_Event* event, int button)
{
    return event->type == SDL_JOYBUTTONDOWN && event->jbutton.button == button;
}

/* Whether the game, handed this sideways button now, carries the held
 * block: its own conditions for a step with a hold, and its push rule. */
static int will_push(int button)
{
    int delta = button == BUTTON_LEFT ? -1 : 1;
    int edge = button == BUTTON_LEFT ? CURSOR_MIN_X : CURSOR_MAX_X;
    int blocked = button == BUTTON_LEFT ? game.left_blocked : game.right_blocked;
    int cell = (game.cursor_rect.y / TILE_SIZE) * BOARD_COLS + game.cursor_rect.x / TILE_SIZE;
    return game.holding == 1 && game.cursor_rect.x != edge && blocked == 0 && push_allowed(game.board, cell, delta);
}

/* An event on its way to the game: what the aids must know of it. */
static void hand_over(const SDL_Event* event, int was_confirming)
{
    if (event->type != SDL_JOYBUTTONDOWN)
        return;
    int button = event->jbutton.button;
    if ((button == BUTTON_LEFT || button == BUTTON_RIGHT) && !was_confirming && will_push(button)) {
        aids.step_pushes++;
        check_push(button == BUTTON_LEFT ? -1 : 1);
    }
    if (button == BUTTON_RESTART && was_confirming) {
        check_stuck(game.stages[game.current_stage]);
        /* pushes made since the last rest belong to the attempt given up */
        aids.restarted = 1;
        aids.step_pushes = 0;
        aids.helped = show_me.playing;
    }
    if ((button == BUTTON_PREV_STAGE || button == BUTTON_NEXT_STAGE) && !was_confirming) {
        aids.stage_button = 1;
        aids.stuck = 0;
        aids.have_checked = 0;
    }
}

int poll_event(SDL_Event* event)
{
    for (;;) {
        look();
        int at_rest = board_at_rest(game.board);
        if (aids.waiting_action != 0 && at_rest && !show_me.confirming) {
            act(aids.waiting_action);
            aids.waiting_action = 0;
        }
        while (poll_player(event)) {
            int was_confirming = show_me.confirming;
            if (!show_me_sees(event))
                continue;
            if (is_press(event, BUTTON_UNDO) || is_press(event, BUTTON_REDO)) {
                if (show_me.confirming)
                    continue; /* the restart question comes first */
                if (at_rest)
                    act(event->jbutton.button);
                else
                    aids.waiting_action = event->jbutton.button;
                continue;
            }
            hand_over(event, was_confirming);
            return 1;
        }
        int was_confirming = show_me.confirming;
        if (!show_me_next(event))
            return 0;
        if (is_press(event, BUTTON_UNDO)) {
            /* a step show me takes back, at rest: shown, then its next */
            act(BUTTON_UNDO);
            continue;
        }
        hand_over(event, was_confirming);
        return 1;
    }
}
