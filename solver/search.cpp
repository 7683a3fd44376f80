/* A* over packed positions, all in the caller's storage. Edges are moves: a
 * slide of one block in one direction by one or more pushes, each push
 * settled by the game's rules. The cost of a move is (pushes, 1 move)
 * compared lexicographically (pushes * 256 + moves), so the first win taken
 * from the queue has the fewest pushes and, among those, the fewest moves.
 * Positions wait in one bucket per cost plus bound, a stack each; moves are
 * tried cell by cell, left before right, shortest slide first; a position
 * reached again more cheaply moves to the top of its new bucket. The stage
 * kit's solutions (and so the solutions file) depend on this order.
 *
 * Positions the dead-position rules prove lost are neither kept nor
 * expanded: they are most of what a search meets, and testing one again
 * when it is met again costs less than keeping it (the rules' answers per
 * kind are kept in a memo). Leaving them out changes nothing else: no
 * position reached from a lost one can be won, so the kept positions, their
 * costs and their order are those of a search that kept them.
 *
 * The storage: a header (the walls' tables, the rules' memo and the bucket
 * heads), then the positions growing upwards, and the hash table's chain
 * heads at the very end, growing downwards as the positions fill it. Only
 * what the search reaches is ever written, so a large storage costs its
 * caller nothing until it is needed. */
#include "search.h"

#include <string.h>

#include "play.h"
#include "statics.h"

enum {
    COST_SCALE = 256, /* cost = pushes * COST_SCALE + moves */
    BUCKETS = (SOLVER_MAX_PUSHES + 1) * COST_SCALE,
    KEY_WORDS = 6,
    FIRST_HEADS = 1024
};

enum { NODE_OPEN = 0, NODE_CLOSED = 1, NODE_DEAD = 2 };

/* A position: which cells hold a block (bits 0..79), then three bits per
 * block (its code - 2), blocks in cell order; walls come from the header. */
struct Node {
    uint32_t key[KEY_WORDS];
    int32_t parent;
    int32_t g;     /* cost from the start */
    int32_t chain; /* next position in the same hash chain */
    int32_t prev;  /* neighbours in the bucket's stack */
    int32_t next;
    uint16_t h;    /* lower bound in pushes */
    uint8_t cell;  /* first push of the move that reached this position */
    int8_t delta;
    uint8_t len;   /* pushes of that move */
    uint8_t state;
};

struct Header {
    SolverStatics st;
    SolverKindMemo memo;
    int32_t bucket[BUCKETS];
};

struct Search {
    Header* hd;
    Node* nodes;
    int32_t* heads;   /* hash chain heads: `table` entries ending at `top` */
    char* top;
    long table;
    long count;
    SolverOptions opt;
    int scale;
    int move_cost;
    long max_f;
};

SolverOptions solver_default_options()
{
    SolverOptions o;
    o.max_positions = 0;
    o.fewest_moves = 1;
    o.use_bound = 1;
    o.prune = 1;
    o.progress = NULL;
    o.progress_context = NULL;
    o.progress_every = SOLVER_PROGRESS_EVERY;
    return o;
}

size_t solver_storage_for(long positions)
{
    long heads = FIRST_HEADS;
    while (heads < positions)
        heads *= 2;
    return sizeof(Header) + 16 + (size_t)positions * sizeof(Node) + (size_t)heads * sizeof(int32_t);
}

static int is_block_code(CellCode c)
{
    return c >= CELL_FIRST_BLOCK && c <= CELL_LAST_BLOCK;
}

/* A board's key: the cell bits of its blocks, then their codes three bits
 * each, collected in a 64-bit accumulator and stored a word at a time (a
 * code may straddle two words). Only the cells of `cells` (one bit per cell,
 * three words) are looked at: the caller knows no block stands elsewhere. */
static int pack(const CellCode* board, const uint32_t* cells, uint32_t* key)
{
    uint32_t from[3] = { cells[0], cells[1], cells[2] };
    for (int k = 0; k < KEY_WORDS; k++)
        key[k] = 0;
    uint64_t acc = 0;
    int bits = BOARD_CELLS - 64;
    int word = 2;
    int n = 0;
    for (int w = 0; w < 3; w++) {
        while (from[w] != 0) {
            const int c = 32 * w + __builtin_ctz(from[w]);
            from[w] &= from[w] - 1;
            if (!is_block_code(board[c]))
                continue;
            if (n == SOLVER_MAX_BLOCKS)
                return 0;
            n++;
            key[w] |= (uint32_t)1 << (c & 31);
            acc |= (uint64_t)(board[c] - CELL_FIRST_BLOCK) << bits;
            bits += 3;
            if (bits >= 32) {
                key[word++] |= (uint32_t)acc;
                acc >>= 32;
                bits -= 32;
            }
        }
    }
    if (bits > 0 && word < KEY_WORDS)
        key[word] |= (uint32_t)acc;
    return 1;
}

