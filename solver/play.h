/* One push as the game plays it, and a board let come to rest, both through
 * the game's own rule functions. The solver's searches and the stage kit
 * play every push through these two. */
#ifndef TWINFALL_SOLVER_PLAY_H
#define TWINFALL_SOLVER_PLAY_H

#include <stdint.h>

#include "twinfall.h"

/* Can the cursor grab the block in `cell` (rows 1..6) and at once step
 * sideways by `delta`? grab_allowed and push_allowed decide. */
int solver_push_legal(const CellCode* board, int cell, int delta);

/* The carry, then in the same main-loop pass the clearing pass and the
 * stage-clear test; then gravity pass, clearing pass and stage-clear test
 * again and again until a gravity pass and a clearing pass both change
 * nothing. Returns 1 as soon as a test finds rows 1..6 free of blocks (the
 * push wins), 0 when the board has come to rest. The caller checks
 * solver_push_legal first. */
int solver_play_push(CellCode* board, int cell, int delta);

/* The same push on a board at rest (nothing falls, no group stands), as
 * every position the search stores is: the same board and answer as
 * solver_play_push, found without a pass over the board when the push
 * neither meets an equal block nor leaves a block unsupported (then
 * `*quiet` is 1: the carry was all that changed), and with fewer passes
 * otherwise. `filled` (three words, one bit per cell; may be 0) gets the
 * bits of the cells a block moved into: the carry's and each drop's. Every
 * block on the board afterwards stands in one of those or where a block
 * stood before the push. */
int solver_play_push_from_rest(CellCode* board, int cell, int delta, int* quiet, uint32_t* filled);

/* Gravity and clearing passes as the main loop runs them while no button is
 * pressed, until both change nothing (0) or a stage-clear test finds rows
 * 1..6 free of blocks (1). */
int solver_settle(CellCode* board);

/* A stage's layout as it comes to rest after a reload in the middle of a
 * main-loop pass (a confirmed restart, a stage button): that pass's
 * clearing pass and stage-clear test come first, then solver_settle. A
 * layout that is not at rest may settle otherwise than at the stage's first
 * load or after a win, where the next pass starts with gravity
 * (solver_settle alone). 1 when a test finds rows 1..6 free of blocks. */
int solver_settle_reloaded(CellCode* board);

#endif
