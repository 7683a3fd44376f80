// Random stages: wall features drawn from a seeded stream (a flat, stepped or
// stair floor; bins between pillars, ledges, hanging walls, pits, side walls;
// often mirrored), blocks of two to five kinds on supported cells, and every
// cell that no block can ever reach turned into wall. Each try has its own
// seed, so any kept board can be drawn again from (seed, try). Then the
// filters, the ranking, and hill climbing (evolve) for the long stages.
#include "generator.h"

#include <algorithm>
#include <random>
#include <map>
#include <set>

namespace stagekit {

namespace {

// Spreads seeds that differ by one, as those of successive tries do, over all 64 bits. Each step
// can be undone, so different seeds stay different.
uint64_t mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

struct Rng {
    std::mt19937_64 g;
    explicit Rng(uint64_t seed) : g(mix(seed)) {}
    // Both ends are included: range(0, 2) gives 0, 1 or 2. lo must not be above hi.
    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(g) < p; }
};

void set_wall(Cells& b, int row, int col)
{
    // Cells outside rows 1 to 6 or beyond the sides are dropped silently, so callers may draw past
    // an edge and the top and bottom rows stay as they are.
    if (row >= 1 && row <= 6 && col >= 0 && col < BOARD_COLS)
        b[row * BOARD_COLS + col] = CELL_WALL;
}

void wall_column(Cells& b, int col, int top, int bottom)
{
    for (int r = top; r <= bottom; r++)
        set_wall(b, r, col);
}

// Wall features over columns [0, width). A floor (flat, stepped or stairs),
// then by style: bins (pillars standing on the floor), ledges with open space
// under them, or both; sometimes a wall hanging from the top, a pit, or side
// walls that close the room.
void draw_walls(Rng& rng, Cells& b, int width, std::string* shape)
{
    int floor_style = rng.range(0, 2);
    int h = rng.range(0, 1);
    for (int c = 0; c < width; c++) {
        // h is the floor's height in cells. Steps go up or down by at most one per column, within
        // 0 to 2; stairs only rise, up to 3.
        if (floor_style == 1)
            h = std::clamp(h + rng.range(-1, 1), 0, 2);
        else if (floor_style == 2 && c > 0 && rng.chance(0.4))
            h = std::min(h + 1, 3);
        // Height 2 fills rows 5 and 6. Height 0 asks for rows 7 to 6, an empty range, and draws
        // nothing.
        wall_column(b, c, 7 - h, 6);
    }
    *shape = floor_style == 0 ? "flat" : floor_style == 1 ? "steps" : "stairs";

    int style = rng.range(0, 2);
    if (style != 1) {  // bins
        int pillars = rng.range(1, width > 5 ? 3 : 2);
        for (int k = 0; k < pillars; k++)
            wall_column(b, rng.range(1, width - 1), rng.range(3, 5), 6);
        *shape += "+bins";
    }
    if (style != 0) {  // ledges
        int ledges = rng.range(1, width > 5 ? 3 : 2);
        for (int k = 0; k < ledges; k++) {
            // A ledge starts at least two columns before the end and is at least two long, so
            // cutting it at width still leaves two cells.
            int r = rng.range(2, 4), x = rng.range(0, width - 2), len = rng.range(2, 4);
            for (int c = x; c < std::min(width, x + len); c++)
                set_wall(b, r, c);
        }
        *shape += "+ledges";
    }
    if (rng.chance(0.3)) {
        wall_column(b, rng.range(1, width - 1), 1, rng.range(1, 3));
        *shape += "+hanging";
    }
    // Comes after floor, bins and ledges because it cuts through them. The side walls come later
    // still and can fill a pit in an outer column again.
    if (rng.chance(0.2)) {
        int x = rng.range(0, width - 1);
        for (int row = 3; row <= 6; row++)
            b[row * BOARD_COLS + x] = CELL_EMPTY;
        *shape += "+pit";
    }
    if (rng.chance(0.5)) {
        wall_column(b, 0, 1, 6);
        // On a half board only the left wall is drawn here; draw_board's mirroring makes the right
        // one.
        if (width == BOARD_COLS)
            wall_column(b, BOARD_COLS - 1, 1, 6);
        *shape += "+sides";
    }
}

bool place_blocks(Rng& rng, Cells& b, const GenParams& p)
{
    int kinds = rng.range(p.kinds_min, p.kinds_max);
    // Each kind needs two blocks, so the drawn count may be raised: 4 kinds give at least 8 blocks
    // even where 5 were drawn.
    int blocks = std::max(rng.range(p.blocks_min, p.blocks_max), 2 * kinds);
    std::vector<CellCode> codes;
    std::vector<CellCode> palette;
    for (CellCode c = CELL_FIRST_BLOCK; c <= CELL_LAST_BLOCK; c++)
        palette.push_back(c);
    std::shuffle(palette.begin(), palette.end(), rng.g);
    // Every chosen kind first gets its two blocks, then the rest are drawn freely among those
    // kinds, so a kind may end up with three.
    for (int k = 0; k < kinds; k++)
        codes.insert(codes.end(), 2, palette[k]);
    while (static_cast<int>(codes.size()) < blocks)
        codes.push_back(palette[rng.range(0, kinds - 1)]);
    // Mixed again so that the two blocks of a pair are not simply placed one after the other.
    std::shuffle(codes.begin(), codes.end(), rng.g);

    for (CellCode code : codes) {
        bool placed = false;
        for (int attempt = 0; attempt < 30 && !placed; attempt++) {
            std::vector<int> spots;
            for (int c = PLAY_FIRST_CELL; c <= PLAY_LAST_CELL; c++) {
                // A spot is an empty cell with a wall or a block right under it, so blocks can be
                // stacked on those placed before.
                if (b[c] == CELL_EMPTY && b[c + BOARD_COLS] != CELL_EMPTY)
                    spots.push_back(c);
            }
            if (spots.empty())
                return false;
            // High places first: blocks that can fall give the walls below a use.
            std::vector<double> weight;
            // The weight is the square of 7 minus the row: a spot in row 1 weighs 36, one in row 6
            // weighs 1.
            for (int spot : spots)
                weight.push_back(static_cast<double>((7 - row_of(spot)) * (7 - row_of(spot))));
            std::discrete_distribution<size_t> pick(weight.begin(), weight.end());
            int c = spots[pick(rng.g)];
            b[c] = code;
            // A block that leaves the board unsettled is taken out again, so the next attempt
            // starts from the same board.
            if (is_settled(b))
                placed = true;
            else
                b[c] = CELL_EMPTY;
        }
        if (!placed)
            return false;
    }
    return true;
}

// Every empty cell of rows 1..6 that no block can ever enter becomes wall.
void wall_in_unreachable(Cells& b)
{
    // Must be built before any cell changes: the reach of all blocks is gathered first, and only
    // then are the cells outside it filled.
    StageStatics st(b);
    Mask reach;
    for (int c = 0; c < BOARD_CELLS; c++) {
        if (is_block(b[c]))
            reach |= st.reach[c];
    }
    for (int c = PLAY_FIRST_CELL; c <= PLAY_LAST_CELL; c++) {
        if (b[c] == CELL_EMPTY && !reach.test(c))
            b[c] = CELL_WALL;
    }
}

// Writes the board with its kinds named A, B, C in the order they are met, row by row. Boards that
// differ only in which kind is which thus give the same text: x y x and y x y both become A B A.
// With mirrored set, each row is read from the right.
std::string relabel(const Cells& b, bool mirrored)
{
    std::string out;
    char next = 'A';
    std::map<CellCode, char> names;
    for (int r = 0; r < BOARD_ROWS; r++) {
        for (int c = 0; c < BOARD_COLS; c++) {
            CellCode code = b[r * BOARD_COLS + (mirrored ? BOARD_COLS - 1 - c : c)];
            if (!is_block(code)) {
                out += cell_char(code);
                continue;
            }
            auto it = names.find(code);
            if (it == names.end())
                it = names.emplace(code, next++).first;
            out += it->second;
        }
    }
    return out;
}

}  // namespace

