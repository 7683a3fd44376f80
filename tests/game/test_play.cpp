// Play through the main-loop pass: gravity, one event, clearing and the
// completion check, in that order; a small stage played to its end; stages
// won without a move; a quit during the restart confirmation.
#include <gtest/gtest.h>

#include <algorithm>

#include "play_support.h"

using namespace play;

namespace {

const std::string SAVE = std::string("\x00\x01\x02\x00\x00", 5);

class Play : public PlayTest {
protected:
    testscreen::WorkDir dir;

    void SetUp() override
    {
        PlayTest::SetUp();
        fill_stages();
        dir.write("data/save.sav", SAVE);
    }

    // Stage `stage` (given `layout`) loaded and drawn as start-up does.
    void start_at(uint32_t stage, const Cells& layout)
    {
        for (int i = 0; i < BOARD_CELLS; i++) game.stages[stage][i] = layout[i];
        game.current_stage = game.highest_stage = stage;
        load_board();
        draw_board(screen, CURSOR_START_X, CURSOR_START_Y);
        fake::reset();
    }

    size_t index_of(const std::string& entry, size_t from = 0)
    {
        auto it = std::find(fake::rec.trace.begin() + long(from), fake::rec.trace.end(), entry);
        return size_t(it - fake::rec.trace.begin());
    }
};

// Move to the block, grab it, push it off its ledge; it falls next to its
// equal, both vanish, and the stage is won in that same pass.
TEST_F(Play, AStagePlayedToTheEnd)
{
    start_at(0, board({"##########", "", "", "", "", "...2......", "####.2####", "##########"}));
    for (int b : {BUTTON_LEFT, BUTTON_DOWN, BUTTON_DOWN, BUTTON_GRAB, BUTTON_RIGHT}) fake::press(b);

    int passes = 0;
    while (game.current_stage == 0 && passes < 20) {
        ASSERT_EQ(run_pass(screen), 0);
        passes++;
        if (passes == 5) {
            EXPECT_EQ(game.board[54], 2u) << "pushed, not yet fallen";
            EXPECT_EQ(game.board[53], CELL_EMPTY);
        }
        if (passes < 6) forget_drawing();  // keep the winning pass's record
    }
    EXPECT_EQ(passes, 6) << "five passes with an event, then fall, vanish and win in one";
    EXPECT_EQ(game.current_stage, 1u);
    EXPECT_EQ(game.highest_stage, 1u);
    EXPECT_EQ(dir.read("data/save.sav"), std::string("\x01\x01\x02\x00\x00", 5));
    EXPECT_EQ(text(game_board()), text(stage_cells(1)));
    EXPECT_EQ(game.cursor_rect.x, 128);
    EXPECT_EQ(game.cursor_rect.y, 128);
    EXPECT_EQ(hold(), (Hold{0, 0, 0}));
    expect_screen_shows(stage_cells(1));

    // The winning pass: the fall, then the two cells vanishing, then the
    // new stage drawn.
    EXPECT_EQ(vanished_cells(fake::rec.trace), (std::vector<int>{64, 65}));
    EXPECT_EQ(fallen_cells(fake::rec.trace), std::vector<int>{54});
    EXPECT_EQ(fake::count_delays(FALL_FRAME_DELAY_MS), 16);
    const size_t vanish = index_of(tile_blit(CELL_EMPTY, 128, 192));
    ASSERT_GE(vanish, 2u);
    ASSERT_LT(vanish, fake::rec.trace.size());
    EXPECT_EQ(fake::rec.trace[vanish - 1], "flip") << "the gravity pass closes before the first vanish";
    EXPECT_EQ(fake::rec.trace[vanish - 2], cursor_blit("cursor1", 128, 160)) << "the cursor redrawn after the fall";
    EXPECT_LT(index_of("delay 35"), index_of("fill all 00FFFFFF"));
    EXPECT_EQ(fake::rec.trace.back(), "flip");

    fake::quit();
    EXPECT_EQ(run_pass(screen), 1);
}

// With no block in rows 0..6 (walls anywhere, blocks in row 7 at most, or a
// row-0 block resting on a wall) the stage is won at the end of the first
// pass. A row-0 block over an empty cell falls into row 1 first.
TEST_F(Play, AStageWithoutBlocksInThePlayRowsIsWonInTheFirstPass)
{
    struct Case {
        const char* what;
        Cells layout;
        bool won;
    };
    const Case cases[] = {
        {"walls only", board({"##########", "#........#", "..####....", "", "", "", "#........#", "##########"}), true},
        {"blocks in row 7", board({"", "", "", "", "", "", "##########", "2345678923"}), true},
        {"a row-0 block on a wall", board({"....5.....", "....#....."}), true},
        {"a row-0 block over an empty cell", board({"....5.....", "", "....#....."}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("data/save.sav", SAVE);
        start_at(3, c.layout);
        fake::rec.nudge_when_idle = true;  // a pass that comes to rest waits
        EXPECT_EQ(run_pass(screen), 0);
        EXPECT_EQ(game.current_stage, c.won ? 4u : 3u);
        EXPECT_EQ(dir.read("data/save.sav")[0], char(c.won ? 4 : 0));
        if (c.won) {
            EXPECT_EQ(text(game_board()), text(stage_cells(4)));
        }
    }
}

// A pass at rest flips once (gravity), waits for its event and flips again
// (clearing), drawing nothing else; a panel drawn by the event shows at the
// clearing pass's flip.
TEST_F(Play, IdlePassAndPanelPass)
{
    start_at(2, board({"", "", "", "", "", "....2.....", "##########"}));
    fake::push_on_wait(fake::button_event(SDL_JOYBUTTONUP, BUTTON_PANEL));
    EXPECT_EQ(run_pass(screen), 0);
    EXPECT_EQ(fake::rec.trace, (std::vector<std::string>{"flip", "sleep", "poll", "flip"}));

    fake::reset();
    fake::press(BUTTON_PANEL);
    EXPECT_EQ(run_pass(screen), 0);
    EXPECT_EQ(fake::rec.trace, (std::vector<std::string>{"flip", "poll", "fill 40,40 240x160 0000E3BE", "flip"}));
    EXPECT_EQ(pixel(160, 120), Uint16(PANEL_PIXEL));
}

// One pass runs gravity, then the event, then the clearing pass, each to its
// end before the next begins.
TEST_F(Play, APassRunsGravityThenTheEventThenClearing)
{
    start_at(2, board({"", "", "7.........", "", "#.........", ".....44...", ".....##...", "##########"}));
    fake::press(BUTTON_RIGHT);
    EXPECT_EQ(run_pass(screen), 0);
    const auto& t = fake::rec.trace;

    const size_t poll = index_of("poll");
    const size_t first_vanish = index_of("delay 35");
    ASSERT_GT(poll, 0u);
    ASSERT_LT(poll, first_vanish) << "the event comes before the clearing pass";
    ASSERT_LT(first_vanish, t.size());
    EXPECT_EQ(t[poll - 1], "flip") << "the gravity pass closes before the event";
    EXPECT_EQ(std::count(t.begin(), t.begin() + long(poll), "delay 5"), 16) << "the fall of the 7";
    EXPECT_EQ(std::count(t.begin() + long(poll), t.begin() + long(first_vanish), "delay 5"), 16) << "the cursor step";
    EXPECT_EQ(std::count(t.begin() + long(first_vanish), t.end(), "delay 5"), 0);
    EXPECT_EQ(vanished_cells(t), (std::vector<int>{55, 56}));
    EXPECT_EQ(t.back(), "flip");
    EXPECT_EQ(game.board[30], 7u);
    EXPECT_EQ(game.cursor_rect.x, 160);
    EXPECT_EQ(game.current_stage, 2u);
}

// While anything can fall or vanish, passes follow each other without a
// pause; the first pause comes in the pass that finds the board at rest. The
// next stage after a win is played on the same way.
TEST_F(Play, PassesRunWithoutAPauseUntilTheBoardIsAtRest)
{
    struct Case {
        const char* what;
        Cells layout;
        int passes;  // passes up to the one that waits
        uint32_t stage;
    };
    const Case cases[] = {
        {"a fall over five cells", board({"", "...5......", "", "", "", "", "###.######", "##########"}), 5, 2},
        {"a vanish chain", board({"", "", "", "...4......", "...3......", "...34...8.", "##########", "##########"}), 4, 2},
        {"a won stage, then a fall and a pair in the next",
         board({"", "", "", "", "", ".66.......", "##########", "##########"}), 6, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("data/save.sav", SAVE);
        game.stages[3][21] = 7;  // falls four rows beside its twin, which vanishes with it
        game.stages[3][62] = 7;
        game.stages[3][65] = 8;  // and a lone block stays
        start_at(2, c.layout);
        fake::push_on_wait(fake::button_event(SDL_JOYBUTTONUP, BUTTON_UP));
        int passes = 0;
        while (fake::rec.sleeps == 0 && passes < 20) {
            const int delays = static_cast<int>(fake::rec.delays.size());
            run_pass(screen);
            passes++;
            if (fake::rec.sleeps == 0) {
                EXPECT_GT(fake::rec.delays.size(), size_t(delays)) << "a pass that changed nothing";
            }
        }
        EXPECT_EQ(passes, c.passes);
        EXPECT_EQ(fake::rec.sleeps, 1);
        EXPECT_EQ(game.current_stage, c.stage);
        EXPECT_EQ(board_at_rest(game.board), 1);
        const auto first_sleep = std::find(fake::rec.trace.begin(), fake::rec.trace.end(), "sleep");
        EXPECT_EQ(std::count(first_sleep, fake::rec.trace.end(), "delay 5"), 0) << "a fall after the pause";
        EXPECT_EQ(std::count(first_sleep, fake::rec.trace.end(), "delay 35"), 0) << "a vanish after the pause";
    }
}

// A quit during the restart confirmation ends the wait with nothing changed;
// the pass still runs its clearing pass and completion check and then
// reports the quit.
TEST_F(Play, QuitDuringTheRestartConfirmationEndsThePass)
{
    const Cells layout = board({"", "", "", "", "..5.......", "..#.......", "##########"});
    start_at(2, layout);
    game.board[42] = 6;  // a change the restart would undo
    fake::press(BUTTON_RESTART);
    fake::press(BUTTON_LEFT);
    fake::quit();
    fake::press(BUTTON_RESTART);
    EXPECT_EQ(run_pass(screen), 1);
    EXPECT_EQ(fake::rec.trace, (std::vector<std::string>{"flip", "poll", "poll", "poll", "flip"}));
    EXPECT_EQ(fake::rec.events.size(), 1u);
    EXPECT_EQ(game.board[42], 6u);
    EXPECT_EQ(game.cursor_rect.x, 128);
    EXPECT_EQ(game.cursor_rect.y, 96);
}

}  // namespace
