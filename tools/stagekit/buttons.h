// A solution as the buttons a player presses: for each push, the cursor steps
// to the block, GRAB, then LEFT or RIGHT (the push). One push per line.
#pragma once

#include <string>
#include <vector>

#include "rules.h"

namespace stagekit {

// Cursor position in pixels: column = x / 32, row = y / 32.
struct CursorPos {
    int x = CURSOR_START_X;
    int y = CURSOR_START_Y;
};

// One line per push, button names separated by one space, e.g.
// "UP LEFT LEFT GRAB RIGHT". The cursor steps rows first, then columns, and
// ends on the pushed block's new cell; `end` receives that place.
std::vector<std::string> button_lines(const std::vector<Push>& pushes, CursorPos from, CursorPos* end = nullptr);

// Parses "X,Y" (pixels on the 32-pixel grid, rows 1..6, columns 0..9).
bool parse_cursor(const std::string& text, CursorPos* pos);

}  // namespace stagekit