bool draw_board(uint64_t seed, const GenParams& p, Cells* board, std::string* shape)
{
    Rng rng(seed);
    // All attempts draw from the one stream, so the seed and the parameters alone decide which
    // board comes out.
    for (int attempt = 0; attempt < DRAW_ATTEMPTS; attempt++) {
        Cells b{};
        for (int c = 0; c < BOARD_COLS; c++) {
            b[c] = CELL_WALL;
            b[7 * BOARD_COLS + c] = CELL_WALL;
        }
        bool mirrored = rng.chance(0.5);
        // For a mirrored board only columns 0 to 4 are drawn, then column c is copied to 9 - c.
        // Blocks are placed afterwards, so the walls are symmetric but the blocks need not be.
        draw_walls(rng, b, mirrored ? BOARD_COLS / 2 : BOARD_COLS, shape);
        if (mirrored) {
            for (int r = 1; r <= 6; r++) {
                for (int c = 0; c < BOARD_COLS / 2; c++)
                    b[r * BOARD_COLS + BOARD_COLS - 1 - c] = b[r * BOARD_COLS + c];
            }
            *shape += ", mirrored";
        }
        if (!place_blocks(rng, b, p))
            continue;
        // Has to follow place_blocks, since what can be reached depends on where the blocks stand.
        // The start board test then sees the final walls.
        wall_in_unreachable(b);
        if (is_start_board(b)) {
            *board = b;
            return true;
        }
    }
    return false;
}

