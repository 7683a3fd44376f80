/* The walls' travel tables, the partnerless-block rule and the lower bound
 * (see statics.h for what each promises and why it is sound). */
#include "statics.h"

#include <string.h>

static int is_block_code(CellCode c)
{
    return c >= CELL_FIRST_BLOCK && c <= CELL_LAST_BLOCK;
}

static void mask_set(CellMask* m, int cell)
{
    m->w[cell >> 5] |= (uint32_t)1 << (cell & 31);
}

static int masks_meet(const CellMask* a, const CellMask* b)
{
    return ((a->w[0] & b->w[0]) | (a->w[1] & b->w[1]) | (a->w[2] & b->w[2])) != 0;
}

static int16_t min16(int a, int b)
{
    return (int16_t)(a < b ? a : b);
}

/* Fewest sideways steps from `from` to every cell, drops free: level by
 * level, each level first spread down its drops (cells below come later in
 * cell order, so one pass does), then one step sideways to the next level. */
static void travel_costs(const CellCode* walls, int from, int* dist)
{
    for (int p = 0; p < BOARD_CELLS; p++)
        dist[p] = SOLVER_UNREACHABLE;
    dist[from] = 0;
    for (int d = 0; d < BOARD_CELLS; d++) {
        int any = 0;
        for (int p = 0; p < BOARD_CELLS; p++) {
            if (dist[p] != d)
                continue;
            any = 1;
            int below = p + BOARD_COLS;
            if (p / BOARD_COLS <= 5 && walls[below] != CELL_WALL && dist[below] > d)
                dist[below] = d;
        }
        if (!any)
            break;
        for (int p = 0; p < BOARD_CELLS; p++) {
            int r = p / BOARD_COLS;
            if (dist[p] != d || r < 1 || r > 6)
                continue;
            if (p % BOARD_COLS > 0 && walls[p - 1] != CELL_WALL && dist[p - 1] > d + 1)
                dist[p - 1] = d + 1;
            if (p % BOARD_COLS < BOARD_COLS - 1 && walls[p + 1] != CELL_WALL && dist[p + 1] > d + 1)
                dist[p + 1] = d + 1;
        }
    }
}