static void unpack(const uint32_t* key, const SolverStatics* st, CellCode* board)
{
    memcpy(board, st->walls, sizeof st->walls);
    uint64_t acc = key[2] >> (BOARD_CELLS - 64);
    int bits = 96 - BOARD_CELLS;
    int word = 3;
    for (int w = 0; w < 3; w++) {
        uint32_t cells = key[w];
        if (w == 2)
            cells &= ((uint32_t)1 << (BOARD_CELLS - 64)) - 1;
        while (cells != 0) {
            int c = 32 * w + __builtin_ctz(cells);
            cells &= cells - 1;
            if (bits < 3) {
                acc |= (uint64_t)key[word++] << bits;
                bits += 32;
            }
            board[c] = (CellCode)(acc & 7) + CELL_FIRST_BLOCK;
            acc >>= 3;
            bits -= 3;
        }
    }
}

static uint32_t hash_key(const uint32_t* key)
{
    uint32_t h = 0x2545F491u;
    for (int k = 0; k < KEY_WORDS; k++) {
        uint32_t v = key[k] * 0xCC9E2D51u;
        v = (v << 15) | (v >> 17);
        h ^= v * 0x1B873593u;
        h = ((h << 13) | (h >> 19)) * 5 + 0xE6546B64u;
    }
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    return h ^ (h >> 16);
}

static int same_key(const uint32_t* a, const uint32_t* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3] && a[4] == b[4] && a[5] == b[5];
}

static int32_t find(const Search* s, const uint32_t* key, uint32_t hash)
{
    for (int32_t i = s->heads[hash & (uint32_t)(s->table - 1)]; i >= 0; i = s->nodes[i].chain) {
        if (same_key(s->nodes[i].key, key))
            return i;
    }
    return -1;
}

/* Room for one more position? The chain heads double (and every position is
 * hashed again) when they are as many as the positions and there is room. */
static int make_room(Search* s)
{
    const size_t need = (size_t)(s->count + 1) * sizeof(Node);
    const size_t room = (size_t)(s->top - (char*)s->nodes);
    if (s->count >= s->table && need + (size_t)s->table * 2 * sizeof(int32_t) <= room) {
        s->table *= 2;
        s->heads = (int32_t*)s->top - s->table;
        for (long i = 0; i < s->table; i++)
            s->heads[i] = -1;
        for (int32_t i = 0; i < s->count; i++) {
            uint32_t slot = hash_key(s->nodes[i].key) & (uint32_t)(s->table - 1);
            s->nodes[i].chain = s->heads[slot];
            s->heads[slot] = i;
        }
    }
    return need + (size_t)s->table * sizeof(int32_t) <= room;
}

static long f_of(const Search* s, const Node* n)
{
    return (long)n->g + (long)n->h * s->scale;
}

static void push_open(Search* s, int32_t i)
{
    Node* n = &s->nodes[i];
    long f = f_of(s, n);
    for (long e = s->max_f + 1; e <= f; e++)
        s->hd->bucket[e] = -1;
    int32_t* head = &s->hd->bucket[f];
    n->prev = -1;
    n->next = *head;
    if (*head >= 0)
        s->nodes[*head].prev = i;
    *head = i;
    if (f > s->max_f)
        s->max_f = f;
}

static void unlink_open(Search* s, int32_t i)
{
    Node* n = &s->nodes[i];
    if (n->prev >= 0)
        s->nodes[n->prev].next = n->next;
    else
        s->hd->bucket[f_of(s, n)] = n->next;
    if (n->next >= 0)
        s->nodes[n->next].prev = n->prev;
}