std::string likeness_key(const Cells& board)
{
    // A board and its mirror image have the same two readings, so taking the smaller gives both
    // the same key.
    return std::min(relabel(board, false), relabel(board, true));
}

// Counts the pairs of one kind that could be left out without making the stage shorter. Every two
// blocks of a kind are tried, so three alike make three pairs. A pair counts when the known
// solution still wins without it and the solver finds the same number of pushes for the reduced
// board.
int idle_pairs(const Cells& start, const SolveResult& solved, long solve_limit)
{
    int idle = 0;
    std::vector<int> cells;
    for (int c = 0; c < BOARD_CELLS; c++) {
        if (is_block(start[c]))
            cells.push_back(c);
    }
    for (size_t i = 0; i < cells.size(); i++) {
        for (size_t j = i + 1; j < cells.size(); j++) {
            if (start[cells[i]] != start[cells[j]])
                continue;
            Cells reduced = start;
            reduced[cells[i]] = reduced[cells[j]] = CELL_EMPTY;
            // Let the rest come to rest, as the game's first passes would.
            bool won = false;
            // Taking blocks out can make others fall and clear, so both passes repeat until
            // neither changes anything. If that alone empties the board, the pair is not counted.
            for (;;) {
                int fell = gravity_pass(reduced.data());
                int cleared = clearing_pass(reduced.data());
                if (board_is_clear(reduced.data())) {
                    won = true;
                    break;
                }
                if (fell == 0 && cleared == 0)
                    break;
            }
            if (won)
                continue;
            bool replay_won = false;
            // Replaying is cheap beside solving, so it goes first and spares the solver most of
            // its work where the solution breaks.
            if (!replay(reduced, solved.solution, &replay_won) || !replay_won)
                continue;  // the pair took part: the solution needs it
            SolveOptions o;
            o.state_limit = solve_limit;
            // Only the number of pushes is compared below, so the fewest moves are not asked for.
            o.fewest_moves = false;
            SolveResult r = solve(reduced, o);
            if (r.status == SolveStatus::Solved && r.pushes == solved.pushes)
                idle++;
        }
    }
    return idle;
}

// Plays the solution on a copy, with a fresh trace for each push; one push with a chain is enough.
bool has_chain(const Cells& start, const std::vector<Push>& solution)
{
    Cells b = start;
    bool chain = false;
    for (const Push& push : solution) {
        PushTrace trace;
        Outcome out = play_push_traced(b, push, trace);
        chain = chain || trace.chain;
        if (out == Outcome::Won)
            break;
    }
    return chain;
}

