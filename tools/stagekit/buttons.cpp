// Button sequences for a solution.
#include "buttons.h"

#include <cstdio>

namespace stagekit {

// Walks one cursor through the whole list, so each push's steps start where the push before it
// left the cursor. With the cursor at row 2, column 3 and a push to the left at row 2, column 5,
// the line is "RIGHT RIGHT GRAB LEFT", and the next line starts from column 4.
std::vector<std::string> button_lines(const std::vector<Push>& pushes, CursorPos from, CursorPos* end)
{
    std::vector<std::string> lines;
    int col = from.x / TILE_SIZE;
    int row = from.y / TILE_SIZE;
    for (const Push& p : pushes) {
        std::string line;
        auto add = [&](const char* name) {
            if (!line.empty())
                line += ' ';
            line += name;
        };
        for (; row > row_of(p.cell); row--) add("UP");
        for (; row < row_of(p.cell); row++) add("DOWN");
        for (; col > col_of(p.cell); col--) add("LEFT");
        for (; col < col_of(p.cell); col++) add("RIGHT");
        add("GRAB");
        add(p.delta < 0 ? "LEFT" : "RIGHT");
        col += p.delta;
        lines.push_back(line);
    }
    if (end) {
        end->x = col * TILE_SIZE;
        end->y = row * TILE_SIZE;
    }
    return lines;
}

bool parse_cursor(const std::string& text, CursorPos* pos)
{
    int x, y;
    char extra;
    // The %c is there to fail: "64,96" converts two items and passes, "64,96x" converts three and
    // is refused.
    if (std::sscanf(text.c_str(), "%d,%d%c", &x, &y, &extra) != 2)
        return false;
    if (x < CURSOR_MIN_X || x > CURSOR_MAX_X || y < CURSOR_MIN_Y || y > CURSOR_MAX_Y || x % TILE_SIZE || y % TILE_SIZE)
        return false;
    pos->x = x;
    pos->y = y;
    return true;
}

}  // namespace stagekit