/* The bound of a new position, and whether the rules prove it lost. */
static int bound_of(const Search* s, const CellCode* b, const uint32_t* key, int* dead)
{
    const SolverStatics* st = &s->hd->st;
    *dead = 0;
    if (s->opt.prune && s->opt.use_bound) {
        const uint32_t cells[3] = { key[0], key[1], key[2] & (((uint32_t)1 << (BOARD_CELLS - 64)) - 1) };
        int h = solver_dead_or_bound(b, st, &s->hd->memo, cells);
        *dead = h >= SOLVER_DEAD_BOUND;
        return *dead ? 0 : h;
    }
    if (s->opt.prune && (solver_partnerless_block(b, st) >= 0 || solver_floor_locked(b, st))) {
        *dead = 1;
        return 0;
    }
    if (!s->opt.use_bound && !s->opt.prune)
        return 0;
    int h = solver_lower_bound(b, st);
    if (h >= SOLVER_DEAD_BOUND) {
        *dead = s->opt.prune;
        return 0;
    }
    return s->opt.use_bound ? h : 0;
}

static void start_report(SolverReport* r)
{
    r->verdict = SOLVER_UNKNOWN;
    r->limit = SOLVER_LIMIT_NONE;
    r->pushes = -1;
    r->moves = -1;
    r->expanded = 0;
    r->stored = 0;
    r->dead = 0;
    r->used = 0;
}

static int finish(SolverReport* r, int verdict, int limit)
{
    r->verdict = verdict;
    r->limit = limit;
    return verdict;
}

/* The pushes of the win ending with the move (cell, delta, len) from
 * position `from`, written to `out`; their count, or -1 when out is short. */
static int write_solution(const Search* s, int32_t from, int cell, int delta, int len, SolverPush* out,
                          int out_max, int* moves)
{
    int total = len;
    for (int32_t i = from; s->nodes[i].parent >= 0; i = s->nodes[i].parent)
        total += s->nodes[i].len;
    if (total > out_max)
        return -1;
    int at = total;
    for (int32_t i = from;; i = s->nodes[i].parent) {
        for (int k = len - 1; k >= 0; k--) {
            out[--at].cell = cell + k * delta;
            out[at].delta = delta;
        }
        if (s->nodes[i].parent < 0)
            break;
        cell = s->nodes[i].cell;
        delta = s->nodes[i].delta;
        len = s->nodes[i].len;
    }
    *moves = 0;
    for (int k = 0; k < total; k++) {
        if (!(k > 0 && out[k].delta == out[k - 1].delta && out[k].cell == out[k - 1].cell + out[k - 1].delta))
            (*moves)++;
    }
    return total;
}

/* Lays out the storage and stores the start position; 0 when it does not
 * fit. */
static int open_storage(Search* s, void* storage, size_t bytes, const uint32_t* key)
{
    char* base = (char*)storage;
    const size_t skip = (8 - ((size_t)base & 7)) & 7;
    const size_t least = sizeof(Header) + sizeof(Node) + 64 * sizeof(int32_t);
    if (bytes < skip || bytes - skip < least)
        return 0;
    s->hd = (Header*)(base + skip);
    s->nodes = (Node*)(base + skip + sizeof(Header));
    s->top = base + bytes - (((size_t)base + bytes) & 3);
    const size_t room = (size_t)(s->top - (char*)s->nodes);
    s->table = FIRST_HEADS;
    while (sizeof(Node) + (size_t)s->table * sizeof(int32_t) > room)
        s->table /= 2;
    s->heads = (int32_t*)s->top - s->table;
    for (long i = 0; i < s->table; i++)
        s->heads[i] = -1;
    s->hd->bucket[0] = -1; /* the others as max_f reaches them */
    memset(&s->hd->memo, 0, sizeof s->hd->memo);
    s->count = 0;
    s->max_f = 0;
    memcpy(s->nodes[0].key, key, sizeof s->nodes[0].key);
    return 1;
}

static size_t bytes_used(const Search* s, void* storage)
{
    return (size_t)((char*)(s->nodes + s->count) - (char*)storage) + (size_t)s->table * sizeof(int32_t);
}