namespace {

std::vector<int> resting_spots(const Cells& b)
{
    std::vector<int> spots;
    for (int c = PLAY_FIRST_CELL; c <= PLAY_LAST_CELL; c++) {
        if (b[c] == CELL_EMPTY && b[c + BOARD_COLS] != CELL_EMPTY)
            spots.push_back(c);
    }
    return spots;
}

std::vector<int> block_cells(const Cells& b)
{
    std::vector<int> cells;
    for (int c = PLAY_FIRST_CELL; c <= PLAY_LAST_CELL; c++) {
        if (is_block(b[c]))
            cells.push_back(c);
    }
    return cells;
}

// One random change; false when it could not be made.
bool mutate(Rng& rng, Cells& b, bool walls, bool mirror)
{
    // When false is returned, b may already be changed: a block taken out, or one of a pair added.
    // The caller must work on a copy and throw it away, as evolve does.
    std::vector<int> blocks = block_cells(b);
    if (blocks.empty())
        return false;
    // The list must not be empty, so each case checks that before it draws.
    auto any = [&](const std::vector<int>& v) { return v[rng.range(0, static_cast<int>(v.size()) - 1)]; };
    // Without walls the draw stops at 3, and the wall change in the default case cannot come up.
    switch (rng.range(0, walls ? 4 : 3)) {
    case 0: {  // swap the kinds of two blocks
        int x = any(blocks), y = any(blocks);
        // Also catches drawing the same block twice.
        if (b[x] == b[y])
            return false;
        std::swap(b[x], b[y]);
        return true;
    }
    case 1: {  // move a block to another resting place
        int x = any(blocks);
        CellCode k = b[x];
        b[x] = CELL_EMPTY;
        // Looked up after the block is lifted, so it cannot be set down on top of itself.
        std::vector<int> spots = resting_spots(b);
        if (spots.empty())
            return false;
        b[any(spots)] = k;
        return true;
    }
    case 2: {  // add a pair of a kind already there
        CellCode k = b[any(blocks)];
        for (int n = 0; n < 2; n++) {
            // Looked up again for the second block, because the first has taken one spot and may
            // offer a new one above it.
            std::vector<int> spots = resting_spots(b);
            if (spots.empty())
                return false;
            b[any(spots)] = k;
        }
        return true;
    }
    case 3: {  // take a pair away
        int x = any(blocks);
        std::vector<int> same;
        for (int c : blocks) {
            if (c != x && b[c] == b[x])
                same.push_back(c);
        }
        if (same.empty())
            return false;
        b[x] = CELL_EMPTY;
        b[any(same)] = CELL_EMPTY;
        return true;
    }
    default: {  // a wall cell more or less in rows 1..6
        int c = rng.range(PLAY_FIRST_CELL, PLAY_LAST_CELL);
        // The cell in the same row on the other side: cell 23, row 2 and column 3, has its mirror
        // at 26.
        int m = row_of(c) * BOARD_COLS + BOARD_COLS - 1 - col_of(c);
        if (is_block(b[c]) || (mirror && is_block(b[m])))
            return false;
        b[c] = b[c] == CELL_WALL ? CELL_EMPTY : CELL_WALL;
        // The mirror cell is copied, not flipped by itself, so the two sides cannot drift apart.
        if (mirror)
            b[m] = b[c];
        return true;
    }
    }
}

}  // namespace

// Moves count double: 10 moves and 15 pushes give 35. A solution with too many pushes per move
// gets only its moves, here 10, so it can still be climbed from but loses to a board within the
// ratio.
int evolve_fitness(const SolveResult& r, const GenParams& p)
{
    if (r.status != SolveStatus::Solved)
        return -1;
    if (double(r.pushes) / r.moves > p.max_pushes_per_move)
        return r.moves;
    return 2 * r.moves + r.pushes;
}

