/* The player aids around the game: undo and redo, the push counter and the
 * records, show me, the settings and the display. They take the player's
 * events (platform/input.h), watch what the game does with them, and define
 * the calls the game makes outward (game/outside.h) but for wait_event.
 *
 * A step is a push that moved a block, with all that follows from it, or a
 * confirmed restart; it is recorded when the board has come to rest. Undo
 * and redo act when the board is at rest and the game is not asking to
 * confirm a restart. Pressed while anything moves, each one waits for rest
 * and then takes its step, in the order they came (up to WAITING_MAX; more
 * are dropped); the game's own buttons act as they come, as they always
 * did. The display shows each step's count with its redraw. The history
 * and the counter belong to the stage in play: a stage button or a win
 * clears them.
 *
 * A win counts as a record unless show me or a hint pressed a button in
 * that attempt (since the stage began or the player's last confirmed
 * restart): help is progress, not a record, and a hint is help, however
 * small. Undo and redo do not spoil a record: the pushes counted are those
 * of the winning line. Records are written only when the settings ask for
 * them (records = on).
 *
 * The stuck warning (stuck = on): when the game is handed a push, the
 * board that push leaves at rest is worked out first (so the push's own
 * frames show the answer), and a search bounded by STUCK_MAX_POSITIONS
 * (aids/solve.h) asks whether the stage can still be won from it; undo, redo
 * and a confirmed restart ask the same of the board they bring back. A
 * board proven lost shows the warning in the display and the window title
 * until the next such change. A search that does not decide shows nothing.
 *
 * A stage whose layout is not at rest settles one way at its first load
 * and after a win (gravity first) and may settle another way after a
 * confirmed restart or a stage button, which reload it in the middle of a
 * main-loop pass (its clearing pass first; solver_settle_reloaded). The
 * aids look at the board the player has: the stuck check at a restart
 * checks the reloaded board, and the par shown is that of the board the
 * attempt started from, the solutions file's after a first load or a win,
 * else that of the reloaded board, worked out with one bounded search
 * (STUCK_MAX_POSITIONS) the first time it is needed, "-" when it does not
 * decide.
 *
 * The menu (menu = on, menu.h) opens at rest on the panel button, unless
 * the game asks to confirm a restart, where that button means "no"; pressed
 * while anything moves, it waits for rest as undo does. The display's words
 * (words.h) go out with the display. With hold = keep a push whose block
 * stays under the cursor is followed, at rest, by a grab the aids press;
 * with repeat = on a held direction is pressed again (platform/input.h),
 * only at rest and while the game is not asking to confirm a restart, so
 * no repeat ever waits behind an animation. Both come before the player's
 * next button. */
#ifndef TWINFALL_AIDS_H
#define TWINFALL_AIDS_H

#include "../game/twinfall.h"
#include "../platform/input.h"
#include "hud.h"

enum {
    BUTTON_UNDO = PAD_SELECT,  /* SELECT on the handheld; U, Ctrl+Z */
    BUTTON_REDO = PAD_EXTRA_16 /* Y, Ctrl+Y, Ctrl+Shift+Z */
};

enum { WAITING_MAX = 64 };     /* undo and redo presses that wait for rest */

enum { PAR_NOT_WORKED_OUT = -2 };

struct Aids {
    int hud_on;                 /* the settings want it and its image loaded */
    int par[STAGE_COUNT];       /* fewest pushes after a first load, from the solutions; -1 */
    int reload_par[STAGE_COUNT]; /* the same after a reload, or PAR_NOT_WORKED_OUT */

    uint32_t stage;             /* the stage the history belongs to */
    PlaySnapshot rest;          /* the play state at the latest rest */
    int have_rest;
    int pushes;                 /* this attempt's pushes, at `rest` */
    int step_pushes;            /* pushes handed to the game since `rest` */
    int restarted;              /* a confirmed restart since `rest` */
    int stage_button;           /* a stage button since the last look */
    int helped;                 /* show me pressed a button in this attempt */
    int reloaded;               /* the stage was entered by a stage button */
    int waiting[WAITING_MAX];   /* undo and redo presses waiting for rest, a ring */
    int waiting_first;
    int waiting_count;
    int waiting_panel;          /* the panel pressed while not at rest (menu = on) */

    int stuck;                  /* the position at rest is proven lost */
    int have_checked;           /* `checked` holds the board last checked */
    Board checked;

    int hud_loaded;             /* the display's image is loaded */
    int regrab_cell;            /* hold = keep: the pushed block's cell, to be
                                   grabbed again at rest, or -1 */
    int win_seen;               /* the win word of the win not yet looked at
                                   has begun */
};

extern Aids aids;

/* The aids as at start-up, before the files are read. */
void reset_aids();

/* The window title's stuck warning. */
#define STUCK_WARNING "stuck: undo or restart"

/* The window title's word while an aid thinks (think.h). */
#define THINKING_WORD "thinking"

/* The window title: the stage in play, counted from 1 ("Twinfall — stage
 * 23 of 60"), and the stuck warning after it when there is one, or the
 * word that an aid is thinking. Set before every poll of the player's
 * events. */
void show_caption();

/* The board a reload of `stage` (a confirmed restart, a stage button)
 * leaves at rest, into `board`; 1 when the reload wins the stage at once. */
int reloaded_board(uint32_t stage, CellCode* board);

/* What the display shows now. */
void hud_line(HudLine* line);

/* The settings changed (the menu's Settings page): each takes effect at
 * once. */
void aids_settings_changed();

/* hold = keep: whether the block in `cell`, pushed by `delta`, is still in
 * `cell` + `delta` when the board has come to rest (it neither fell nor
 * vanished, and the push did not win), by the game's own rule functions
 * and in the order the main loop applies them. */
int pushed_block_stays(const CellCode* board, int cell, int delta);

#endif
