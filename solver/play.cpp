/* A push and a settle through the game's rule functions. solver_play_push
 * leaves out two calls whose answers are known, and so ends on the same board
 * with the same answer as the plain loop (solver_settle after the carry):
 *
 * - The stage-clear test after a clearing pass that cleared nothing: before
 *   it the board was not clear (the pushed block was in rows 1..6, or the
 *   last test said so), and a gravity pass only moves blocks from rows 0..5
 *   one row down, so it never empties rows 1..6.
 * - The clearing pass after a gravity pass that dropped nothing: the board is
 *   then the one the previous clearing pass left, and a clearing pass leaves
 *   no group behind. Its tests only ask whether a cell holds a given code or
 *   is not empty, and during a pass cells only ever become empty; so a group
 *   standing at cell i after the pass already stood there when the pass
 *   scanned i, and would have taken cell i with it.
 *
 * solver_play_push_from_rest also knows the board was at rest before the
 * carry, so only the carry's two cells changed: `cell` emptied and `to`
 * filled. Nothing can fall then but the block above `cell` and the carried
 * block itself (a gravity pass drops a block only onto an empty cell, and
 * examines rows 0..5 only). No group can stand but one holding the carried
 * block: emptying a cell only takes groups away (as above), and filling `to`
 * could only complete a group above it by supporting a block at `to` - 10,
 * which would have been falling before. Every member of a group touches
 * another member of its code (a pair side by side or one above the other,
 * the third cell beside the second, the cells below under the pair), so a
 * carried block with no equal block among its four neighbours joins no
 * group. When both hold, the passes would change nothing and are left out;
 * otherwise they run as in solver_play_push, with one more saving: after a
 * gravity pass only the blocks it dropped changed place, so by the same
 * reasoning (a cell a dropped block filled supports only what was above it,
 * which fell too) a group can only stand with a dropped block in it, and the
 * clearing pass is left out when no dropped block touches one of its code.
 * The gravity passes also start their scan past the blocks that cannot fall
 * (see drop_pass). */
#include "play.h"

int solver_push_legal(const CellCode* board, int cell, int delta)
{
    return cell >= PLAY_FIRST_CELL && cell <= PLAY_LAST_CELL && grab_allowed(board, cell)
        && push_allowed(board, cell, delta);
}

int solver_play_push(CellCode* board, int cell, int delta)
{
    carry_cell(board, cell, delta);
    if (clearing_pass(board) != 0 && board_is_clear(board))
        return 1;
    while (gravity_pass(board) != 0) {
        if (clearing_pass(board) != 0 && board_is_clear(board))
            return 1;
    }
    return 0;
}

/* Does the block in `cell` touch a block of its code? */
static int meets_equal(const CellCode* board, int cell)
{
    const CellCode code = board[cell];
    return board[cell - 1] == code || board[cell + 1] == code || board[cell - BOARD_COLS] == code
        || (cell < BOARD_CELLS - BOARD_COLS && board[cell + BOARD_COLS] == code);
}

/* One gravity pass as gravity_pass makes it (next_falling_cell and drop_cell
 * in the same order), but starting its downward scan at `*from` when no
 * block at a higher index can fall; also tells whether a dropped block now
 * touches a block of its code, and leaves in `*from` where the next pass
 * may start. Each block drops at most once a pass: the scan goes on above
 * the cell it left, and a block above that cell drops into it in the same
 * pass. So after a pass only the blocks it dropped can fall again, and none
 * of them lies past the lowest cell a block landed in. */
static int drop_pass(CellCode* board, int* from, int* meets)
{
    int landed[BOARD_CELLS];
    int falls = 0;
    for (int i = next_falling_cell(board, *from); i >= 0; i = next_falling_cell(board, i - 1)) {
        drop_cell(board, i);
        landed[falls++] = i + BOARD_COLS;
    }
    *meets = 0;
    *from = -1;
    for (int k = 0; k < falls; k++) {
        *meets = *meets || meets_equal(board, landed[k]);
        if (landed[k] > *from)
            *from = landed[k];
    }
    return falls;
}

int solver_play_push_from_rest(CellCode* board, int cell, int delta, int* quiet)
{
    const int to = cell + delta;
    carry_cell(board, cell, delta);
    int meets = meets_equal(board, to);
    const int falls = board[cell - BOARD_COLS] > CELL_WALL
        || (to < BOARD_CELLS - 2 * BOARD_COLS && board[to + BOARD_COLS] == CELL_EMPTY); /* rows 0..5 */
    *quiet = !meets && !falls;
    if (*quiet)
        return 0;
    /* What can fall first: the carried block, and the block over the cell
     * it left, which lies before it in the downward scan. */
    int from = to;
    for (;;) {
        if (meets && clearing_pass(board) != 0) {
            if (board_is_clear(board))
                return 1;
            from = 59; /* a vanish may leave anything unsupported */
        }
        if (drop_pass(board, &from, &meets) == 0)
            return 0;
    }
}

int solver_settle(CellCode* board)
{
    for (;;) {
        int fell = gravity_pass(board);
        int cleared = clearing_pass(board);
        if (board_is_clear(board))
            return 1;
        if (fell == 0 && cleared == 0)
            return 0;
    }
}
