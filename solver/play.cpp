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
 * The gravity passes also ask only the blocks that may fall (see
 * drop_pass). */
#include "play.h"

#include <stdint.h>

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

/* One gravity pass as gravity_pass makes it: the same blocks dropped in the
 * same order, but only cells in `*falling` (one bit per cell of rows 0..5)
 * are asked whether their block falls, highest cell first. Any other block
 * could not fall: a block falls when the cell under it is empty, and during
 * a pass a cell empties only when its block drops, whose cell above then
 * joins the pass (it comes later in the downward scan, as in
 * gravity_pass). Each block drops at most once a pass, so afterwards only
 * the blocks it dropped can fall: they are the next pass's `*falling`. Also
 * tells whether a dropped block now touches a block of its code. */
static int drop_pass(CellCode* board, uint64_t* falling, int* meets, uint32_t* filled)
{
    int landed[BOARD_CELLS];
    int falls = 0;
    uint64_t ask = *falling, next = 0;
    while (ask != 0) {
        const int i = 63 - __builtin_clzll(ask);
        ask &= ~((uint64_t)1 << i);
        if (!block_falls(board, i))
            continue;
        drop_cell(board, i);
        landed[falls++] = i + BOARD_COLS;
        filled[(i + BOARD_COLS) >> 5] |= (uint32_t)1 << ((i + BOARD_COLS) & 31);
        if (i + BOARD_COLS <= 59)
            next |= (uint64_t)1 << (i + BOARD_COLS);
        if (i >= BOARD_COLS)
            ask |= (uint64_t)1 << (i - BOARD_COLS);
    }
    *meets = 0;
    for (int k = 0; k < falls && !*meets; k++)
        *meets = meets_equal(board, landed[k]);
    *falling = next;
    return falls;
}

static uint64_t cell_bit(int cell)
{
    return cell <= 59 ? (uint64_t)1 << cell : 0;
}

int solver_play_push_from_rest(CellCode* board, int cell, int delta, int* quiet, uint32_t* filled)
{
    uint32_t ignored[3];
    if (filled == 0)
        filled = ignored;
    const int to = cell + delta;
    filled[0] = filled[1] = filled[2] = 0;
    filled[to >> 5] = (uint32_t)1 << (to & 31);
    carry_cell(board, cell, delta);
    int meets = meets_equal(board, to);
    const int falls = board[cell - BOARD_COLS] > CELL_WALL
        || (to < BOARD_CELLS - 2 * BOARD_COLS && board[to + BOARD_COLS] == CELL_EMPTY); /* rows 0..5 */
    *quiet = !meets && !falls;
    if (*quiet)
        return 0;
    /* What can fall first: the carried block, and the block over the cell
     * it left. */
    uint64_t falling = cell_bit(to) | cell_bit(cell - BOARD_COLS);
    for (;;) {
        if (meets && clearing_pass(board) != 0) {
            if (board_is_clear(board))
                return 1;
            /* A vanish may leave any block unsupported. */
            falling = 0;
            for (int i = 0; i <= 59; i++) {
                if (board[i] > CELL_WALL)
                    falling |= (uint64_t)1 << i;
            }
        }
        if (drop_pass(board, &falling, &meets, filled) == 0)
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

int solver_settle_reloaded(CellCode* board)
{
    clearing_pass(board);
    if (board_is_clear(board))
        return 1;
    return solver_settle(board);
}
