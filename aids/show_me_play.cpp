/* Show me and the hint: the solution from where the player stands, fed into
 * the game's input. See show_me.h for the rules. */
#include "show_me.h"

#include <string.h>

#include "aids.h"
#include "history.h"
#include "solve.h"
#include "think.h"

/* (Uint32: a browser's SDL numbers its event types above 255.) */
static void make_button_event(SDL_Event* event, Uint32 type, int button)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = type;
    e.jbutton.which = 0;
    e.jbutton.button = (Uint8)button;
    e.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    *event = e;
}

/* A press of BUTTON_RESTART asks for a confirmation, which the next
 * BUTTON_RESTART or BUTTON_PANEL answers; show me must know which of the
 * two a restart press will be. */
static void follow_confirmation(int button)
{
    if (!show_me.confirming)
        show_me.confirming = button == BUTTON_RESTART;
    else if (button == BUTTON_RESTART || button == BUTTON_PANEL)
        show_me.confirming = 0;
}

int walk_to_push(int col, int row, int holding, int blocked_left, int blocked_right, SolverPush push,
                 unsigned char* out)
{
    int n = 0;
    int push_col = push.cell % BOARD_COLS;
    int push_row = push.cell / BOARD_COLS;
    int side_blocked = push.delta < 0 ? blocked_left : blocked_right;
    int ready = holding && col == push_col && row == push_row && !side_blocked;
    if (!ready) {
        if (holding)
            out[n++] = BUTTON_RELEASE;
        for (; row > push_row; row--)
            out[n++] = BUTTON_UP;
        for (; row < push_row; row++)
            out[n++] = BUTTON_DOWN;
        for (; col > push_col; col--)
            out[n++] = BUTTON_LEFT;
        for (; col < push_col; col++)
            out[n++] = BUTTON_RIGHT;
        out[n++] = BUTTON_GRAB;
    }
    out[n++] = (unsigned char)(push.delta < 0 ? BUTTON_LEFT : BUTTON_RIGHT);
    return n;
}

static void start_replay(int hint)
{
    show_me.playing = 1;
    show_me.hint = hint;
    show_me.stage = game.current_stage;
    /* Asked while the game waits to confirm a restart: confirm it. */
    show_me.restarts = show_me.confirming ? 1 : 0;
    show_me.from_start = show_me.confirming;
    show_me.phase = SHOW_ME_SOLVE;
    show_me.undo_left = 0;
    show_me.undone = 0;
    show_me.next = 0;
    show_me.release_due = -1;
    show_me.path_length = 0;
    show_me.path_next = 0;
    show_me.walk_length = 0;
    show_me.walk_next = 0;
    show_me.restart_solved = 0;
}

/* The step that the `k`-th undo takes back. */
static const HistoryStep* step_undone(int k)
{
    return &history.steps[(history.first + history.done - k) % HISTORY_MAX];
}

/* The board of the play state that undoing `k` steps brings back. */
static const CellCode* board_undone(int k)
{
    return step_undone(k)->before.board;
}

/* One board of the step back: can it be won, within what is left of the
 * budget? The positions its search kept are taken off `*left`. */
static int probe(int k, long* left)
{
    SolverReport report;
    int verdict = aid_winnable(board_undone(k), *left, &report);
    *left -= report.stored;
    return verdict;
}

/* undos_to_winnable's search over the `end` boards it may go back to. */
static int step_back(int end, long* budget)
{
    long left = *budget;
    int lost = 0, won = 0;
    for (int k = 1; k <= end && won == 0 && left > 0; k = k < end && 2 * k > end ? end : 2 * k) {
        if (probe(k, &left) == SOLVER_WON)
            won = k;
        else
            lost = k;
        if (thinking.cancelled)
            return 0;
        if (k == end)
            break;
    }
    while (won - lost > 1 && left > 0) {
        const int mid = lost + (won - lost) / 2;
        if (probe(mid, &left) == SOLVER_WON)
            won = mid;
        else
            lost = mid;
        if (thinking.cancelled)
            return 0;
    }
    *budget = left;
    if (won == 0)
        return 0;
    /* The board found can be won: its best solution, within a budget of
     * its own. */
    SolverReport report;
    int verdict = aid_solve_report(board_undone(won), STEP_BACK_MAX_POSITIONS, show_me.path, &show_me.path_length,
                                   &report);
    *budget -= report.stored;
    return verdict == SOLVER_WON ? won : 0;
}

/* From a lost board: the fewest undos back to a board that can be won, with
 * its solution in show_me.path; 0 when none is found. A board reached by
 * pushes from a lost one is lost too, so since the latest restart (or the
 * oldest step kept) the boards that can be won all lie before those that
 * cannot. The search goes back 1, 2, 4, 8... steps until a board can be
 * won, then halves the gap: the last board that can be won, k steps back,
 * takes about 2 log2 k searches (one when the last push lost it), each of
 * them for a verdict only, then one for the solution. The searches for a
 * verdict keep at most STEP_BACK_MAX_POSITIONS positions together: past
 * that they stop, and the nearest board found that can be won is taken,
 * or none. The search for its solution may keep as many again. A board the
 * solver cannot tell about counts as lost, so what is found can always be
 * won. Across a restart nothing is looked for: what is before it is the
 * player's earlier attempt. */
static int undos_to_winnable()
{
    int end = history.done;
    for (int k = 1; k <= history.done; k++) {
        if (step_undone(k)->restart) {
            end = k - 1;
            break;
        }
    }
    long left = STEP_BACK_MAX_POSITIONS;
    int found = step_back(end, &left);
    show_me.step_back_kept = STEP_BACK_MAX_POSITIONS - left;
    return found;
}

