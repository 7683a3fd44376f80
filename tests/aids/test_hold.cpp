// hold = keep: whether a pushed block stays under the cursor, by the game's
// own rules, and the grab the aids press for it at rest, so that each push
// after the first needs one press.
#include <gtest/gtest.h>

#include "aids.h"
#include "outside.h"
#include "play_support.h"
#include "settings.h"

using namespace play;

namespace {

TEST(KeptHold, ThePushedBlockStaysOnlyWhenItNeitherFallsNorVanishes)
{
    const struct {
        const char* what;
        Cells board;
        int cell, delta;
        bool stays;
    } cases[] = {
        {"along a floor", board({"##########", "", "", "...2......", "##########"}), 33, +1, true},
        {"off a ledge: it falls", board({"##########", "", "", "...2......", "...#......", "", "##########"}), 33, +1,
         false},
        {"beside its twin: both vanish", board({"##########", "", "", "...2.2....", "##########"}), 33, +1, false},
        {"onto its twin below: they vanish", board({"##########", "", "", "...2......", "...#2.....", "##########"}),
         33, +1, false},
        {"the block above the cell it left falls; it stays",
         board({"##########", "", "...3......", "...2......", "##########"}), 33, -1, true},
        // the 3 over the cell it left falls onto the other 3, and that
        // pair vanishes beside the pushed block's ledge
        {"a pair the push lets fall vanishes; it stays",
         board({"##########", "", "...3......", "...2......", "..#3......", "##########"}), 33, -1, true},
        {"the push wins the stage",
         board({"##########", "", "", "...2.2....", "##########", "##########", "##########", "##########"}), 33, +1,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pushed_block_stays(c.board.data(), c.cell, c.delta), c.stays ? 1 : 0);
    }
}

class KeptHoldPlay : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        fill_stages();
        // row 3: a block on a long ledge that ends after column 7
        const Cells stage = board({"##########", "", "", "....2.....", ".#######..", "", "", "##########"});
        std::copy(stage.begin(), stage.end(), game.stages[3]);
        game.current_stage = game.highest_stage = 3;
        load_board();
        draw_board(screen, 128, 96);
        forget_drawing();
    }

    void TearDown() override
    {
        settings = Settings();
        aids_settings_changed();
        PlayTest::TearDown();
    }

    // A press and its release, then passes until all has come to rest.
    void press(int button)
    {
        fake::push(down(button));
        fake::push(up(button));
        fake::rec.nudge_when_idle = true;
        for (int i = 0; i < 30; i++) run_pass(screen);
        fake::rec.nudge_when_idle = false;
    }
};

TEST_F(KeptHoldPlay, EachPushAfterTheFirstIsOnePressUntilTheBlockFalls)
{
    settings.hold = HOLD_KEEP;
    aids_settings_changed();
    press(BUTTON_GRAB);
    press(BUTTON_RIGHT);
    EXPECT_EQ(game.board[35], 2u) << text(game_board())[3];
    EXPECT_EQ(game.holding, 1) << "grabbed again at rest";
    press(BUTTON_RIGHT);
    press(BUTTON_RIGHT);
    EXPECT_EQ(game.board[37], 2u) << text(game_board())[3];
    EXPECT_EQ(game.holding, 1);
    // Off the ledge's end it falls: not grabbed again, and the next right
    // moves the cursor alone.
    press(BUTTON_RIGHT);
    EXPECT_EQ(game.board[38], CELL_EMPTY) << text(game_board())[3];
    EXPECT_EQ(game.holding, 0) << "a block that fell is not grabbed again";
    press(BUTTON_RIGHT);
    EXPECT_EQ(game.cursor_rect.x, 9 * TILE_SIZE);
    EXPECT_EQ(game.holding, 0);
}

TEST_F(KeptHoldPlay, WithoutTheSettingTheHoldDropsAsEver)
{
    press(BUTTON_GRAB);
    press(BUTTON_RIGHT);
    EXPECT_EQ(game.board[35], 2u);
    EXPECT_EQ(game.holding, 0);
    press(BUTTON_RIGHT);
    EXPECT_EQ(game.board[35], 2u) << "the cursor moved alone";
    EXPECT_EQ(game.cursor_rect.x, 6 * TILE_SIZE);
}

}  // namespace
