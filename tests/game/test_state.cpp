// The game state record at program start, and load_board.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_sdl.h"
#include "twinfall.h"

namespace {

TEST(GameState, StartsAllZeroExceptTheAnimationStepAndTheCarryOffset)
{
    GameState expected;
    std::memset(&expected, 0, sizeof expected);
    expected.anim_step = 2;
    expected.move_delta = 1;
    GameState start = initial_game_state();
    EXPECT_EQ(std::memcmp(&start, &expected, sizeof start), 0);
    EXPECT_EQ(start.tiles, nullptr);
    EXPECT_EQ(start.cursor_held, nullptr);
}

// load_board puts the current stage's layout on the board cell for cell,
// draws nothing and touches no other byte of the record: not the cursor, the
// hold fields, the progress or the stage table.
TEST(GameState, LoadBoardCopiesTheCurrentStageAndNothingElse)
{
    for (uint32_t stage : {0u, 1u, 37u, 59u}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        std::memset(&game, 0xC3, sizeof game);  // every field in a played-on state
        for (int s = 0; s < STAGE_COUNT; s++)
            for (int i = 0; i < BOARD_CELLS; i++) game.stages[s][i] = static_cast<CellCode>(s * 100 + i);  // unique
        game.current_stage = stage;
        game.highest_stage = 59;
        GameState expected;
        std::memcpy(&expected, &game, sizeof game);
        std::memcpy(expected.board, game.stages[stage], sizeof expected.board);

        fake::reset();
        load_board();
        EXPECT_TRUE(fake::rec.trace.empty()) << "load_board drew";

        for (int i = 0; i < BOARD_CELLS; i++) EXPECT_EQ(game.board[i], game.stages[stage][i]) << "cell " << i;
        EXPECT_EQ(std::memcmp(&game, &expected, sizeof game), 0) << "load_board changed another field";
    }
}

}  // namespace
