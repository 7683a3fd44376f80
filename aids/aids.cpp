/* The aids' glue: every event the game takes passes here (poll_event), and
 * every frame it shows (frame_extras). See aids.h for the rules. */
#include "aids.h"

#include <stdio.h>
#include <string.h>

#include "../game/outside.h"
#include "../platform/caption.h"
#include "../platform/input.h"
#include "history.h"
#include "records.h"
#include "settings.h"
#include "show_me.h"
#include "solve.h"
#include "think.h"
#include "../solver/play.h"

Aids aids;

void reset_aids()
{
    memset(&aids, 0, sizeof aids);
    memset(&thinking, 0, sizeof thinking);
    for (int s = 0; s < STAGE_COUNT; s++) {
        aids.par[s] = -1;
        aids.reload_par[s] = PAR_NOT_WORKED_OUT;
    }
    history_clear();
}

void start_aids()
{
    reset_aids();
    remove_stale_replacements(SETTINGS_FILE);
    remove_stale_replacements(RECORDS_FILE);
    load_settings();
    load_solutions();
    for (int s = 0; s < STAGE_COUNT; s++)
        aids.par[s] = solution_pushes((uint32_t)s);
    /* Only the display and the records use them: without either, the
     * file is not even read. */
    records.count = 0;
    if (settings.hud || settings.records)
        load_records();
    aids.hud_on = settings.hud && hud_load();
    aids.stage = game.current_stage;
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

int reloaded_board(uint32_t stage, CellCode* board)
{
    memcpy(board, game.stages[stage], sizeof(Board));
    return solver_settle_reloaded(board);
}

/* Whether the board in play descends from a reload in the middle of a
 * pass: the stage was entered by a stage button, or a confirmed restart is
 * among the steps done (or those dropped from the history). */
static int attempt_reloaded()
{
    if (aids.reloaded || history.restart_dropped)
        return 1;
    for (int i = 0; i < history.done; i++) {
        if (history.steps[(history.first + i) % HISTORY_MAX].restart)
            return 1;
    }
    return 0;
}

/* The par of a stage's reloaded board: the first load's when the layout
 * settles the same way both times, else one bounded search's fewest
 * pushes (-1 when it does not decide), worked out once. */
static int reload_par(uint32_t stage)
{
    if (aids.reload_par[stage] != PAR_NOT_WORKED_OUT)
        return aids.reload_par[stage];
    Board first, reloaded;
    memcpy(first, game.stages[stage], sizeof first);
    int won_first = solver_settle(first);
    int won_reloaded = reloaded_board(stage, reloaded);
    if (won_first == won_reloaded && memcmp(first, reloaded, sizeof first) == 0) {
        aids.reload_par[stage] = aids.par[stage];
    } else {
        SolverReport report;
        aids.reload_par[stage] =
            aid_winnable(reloaded, STUCK_MAX_POSITIONS, &report) == SOLVER_WON ? report.pushes : -1;
    }
    return aids.reload_par[stage];
}

/* The par of the board the attempt started from. A reload's is worked out
 * when the reload is handed to the game, before any frame shows it. */
static int par_now(uint32_t stage)
{
    int reloaded;
    if (aids.stage_button || aids.restarted)
        reloaded = 1; /* drawn, not yet looked at */
    else if (game.current_stage != aids.stage)
        reloaded = 0; /* a win: the next stage's first load */
    else
        reloaded = attempt_reloaded();
    if (reloaded && aids.reload_par[stage] != PAR_NOT_WORKED_OUT)
        return aids.reload_par[stage];
    return aids.par[stage];
}

void hud_line(HudLine* line)
{
    uint32_t stage = game.current_stage < STAGE_COUNT ? game.current_stage : 0;
    line->stage = stage;
    line->pushes = pushes_now();
    line->best = record_best(stage_checksum(game.stages[stage]));
    line->par = par_now(stage);
    line->stuck = aids.stuck;
    line->thinking = thinking.shown;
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
            thinking.shown ? " \xE2\x80\x94 " THINKING_WORD : aids.stuck ? " \xE2\x80\x94 " STUCK_WARNING : "");
    set_caption(title);
}

/* The player's next event: those held while the aids thought first; the
 * window title is brought up to date first. */
static int poll_player(SDL_Event* event)
{
    show_caption();
    if (take_held_event(event))
        return 1;
    return poll_player_event(event);
}

static int is_press(const SDL_Event* event, int button)
{
    return event->type == SDL_JOYBUTTONDOWN && event->jbutton.button == button;
}

static void act(int button);

static void add_waiting(int button)
{
    if (aids.waiting_count == WAITING_MAX)
        return;
    aids.waiting[(aids.waiting_first + aids.waiting_count) % WAITING_MAX] = button;
    aids.waiting_count++;
}

/* Undo and redo presses that waited for rest: each taken in turn. */
static void act_waiting()
{
    while (aids.waiting_count > 0) {
        int button = aids.waiting[aids.waiting_first];
        aids.waiting_first = (aids.waiting_first + 1) % WAITING_MAX;
        aids.waiting_count--;
        act(button);
    }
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
    aids.reloaded = aids.stage_button;
    aids.stage_button = 0;
    aids.waiting_count = 0;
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
    think_begin(0);
    aids.stuck = aid_stuck(board, STUCK_MAX_POSITIONS);
    think_end();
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

/* Undo or redo at rest: the play state of the step's one end, redrawn with
 * its count and its stuck warning. */
static void act(int button)
{
    const HistoryStep* step = button == BUTTON_UNDO ? history_undo() : history_redo();
    if (step == NULL)
        return;
    const PlaySnapshot* to = button == BUTTON_UNDO ? &step->before : &step->after;
    check_stuck(to->board);
    aids.pushes = button == BUTTON_UNDO ? step->pushes_before : step->pushes_after;
    aids.rest = *to;
    restore_snapshot(SDL_GetVideoSurface(), to);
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
        Board reloaded;
        if (reloaded_board(game.current_stage, reloaded)) {
            aids.stuck = 0; /* the restart wins the stage */
            aids.have_checked = 0;
        } else {
            check_stuck(reloaded);
        }
        if (aids.hud_on)
            reload_par(game.current_stage);
        /* pushes made since the last rest belong to the attempt given up */
        aids.restarted = 1;
        aids.step_pushes = 0;
        aids.helped = show_me.playing;
    }
    if ((button == BUTTON_PREV_STAGE || button == BUTTON_NEXT_STAGE) && !was_confirming) {
        /* the stage the game reloads: its own rule */
        uint32_t to = game.current_stage;
        if (button == BUTTON_PREV_STAGE && game.current_stage != 0)
            to = game.current_stage - 1;
        if (button == BUTTON_NEXT_STAGE && game.current_stage < game.highest_stage)
            to = game.current_stage + 1;
        if (aids.hud_on && to < STAGE_COUNT)
            reload_par(to);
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
        if (at_rest && !show_me.confirming)
            act_waiting();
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
                    add_waiting(event->jbutton.button);
                continue;
            }
            hand_over(event, was_confirming);
            return 1;
        }
        int was_confirming = show_me.confirming;
        if (!show_me_next(event)) {
            if (thinking.held_count > 0)
                continue; /* presses that came while show me thought */
            return 0;
        }
        if (is_press(event, BUTTON_UNDO)) {
            /* a step show me takes back, at rest: shown, then its next */
            act(BUTTON_UNDO);
            continue;
        }
        hand_over(event, was_confirming);
        return 1;
    }
}
