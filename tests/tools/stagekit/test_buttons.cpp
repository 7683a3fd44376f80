// Solutions as button presses: the lines themselves, and a replay of them
// through the game's own main-loop passes (handle_event, gravity, clearing,
// stage completion) that must win the stages one after another.
#include <gtest/gtest.h>

#include <sstream>

#include "boards.h"
#include "buttons.h"
#include "fake_sdl.h"
#include "solver.h"
#include "test_screen.h"

using namespace stagekit;

namespace {

const char* const SLIDE = "1111111111" "1111111111" "1111111111" "1111111111"
                          "1111111111" "1a~~~a~111" "1111111111" "1111111111";
// The a leaves, the f of row 0 drops to where it stood and must follow it.
const char* const ROW_ZERO = "1111f11111" "1111a~1111" "11111~1111" "11111~1111"
                             "11111~1111" "11~~~~~~11" "11~~a~~f11" "1111111111";

TEST(Buttons, LinesWalkTheCursorToEachPush)
{
    CursorPos end;
    std::vector<std::string> lines =
        button_lines({{at(1, 5), 1}, {at(2, 5), 1}, {at(3, 5), 1}, {at(7, 1), -1}}, CursorPos(), &end);
    EXPECT_EQ(lines, (std::vector<std::string>{"DOWN DOWN LEFT LEFT LEFT GRAB RIGHT", "GRAB RIGHT", "GRAB RIGHT",
                                               "UP UP UP UP RIGHT RIGHT RIGHT GRAB LEFT"}));
    EXPECT_EQ(end.x, 6 * 32);
    EXPECT_EQ(end.y, 1 * 32);

    CursorPos reset;
    reset.x = CURSOR_RESET_X;
    reset.y = CURSOR_RESET_Y;
    EXPECT_EQ(button_lines({{at(4, 4), -1}}, reset), std::vector<std::string>{"GRAB LEFT"});
}

TEST(Buttons, CursorPlaces)
{
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"128,96", true}, {"0,32", true}, {"288,192", true}, {"128,0", false},
                 {"128,224", false}, {"320,96", false}, {"129,96", false}, {"128", false}, {"128,96,1", false}};
    for (const Case& c : cases) {
        CursorPos p;
        EXPECT_EQ(parse_cursor(c.text, &p), c.ok) << c.text;
    }
}

int button_number(const std::string& name)
{
    if (name == "UP") return BUTTON_UP;
    if (name == "DOWN") return BUTTON_DOWN;
    if (name == "LEFT") return BUTTON_LEFT;
    if (name == "RIGHT") return BUTTON_RIGHT;
    if (name == "GRAB") return BUTTON_GRAB;
    ADD_FAILURE() << "unknown button " << name;
    return -1;
}

// Main-loop passes with no input until the board is at rest. A pass that
// comes to rest waits; a button release (which does nothing) ends its wait.
void wait_until_settled(SDL_Surface* screen)
{
    fake::rec.nudge_when_idle = true;
    for (int n = 0; !board_at_rest(game.board) && n < 50; n++)
        run_pass(screen);
    fake::rec.nudge_when_idle = false;
}

TEST(Buttons, ReplayThroughTheGameWinsStageAfterStage)
{
    testscreen::WorkDir dir;
    dir.write(SAVE_FILE, std::string("\0\0\2\0\0", 5));
    testscreen::reset_game();
    fake::reset();
    fake::rec.trace_blits = false;
    SDL_Surface* screen = testscreen::open_screen();
    testscreen::install_images();

    const Cells boards[] = {board_of(SLIDE), board_of(ROW_ZERO)};
    for (int s = 0; s < 2; s++)
        std::copy(boards[s].begin(), boards[s].end(), game.stages[s]);
    std::fill(game.stages[2], game.stages[2] + BOARD_CELLS, CELL_WALL);
    game.stages[2][at(3, 5)] = 2;  // stage 2 is not won by itself
    game.current_stage = 0;
    game.highest_stage = 0;
    load_board();
    draw_board(screen, CURSOR_START_X, CURSOR_START_Y);

    for (int s = 0; s < 2; s++) {
        SCOPED_TRACE("stage " + std::to_string(s));
        SolveResult r = solve(boards[s]);
        ASSERT_EQ(r.status, SolveStatus::Solved);
        CursorPos from;
        if (s > 0) {
            from.x = CURSOR_RESET_X;
            from.y = CURSOR_RESET_Y;
        }
        ASSERT_EQ(game.cursor_rect.x, from.x);
        ASSERT_EQ(game.cursor_rect.y, from.y);
        for (const std::string& line : button_lines(r.solution, from)) {
            ASSERT_EQ(game.current_stage, static_cast<uint32_t>(s)) << "won before " << line;
            std::istringstream names(line);
            std::string name;
            while (names >> name) {
                fake::press(button_number(name));
                run_pass(screen);
            }
            wait_until_settled(screen);
        }
        EXPECT_EQ(game.current_stage, static_cast<uint32_t>(s + 1));
    }
    EXPECT_EQ(dir.read(SAVE_FILE)[0], 2);
}

}  // namespace
