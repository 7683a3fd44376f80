/* "Show me" and the hint: the best solution from where the player stands,
 * played into the game's input as a player would press it, each press when
 * the board is at rest. The game's own solver finds it (aids/solve.h), so
 * it works for any stage the game loads, a player's own included.
 *
 * Button 8 (START on the handheld, H on a keyboard) plays all of it; button
 * 17 (N) plays one push of it, the hint. At rest, the board is solved as it
 * stands. When it can be won, the solution's pushes are played from the
 * cursor: for each push a release first when a block is held that is not
 * the one to push, the steps to the block (rows, then columns), a grab and
 * the step sideways. When it cannot be won, the undo history is taken back
 * step by step, each step redrawn with a short pause, to the latest
 * position that can be won, and play goes on from there. Only when the
 * history does not reach that far, or the solver cannot tell, is the stage
 * restarted, as a confirmed restart does, and solved from its start. Pressed
 * while the game asks to confirm a restart, show me confirms it and plays
 * from the stage's start.
 *
 * Any key or button the player presses stops it; the board is then the
 * player's. A press that comes while the game still asks to confirm show
 * me's restart cancels that restart, as the panel button would, so the
 * board stays as it stood.
 *
 * The solutions file "stage/classic.sol", written by the stage kit, only
 * gives the display its par (the fewest pushes from the stage's start):
 *
 *   # comment lines
 *   STAGE CHECKSUM BUTTONS        one line for each stage 0..59, in order
 *
 * CHECKSUM is stage_checksum() of the stage's 80 cells as the game loaded
 * them (8 hex digits), BUTTONS the buttons pressed after a restart (the
 * cursor then stands on column 4, row 4): U D L R for the four steps, G for
 * a grab, or "-" when the stage is won without one. A missing file, one that
 * does not read so, or a stage whose cells do not match its checksum (a
 * player's own stage file) leaves the stage without a par. */
#ifndef TWINFALL_SHOW_ME_H
#define TWINFALL_SHOW_ME_H

#include <SDL.h>

#include "../game/twinfall.h"
#include "../platform/input.h"
#include "../solver/search.h"

#define SOLUTIONS_FILE "stage/classic.sol"

enum {
    BUTTON_SHOW_ME = PAD_START, /* START on the handheld; the game itself ignores it */
    BUTTON_HINT = PAD_EXTRA_17, /* N; the game ignores it too */
    SOLUTION_MAX = 240,   /* buttons of one stage's solution */
    WALK_MAX = 24,        /* buttons of one push: release, steps, grab, push */
    UNDO_STEP_PAUSE_MS = 200, /* between two steps show me takes back */
    /* Positions the step back through a lost history may keep over all
     * its searches for a verdict, and again for the solution of the board
     * it finds (show_me_play.cpp). */
    STEP_BACK_MAX_POSITIONS = 250000
};

/* What a replay does next, once the board is at rest. */
enum ShowMePhase {
    SHOW_ME_SOLVE = 0,  /* solve from the board as it stands */
    SHOW_ME_UNDO = 1,   /* take back `undo_left` more steps */
    SHOW_ME_PLAY = 2    /* play the solution's pushes */
};

/* Everything show me keeps: the solutions, read at start-up, and the replay
 * in progress. */
struct ShowMe {
    int loaded;                                  /* the file read completely */
    uint32_t checksum[STAGE_COUNT];
    unsigned char length[STAGE_COUNT];
    char buttons[STAGE_COUNT][SOLUTION_MAX];     /* letters U D L R G */

    int playing;                                 /* a replay is in progress */
    int hint;                                    /* it stops after one push */
    uint32_t stage;                              /* the stage it plays */
    int phase;                                   /* a ShowMePhase */
    int restarts;                                /* restart presses still to feed */
    int from_start;                              /* it restarted: no second restart */
    int undo_left;                               /* steps still to take back */
    int undone;                                  /* steps taken back so far */
    int next;                                    /* buttons fed since the restarts */
    int release_due;                             /* button whose release comes next, or -1 */
    int confirming;                              /* the game waits to confirm a restart */
    int cancel_due;                              /* a stop left a restart to cancel */
    SolverPush path[SOLVER_MAX_PUSHES];          /* the solution being played */
    int path_length;
    int path_next;                               /* its next push */
    long step_back_kept;                         /* positions the last step back kept */
    int restart_solved;                          /* `path` solves the board its restart leaves: */
    Board restart_board;                         /* this one */
    unsigned char walk[WALK_MAX];                /* the buttons of the push in hand */
    int walk_length;
    int walk_next;
};

extern ShowMe show_me;

/* FNV-1a over the 80 cell codes, one byte each. */
uint32_t stage_checksum(const CellCode* cells);

/* Reads SOLUTIONS_FILE (or, for another stage set, its own solutions
 * file); a file that cannot be read leaves no par. */
void load_solutions();
void load_solutions_from(const char* path);

/* Parses a solutions file's text; returns 1 and fills `into` when it reads
 * completely, else 0. */
int parse_solutions(const char* text, long size, ShowMe* into);

/* The button a solution letter stands for, or -1. */
int solution_button(char letter);

/* The pushes of the stage's solution (a grab followed by a step sideways),
 * or -1 without one. */
int solution_pushes(uint32_t stage);

/* The buttons that play `push` from the cursor at column `col`, row `row`,
 * into `out` (room for WALK_MAX); returns their number. `holding` and the
 * two blocked flags are the game's hold: a held block is pushed at once
 * when it is the one to push and its side is free, else released first. */
int walk_to_push(int col, int row, int holding, int blocked_left, int blocked_right, SolverPush push,
                 unsigned char* out);

/* What poll_event does with each event it takes: returns 0 when show me
 * swallowed it (its own button, or a press that stops a replay), else 1.
 * It also follows the restart confirmation the game is in. */
int show_me_sees(const SDL_Event* event);

/* The replay's next button event, when one is due now (or the panel press
 * that cancels the restart of a stopped replay); returns 0 when none is. A
 * press of BUTTON_UNDO is a step to take back: the aids take it, the game
 * never sees it. */
int show_me_next(SDL_Event* event);

#endif
