// A* over packed board states. Edges are moves: a slide of one block in one
// direction by one or more pushes, each push settled by the game's rules.
// The cost of a move is (pushes, 1 move) compared lexicographically, so the
// first win taken from the queue has the fewest pushes and, among those, the
// fewest moves.
#include "solver.h"

#include <algorithm>
#include <deque>

namespace stagekit {

namespace {

// Every cell but those of row 0.
const Mask ROWS_1_TO_7 = Mask().set() << BOARD_COLS;

int popcount(unsigned v) { return __builtin_popcount(v); }

}  // namespace

StageStatics::StageStatics(const Cells& start)
{
    for (int c = 0; c < BOARD_CELLS; c++) {
        walls[c] = start[c] == CELL_WALL ? CELL_WALL : CELL_EMPTY;
        if (walls[c] == CELL_WALL)
            wall_mask.set(c);
    }
    auto open = [&](int c) { return walls[c] != CELL_WALL; };

    for (int c = 0; c < BOARD_CELLS; c++) {
        for (int t = 0; t < BOARD_COLS; t++)
            col_cost[c][t] = UNREACHABLE;
        if (!open(c))
            continue;
        // 0-1 breadth-first search: sideways steps cost 1, drops cost 0.
        int dist[BOARD_CELLS];
        std::fill(dist, dist + BOARD_CELLS, static_cast<int>(UNREACHABLE));
        std::deque<int> queue;
        dist[c] = 0;
        queue.push_back(c);
        while (!queue.empty()) {
            int p = queue.front();
            queue.pop_front();
            int r = row_of(p);
            auto relax = [&](int q, int w) {
                if (open(q) && dist[p] + w < dist[q]) {
                    dist[q] = dist[p] + w;
                    if (w == 0)
                        queue.push_front(q);
                    else
                        queue.push_back(q);
                }
            };
            if (r <= 5)
                relax(p + BOARD_COLS, 0);
            if (r >= 1 && r <= 6) {
                if (col_of(p) > 0)
                    relax(p - 1, 1);
                if (col_of(p) < BOARD_COLS - 1)
                    relax(p + 1, 1);
            }
        }
        for (int p = 0; p < BOARD_CELLS; p++) {
            if (dist[p] >= UNREACHABLE)
                continue;
            reach[c].set(p);
            int16_t& cc = col_cost[c][col_of(p)];
            cc = std::min<int16_t>(cc, static_cast<int16_t>(dist[p]));
        }
        group_reach[c] = reach[c] & ROWS_1_TO_7;
        for (int p = 0; p < BOARD_CELLS; p++) {
            if (!group_reach[c].test(p))
                continue;
            Mask n;
            if (col_of(p) > 0) n.set(p - 1);
            if (col_of(p) < BOARD_COLS - 1) n.set(p + 1);
            if (row_of(p) >= 2) n.set(p - BOARD_COLS);
            if (row_of(p) <= 6) n.set(p + BOARD_COLS);
            near[c] |= n & ROWS_1_TO_7;
        }
        for (int x = 0; x < BOARD_COLS - 1; x++)
            pair_window[c][x] = std::min(col_cost[c][x], col_cost[c][x + 1]);
        for (int x = 0; x < BOARD_COLS - 2; x++)
            triple_window[c][x] = std::min({col_cost[c][x], col_cost[c][x + 1], col_cost[c][x + 2]});
    }
}

bool pack_board(const Cells& board, PackedState* out)
{
    out->w[0] = out->w[1] = out->w[2] = 0;
    int n = 0;
    for (int c = 0; c < BOARD_CELLS; c++) {
        if (!is_block(board[c]))
            continue;
        if (n == MAX_BLOCKS)
            return false;
        out->w[c >> 6] |= uint64_t(1) << (c & 63);
        int bit = 80 + 3 * n;  // never straddles a word: 128 - 80 is a multiple of 3
        out->w[bit >> 6] |= uint64_t(board[c] - CELL_FIRST_BLOCK) << (bit & 63);
        n++;
    }
    return true;
}

void unpack_board(const PackedState& s, const StageStatics& st, Cells* board)
{
    *board = st.walls;
    int n = 0;
    for (int c = 0; c < BOARD_CELLS; c++) {
        if (!((s.w[c >> 6] >> (c & 63)) & 1))
            continue;
        int bit = 80 + 3 * n;
        (*board)[c] = static_cast<CellCode>(((s.w[bit >> 6] >> (bit & 63)) & 7) + CELL_FIRST_BLOCK);
        n++;
    }
}

namespace {

// Cells of each kind, in cell order.
struct KindCells {
    int count[CELL_LAST_BLOCK + 1] = {};
    int cells[CELL_LAST_BLOCK + 1][BOARD_CELLS];
    bool outside[CELL_LAST_BLOCK + 1] = {};  // a block of the kind in row 0 or row 7

