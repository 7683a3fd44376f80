// Stages whose layout is not at rest settle one way at their first load
// (gravity first) and another after a confirmed restart (the clearing pass
// first). The game keeps its behaviour; the aids look at the board the
// player will actually have: the stuck check and the par after a restart,
// and show me's restart, which it makes only when the board it leaves can
// be won.
#include <gtest/gtest.h>

#include <algorithm>

#include "aids.h"
#include "history.h"
#include "outside.h"
#include "play.h"
#include "play_support.h"
#include "settings.h"
#include "show_me.h"

using namespace play;

namespace {

const int STAGE = 3;

// Three 2s in row 3, the third in the air. At the first load it falls a
// row before the pair beside it vanishes, and ends alone on the floor:
// lost. After a restart the pair vanishes with it still in the air (a
// horizontal pair takes the third cell of its row): the two 3s remain, one
// push from the win.
const Cells LOST_FIRST = board({"##########", "", "", "...222....", "...##.....", ".3.3......", "##########",
                                "##########"});

// A 2 in the air over a standing pair of 2s. At the first load it lands
// beside the pair's top and the three vanish together: the two 3s remain.
// After a restart the pair vanishes first and the third 2 lands alone:
// lost.
const Cells LOST_AFTER_RESTART = board({"##########", "", "", ".....2....", "....2.....", ".3.32#....",
                                        "##########", "##########"});

class RestartTest : public PlayTest {
protected:
    testscreen::WorkDir dir;

    void start(const Cells& stage)
    {
        fill_stages();
        std::copy(stage.begin(), stage.end(), game.stages[STAGE]);
        dir.write("data/save.sav", std::string("\x03\x00\x02\x00\x00", 5));
        game.current_stage = game.highest_stage = STAGE;
        reset_aids();
        show_me = ShowMe();
        settings = Settings();
        settings.stuck = 1;
        aids.hud_on = 1;  // the par is worked out for the display
        aids.par[STAGE] = 7;  // as a solutions file would give it for the first load
        load_board();
        draw_board(screen, CURSOR_START_X, CURSOR_START_Y);
        aids.stage = STAGE;
        settle();
        forget_drawing();
    }

    void settle()
    {
        fake::rec.nudge_when_idle = true;
        for (int i = 0; i < 40 && !board_at_rest(game.board); i++) run_pass(screen);
        run_pass(screen);
        fake::rec.nudge_when_idle = false;
    }

    void press(std::initializer_list<int> buttons)
    {
        for (int b : buttons) {
            fake::push(down(b));
            fake::push(up(b));
        }
        fake::rec.nudge_when_idle = true;
        for (int guard = 0; guard < 400 && (!fake::rec.events.empty() || !board_at_rest(game.board)); guard++)
            run_pass(screen);
        run_pass(screen);
        fake::rec.nudge_when_idle = false;
    }

    static HudLine shown()
    {
        HudLine line;
        hud_line(&line);
        return line;
    }

    static Cells settled_first(const Cells& layout)
    {
        Cells b = layout;
        solver_settle(b.data());
        return b;
    }
};

TEST(ReloadedBoard, TheRestartsPassOrderAgainstTheFirstLoads)
{
    const struct {
        const char* what;
        Cells layout;
        Cells first, reloaded;
    } cases[] = {
        {"lost at the first load", LOST_FIRST,
         board({"##########", "", "", "", "...##.....", ".3.3.2....", "##########", "##########"}),
         board({"##########", "", "", "", "...##.....", ".3.3......", "##########", "##########"})},
        {"lost after a restart", LOST_AFTER_RESTART,
         board({"##########", "", "", "", "", ".3.3.#....", "##########", "##########"}),
         board({"##########", "", "", "", ".....2....", ".3.3.#....", "##########", "##########"})},
    };
    testscreen::reset_game();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::copy(c.layout.begin(), c.layout.end(), game.stages[STAGE]);
        Cells b{};
        EXPECT_EQ(reloaded_board(STAGE, b.data()), 0);
        EXPECT_EQ(text(b), text(c.reloaded));
        Cells first = c.layout;
        EXPECT_EQ(solver_settle(first.data()), 0);
        EXPECT_EQ(text(first), text(c.first));
    }
}

