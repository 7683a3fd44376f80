/* The aids' glue: every event the game takes passes here (poll_event), and
 * every frame it shows (frame_extras). See aids.h for the rules. */
#include "aids.h"

#include <stdio.h>
#include <string.h>

#include "../game/outside.h"
#include "../platform/caption.h"
#include "../platform/input.h"
#include "../platform/pointer.h"
#include "../platform/wait.h"
#include "history.h"
#include "menu.h"
#include "player_sets.h"
#include "records.h"
#include "sets.h"
#include "settings.h"
#include "show_me.h"
#include "solve.h"
#include "text.h"
#include "think.h"
#include "words.h"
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
    aids.regrab_cell = -1;
    history_clear();
    words_reset();
}

/* Whether a switch that draws text is on: the menu, or the display with
 * one of its words. */
static int speaks()
{
    return settings.menu || (settings.hud && (settings.question || settings.win_word || settings.key_help));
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
    /* With the menu on, the set the settings name comes into play. */
    start_sets();
    /* Only the display, the menu and the records use them: without
     * any, the file is not even read. */
    records.count = 0;
    if (settings.hud || settings.records || settings.menu)
        load_records();
    /* The menu can switch the display on later. */
    aids.hud_loaded = (settings.hud || settings.menu) && hud_load();
    aids.hud_on = settings.hud && aids.hud_loaded;
    if (speaks())
        text_load();
    if (settings.key_help && aids.hud_on && text_ready())
        words_start_keys();
    input_set_repeat(settings.repeat);
    aids.stage = game.current_stage;
    pointer_enable(settings.pointer);
}