    explicit KindCells(const Cells& board)
    {
        for (int c = 0; c < BOARD_CELLS; c++) {
            CellCode k = board[c];
            if (!is_block(k))
                continue;
            cells[k][count[k]++] = c;
            if (row_of(c) == 0 || row_of(c) == BOARD_ROWS - 1)
                outside[k] = true;
        }
    }
};

}  // namespace

int partnerless_block(const Cells& board, const StageStatics& st)
{
    KindCells kc(board);
    for (CellCode k = CELL_FIRST_BLOCK; k <= CELL_LAST_BLOCK; k++) {
        for (int i = 0; i < kc.count[k]; i++) {
            int b = kc.cells[k][i];
            if (row_of(b) < 1 || row_of(b) > 6)
                continue;
            bool partner = false;
            for (int j = 0; j < kc.count[k] && !partner; j++)
                partner = j != i && (st.group_reach[kc.cells[k][j]] & st.near[b]).any();
            if (!partner)
                return b;
        }
    }
    return -1;
}

int lower_bound(const Cells& board, const StageStatics& st)
{
    const int MAX_SPLIT = 8;
    KindCells kc(board);
    int total = 0;
    for (CellCode k = CELL_FIRST_BLOCK; k <= CELL_LAST_BLOCK; k++) {
        int n = kc.count[k];
        if (n == 0 || kc.outside[k] || n > MAX_SPLIT)
            continue;
        if (n == 1)
            return DEAD_BOUND;
        const int* cells = kc.cells[k];
        int full = (1 << n) - 1;
        int group_cost[1 << MAX_SPLIT];
        for (int sub = 1; sub <= full; sub++) {
            int size = popcount(static_cast<unsigned>(sub));
            group_cost[sub] = DEAD_BOUND;
            if (size < 2 || size > GROUP_MAX)
                continue;
            int windows = size == 2 ? BOARD_COLS - 1 : BOARD_COLS - 2;
            for (int x = 0; x < windows; x++) {
                int sum = 0;
                for (int j = 0; j < n; j++) {
                    if (sub & (1 << j))
                        sum += size == 2 ? st.pair_window[cells[j]][x] : st.triple_window[cells[j]][x];
                }
                group_cost[sub] = std::min(group_cost[sub], sum);
            }
        }
        int best[1 << MAX_SPLIT];
        best[0] = 0;
        for (int mask = 1; mask <= full; mask++) {
            best[mask] = DEAD_BOUND;
            int low = mask & -mask;
            // Subsets of `mask` that hold its lowest block.
            for (int sub = mask; sub > 0; sub = (sub - 1) & mask) {
                if (!(sub & low) || group_cost[sub] >= DEAD_BOUND || best[mask ^ sub] >= DEAD_BOUND)
                    continue;
                best[mask] = std::min(best[mask], group_cost[sub] + best[mask ^ sub]);
            }
        }
        if (best[full] >= DEAD_BOUND)
            return DEAD_BOUND;
        total += best[full];
    }
    return std::min(total, DEAD_BOUND);
}

const char* status_name(SolveStatus s)
{
    switch (s) {
    case SolveStatus::Solved: return "solved";
    case SolveStatus::Unsolvable: return "unsolvable";
    case SolveStatus::LimitHit: return "state limit hit";
    case SolveStatus::BadStart: return "bad start";
    }
    return "?";
}

namespace {

struct Node {
    PackedState key;
    int32_t parent;
    int32_t g;       // pushes * scale + moves
    uint16_t h;      // lower bound in pushes
    uint8_t cell;    // first push of the move that reached this state
    int8_t delta;
    uint8_t len;     // pushes of that move
    uint8_t closed;  // 1 expanded, 2 dead
};

uint64_t hash_state(const PackedState& s)
{
    uint64_t h = s.w[0] * 0x9E3779B97F4A7C15ull;
    h ^= (s.w[1] + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= (s.w[2] + 0x165667B19E3779F9ull) * 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 29);
}

class StateTable {
public:
    StateTable() : slots_(1 << 16, -1) {}

