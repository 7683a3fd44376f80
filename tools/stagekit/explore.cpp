// Breadth-first enumeration of all states, then distances to a win by a
// backward breadth-first pass over the recorded edges.
#include "explore.h"

#include <unordered_map>

namespace stagekit {

namespace {

// Each word is multiplied by its own odd constant, so the same value in another word hashes
// differently, and the last shift folds high bits into the low ones. A collision only costs time,
// since the map still compares whole keys.
struct KeyHash {
    size_t operator()(const PackedState& s) const
    {
        uint64_t h = s.w[0] * 0x9E3779B97F4A7C15ull;
        h ^= (s.w[1] + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
        h ^= (s.w[2] + 0x165667B19E3779F9ull) * 0xD6E8FEB86659FD93ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// State numbers start at 0, so -1 cannot be one. An edge must be compared with WIN before it is
// used as an index.
const int32_t WIN = -1;
const int INF = 1 << 30;

}  // namespace

Exploration explore(const Cells& start, const std::vector<Push>& path, long state_limit)
{
    Exploration ex;
    if (!is_start_board(start))
        return ex;
    const StageStatics st(start);
    std::unordered_map<PackedState, int32_t, KeyHash> index;
    std::vector<PackedState> keys;
    std::vector<char> dead;
    std::vector<int64_t> first_edge;  // CSR: edges of state s are [first_edge[s], first_edge[s + 1])
    std::vector<int32_t> edges;

    // Gives a board its number, the old one if it was met before. Numbers follow the order of
    // discovery, so keys is also the queue of the forward pass and the start is state 0.
    auto add_state = [&](const Cells& b) {
        PackedState key;
        pack_board(b, &key);
        auto it = index.find(key);
        if (it != index.end())
            return it->second;
        auto id = static_cast<int32_t>(keys.size());
        index.emplace(key, id);
        keys.push_back(key);
        // A dead state keeps its number but is never expanded. Without edges it gets no distance
        // below, and so counts as lost.
        dead.push_back(partnerless_block(b, st) >= 0 || lower_bound(b, st) >= DEAD_BOUND);
        return id;
    };

    add_state(start);
    Cells board;
    bool complete = true;
    for (size_t s = 0; s < keys.size(); s++) {
        first_edge.push_back(static_cast<int64_t>(edges.size()));
        if (dead[s])
            continue;
        // Tested before a state is expanded, so the count may end above the limit by what the last
        // expanded state added.
        if (static_cast<long>(keys.size()) > state_limit) {
            complete = false;
            break;
        }
        unpack_board(keys[s], st, &board);
        for (const Push& p : legal_pushes(board)) {
            Cells next = board;
            if (play_push(next, p) == Outcome::Won)
                edges.push_back(WIN);
            else
                edges.push_back(add_state(next));
        }
    }
    // Closes the last range, and gives states that were not expanded an empty one, so first_edge[s
    // + 1] exists for every state.
    while (first_edge.size() <= keys.size())
        first_edge.push_back(static_cast<int64_t>(edges.size()));
    ex.complete = complete;
    ex.states = static_cast<long>(keys.size());
    if (!complete)
        return ex;

    // Backward breadth-first pass from the states with a winning push.
    const size_t n = keys.size();
    // Counts go one place up, so the running sum turns them into range starts. Edges 0 to 1, 0 to
    // 2 and 1 to 2 count as 0 0 1 2 and sum to 0 0 1 3: the predecessors of state 2 are redges[1]
    // and redges[2].
    std::vector<int64_t> rfirst(n + 1, 0);
    for (size_t s = 0; s < n; s++) {
        for (int64_t e = first_edge[s]; e < first_edge[s + 1]; e++) {
            if (edges[e] != WIN)
                rfirst[edges[e] + 1]++;
        }
    }
    for (size_t s = 0; s < n; s++)
        rfirst[s + 1] += rfirst[s];
    std::vector<int32_t> redges(rfirst[n]);
    std::vector<int64_t> fill(rfirst.begin(), rfirst.end() - 1);
    std::vector<int> dist(n, INF);
    std::vector<int32_t> queue;
    for (size_t s = 0; s < n; s++) {
        for (int64_t e = first_edge[s]; e < first_edge[s + 1]; e++) {
            if (edges[e] == WIN) {
                if (dist[s] == INF) {
                    dist[s] = 1;
                    queue.push_back(static_cast<int32_t>(s));
                }
            } else {
                redges[fill[edges[e]]++] = static_cast<int32_t>(s);
            }
        }
    }
    // States leave the queue in order of distance, so the first distance a state gets is its
    // smallest.
    for (size_t q = 0; q < queue.size(); q++) {
        int32_t s = queue[q];
        for (int64_t e = rfirst[s]; e < rfirst[s + 1]; e++) {
            int32_t p = redges[e];
            if (dist[p] == INF) {
                dist[p] = dist[s] + 1;
                queue.push_back(p);
            }
        }
    }
    for (size_t s = 0; s < n; s++)
        ex.lost += dist[s] == INF;
    ex.pushes = dist[0] == INF ? -1 : dist[0];

    for (int64_t e = first_edge[0]; e < first_edge[1]; e++) {
        ex.first_pushes++;
        if (ex.pushes > 0 && (edges[e] == WIN ? ex.pushes == 1 : dist[edges[e]] == ex.pushes - 1))
            ex.first_optimal++;
    }

    // Pushes along the path: how many of the choices there lose the stage.
    Cells b = start;
    for (const Push& step : path) {
        PackedState key;
        pack_board(b, &key);
        auto it = index.find(key);
        // Pruned states have no recorded successors, so a path through one can reach a board that
        // has no number.
        if (it == index.end())
            break;
        int32_t s = it->second;
        for (int64_t e = first_edge[s]; e < first_edge[s + 1]; e++) {
            ex.path_pushes++;
            if (edges[e] != WIN && dist[edges[e]] == INF)
                ex.path_traps++;
        }
        if (!push_legal(b.data(), step.cell, step.delta) || play_push(b, step) == Outcome::Won)
            break;
    }
    return ex;
}

}  // namespace stagekit
