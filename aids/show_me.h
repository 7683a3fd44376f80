/* "Show me": the stage's best solution, played into the game's input as a
 * player would press it. Button 8 (START on the handheld, H on a keyboard)
 * restarts the stage as a confirmed restart does and then feeds the
 * solution's buttons, each press when the board is at rest. Any key or
 * button the player presses stops it; the board is then the player's. A
 * press that comes while the game still asks to confirm show me's restart
 * cancels that restart, as the panel button would, so the board stays as it
 * stood.
 *
 * The solutions come from "stage/classic.sol", written by the stage kit:
 *
 *   # comment lines
 *   STAGE CHECKSUM BUTTONS        one line for each stage 0..59, in order
 *
 * CHECKSUM is stage_checksum() of the stage's 80 cells as the game loaded
 * them (8 hex digits), BUTTONS the buttons pressed after the restart (the
 * cursor then stands on column 4, row 4): U D L R for the four steps, G for
 * a grab, or "-" when the stage is won without one. A missing file, one that
 * does not read so, or a stage whose cells do not match its checksum (a
 * player's own stage file) leaves show me doing nothing. */
#ifndef TWINFALL_SHOW_ME_H
#define TWINFALL_SHOW_ME_H

#include <SDL.h>

#include "../game/twinfall.h"

#define SOLUTIONS_FILE "stage/classic.sol"

enum {
    BUTTON_SHOW_ME = 8,   /* START on the handheld; the game itself ignores it */
    SOLUTION_MAX = 240    /* buttons of one stage's solution */
};

/* Everything show me keeps: the solutions, read at start-up, and the replay
 * in progress. */
struct ShowMe {
    int loaded;                                  /* the file read completely */
    uint32_t checksum[STAGE_COUNT];
    unsigned char length[STAGE_COUNT];
    char buttons[STAGE_COUNT][SOLUTION_MAX];     /* letters U D L R G */

    int playing;                                 /* a replay is in progress */
    uint32_t stage;                              /* the stage it plays */
    int restarts;                                /* restart presses still to feed */
    int next;                                    /* next solution button */
    int release_due;                             /* button whose release comes next, or -1 */
    int confirming;                              /* the game waits to confirm a restart */
    int cancel_due;                              /* a stop left a restart to cancel */
};

extern ShowMe show_me;

/* FNV-1a over the 80 cell codes, one byte each. */
uint32_t stage_checksum(const CellCode* cells);

/* Reads SOLUTIONS_FILE; a file that cannot be read leaves show me off. */
void load_solutions();

/* Parses a solutions file's text; returns 1 and fills `into` when it reads
 * completely, else 0. */
int parse_solutions(const char* text, long size, ShowMe* into);

/* The button a solution letter stands for, or -1. */
int solution_button(char letter);

/* The pushes of the stage's solution (a grab followed by a step sideways),
 * or -1 without one. */
int solution_pushes(uint32_t stage);

/* What poll_event does with each event it takes: returns 0 when show me
 * swallowed it (its own button, or a press that stops a replay), else 1.
 * It also follows the restart confirmation the game is in. */
int show_me_sees(const SDL_Event* event);

/* The replay's next button event, when one is due now (or the panel press
 * that cancels the restart of a stopped replay); returns 0 when none is. */
int show_me_next(SDL_Event* event);

#endif