Candidate evolve(const Cells& start, uint64_t seed, int steps, const GenParams& p,
                 const std::function<void(const Candidate&)>& on_better)
{
    Rng rng(seed);
    SolveOptions o;
    o.state_limit = p.solve_limit;
    Candidate best;
    best.layout = start;
    best.shape = "evolved";
    best.result = solve(start, o);
    bool mirror = true;
    for (int c = 0; c < BOARD_CELLS; c++) {
        int m = row_of(c) * BOARD_COLS + BOARD_COLS - 1 - col_of(c);
        // Compares walls only, since blocks may stand anywhere. One differing cell makes later
        // wall changes single instead of paired.
        mirror = mirror && (start[c] == CELL_WALL) == (start[m] == CELL_WALL);
    }
    // A board that fails the filters counts as unsolved, the start included.
    auto fitness = [&](const Cells& b, const SolveResult& r) {
        if (r.status != SolveStatus::Solved || r.pushes > p.pushes_max || pushed_kinds(b, r.solution) < 2
            || (p.need_chain && !has_chain(b, r.solution)))
            return -1;
        return evolve_fitness(r, p);
    };
    int best_fitness = fitness(start, best.result);
    for (int step = 0; step < steps; step++) {
        Cells b = best.layout;
        int changes = rng.range(1, 2);
        bool ok = true;
        for (int k = 0; k < changes && ok; k++)
            ok = mutate(rng, b, p.evolve_walls, mirror);
        // These tests are cheap and come before the solver. The block count is needed because a
        // change can add a pair.
        if (!ok || !is_start_board(b) || static_cast<int>(block_cells(b).size()) > p.blocks_max)
            continue;
        if (partnerless_block(b, StageStatics(b)) >= 0)
            continue;
        SolveResult r = solve(b, o);
        int f = fitness(b, r);
        // An equal board is accepted, which lets the search drift across boards of the same
        // fitness. The test for f < 0 is needed while the best is itself -1, or failing boards
        // would pass as equals.
        if (f < 0 || f < best_fitness)
            continue;
        bool better = f > best_fitness;
        best.layout = b;
        best.result = r;
        best_fitness = f;
        // Called for real gains only, not for equal boards.
        if (better && on_better)
            on_better(best);
    }
    if (best_fitness < 0) {
        best.result.status = SolveStatus::Unsolvable;  // nothing passed the filters
        return best;
    }
    // The walls change here, so the board is solved again and the result belongs to the layout
    // returned.
    wall_in_unreachable(best.layout);
    best.result = solve(best.layout, o);
    return best;
}

// With 12 moves, a quarter of the first pushes optimal and half the path's pushes traps, the score
// is 12 + 3 + 3 = 18. An exploration that was cut short has no shares to go by, so the moves stand
// alone.
double rank_score(const SolveResult& r, const Exploration& e)
{
    double score = r.moves;
    if (e.complete) {
        score += 4.0 * (1.0 - e.optimal_first_share());
        score += 6.0 * e.trap_rate();
    }
    return score;
}

std::vector<Candidate> generate(const GenParams& p, GenStats* stats,
                                const std::function<void(const Candidate&)>& on_keep)
{
    std::vector<Candidate> kept;
    std::set<std::string> seen;
    for (int t = 0; t < p.tries; t++) {
        Candidate c;
        stats->drawn++;
        // Seed 2 and try 5 give 2000011. Neighbouring seeds share no board seed as long as a run
        // has at most 1000003 tries.
        if (!draw_board(p.seed * 1000003ull + static_cast<uint64_t>(t), p, &c.layout, &c.shape)) {
            stats->undrawable++;
            // Equal counts mean that not one try so far gave a board.
            if (stats->undrawable == UNDRAWABLE_TRIES && stats->undrawable == stats->drawn)
                break;  // the blocks find no room: more tries will not help
            continue;
        }
        // The key is kept even if a later filter refuses the board, so a repeat or mirror image is
        // not solved again.
        if (!seen.insert(likeness_key(c.layout)).second) {
            stats->duplicate++;
            continue;
        }
        SolveOptions o;
        o.state_limit = p.solve_limit;
        c.result = solve(c.layout, o);
        const SolveResult& r = c.result;
        if (r.status != SolveStatus::Solved) {
            if (r.status == SolveStatus::LimitHit)
                stats->limit_hit++;
            else
                stats->unsolved++;
            continue;
        }
        if (r.pushes < p.pushes_min || r.moves < p.moves_min) {
            stats->too_easy++;
            continue;
        }
        if (r.pushes > p.pushes_max) {
            stats->too_hard++;
            continue;
        }
        if (double(r.pushes) / r.moves > p.max_pushes_per_move) {
            stats->walking++;
            continue;
        }
        if (pushed_kinds(c.layout, r.solution) < 2) {
            stats->one_kind++;
            continue;
        }
        if (p.need_chain && !has_chain(c.layout, r.solution)) {
            stats->no_chain++;
            continue;
        }
        // Comes after the other filters because it may run the solver once for each pair.
        if (idle_pairs(c.layout, r, p.solve_limit) > 0) {
            stats->idle_pair++;
            continue;
        }
        c.rating = explore(c.layout, r.solution, p.explore_limit);
        c.score = rank_score(r, c.rating);
        stats->kept++;
        if (on_keep)
            on_keep(c);
        kept.push_back(c);
    }
    // Boards with equal scores stay in the order they were drawn. on_keep has already seen them in
    // that order, before this sort.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    return kept;
}

}  // namespace stagekit