void aids_settings_changed()
{
    aids.hud_on = settings.hud && aids.hud_loaded;
    input_set_repeat(settings.repeat);
    pointer_enable(settings.pointer);
    pointer_set_menu(menu_is_open());
    if (!settings.stuck) {
        aids.stuck = 0;
        aids.have_checked = 0;
    }
    if (settings.hold != HOLD_KEEP)
        aids.regrab_cell = -1;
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

/* The restart question should show: the game asks, and question = on. */
static int question_now()
{
    return settings.question && show_me.confirming;
}

/* A win the aids have not looked at yet (the game has drawn the next
 * stage): its word begins. */
static void begin_win_word()
{
    if (!settings.win_word || aids.win_seen || game.current_stage == aids.stage || aids.stage_button)
        return;
    aids.win_seen = 1;
    WinFacts f;
    f.stage = (int)aids.stage;
    f.pushes = attempt_pushes();
    f.par = aids.par[aids.stage];
    f.best_before = record_best(stage_checksum(game.stages[aids.stage]));
    f.records = settings.records;
    f.helped = aids.helped || show_me.playing;
    words_start_win(&f, SDL_GetTicks());
}

void frame_extras(SDL_Surface* screen)
{
    if (!aids.hud_on)
        return;
    HudLine line;
    hud_line(&line);
    hud_set_name(set_in_play() != SET_CLASSIC ? set_name(set_in_play()) : NULL);
    hud_draw(screen, &line);
    if (!text_ready())
        return;
    if (thinking.shown > 0) {
        /* the font says it in words, over the display's dashes */
        WordLines lines;
        thinking_words(thinking.shown, &lines);
        words_draw(screen, &lines);
        return;
    }
    begin_win_word();
    words_frame(screen, SDL_GetTicks(), question_now());
    if (words_keys_on() && settings.key_help) {
        /* shown once: the file says so from now on */
        settings.key_help = 0;
        for (int i = 0; i < SETTING_KEY_COUNT; i++)
            if (SETTING_KEYS[i].field == &Settings::key_help)
                save_setting(i);
    }
}

void show_caption()
{
    /* "\xE2\x80\x94" is an em dash in UTF-8. */
    char title[128];
    const char* after =
        thinking.shown ? " \xE2\x80\x94 " THINKING_WORD : aids.stuck ? " \xE2\x80\x94 " STUCK_WARNING : "";
    if (set_in_play() != SET_CLASSIC)
        sprintf(title, "Twinfall \xE2\x80\x94 %s %u/%d%s", set_name(set_in_play()), (unsigned)game.current_stage + 1,
                (int)STAGE_COUNT, after);
    else
        sprintf(title, "Twinfall \xE2\x80\x94 stage %u of %d%s", (unsigned)game.current_stage + 1, (int)STAGE_COUNT,
                after);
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
    aids.regrab_cell = -1;
    aids.win_seen = 0;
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
        if (!aids.stage_button)
            sets_note_win(aids.stage);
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

/* A press of anything: a button, a key the game has no button for, a tap. */
static int is_any_press(const SDL_Event* event)
{
    return event->type == SDL_JOYBUTTONDOWN || event->type == SDL_KEYDOWN || event->type == SDL_MOUSEBUTTONDOWN;
}

/* Empties the cells of one clearing pass as clearing_pass does; returns
 * whether `tracked` was among them. */
static int clear_tracked(CellCode* board, int tracked, int* cleared)
{
    ClearGroup group;
    int hit = 0;
    *cleared = 0;
    for (int i = next_group(board, PLAY_FIRST_CELL, &group); i >= 0; i = next_group(board, i + 1, &group)) {
        for (int k = 0; k < group.count; k++) {
            board[group.cells[k]] = CELL_EMPTY;
            hit = hit || group.cells[k] == tracked;
        }
        *cleared += group.count;
    }
    return hit;
}

/* Drops the blocks of one gravity pass as gravity_pass does; returns
 * whether the block in `tracked` was among them. */
static int drop_tracked(CellCode* board, int tracked, int* falls)
{
    int hit = 0;
    *falls = 0;
    for (int i = next_falling_cell(board, 59); i >= 0; i = next_falling_cell(board, i - 1)) {
        drop_cell(board, i);
        hit = hit || i == tracked;
        (*falls)++;
    }
    return hit;
}

int pushed_block_stays(const CellCode* start, int cell, int delta)
{
    Board board;
    memcpy(board, start, sizeof board);
    const int to = cell + delta;
    carry_cell(board, cell, delta);
    int changed;
    if (clear_tracked(board, to, &changed))
        return 0;
    if (changed != 0 && board_is_clear(board))
        return 0;
    for (;;) {
        if (drop_tracked(board, to, &changed))
            return 0;
        if (changed == 0)
            return 1;
        if (clear_tracked(board, to, &changed))
            return 0;
        if (changed != 0 && board_is_clear(board))
            return 0;
    }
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
        const int delta = button == BUTTON_LEFT ? -1 : 1;
        aids.step_pushes++;
        check_push(delta);
        const int cell = (game.cursor_rect.y / TILE_SIZE) * BOARD_COLS + game.cursor_rect.x / TILE_SIZE;
        aids.regrab_cell = -1;
        if (settings.hold == HOLD_KEEP && !show_me.playing && pushed_block_stays(game.board, cell, delta))
            aids.regrab_cell = cell + delta;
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

/* The player's next event, or a held direction's repeat when one is due:
 * only at rest, and not while the game asks to confirm a restart or show
 * me plays. */
static int next_player_event(SDL_Event* event, int at_rest)
{
    if (poll_player(event))
        return 1;
    if (!settings.repeat || !at_rest || show_me.confirming || show_me.playing)
        return 0;
    return input_repeat_due(SDL_GetTicks(), event);
}

/* A button an aid presses for the game (the menu's, the kept hold's): the
 * aids see it as they see the player's. */
static void press_for_game(const SDL_Event* event)
{
    int was_confirming = show_me.confirming;
    show_me_sees(event);
    hand_over(event, was_confirming);
}

/* hold = keep: the grab after a push whose block stayed under the cursor,
 * at the first rest; 1 with the press in `event`. */
static int regrab(SDL_Event* event, int at_rest)
{
    if (aids.regrab_cell < 0 || !at_rest)
        return 0;
    const int cell = (game.cursor_rect.y / TILE_SIZE) * BOARD_COLS + game.cursor_rect.x / TILE_SIZE;
    const int due = settings.hold == HOLD_KEEP && !show_me.confirming && !show_me.playing && game.holding == 0
                    && cell == aids.regrab_cell && grab_allowed(game.board, cell);
    aids.regrab_cell = -1;
    if (!due)
        return 0;
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.which = 0;
    e.jbutton.button = BUTTON_GRAB;
    e.jbutton.state = SDL_PRESSED;
    *event = e;
    press_for_game(event);
    return 1;
}

/* The menu open: the player's events are its own. Returns 1 with an event
 * for the game in `event`, 0 when the menu is still open, -1 when it has
 * closed with nothing for the game. */
static int menu_events(SDL_Event* event, int at_rest)
{
    SDL_Event taken;
    while (next_player_event(&taken, at_rest)) {
        if (menu_take(&taken, event)) {
            press_for_game(event);
            return 1;
        }
        if (!menu_is_open())
            return -1;
    }
    return 0;
}

/* Nothing for the game now, and it is about to pause: the display's words
 * brought up to date (an aid's flip, at rest or while the game asks to
 * confirm a restart), and the pause asked to end when a word runs out or a
 * held direction's repeat is due. */
static void before_pause(int at_rest)
{
    Uint32 when;
    menu_idle();
    if (aids.hud_on && text_ready() && !menu_is_open()) {
        const Uint32 now = SDL_GetTicks();
        const int question = question_now();
        if ((at_rest || question) && words_stale(now, question))
            show_frame(SDL_GetVideoSurface());
        if (words_timer(&when))
            wake_by(when);
    }
    if (settings.repeat && input_repeat_pending(&when))
        wake_by(when);
}

int poll_event(SDL_Event* event)
{
    for (;;) {
        look();
        int at_rest = board_at_rest(game.board);
        if (at_rest && !show_me.confirming) {
            act_waiting();
            if (aids.waiting_panel) {
                aids.waiting_panel = 0;
                if (menu_wanted())
                    menu_open();
            }
        }
        if (menu_feed(event)) {
            press_for_game(event);
            return 1;
        }
        if (menu_is_open()) {
            const int got = menu_events(event, at_rest);
            if (got > 0)
                return 1;
            if (got == 0) {
                before_pause(at_rest);
                return 0;
            }
            continue; /* closed: the game's events again */
        }
        if (regrab(event, at_rest))
            return 1;
        int opened = 0;
        while (next_player_event(event, at_rest)) {
            if (is_any_press(event))
                words_press();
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
            if (is_press(event, BUTTON_PANEL) && !was_confirming && menu_wanted()) {
                if (!at_rest) {
                    aids.waiting_panel = 1;
                    continue;
                }
                menu_open();
                opened = 1;
                break;
            }
            hand_over(event, was_confirming);
            return 1;
        }
        if (opened)
            continue;
        int was_confirming = show_me.confirming;
        if (!show_me_next(event)) {
            if (thinking.held_count > 0)
                continue; /* presses that came while show me thought */
            before_pause(at_rest);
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