void solver_statics(const CellCode* board, SolverStatics* st)
{
    memset(st, 0, sizeof *st);
    for (int c = 0; c < BOARD_CELLS; c++)
        st->walls[c] = board[c] == CELL_WALL ? CELL_WALL : CELL_EMPTY;

    for (int c = 0; c < BOARD_CELLS; c++) {
        for (int t = 0; t < BOARD_COLS; t++)
            st->col_cost[c][t] = SOLVER_UNREACHABLE;
        for (int p = 0; p < BOARD_CELLS; p++)
            st->travel[c][p] = SOLVER_UNREACHABLE;
        if (st->walls[c] == CELL_WALL)
            continue;
        int dist[BOARD_CELLS];
        travel_costs(st->walls, c, dist);
        for (int p = 0; p < BOARD_CELLS; p++)
            st->travel[c][p] = (int16_t)dist[p];
        for (int p = 0; p < BOARD_CELLS; p++) {
            if (dist[p] >= SOLVER_UNREACHABLE)
                continue;
            mask_set(&st->reach_mask[c], p);
            if (p >= BOARD_COLS)
                mask_set(&st->group_reach[c], p);
            int16_t* cc = &st->col_cost[c][p % BOARD_COLS];
            *cc = min16(*cc, dist[p]);
        }
        for (int p = BOARD_COLS; p < BOARD_CELLS; p++) {
            if (!((st->group_reach[c].w[p >> 5] >> (p & 31)) & 1))
                continue;
            int col = p % BOARD_COLS, row = p / BOARD_COLS;
            if (col > 0)
                mask_set(&st->near_mask[c], p - 1);
            if (col < BOARD_COLS - 1)
                mask_set(&st->near_mask[c], p + 1);
            if (row >= 2)
                mask_set(&st->near_mask[c], p - BOARD_COLS);
            if (row <= 6)
                mask_set(&st->near_mask[c], p + BOARD_COLS);
        }
        for (int x = 0; x < BOARD_COLS - 2; x++)
            st->triple_window[c][x] =
                min16(min16(st->col_cost[c][x], st->col_cost[c][x + 1]), st->col_cost[c][x + 2]);
    }

    /* The open cells: only they hold blocks or are travelled. */
    int open[BOARD_CELLS], open_count = 0;
    for (int c = 0; c < BOARD_CELLS; c++) {
        if (st->walls[c] != CELL_WALL)
            open[open_count++] = c;
        for (int d = 0; d < BOARD_CELLS; d++)
            st->meet_cost[c][d] = SOLVER_UNREACHABLE;
    }
    for (int bi = 0; bi < open_count; bi++) {
        const int b = open[bi];
        /* touch[p]: steps from b to a cell touching p, both in rows 1..7. */
        int touch[BOARD_CELLS];
        for (int p = 0; p < BOARD_CELLS; p++)
            touch[p] = SOLVER_UNREACHABLE;
        for (int q = BOARD_COLS; q < BOARD_CELLS; q++) {
            const int d = st->travel[b][q];
            if (d >= SOLVER_UNREACHABLE)
                continue;
            const int col = q % BOARD_COLS, row = q / BOARD_COLS;
            if (col > 0 && d < touch[q - 1])
                touch[q - 1] = d;
            if (col < BOARD_COLS - 1 && d < touch[q + 1])
                touch[q + 1] = d;
            if (row >= 2 && d < touch[q - BOARD_COLS])
                touch[q - BOARD_COLS] = d;
            if (row <= 6 && d < touch[q + BOARD_COLS])
                touch[q + BOARD_COLS] = d;
        }
        for (int ai = 0; ai <= bi; ai++) {
            const int a = open[ai];
            int best = SOLVER_UNREACHABLE;
            for (int pi = 0; pi < open_count; pi++) {
                const int p = open[pi];
                if (p >= BOARD_COLS && st->travel[a][p] + touch[p] < best)
                    best = st->travel[a][p] + touch[p];
            }
            st->meet_cost[a][b] = st->meet_cost[b][a] = (int16_t)best;
        }
    }

    st->floor_count = 0;
    for (int row = 1; row <= 6; row++) {
        for (int col = 0; col < BOARD_COLS;) {
            const int first = row * BOARD_COLS + col;
            if (st->walls[first] == CELL_WALL) {
                col++;
                continue;
            }
            int last = first, floored = 1;
            while (last % BOARD_COLS < BOARD_COLS - 1 && st->walls[last + 1] != CELL_WALL)
                last++;
            for (int c = first; c <= last; c++)
                floored = floored && st->walls[c + BOARD_COLS] == CELL_WALL;
            /* A floor of one cell holds one block: no word to untangle. */
            if (floored && last > first) {
                st->floor_first[st->floor_count] = (uint8_t)first;
                st->floor_last[st->floor_count++] = (uint8_t)last;
            }
            col = last % BOARD_COLS + 1;
        }
    }
}

/* The blocks of each kind, in cell order. */
struct KindCells {
    int count[CELL_LAST_BLOCK + 1];
    int cells[CELL_LAST_BLOCK + 1][BOARD_CELLS];
    int outside[CELL_LAST_BLOCK + 1]; /* a block of the kind in row 0 or row 7 */
};

static void sort_kind_cell(const CellCode* board, int c, KindCells* kc)
{
    CellCode k = board[c];
    if (!is_block_code(k))
        return;
    kc->cells[k][kc->count[k]++] = c;
    if (c < BOARD_COLS || c >= BOARD_CELLS - BOARD_COLS)
        kc->outside[k] = 1;
}

/* Every block of the board, or only those among `cells` (one bit per cell,
 * three words) when the caller knows no block stands elsewhere. */
static void sort_kinds(const CellCode* board, KindCells* kc, const uint32_t* cells = 0)
{
    for (int k = 0; k <= (int)CELL_LAST_BLOCK; k++) {
        kc->count[k] = 0;
        kc->outside[k] = 0;
    }
    if (cells == 0) {
        for (int c = 0; c < BOARD_CELLS; c++)
            sort_kind_cell(board, c, kc);
        return;
    }
    for (int w = 0; w < 3; w++) {
        for (uint32_t bits = cells[w]; bits != 0; bits &= bits - 1)
            sort_kind_cell(board, 32 * w + __builtin_ctz(bits), kc);
    }
}

/* The first block of one kind's `n` blocks that no other can ever meet, or
 * -1. */
