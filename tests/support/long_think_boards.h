// Our own stages on which the aids must think long, shared by the unit
// tests, the end-to-end tests and the benchmark of the aids' long work.
// Rows top first: '#' wall, '.' empty, '2'..'4' blocks of those codes.
#pragma once

namespace longthink {

// Twenty blocks of three kinds, won in 9 pushes. Pushing the block of
// cell 16 right (from column 6, row 1: it falls beside its twin in the
// bottom row and both vanish) loses the stage, and no dead-position rule
// sees it: the proof searches some 200,000 positions (about a second on
// the development machine). In that lost board the block of cell 42 can
// be pushed right and back again, changing nothing else: a history of any
// length, every board of it lost.
const char* const STAGE[8] = {
    "##########",
    "#2..2.2..#",
    "#3..4.#..#",
    "##..3....#",
    "##4.2....#",
    "#232324..#",
    "#343#42.3#",
    "##########",
};
const int LOSING_CELL = 16, LOSING_DELTA = +1;
const int TOY_CELL = 42, TOY_DELTA = +1;

// Twenty blocks of three kinds, won in 8 pushes. Pushing the block of cell
// 45 left gives a board whose search fills the game's whole storage (16 MiB)
// and still cannot tell: "unknown", after more than a second.
const char* const HUGE[8] = {
    "##########",
    "#2...3...#",
    "#4...#...#",
    "##...4...#",
    "#4.4.2.2.#",
    "#2.234.42#",
    "#43#23.23#",
    "##########",
};
const int HUGE_CELL = 45, HUGE_DELTA = -1;

}  // namespace longthink
