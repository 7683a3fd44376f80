// The stage kit's view of play: a board and one push, played with the game's
// own rule functions (grab_allowed, push_allowed, carry_cell, gravity_pass, clearing_pass,
// next_group, board_is_clear) in the order the main loop runs them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "twinfall.h"

namespace stagekit {

using Cells = std::array<CellCode, BOARD_CELLS>;

inline int col_of(int cell) { return cell % BOARD_COLS; }
inline int row_of(int cell) { return cell / BOARD_COLS; }
inline bool is_block(CellCode c) { return c >= CELL_FIRST_BLOCK && c <= CELL_LAST_BLOCK; }

// A push as the stage kit plays it: the cursor, which stays in rows 1..6,
// grabs the block in `cell` (the game's grab_allowed) and at once steps
// sideways by `delta` (its push_allowed). The blocked flags of that grab
// refuse exactly the sides push_allowed refuses on the same board, so they
// need no test of their own.
bool push_legal(const CellCode* board, int cell, int delta);

// One push: the block in `cell` (rows 1..6) goes one cell by `delta` (-1 or +1).
struct Push {
    int cell;
    int delta;
    bool operator==(const Push& o) const { return cell == o.cell && delta == o.delta; }
};

enum class Outcome { Settled, Won };

// What happened during one push, for the stage designer's filters.
struct PushTrace {
    int cleared = 0;      // cells that vanished
    bool chain = false;   // a clear made a block fall that then vanished
    int clear_passes = 0; // clearing passes that made something vanish: 2 or more is a chain
    int largest_group = 0;// the most blocks that vanished as one group
    std::vector<std::string> vanished;  // per such pass, its groups as letters: {"aa ff", "eee"}
};

// The push as the game plays it: the carry, then in the same main-loop pass
// the clearing pass and the stage-clear test; then gravity pass, clearing
// pass and stage-clear test again and again until a gravity pass and a
// clearing pass both change nothing. Won as soon as a test finds rows 1..6
// free of blocks. The caller checks push_legal first.
Outcome play_push(Cells& board, Push push);

// Gravity and clearing passes as the main loop runs them while no button is
// pressed, until both change nothing (Settled) or a stage-clear test finds
// rows 1..6 free of blocks (Won).
Outcome settle(Cells& board);

// The same push, also telling whether it made a chain. Gravity runs through
// next_falling_cell/drop_cell and clearing through next_group, which are the
// steps gravity_pass and clearing_pass are made of, so the board ends the same.
Outcome play_push_traced(Cells& board, Push push, PushTrace& trace);

// Nothing falls and nothing vanishes before the first push.
bool is_settled(const Cells& board);
// A start board: settled and not already won.
bool is_start_board(const Cells& board, std::string* why = nullptr);

// The pushes the game allows on this board, row by row, left before right.
std::vector<Push> legal_pushes(const Cells& board);

// Blocks pushed again and again in one direction form one move: a push
// continues the move when it starts where the previous push put its block and
// goes the same way.
int count_moves(const std::vector<Push>& pushes);

// Number of distinct block kinds among the pushed blocks (played from `start`).
int pushed_kinds(const Cells& start, const std::vector<Push>& pushes);

// Replays pushes; returns false when one is not allowed or the board is won
// before the last push. `won` tells whether the last push won.
bool replay(Cells board, const std::vector<Push>& pushes, bool* won, Cells* end = nullptr);

// Text form of a board, eight lines of ten characters: "1" wall, "~" empty,
// and the game's block letters (a = 2, f = 3, g = 4, e = 5, c = 6, d = 7,
// b = 8, h = 9).
char cell_char(CellCode code);
bool char_cell(char c, CellCode* code);
std::string board_text(const Cells& board, const char* line_end = "\n");
// Reads eight rows of ten cell characters; other bytes are skipped.
bool parse_board(const std::string& text, Cells* board);
// A board file: exactly eight lines of exactly ten cell characters (a line
// may end in "\r"; blank lines before, between and after are skipped).
// Anything else fails, with a reason.
bool parse_board_file(const std::string& text, Cells* board, std::string* error);

// A stage as the player first gets to push in it: the layout after it has
// come to rest, and whether the game moves on before any push.
struct Playable {
    Cells board;
    bool won_at_once = false;
    std::string note;  // what happened before the first push, if anything
};
Playable playable(const Cells& layout);

}  // namespace stagekit