static int kind_partnerless(const int* cells, int n, const SolverStatics* st)
{
    for (int i = 0; i < n; i++) {
        int b = cells[i];
        if (b < PLAY_FIRST_CELL || b > PLAY_LAST_CELL)
            continue;
        int partner = 0;
        for (int j = 0; j < n && !partner; j++)
            partner = j != i && masks_meet(&st->group_reach[cells[j]], &st->near_mask[b]);
        if (!partner)
            return b;
    }
    return -1;
}

int solver_partnerless_block(const CellCode* board, const SolverStatics* st)
{
    KindCells kc;
    sort_kinds(board, &kc);
    for (int k = CELL_FIRST_BLOCK; k <= (int)CELL_LAST_BLOCK; k++) {
        int b = kind_partnerless(kc.cells[k], kc.count[k], st);
        if (b >= 0)
            return b;
    }
    return -1;
}

/* Can the word of `n` letters be emptied by taking out two or three equal
 * letters next to each other, again and again? */
static int word_empties(const uint8_t* word, int n)
{
    if (n == 0)
        return 1;
    uint8_t rest[BOARD_COLS];
    for (int i = 0; i + 1 < n; i++) {
        for (int take = 2; take <= 3 && i + take <= n && word[i + take - 1] == word[i]; take++) {
            int m = 0;
            for (int j = 0; j < n; j++) {
                if (j < i || j >= i + take)
                    rest[m++] = word[j];
            }
            if (word_empties(rest, m))
                return 1;
        }
    }
    return 0;
}

/* The floor rule with the board's blocks already sorted by kind. */
static int floor_locked(const CellCode* board, const SolverStatics* st, const KindCells* kc)
{
    for (int f = 0; f < st->floor_count; f++) {
        int on_floor[CELL_LAST_BLOCK + 1] = { 0 };
        const int first = st->floor_first[f], last = st->floor_last[f];
        for (int c = first; c <= last; c++) {
            if (is_block_code(board[c]))
                on_floor[board[c]]++;
        }
        uint8_t word[BOARD_COLS];
        int n = 0, split = 0;
        uint8_t prev = 0;
        unsigned seen = 0;
        for (int c = first; c <= last; c++) {
            const CellCode k = board[c];
            if (!is_block_code(k) || on_floor[k] != kc->count[k])
                continue;
            /* A kind met again after another: the word is tangled. */
            if (k != prev && (seen >> k & 1))
                split = 1;
            seen |= 1u << k;
            prev = (uint8_t)k;
            word[n++] = (uint8_t)k;
        }
        /* Untangled, every kind stands in one run of two or more and the runs
         * go one by one (a lone block is the partnerless rule's). */
        if (split && !word_empties(word, n))
            return 1;
    }
    return 0;
}

int solver_floor_locked(const CellCode* board, const SolverStatics* st)
{
    KindCells kc;
    sort_kinds(board, &kc);
    return floor_locked(board, st, &kc);
}

enum { MAX_SPLIT = 8 };

static int bits_set(unsigned v)
{
    int n = 0;
    for (; v != 0; v &= v - 1)
        n++;
    return n;
}

/* The cheapest split of one kind's `n` blocks into groups, or
 * SOLVER_DEAD_BOUND when there is none. */
