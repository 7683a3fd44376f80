/* The players' own stage sets: any stages/NAME.ini in the play folder.
 *
 * Finding them is cheap and never waits: the folder is listed, each name is
 * looked at with lstat and opened non-blocking, and anything that is not a
 * regular file of a stage file's size (a FIFO, a device, a link to one, a
 * folder, a huge file) is refused at once without reading a byte. Reading,
 * loading (with the game's own scanner, into storage of its own, so the
 * stages in play are untouched) and checking each stage with the solver
 * happen later, one short slice at a time, while the menu waits for the
 * player; a press stops a slice and its stage is solved again later.
 *
 * The verdicts are kept in the play folder (PLAYER_SETS_CACHE) keyed by a
 * checksum of the file's bytes: a file is checked once per content, under
 * any name. Nothing here runs unless the menu calls it. */
#ifndef TWINFALL_PLAYER_SETS_H
#define TWINFALL_PLAYER_SETS_H

#include <stdint.h>

#include "../game/twinfall.h"

enum { PLAYER_SETS_MAX = 32 };   /* more files are ignored, with one stderr line */
enum { SET_NAME_MAX = 16 };      /* the shown name: the file name without ".ini", upper-cased, cut */
enum { SET_FILE_MAX = 65536 };   /* bytes a set file may hold; a stage file is a few KB */

/* The play folder's sets and the file of their verdicts. */
#define PLAYER_SETS_FOLDER "stages"
#define PLAYER_SETS_CACHE "stages/.verdicts"

enum PlayerSetState {
    PLAYER_SET_WAITING,   /* listed, not yet read */
    PLAYER_SET_CHECKING,  /* loaded, stages being solved */
    PLAYER_SET_PROVEN,    /* every stage solved */
    PLAYER_SET_DOUBTFUL,  /* loaded; some stages "unknown" (budget ran out) or "lost" */
    PLAYER_SET_BROKEN     /* refused: reason[] says why; never played */
};
enum StageVerdict { STAGE_UNCHECKED, STAGE_SOLVED, STAGE_UNKNOWN, STAGE_LOST };

struct PlayerSet {
    char path[64];                      /* "stages/NAME.ini", relative to the play folder */
    char name[SET_NAME_MAX + 1];        /* "MYSET" */
    int state;                          /* PlayerSetState */
    char reason[40];                    /* PLAYER_SET_BROKEN: "not a regular file", "too big", "ends at stage 12", "stage 3 won at once" */
    unsigned char verdict[STAGE_COUNT]; /* StageVerdict per stage */
    int pushes[STAGE_COUNT];            /* fewest pushes found (the par), or -1 */
    /* Below: the checker's own bookkeeping. */
    uint32_t sum_low, sum_high;         /* FNV-1a 64 of the file's bytes, once read */
    long size;                          /* the file's size at listing */
    int next_stage;                     /* the next stage to check while CHECKING */
};
extern PlayerSet player_sets[PLAYER_SETS_MAX];
extern int player_set_count;

/* At start (only when the menu is on): list stages/ without reading any file's content beyond
   what the cache needs; never blocks; the same time with 0 or 20 sets, to measurement noise. */
void find_player_sets();
/* Whether checks remain (the menu's wait then uses a timer, wake_by, instead of sleeping). */
int player_sets_pending();
/* One slice of checking (at most about 20 ms of work), called by the menu while it waits for
   the player; returns whether checks remain. A press during a slice cancels it; the stage is
   solved again later. Verdicts are cached by file checksum in the play folder. */
int check_player_sets_slice();
/* Load a player's set (PROVEN or DOUBTFUL) into `stages` with the game's own scanner; 1 on success. */
int load_player_set(int index, CellCode stages[STAGE_COUNT][BOARD_CELLS]);

/* Positions one stage's check may keep: a stage the solver does not decide
   within them is "unknown". */
extern long player_set_budget;
/* Stage solves the checker has started since the program began (tests count them). */
extern long player_set_solves;

#endif
