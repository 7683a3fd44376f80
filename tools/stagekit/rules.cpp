// One push played by the solver's play of the game's rule functions, the
// push traced for the designer's filters, and the text form of boards.
#include "rules.h"

#include <algorithm>
#include <set>

#include "play.h"

namespace stagekit {

// Plays single pushes on a board, examines lists of pushes, and turns boards into text and back. A
// push has to pass push_legal before it is played, because neither play_push nor play_push_traced
// tests it. Both change the caller's board in place; the traced one runs the gravity and clearing
// steps itself so that it can note what vanished and why blocks fell. is_settled, pushed_kinds and
// replay play on copies, so the boards passed to them stay as they were.
bool push_legal(const CellCode* board, int cell, int delta)
{
    return solver_push_legal(board, cell, delta) != 0;
}

Outcome play_push(Cells& board, Push push)
{
    return solver_play_push(board.data(), push.cell, push.delta) ? Outcome::Won : Outcome::Settled;
}

Outcome settle(Cells& board)
{
    return solver_settle(board.data()) ? Outcome::Won : Outcome::Settled;
}

namespace {

// Chain bookkeeping during one push: `moved_by_clear` marks blocks that fell
// because a clear emptied the space below them (directly, or by such a block
// falling away), `vacated` marks cells emptied that way.
struct ChainMarks {
    std::array<bool, BOARD_CELLS> moved_by_clear{};
    std::array<bool, BOARD_CELLS> vacated{};
};

// One gravity pass. The scan starts at cell 59, the end of row 5, and goes towards lower cells,
// while each drop lands one row down in a part already scanned. A block therefore falls at most
// one row per pass, and a stack above a gap moves down together.
int traced_gravity(CellCode* b, ChainMarks& m)
{
    int falls = 0;
    for (int i = next_falling_cell(b, 59); i >= 0; i = next_falling_cell(b, i - 1)) {
        int to = i + BOARD_COLS;
        // With cell 54 emptied by a clear, the block in 44 falls marked and leaves 44 marked as
        // vacated, so the block in 34 that follows it is marked too.
        bool caused = m.moved_by_clear[i] || m.vacated[to];
        drop_cell(b, i);
        m.moved_by_clear[to] = caused;
        m.vacated[to] = false;
        m.moved_by_clear[i] = false;
        m.vacated[i] = caused;
        falls++;
    }
    return falls;
}

// Adds to what the trace already holds and only ever switches chain on, so the trace describes one
// push only if the caller passes a fresh one.
int traced_clearing(CellCode* b, ChainMarks& m, PushTrace& trace)
{
    ClearGroup group;
    int cleared = 0;
    std::string letters;
    for (int i = next_group(b, PLAY_FIRST_CELL, &group); i >= 0; i = next_group(b, i + 1, &group)) {
        letters += (letters.empty() ? "" : " ") + std::string(size_t(group.count), cell_char(group.code));
        for (int k = 0; k < group.count; k++) {
            int c = group.cells[k];
            // Has to be read before the mark is reset below, since the emptied cell may later take
            // a block that fell for another reason.
            if (m.moved_by_clear[c])
                trace.chain = true;
            b[c] = CELL_EMPTY;
            m.moved_by_clear[c] = false;
            m.vacated[c] = true;
        }
        cleared += group.count;
        trace.largest_group = std::max(trace.largest_group, group.count);
    }
    trace.cleared += cleared;
    // Adds one for the whole pass, however many groups vanished in it.
    trace.clear_passes += cleared > 0;
    if (cleared > 0)
        trace.vanished.push_back(letters);
    return cleared;
}

}  // namespace

Outcome play_push_traced(Cells& board, Push push, PushTrace& trace)
{
    CellCode* b = board.data();
    // The carry sets no marks, so a block dropping into the place the pushed block left does not
    // by itself count as moved by a clear.
    ChainMarks marks;
    carry_cell(b, push.cell, push.delta);
    traced_clearing(b, marks, trace);
    if (board_is_clear(b))
        return Outcome::Won;
    for (;;) {
        int fell = traced_gravity(b, marks);
        int cleared = traced_clearing(b, marks, trace);
        if (board_is_clear(b))
            return Outcome::Won;
        // Both must be zero in the same round, as a block that fell one row may have farther to
        // go. With two empty cells below it, a block lands in the second round, and the third
        // finds nothing to do.
        if (fell == 0 && cleared == 0)
            return Outcome::Settled;
    }
}

bool is_settled(const Cells& board)
{
    Cells copy = board;
    // If gravity moves nothing, the copy still equals the board, so the clearing pass below judges
    // the board itself.
    if (gravity_pass(copy.data()) != 0)
        return false;
    return clearing_pass(copy.data()) == 0;
}

// An unsettled board gets the first reason even if it is also clear. On success `why` is left
// untouched.
bool is_start_board(const Cells& board, std::string* why)
{
    if (!is_settled(board)) {
        if (why) *why = "not settled: something falls or vanishes before the first push";
        return false;
    }
    if (board_is_clear(board.data())) {
        if (why) *why = "already won: rows 1..6 hold no block";
        return false;
    }
    return true;
}

std::vector<Push> legal_pushes(const Cells& board)
{
    std::vector<Push> out;
    for (int cell = PLAY_FIRST_CELL; cell <= PLAY_LAST_CELL; cell++) {
        for (int delta : {-1, 1}) {
            if (push_legal(board.data(), cell, delta))
                out.push_back({cell, delta});
        }
    }
    return out;
}

// Compares cells and directions only, without a board. Pushes right from 23, 24 and 25 are one
// move, and a push left from 26 then starts a second. If the block drops a row on the way, its
// next push starts a new move.
int count_moves(const std::vector<Push>& pushes)
{
    int moves = 0;
    for (size_t k = 0; k < pushes.size(); k++) {
        bool continues = k > 0 && pushes[k].delta == pushes[k - 1].delta
                         && pushes[k].cell == pushes[k - 1].cell + pushes[k - 1].delta;
        if (!continues)
            moves++;
    }
    return moves;
}

int pushed_kinds(const Cells& start, const std::vector<Push>& pushes)
{
    Cells b = start;
    std::set<CellCode> kinds;
    for (const Push& p : pushes) {
        // The kind is read before the push, which moves the block out of this cell.
        kinds.insert(b[p.cell]);
        if (play_push(b, p) == Outcome::Won)
            break;
    }
    return static_cast<int>(kinds.size());
}

// An empty list succeeds with `won` false. When a push is refused, `end` is not written; when
// pushes remain after a win, the result is false although `won` stays true.
bool replay(Cells board, const std::vector<Push>& pushes, bool* won, Cells* end)
{
    *won = false;
    for (size_t k = 0; k < pushes.size(); k++) {
        if (*won || !push_legal(board.data(), pushes[k].cell, pushes[k].delta))
            return false;
        *won = play_push(board, pushes[k]) == Outcome::Won;
    }
    if (end)
        *end = board;
    return true;
}

namespace {
const char BLOCK_LETTERS[] = "~1afgecdbh";  // index = cell code
}

// The "?" for an unknown code is not a cell character, so char_cell does not read it back.
char cell_char(CellCode code)
{
    return code <= CELL_LAST_BLOCK ? BLOCK_LETTERS[code] : '?';
}

// Leaves `code` untouched when the character is not in the table.
bool char_cell(char c, CellCode* code)
{
    for (CellCode k = 0; k <= CELL_LAST_BLOCK; k++) {
        if (BLOCK_LETTERS[k] == c) {
            *code = k;
            return true;
        }
    }
    return false;
}

std::string board_text(const Cells& board, const char* line_end)
{
    std::string out;
    for (int r = 0; r < BOARD_ROWS; r++) {
        for (int c = 0; c < BOARD_COLS; c++)
            out += cell_char(board[r * BOARD_COLS + c]);
        out += line_end;
    }
    return out;
}

bool parse_board(const std::string& text, Cells* board)
{
    int idx = 0;
    for (char ch : text) {
        CellCode code;
        // Cell characters count wherever they stand: the word "stage" would supply three cells, a,
        // g and e.
        if (!char_cell(ch, &code))
            continue;
        if (idx >= BOARD_CELLS)
            return false;
        (*board)[idx++] = code;
    }
    return idx == BOARD_CELLS;
}

bool parse_board_file(const std::string& text, Cells* board, std::string* error)
{
    int rows = 0, line_number = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        line_number++;
        // Dropped before the length test, which would otherwise count eleven characters.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        const std::string where = "line " + std::to_string(line_number) + ": ";
        // Tested after blank lines are skipped, so only a ninth line with content fails here.
        if (rows == BOARD_ROWS) {
            *error = where + "more than eight rows";
            return false;
        }
        if (line.size() != static_cast<size_t>(BOARD_COLS)) {
            *error = where + std::to_string(line.size()) + " characters, not ten cells";
            return false;
        }
        for (int c = 0; c < BOARD_COLS; c++) {
            // Cells go straight into the caller's board, so a failure can leave it partly
            // overwritten.
            if (!char_cell(line[c], &(*board)[rows * BOARD_COLS + c])) {
                *error = where + "\"" + line.substr(c, 1) + "\" is not a cell (1 wall, ~ empty, a..h blocks)";
                return false;
            }
        }
        rows++;
    }
    if (rows != BOARD_ROWS) {
        *error = std::to_string(rows) + " rows, not eight";
        return false;
    }
    return true;
}

Playable playable(const Cells& layout)
{
    Playable p;
    p.board = layout;
    if (!is_settled(layout)) {
        p.note = "comes to rest before the first push";
        // settle works on p.board, so the caller gets the board at rest and not the layout.
        p.won_at_once = settle(p.board) == Outcome::Won;
    } else {
        p.won_at_once = board_is_clear(layout.data()) != 0;
    }
    // Replaces the note about coming to rest when both apply.
    if (p.won_at_once)
        p.note = "no block stays in rows 1..6: the game moves on at once";
    return p;
}

}  // namespace stagekit