static int split_cost(const int* cells, int n, const SolverStatics* st)
{
    const int full = (1 << n) - 1;
    int group_cost[1 << MAX_SPLIT];
    for (int sub = 1; sub <= full; sub++) {
        int size = bits_set((unsigned)sub);
        group_cost[sub] = SOLVER_DEAD_BOUND;
        if (size < 2 || size > GROUP_MAX)
            continue;
        if (size == 2) {
            const int a = __builtin_ctz((unsigned)sub), b = __builtin_ctz((unsigned)sub & (sub - 1));
            const int meet = st->meet_cost[cells[a]][cells[b]];
            group_cost[sub] = meet < SOLVER_DEAD_BOUND ? meet : SOLVER_DEAD_BOUND;
            continue;
        }
        /* Each member must come to touch some other member. */
        int touching = 0;
        for (int j = 0; j < n; j++) {
            if (!(sub & (1 << j)))
                continue;
            int cheapest = SOLVER_DEAD_BOUND;
            for (int i = 0; i < n; i++) {
                if (i != j && (sub & (1 << i)) && st->meet_cost[cells[j]][cells[i]] < cheapest)
                    cheapest = st->meet_cost[cells[j]][cells[i]];
            }
            if (cheapest > touching)
                touching = cheapest;
        }
        if (touching >= SOLVER_DEAD_BOUND)
            continue;
        int windows = BOARD_COLS - 2;
        for (int x = 0; x < windows; x++) {
            int sum = 0;
            for (int j = 0; j < n; j++) {
                if (sub & (1 << j))
                    sum += st->triple_window[cells[j]][x];
            }
            if (sum < group_cost[sub])
                group_cost[sub] = sum;
        }
        if (group_cost[sub] < touching)
            group_cost[sub] = touching;
    }
    int best[1 << MAX_SPLIT];
    best[0] = 0;
    for (int mask = 1; mask <= full; mask++) {
        best[mask] = SOLVER_DEAD_BOUND;
        int low = mask & -mask;
        /* Subsets of `mask` that hold its lowest block. */
        for (int sub = mask; sub > 0; sub = (sub - 1) & mask) {
            if (!(sub & low) || group_cost[sub] >= SOLVER_DEAD_BOUND || best[mask ^ sub] >= SOLVER_DEAD_BOUND)
                continue;
            if (group_cost[sub] + best[mask ^ sub] < best[mask])
                best[mask] = group_cost[sub] + best[mask ^ sub];
        }
    }
    return best[full];
}

int solver_lower_bound(const CellCode* board, const SolverStatics* st)
{
    KindCells kc;
    sort_kinds(board, &kc);
    int total = 0;
    for (int k = CELL_FIRST_BLOCK; k <= (int)CELL_LAST_BLOCK; k++) {
        int n = kc.count[k];
        if (n == 0 || kc.outside[k] || n > MAX_SPLIT)
            continue;
        if (n == 1)
            return SOLVER_DEAD_BOUND;
        int cost = split_cost(kc.cells[k], n, st);
        if (cost >= SOLVER_DEAD_BOUND)
            return SOLVER_DEAD_BOUND;
        total += cost;
    }
    return total < SOLVER_DEAD_BOUND ? total : SOLVER_DEAD_BOUND;
}

/* One kind's share: SOLVER_DEAD_BOUND when a block of it is partnerless or
 * it cannot be split into groups, else its part of the bound. */
static int kind_value(const int* cells, int n, int outside, const SolverStatics* st)
{
    if (kind_partnerless(cells, n, st) >= 0)
        return SOLVER_DEAD_BOUND;
    if (outside || n > MAX_SPLIT)
        return 0;
    if (n == 1)
        return SOLVER_DEAD_BOUND;
    return split_cost(cells, n, st);
}

int solver_dead_or_bound(const CellCode* board, const SolverStatics* st, SolverKindMemo* memo,
                         const uint32_t* cells)
{
    KindCells kc;
    sort_kinds(board, &kc, cells);
    int total = 0;
    for (int k = CELL_FIRST_BLOCK; k <= (int)CELL_LAST_BLOCK; k++) {
        const int n = kc.count[k];
        const int* cells = kc.cells[k];
        if (n == 0)
            continue;
        int value;
        if (n > MAX_SPLIT) {
            value = kind_value(cells, n, kc.outside[k], st);
        } else {
            uint32_t sig[2] = { 0, 0 };
            for (int i = 0; i < n; i++)
                sig[i >> 2] |= (uint32_t)(cells[i] + 1) << (7 * (i & 3));
            uint32_t slot = (sig[0] * 0x9E3779B1u ^ sig[1] * 0x85EBCA77u);
            slot = (slot ^ (slot >> 15)) & (SOLVER_MEMO_SLOTS - 1);
            if (memo->cells[slot][0] == sig[0] && memo->cells[slot][1] == sig[1]) {
                value = memo->value[slot];
            } else {
                value = kind_value(cells, n, kc.outside[k], st);
                memo->cells[slot][0] = sig[0];
                memo->cells[slot][1] = sig[1];
                memo->value[slot] = (int16_t)value;
            }
        }
        if (value >= SOLVER_DEAD_BOUND)
            return SOLVER_DEAD_BOUND;
        total += value;
    }
    if (floor_locked(board, st, &kc))
        return SOLVER_DEAD_BOUND;
    return total < SOLVER_DEAD_BOUND ? total : SOLVER_DEAD_BOUND;
}