// The game's own restart settles the layout as reloaded_board says: the
// aids' rule is the game's.
TEST_F(RestartTest, TheGamesRestartLeavesTheReloadedBoard)
{
    for (const Cells& stage : {LOST_FIRST, LOST_AFTER_RESTART}) {
        start(stage);
        EXPECT_EQ(text(game_board()), text(settled_first(stage))) << "the first load";
        press({BUTTON_RESTART, BUTTON_RESTART});
        Cells want{};
        reloaded_board(STAGE, want.data());
        EXPECT_EQ(text(game_board()), text(want)) << "the restart";
    }
}

// After a restart the stuck warning is that of the board the restart
// leaves, and so is the par: the first load's from the solutions file
// until then, the reloaded board's after it, and the first load's again
// when the restart is undone.
TEST_F(RestartTest, StuckCheckAndParAfterARestartAreThoseOfItsBoard)
{
    start(LOST_FIRST);
    EXPECT_EQ(shown().par, 7);
    press({BUTTON_RESTART, BUTTON_RESTART});
    EXPECT_EQ(aids.stuck, 0) << "the restart's board can be won";
    EXPECT_EQ(shown().par, 1);
    EXPECT_EQ(shown().stuck, 0);
    press({BUTTON_UNDO});
    EXPECT_EQ(shown().par, 7);
    press({BUTTON_REDO});
    EXPECT_EQ(shown().par, 1);

    start(LOST_AFTER_RESTART);
    EXPECT_EQ(shown().par, 7);
    EXPECT_EQ(aids.stuck, 0);
    press({BUTTON_RESTART, BUTTON_RESTART});
    EXPECT_EQ(aids.stuck, 1) << "a lone 2 is left";
    EXPECT_EQ(shown().par, -1);
}

// A stage button reloads the stage in the middle of a pass too: its board,
// and so its par, are the restart's.
TEST_F(RestartTest, AStageButtonReloadsAsARestartDoes)
{
    start(LOST_FIRST);
    game.highest_stage = STAGE + 1;
    press({BUTTON_NEXT_STAGE, BUTTON_PREV_STAGE});
    Cells want{};
    reloaded_board(STAGE, want.data());
    EXPECT_EQ(text(game_board()), text(want));
    EXPECT_EQ(shown().par, 1);
}

// Show me restarts only into a board it can win: on LOST_FIRST (nothing
// to take back) it restarts and wins; on a lost board of
// LOST_AFTER_RESTART it would restart into a lost board, so it does
// nothing at all, and the player's board stays.
TEST_F(RestartTest, ShowMeRestartsOnlyIntoABoardItCanWin)
{
    start(LOST_FIRST);
    press({BUTTON_SHOW_ME});
    for (int i = 0; i < 200 && game.current_stage == STAGE; i++) press({});
    EXPECT_EQ(game.current_stage, unsigned(STAGE + 1)) << "won from the restart";

    start(LOST_AFTER_RESTART);
    // the player's board: one 3 taken away, so it is lost
    game.board[53] = CELL_EMPTY;
    draw_board(screen, CURSOR_START_X, CURSOR_START_Y);
    take_snapshot(&aids.rest);
    const Cells players = game_board();
    forget_drawing();
    press({BUTTON_SHOW_ME});
    for (int i = 0; i < 5; i++) press({});
    EXPECT_FALSE(show_me.playing);
    EXPECT_EQ(text(game_board()), text(players));
    EXPECT_EQ(fake::count_trace("fill all"), 0) << "no restart";
    EXPECT_EQ(history.done, 0);
}

}  // namespace