    // Index of the node with this key, or -1.
    int32_t find(const PackedState& key, const std::vector<Node>& nodes, size_t* slot) const
    {
        size_t mask = slots_.size() - 1;
        size_t i = hash_state(key) & mask;
        while (slots_[i] >= 0) {
            if (nodes[slots_[i]].key == key)
                return slots_[i];
            i = (i + 1) & mask;
        }
        *slot = i;
        return -1;
    }

    void insert_at(size_t slot, int32_t index, const std::vector<Node>& nodes)
    {
        slots_[slot] = index;
        if (++used_ * 2 > slots_.size())
            grow(nodes);
    }

private:
    void grow(const std::vector<Node>& nodes)
    {
        std::vector<int32_t> old;
        old.swap(slots_);
        slots_.assign(old.size() * 2, -1);
        size_t mask = slots_.size() - 1;
        for (int32_t idx : old) {
            if (idx < 0)
                continue;
            size_t i = hash_state(nodes[idx].key) & mask;
            while (slots_[i] >= 0)
                i = (i + 1) & mask;
            slots_[i] = idx;
        }
    }

    std::vector<int32_t> slots_;
    size_t used_ = 0;
};

}  // namespace

SolveResult solve(const Cells& start, const SolveOptions& opt)
{
    SolveResult res;
    if (!is_start_board(start, &res.why))
        return res;
    PackedState start_key;
    if (!pack_board(start, &start_key)) {
        res.why = "more than 37 blocks";
        return res;
    }

    const StageStatics st(start);
    const int scale = opt.fewest_moves ? 256 : 1;
    const int move_cost = opt.fewest_moves ? 1 : 0;

    std::vector<Node> nodes;
    StateTable table;
    std::vector<std::vector<int32_t>> buckets;

    auto bound_of = [&](const Cells& b, bool* dead) {
        *dead = false;
        if (opt.prune && partnerless_block(b, st) >= 0) {
            *dead = true;
            return 0;
        }
        if (!opt.use_bound && !opt.prune)
            return 0;
        int h = lower_bound(b, st);
        if (h >= DEAD_BOUND) {
            if (opt.prune)
                *dead = true;
            return opt.prune && opt.use_bound ? h : 0;
        }
        return opt.use_bound ? h : 0;
    };
    auto enqueue = [&](int32_t idx) {
        size_t f = static_cast<size_t>(nodes[idx].g) + static_cast<size_t>(nodes[idx].h) * scale;
        if (buckets.size() <= f)
            buckets.resize(f + 1);
        buckets[f].push_back(idx);
    };

    {
        bool dead;
        int h = bound_of(start, &dead);
        size_t slot = 0;
        table.find(start_key, nodes, &slot);
        nodes.push_back({start_key, -1, 0, static_cast<uint16_t>(h), 0, 0, 0, static_cast<uint8_t>(dead ? 2 : 0)});
        table.insert_at(slot, 0, nodes);
        res.stored = 1;
        if (dead) {
            res.pruned = 1;
            res.status = SolveStatus::Unsolvable;
            return res;
        }
        enqueue(0);
    }

    long best_goal = -1;
    int32_t goal_parent = -1;
    Push goal_push{0, 0};
    int goal_len = 0;
    bool limit_hit = false;

    Cells board, next;
    for (size_t f = 0; f < buckets.size() && !limit_hit; f++) {
        if (best_goal >= 0 && static_cast<long>(f) >= best_goal)
            break;
        while (!buckets[f].empty() && !limit_hit) {
            int32_t idx = buckets[f].back();
            buckets[f].pop_back();
            Node& cur = nodes[idx];
            if (cur.closed || static_cast<size_t>(cur.g) + static_cast<size_t>(cur.h) * scale != f)
                continue;  // expanded already, or reached more cheaply since
            cur.closed = 1;
            const int32_t g = cur.g;
            res.explored++;
            unpack_board(nodes[idx].key, st, &board);

            for (int cell = PLAY_FIRST_CELL; cell <= PLAY_LAST_CELL && !limit_hit; cell++) {
                if (!is_block(board[cell]))
                    continue;
                for (int delta : {-1, 1}) {
                    next = board;
                    int at = cell;
                    for (int len = 1; push_legal(next.data(), at, delta); len++, at += delta) {
                        Outcome out = play_push(next, {at, delta});
                        long cost = g + static_cast<long>(len) * scale + move_cost;
                        if (out == Outcome::Won) {
                            if (best_goal < 0 || cost < best_goal) {
                                best_goal = cost;
                                goal_parent = idx;
                                goal_push = {cell, delta};
                                goal_len = len;
                            }
                            break;
                        }
                        PackedState key;
                        pack_board(next, &key);
                        size_t slot = 0;
                        int32_t found = table.find(key, nodes, &slot);
                        if (found >= 0) {
                            Node& n = nodes[found];
                            if (!n.closed && cost < n.g) {
                                n.g = static_cast<int32_t>(cost);
                                n.parent = idx;
                                n.cell = static_cast<uint8_t>(cell);
                                n.delta = static_cast<int8_t>(delta);
                                n.len = static_cast<uint8_t>(len);
                                enqueue(found);
                            }
                        } else {
                            bool dead;
                            int h = bound_of(next, &dead);
                            auto ni = static_cast<int32_t>(nodes.size());
                            nodes.push_back({key, idx, static_cast<int32_t>(cost), static_cast<uint16_t>(h),
                                             static_cast<uint8_t>(cell), static_cast<int8_t>(delta),
                                             static_cast<uint8_t>(len), static_cast<uint8_t>(dead ? 2 : 0)});
                            table.insert_at(slot, ni, nodes);
                            res.stored++;
                            if (dead)
                                res.pruned++;
                            else
                                enqueue(ni);
                            if (res.stored > opt.state_limit)
                                limit_hit = true;
                        }
                        if (!opt.fewest_moves)
                            break;
                    }
                }
            }
        }
    }

    if (best_goal < 0) {
        res.status = limit_hit ? SolveStatus::LimitHit : SolveStatus::Unsolvable;
        return res;
    }
    // A win was found; it is the cheapest unless the limit cut the search
    // short before every cheaper state was expanded.
    if (limit_hit) {
        res.status = SolveStatus::LimitHit;
        return res;
    }

    std::vector<std::pair<Push, int>> moves_back;
    moves_back.push_back({goal_push, goal_len});
    for (int32_t i = goal_parent; nodes[i].parent >= 0; i = nodes[i].parent)
        moves_back.push_back({{nodes[i].cell, nodes[i].delta}, nodes[i].len});
    for (auto it = moves_back.rbegin(); it != moves_back.rend(); ++it) {
        for (int k = 0; k < it->second; k++)
            res.solution.push_back({it->first.cell + k * it->first.delta, it->first.delta});
    }
    res.status = SolveStatus::Solved;
    res.pushes = static_cast<int>(res.solution.size());
    res.moves = count_moves(res.solution);
    return res;
}

}  // namespace stagekit