/* The last resort: the stage restarted, as a confirmed restart does, and
 * played from there; only when the board that restart leaves can be won
 * (show me solves it first: a stage whose layout is not at rest may settle
 * otherwise after a restart than at its first load). Its solution waits in
 * show_me.path for the board to come to rest. 0 when there is no help. */
static int restart_if_winnable()
{
    Board reloaded;
    reloaded_board(show_me.stage, reloaded);
    if (aid_solve(reloaded, show_me.path, &show_me.path_length) != SOLVER_WON)
        return 0;
    memcpy(show_me.restart_board, reloaded, sizeof reloaded);
    show_me.restart_solved = 1;
    show_me.restarts = 2;
    show_me.from_start = 1;
    return 1;
}

/* At rest, with the phase SHOW_ME_SOLVE: what to do from this board. Returns
 * 0 when there is nothing show me can do, or the player stopped it while it
 * thought. */
static int decide()
{
    if (show_me.restart_solved) {
        /* after its own restart: the board it solved before, if it is the one */
        show_me.restart_solved = 0;
        if (memcmp(game.board, show_me.restart_board, sizeof(Board)) == 0) {
            show_me.phase = SHOW_ME_PLAY;
            return 1;
        }
    }
    int verdict = aid_solve(game.board, show_me.path, &show_me.path_length);
    if (thinking.cancelled)
        return 0;
    if (verdict == SOLVER_WON) {
        show_me.phase = SHOW_ME_PLAY;
        return 1;
    }
    if (show_me.from_start)
        return 0; /* the stage itself cannot be won, or the solver cannot tell */
    const int k = undos_to_winnable();
    if (thinking.cancelled)
        return 0;
    if (k > 0) {
        show_me.phase = SHOW_ME_UNDO;
        show_me.undo_left = k;
        return 1;
    }
    return restart_if_winnable() && !thinking.cancelled;
}

static int finished()
{
    return show_me.phase == SHOW_ME_PLAY && show_me.walk_next >= show_me.walk_length
        && (show_me.path_next >= show_me.path_length || (show_me.hint && show_me.path_next >= 1));
}

int show_me_sees(const SDL_Event* event)
{
    int press = event->type == SDL_KEYDOWN || event->type == SDL_JOYBUTTONDOWN || event->type == SDL_MOUSEBUTTONDOWN;
    if (event->type == SDL_JOYBUTTONDOWN
        && (event->jbutton.button == BUTTON_SHOW_ME || event->jbutton.button == BUTTON_HINT)) {
        if (show_me.playing)
            show_me.playing = 0;
        else
            start_replay(event->jbutton.button == BUTTON_HINT);
        return 0;
    }
    if (show_me.playing && press) {
        show_me.playing = 0;
        /* Its restart asked for but not confirmed: the game would wait for
         * an answer the player cannot see was asked. */
        show_me.cancel_due = show_me.confirming;
        return 0;
    }
    if (event->type == SDL_JOYBUTTONDOWN)
        follow_confirmation(event->jbutton.button);
    return 1;
}

/* The next button of the solution, at rest; 0 when it is all played. */
static int next_play_button()
{
    if (show_me.walk_next >= show_me.walk_length) {
        if (finished())
            return -1;
        int col = game.cursor_rect.x / TILE_SIZE;
        int row = game.cursor_rect.y / TILE_SIZE;
        show_me.walk_length = walk_to_push(col, row, game.holding, game.left_blocked, game.right_blocked,
                                           show_me.path[show_me.path_next++], show_me.walk);
        show_me.walk_next = 0;
    }
    return show_me.walk[show_me.walk_next++];
}

int show_me_next(SDL_Event* event)
{
    if (show_me.cancel_due) {
        show_me.cancel_due = 0;
        make_button_event(event, SDL_JOYBUTTONDOWN, BUTTON_PANEL);
        follow_confirmation(BUTTON_PANEL);
        return 1;
    }
    if (!show_me.playing)
        return 0;
    if (show_me.release_due >= 0) {
        make_button_event(event, SDL_JOYBUTTONUP, show_me.release_due);
        show_me.release_due = -1;
        if (show_me.restarts == 0 && finished())
            show_me.playing = 0; /* that was the last button */
        return 1;
    }
    int button;
    if (show_me.restarts > 0) {
        /* The request waits for rest like any button; its answer comes at
         * once, since nothing moves while the game asks. */
        if (!show_me.confirming && !board_at_rest(game.board))
            return 0;
        button = BUTTON_RESTART;
        show_me.restarts--;
        show_me.phase = SHOW_ME_SOLVE;
    } else {
        if (game.current_stage != show_me.stage) {
            show_me.playing = 0;
            return 0;
        }
        if (!board_at_rest(game.board))
            return 0;
        if (show_me.phase == SHOW_ME_SOLVE) {
            think_begin(1);
            int decided = decide();
            think_end();
            if (!decided) {
                show_me.playing = 0;
                return 0;
            }
            if (show_me.restarts > 0)
                return show_me_next(event);
        }
        if (show_me.phase == SHOW_ME_UNDO) {
            if (show_me.undone > 0)
                SDL_Delay(UNDO_STEP_PAUSE_MS);
            if (show_me.undo_left > 0) {
                show_me.undo_left--;
                show_me.undone++;
                make_button_event(event, SDL_JOYBUTTONDOWN, BUTTON_UNDO);
                return 1;
            }
            show_me.phase = SHOW_ME_PLAY;
        }
        button = next_play_button();
        if (button < 0) {
            show_me.playing = 0;
            return 0;
        }
        show_me.next++;
    }
    make_button_event(event, SDL_JOYBUTTONDOWN, button);
    follow_confirmation(button);
    show_me.release_due = button;
    return 1;
}
