// The hint and show me's feeding: the buttons that play one push from where
// the cursor stands, the hint's one push through the main-loop pass, and the
// stuck check, which shows nothing when its budget runs out.
#include <gtest/gtest.h>

#include "aids.h"
#include "outside.h"
#include "play_support.h"
#include "settings.h"
#include "show_me.h"
#include "solve.h"

using namespace play;

namespace {

std::vector<int> walk(int col, int row, int holding, int left_blocked, int right_blocked, int cell, int delta)
{
    unsigned char out[WALK_MAX];
    SolverPush push = {cell, delta};
    int n = walk_to_push(col, row, holding, left_blocked, right_blocked, push, out);
    return std::vector<int>(out, out + n);
}

TEST(WalkToPush, ButtonsFromWhereTheCursorStands)
{
    const int U = BUTTON_UP, D = BUTTON_DOWN, L = BUTTON_LEFT, R = BUTTON_RIGHT, G = BUTTON_GRAB, X = BUTTON_RELEASE;
    const struct {
        const char* what;
        int col, row, holding, left_blocked, right_blocked, cell, delta;
        std::vector<int> buttons;
    } cases[] = {
        {"rows first, then columns, grab, push", 4, 3, 0, 0, 0, 34 + 9, +1, {D, L, G, R}},
        {"up and right, pushing left", 2, 5, 0, 0, 0, 16, -1, {U, U, U, U, R, R, R, R, G, L}},
        {"on the block, not holding", 6, 2, 0, 0, 0, 26, -1, {G, L}},
        {"holding the block to push, its side free", 6, 2, 1, 0, 0, 26, +1, {R}},
        {"holding another block: released first", 6, 2, 1, 0, 0, 27, +1, {X, R, G, R}},
        {"holding it, its side blocked at the grab: grabbed again", 6, 2, 1, 0, 1, 26, +1, {X, G, R}},
        {"holding it, the other side blocked: pushed at once", 6, 2, 1, 1, 0, 26, +1, {R}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(walk(c.col, c.row, c.holding, c.left_blocked, c.right_blocked, c.cell, c.delta), c.buttons);
    }
}

// Three blocks of kind 2 on the floor: any two that meet vanish and leave
// the third alone, so the board is lost, but no dead-position rule sees it:
// only a search through their moves proves it.
const Cells LOST_WIDE = board({"##########", "", "", "", "", ".2.2.2....", "##########", "##########"});

TEST(StuckCheck, ProvenLostWithinItsBudgetAndNothingWhenItRunsOut)
{
    EXPECT_EQ(aid_stuck(LOST_WIDE.data(), STUCK_MAX_POSITIONS), 1);
    EXPECT_EQ(aid_stuck(LOST_WIDE.data(), 2), 0) << "undecided within two positions: no warning";
    const Cells winnable = board({"##########", "", "", "", "...2......", "...#.2....", "##########", "##########"});
    EXPECT_EQ(aid_stuck(winnable.data(), STUCK_MAX_POSITIONS), 0);
}

// The same through the aids: with "stuck = on" a losing push shows the
// warning in the display's line and the window title, and the undo that
// brings back the board before it clears both. Without the setting nothing
// is checked.
class StuckTest : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        fill_stages();
        // the 2 on the shelf: pushed right four times it lands on its twin
        // in the niche; pushed left it falls where it never climbs back from
        const Cells stage = board({"##########", "", "..2.......", "..####2#..", "......#...", "", "##########",
                                   "##########"});
        std::copy(stage.begin(), stage.end(), game.stages[3]);
        game.current_stage = game.highest_stage = 3;
        load_board();
        draw_board(screen, 64, 64);
        forget_drawing();
    }

    // A press and its release, then passes until all has come to rest.
    void press(int button)
    {
        fake::push(down(button));
        fake::push(up(button));
        fake::rec.nudge_when_idle = true;
        for (int i = 0; i < 20; i++) run_pass(screen);
        fake::rec.nudge_when_idle = false;
    }

    std::string title()
    {
        char* title = nullptr;
        char* icon = nullptr;
        SDL_Event e;
        poll_event(&e);
        SDL_WM_GetCaption(&title, &icon);
        return title ? title : "";
    }
};

TEST_F(StuckTest, LosingPushWarnsAndUndoClears)
{
    for (int on : {1, 0}) {
        SCOPED_TRACE(on ? "stuck = on" : "no setting");
        settings.stuck = on;
        press(BUTTON_GRAB);
        press(BUTTON_LEFT);
        ASSERT_EQ(game.board[51], 2) << text(game_board())[5];
        HudLine line;
        hud_line(&line);
        EXPECT_EQ(line.stuck, on);
        EXPECT_EQ(title(), std::string("Twinfall \xE2\x80\x94 stage 4 of 60") + (on ? " \xE2\x80\x94 stuck: undo or restart" : ""));

        press(BUTTON_UNDO);
        hud_line(&line);
        EXPECT_EQ(line.stuck, 0);
        EXPECT_EQ(title(), "Twinfall \xE2\x80\x94 stage 4 of 60");
        press(BUTTON_RELEASE);
    }
}

}  // namespace
