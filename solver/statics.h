/* The solver's view of a stage's walls, and the two tests it makes of every
 * new position: the dead-position rules and the lower bound on the pushes
 * still needed. Shared with the stage kit, which shows them in its tests. */
#ifndef TWINFALL_SOLVER_STATICS_H
#define TWINFALL_SOLVER_STATICS_H

#include <stdint.h>

#include "twinfall.h"

/* One bit per cell: bit i of the mask is cell i. */
struct CellMask {
    uint32_t w[3];
};

enum {
    SOLVER_UNREACHABLE = 10000, /* col_cost of a column a block never reaches */
    SOLVER_DEAD_BOUND = 1000,   /* lower bound of a position that cannot be won */
    SOLVER_MAX_FLOORS = 30      /* six rows of at most five runs each */
};

/* What the walls of a stage allow, worked out once per search. Walls never
 * change, so these hold for every position of the search.
 *
 * Over-approximated travel: a block in rows 1..6 may step sideways into any
 * non-wall cell of its row and drop into any non-wall cell below it while it
 * is above row 6; a block in row 0 can only drop; a block in row 7 never
 * moves. Other blocks are ignored both as obstacles (they may vanish) and as
 * supports (a block may stand on them), so every real path is a path here. */
struct SolverStatics {
    CellCode walls[BOARD_CELLS];           /* the board with its blocks taken out */
    CellMask reach_mask[BOARD_CELLS];      /* cells a block in cell c can ever occupy */
    CellMask group_reach[BOARD_CELLS];     /* of those, the ones in rows 1..7 (where groups form) */
    CellMask near_mask[BOARD_CELLS];       /* cells in rows 1..7 next to a group_reach cell */
    /* Fewest sideways steps from cell c to any cell of column t (drops are
     * free); SOLVER_UNREACHABLE when there is none. */
    int16_t col_cost[BOARD_CELLS][BOARD_COLS];
    int16_t travel[BOARD_CELLS][BOARD_CELLS]; /* fewest steps from cell a to cell p */
    int16_t triple_window[BOARD_CELLS][BOARD_COLS - 2]; /* min over columns x..x+2 */
    /* Fewest sideways steps, both blocks together, that bring a block from
     * cell a and one from cell b into two touching cells of rows 1..7 (side
     * by side or one above the other); SOLVER_UNREACHABLE when they never
     * can. */
    int16_t meet_cost[BOARD_CELLS][BOARD_CELLS];
    /* Floors: runs of open cells in rows 1..6, between walls or the board's
     * edges, with a wall under every cell (see solver_floor_locked). */
    uint8_t floor_first[SOLVER_MAX_FLOORS];
    uint8_t floor_last[SOLVER_MAX_FLOORS];
    int floor_count;
};

void solver_statics(const CellCode* board, SolverStatics* st);

/* Dead-position rule 1, the partnerless block. A block in rows 1..6 leaves
 * them only by vanishing, and every member of a group touches (side by side
 * or one above the other) another member of the same kind at that moment. If
 * no other block of its kind, anywhere on the board (rows 0 and 7 included),
 * can ever stand in a cell next to a cell this block can ever stand in, the
 * block never vanishes and the position is lost. The cell sets
 * over-approximate all travel (see SolverStatics), so the rule never drops a
 * position that can be won. The lone block of a kind (no other block of its
 * kind on the whole board) is the simplest case. Returns the first such
 * block's cell, or -1. */
int solver_partnerless_block(const CellCode* board, const SolverStatics* st);

/* Dead-position rule 3, the locked floor. A block on a floor never leaves
 * it but by vanishing: it cannot drop, and sideways it stays between the
 * floor's ends, so the blocks on a floor never pass one another. Take the
 * kinds whose blocks all lie on one floor (rows 0 and 7 hold none of them).
 * No block of such a kind can come from elsewhere, so one of them vanishes
 * only in a group of two or three of them side by side on the floor (a
 * group is of one kind; one above or below would be off the floor), with
 * nothing left between them. Write these blocks' kinds in floor order and
 * let every other block vanish whenever it suits: the position can be won
 * only if the word can be emptied by taking out two or three equal letters
 * next to each other, again and again. Returns 1 when some floor's word
 * cannot be emptied (tried exhaustively: a floor holds at most ten). */
int solver_floor_locked(const CellCode* board, const SolverStatics* st);

/* Lower bound on the pushes still needed (dead-position rule 2 when it is
 * SOLVER_DEAD_BOUND). A push changes one block's column by one; nothing else
 * changes a column. Every block of rows 1..6 must vanish in a group of 2..5
 * blocks of its kind, and a group's members lie in two neighbouring columns
 * (a pair) or three (larger groups). So, per kind, the cheapest split of its
 * blocks into such groups, each block paying its col_cost to the group's
 * columns, never overestimates. Kinds with a block in row 0 or row 7 count 0
 * (such blocks need not vanish, or may never fall); kinds of more than eight
 * blocks count 0 too (the split would cost too much to work out).
 * Where the blocks may stand counts too: every member of a group touches
 * another, so a group costs at least, for each member, its meet_cost with
 * the cheapest other member (a pair costs its meet_cost).
 * SOLVER_DEAD_BOUND when some kind cannot be split into reachable groups at
 * all: that position is lost. The bound is consistent: one push lowers it by
 * at most one (it moves one block one column, and from its new cell the
 * block reaches nothing it could not reach from the old one for one step
 * more; a block that falls reaches less; blocks that vanish formed a group
 * that cost nothing). */
int solver_lower_bound(const CellCode* board, const SolverStatics* st);

/* All three tests at once, as the search makes them: SOLVER_DEAD_BOUND
 * when a rule proves the position lost, else the lower bound. The first
 * two work kind by kind and a kind's answer depends only on the cells its
 * blocks stand in, so answers for up to eight blocks are kept in `memo`
 * (cleared to zero before the first call) and found again when a push
 * leaves a kind as it was. */
enum { SOLVER_MEMO_SLOTS = 16384 };
struct SolverKindMemo {
    uint32_t cells[SOLVER_MEMO_SLOTS][2]; /* cell + 1, seven bits each, in cell order */
    int16_t value[SOLVER_MEMO_SLOTS];
};
/* `cells`, when not 0, holds a bit for each cell (three words) and every
 * block stands in one of those: only they are looked at. */
int solver_dead_or_bound(const CellCode* board, const SolverStatics* st, SolverKindMemo* memo,
                         const uint32_t* cells = 0);

#endif