int solver_solve(const CellCode* start, const SolverOptions* options, void* storage, size_t bytes,
                 SolverPush* out, int out_max, SolverReport* report)
{
    start_report(report);
    CellCode board[BOARD_CELLS], next[BOARD_CELLS];
    memcpy(board, start, sizeof board);
    if (solver_settle(board)) {
        report->pushes = report->moves = 0;
        return finish(report, SOLVER_WON, SOLVER_LIMIT_NONE);
    }
    Search s;
    uint32_t key[KEY_WORDS], open[3] = { 0, 0, 0 };
    for (int c = 0; c < BOARD_CELLS; c++) {
        if (board[c] != CELL_WALL)
            open[c >> 5] |= (uint32_t)1 << (c & 31);
    }
    if (!pack(board, open, key))
        return finish(report, SOLVER_UNKNOWN, SOLVER_LIMIT_BLOCKS);

    if (!open_storage(&s, storage, bytes, key))
        return finish(report, SOLVER_UNKNOWN, SOLVER_LIMIT_STORAGE);
    s.opt = *options;
    s.scale = options->fewest_moves ? COST_SCALE : 1;
    s.move_cost = options->fewest_moves ? 1 : 0;
    solver_statics(board, &s.hd->st);

    {
        int dead;
        int h = bound_of(&s, board, key, &dead);
        Node* n = &s.nodes[0];
        n->parent = -1;
        n->g = 0;
        n->h = (uint16_t)h;
        n->cell = 0;
        n->delta = 0;
        n->len = 0;
        n->state = (uint8_t)(dead ? NODE_DEAD : NODE_OPEN);
        n->chain = -1;
        s.heads[hash_key(key) & (uint32_t)(s.table - 1)] = 0;
        s.count = 1;
        report->stored = 1;
        if (dead) {
            report->dead = 1;
            report->used = bytes_used(&s, storage);
            return finish(report, SOLVER_LOST, SOLVER_LIMIT_NONE);
        }
        if (f_of(&s, n) >= BUCKETS)
            return finish(report, SOLVER_UNKNOWN, SOLVER_LIMIT_LENGTH);
        push_open(&s, 0);
    }

    long best_goal = -1;
    int32_t goal_parent = -1;
    int goal_cell = 0, goal_delta = 0, goal_len = 0;
    int limit = SOLVER_LIMIT_NONE;

    for (long f = 0; f <= s.max_f && limit == SOLVER_LIMIT_NONE; f++) {
        if (best_goal >= 0 && f >= best_goal)
            break;
        while (s.hd->bucket[f] >= 0 && limit == SOLVER_LIMIT_NONE) {
            const int32_t idx = s.hd->bucket[f];
            unlink_open(&s, idx);
            s.nodes[idx].state = NODE_CLOSED;
            const int32_t g = s.nodes[idx].g;
            report->expanded++;
            if (s.opt.progress != NULL && report->expanded % s.opt.progress_every == 0
                && s.opt.progress(s.opt.progress_context, report->expanded)) {
                limit = SOLVER_LIMIT_CANCELLED;
                break;
            }
            unpack(s.nodes[idx].key, &s.hd->st, board);
            /* `next` is `board` again after each slide: only the slide's row
             * when all its pushes were quiet, else all of it. */
            memcpy(next, board, sizeof next);

            /* The blocks of rows 1..6, in cell order, from the key's cell bits. */
            uint64_t blocks = ((uint64_t)s.nodes[idx].key[1] << 32 | s.nodes[idx].key[0]) >> PLAY_FIRST_CELL
                | (uint64_t)s.nodes[idx].key[2] << (64 - PLAY_FIRST_CELL);
            blocks &= ((uint64_t)1 << (PLAY_LAST_CELL - PLAY_FIRST_CELL + 1)) - 1;
            for (; blocks != 0 && limit == SOLVER_LIMIT_NONE; blocks &= blocks - 1) {
                const int cell = PLAY_FIRST_CELL + __builtin_ctzll(blocks);
                if (!grab_allowed(board, cell))
                    continue;
                for (int delta = -1; delta <= 1 && limit == SOLVER_LIMIT_NONE; delta += 2) {
                    /* solver_push_legal, asked once for the grab above */
                    if (!push_allowed(board, cell, delta))
                        continue;
                    memcpy(key, s.nodes[idx].key, sizeof key);
                    int at = cell, all_quiet = 1;
                    for (int len = 1; len == 1 || solver_push_legal(next, at, delta); len++, at += delta) {
                        long cost = g + (long)len * s.scale + s.move_cost;
                        int quiet;
                        uint32_t cells[3];
                        const int won = solver_play_push_from_rest(next, at, delta, &quiet, cells);
                        all_quiet = all_quiet && quiet;
                        if (won) {
                            if (best_goal < 0 || cost < best_goal) {
                                best_goal = cost;
                                goal_parent = idx;
                                goal_cell = cell;
                                goal_delta = delta;
                                goal_len = len;
                            }
                            break;
                        }
                        if (quiet) {
                            /* One block one cell sideways: no block lies between, so
                             * the blocks keep their order and only two cell bits change. */
                            key[at >> 5] &= ~((uint32_t)1 << (at & 31));
                            key[(at + delta) >> 5] |= (uint32_t)1 << ((at + delta) & 31);
                        } else {
                            /* Every block stands where one stood, or in a cell the push filled. */
                            cells[0] |= key[0];
                            cells[1] |= key[1];
                            cells[2] |= key[2] & (((uint32_t)1 << (BOARD_CELLS - 64)) - 1);
                            pack(next, cells, key);
                        }
                        uint32_t hash = hash_key(key);
                        int32_t found = find(&s, key, hash);
                        if (found >= 0) {
                            Node* n = &s.nodes[found];
                            if (n->state == NODE_OPEN && cost < n->g) {
                                unlink_open(&s, found);
                                n->g = (int32_t)cost;
                                n->parent = idx;
                                n->cell = (uint8_t)cell;
                                n->delta = (int8_t)delta;
                                n->len = (uint8_t)len;
                                push_open(&s, found);
                            }
                        } else {
                            int dead;
                            int h = bound_of(&s, next, key, &dead);
                            if (dead) {
                                /* The rest of the slide is reached from this lost
                                 * position, so it is lost too. */
                                report->dead++;
                                break;
                            } else {
                                if (!make_room(&s)) {
                                    limit = SOLVER_LIMIT_STORAGE;
                                    break;
                                }
                                const int32_t ni = (int32_t)s.count++;
                                Node* n = &s.nodes[ni];
                                memcpy(n->key, key, sizeof n->key);
                                n->parent = idx;
                                n->g = (int32_t)cost;
                                n->h = (uint16_t)h;
                                n->cell = (uint8_t)cell;
                                n->delta = (int8_t)delta;
                                n->len = (uint8_t)len;
                                n->state = NODE_OPEN;
                                uint32_t slot = hash & (uint32_t)(s.table - 1);
                                n->chain = s.heads[slot];
                                s.heads[slot] = ni;
                                report->stored++;
                                if (f_of(&s, n) >= BUCKETS) {
                                    limit = SOLVER_LIMIT_LENGTH;
                                    break;
                                }
                                push_open(&s, ni);
                                if (s.opt.max_positions > 0 && report->stored > s.opt.max_positions) {
                                    limit = SOLVER_LIMIT_POSITIONS;
                                    break;
                                }
                            }
                        }
                        if (!s.opt.fewest_moves)
                            break;
                    }
                    if (all_quiet) {
                        const int row = cell - cell % BOARD_COLS;
                        memcpy(next + row, board + row, BOARD_COLS * sizeof *next);
                    } else {
                        memcpy(next, board, sizeof next);
                    }
                }
            }
        }
    }
    report->used = bytes_used(&s, storage);

    /* A win found while the search was cut short may not be the best. */
    if (limit != SOLVER_LIMIT_NONE)
        return finish(report, SOLVER_UNKNOWN, limit);
    if (best_goal < 0)
        return finish(report, SOLVER_LOST, SOLVER_LIMIT_NONE);
    int moves = 0;
    int pushes = write_solution(&s, goal_parent, goal_cell, goal_delta, goal_len, out, out_max, &moves);
    if (pushes < 0)
        return finish(report, SOLVER_UNKNOWN, SOLVER_LIMIT_LENGTH);
    report->pushes = pushes;
    report->moves = moves;
    return finish(report, SOLVER_WON, SOLVER_LIMIT_NONE);
}

int solver_winnable(const CellCode* board, long max_positions, void* storage, size_t bytes)
{
    SolverReport r;
    return solver_winnable_report(board, max_positions, NULL, NULL, storage, bytes, &r);
}

int solver_winnable_report(const CellCode* board, long max_positions, SolverProgress progress, void* context,
                           void* storage, size_t bytes, SolverReport* report)
{
    SolverOptions o = solver_default_options();
    o.max_positions = max_positions;
    o.fewest_moves = 0;
    o.progress = progress;
    o.progress_context = context;
    SolverPush path[SOLVER_MAX_PUSHES];
    return solver_solve(board, &o, storage, bytes, path, SOLVER_MAX_PUSHES, report);
}
