// Undo and redo through the main-loop pass: the player's buttons go in, the
// board, cursor, hold, push counter and screen come out.
#include <gtest/gtest.h>

#include <algorithm>

#include "aids.h"
#include "history.h"
#include "outside.h"
#include "play_support.h"

using namespace play;

namespace {

// A block on a floor of two walls: a push right (from column 3, row 4) moves
// it onto the second wall and nothing falls; a push left moves it onto the
// first. The 3 keeps the stage from being won.
const Cells SLIDE_STAGE = board({"##########", "", "", "", "...2......", "..###.3...", "##########", "##########"});
// A push right from column 3, row 4: the 2 falls beside its twin and both
// vanish; the 3 stays.
const Cells CHAIN_STAGE = board({"##########", "", "", "", "...2......", "...#.2..3.", "##########", "##########"});

const int STAGE = 3;
const int AT_X = 96, AT_Y = 128;  // column 3, row 4

class UndoTest : public PlayTest {
protected:
    void start(const Cells& stage)
    {
        fill_stages();
        std::copy(stage.begin(), stage.end(), game.stages[STAGE]);
        game.current_stage = STAGE;
        game.highest_stage = STAGE + 2;
        load_board();
        reset_aids();
        aids.stage = STAGE;
        show(stage, AT_X, AT_Y);
    }

    // Each button pressed and released, then passes until the board is at
    // rest with nothing left to take, and one pass more (the game always
    // goes on to wait for the next button).
    void play(std::initializer_list<int> buttons)
    {
        for (int b : buttons) {
            fake::push(down(b));
            fake::push(up(b));
        }
        fake::rec.nudge_when_idle = true;
        for (int guard = 0; guard < 5000 && (!fake::rec.events.empty() || !board_at_rest(game.board)); guard++)
            run_pass(screen);
        run_pass(screen);
        fake::rec.nudge_when_idle = false;
    }

    // Full redraws since the record was reset.
    static int redraws() { return fake::count_trace("fill all"); }

    static int pushes()
    {
        HudLine line;
        hud_line(&line);
        return line.pushes;
    }

    struct Seen {
        std::vector<std::string> board;
        int x, y;
        Hold hold;
        int pushes;
    };
    static Seen seen() { return Seen{text(game_board()), game.cursor_rect.x, game.cursor_rect.y, hold(), pushes()}; }

    void expect_seen(const Seen& want, const char* when)
    {
        SCOPED_TRACE(when);
        Seen now = seen();
        EXPECT_EQ(now.board, want.board);
        EXPECT_EQ(now.x, want.x);
        EXPECT_EQ(now.y, want.y);
        EXPECT_EQ(now.hold, want.hold);
        EXPECT_EQ(now.pushes, want.pushes);
    }
};

// One push, undone and redone: undo brings back the block held with the
// cursor on it, shown with one full redraw; redo the board after the push.
TEST_F(UndoTest, OnePushUndoneAndRedone)
{
    start(SLIDE_STAGE);
    play({BUTTON_GRAB});
    const Seen before = seen();
    ASSERT_EQ(before.hold, (Hold{1, 0, 0}));
    play({BUTTON_RIGHT});
    const Seen after = seen();
    ASSERT_EQ(after.board[4], "....2.....");
    ASSERT_EQ(after.pushes, 1);

    fake::reset();
    play({BUTTON_UNDO});
    expect_seen(before, "undone");
    EXPECT_EQ(redraws(), 1);
    expect_screen_shows(SLIDE_STAGE);
    EXPECT_EQ(pixel(AT_X, AT_Y), testscreen::CURSOR_HELD_PIXEL);

    // Held again: the other way at once.
    play({BUTTON_REDO});
    expect_seen(after, "redone");
    EXPECT_EQ(pixel(AT_X + TILE_SIZE, AT_Y), testscreen::CURSOR_NORMAL_PIXEL);
    play({BUTTON_UNDO, BUTTON_LEFT});
    EXPECT_EQ(text(game_board())[4], "..2.......") << "the held block pushed left after the undo";
    EXPECT_EQ(pushes(), 1);
}

// A push whose block falls and vanishes with its twin: undo puts every cell
// back. The undo is pressed while the pair is about to vanish; it waits for
// the board to come to rest, as every button does.
TEST_F(UndoTest, PushWithFallAndVanishUndoneAfterItComesToRest)
{
    start(CHAIN_STAGE);
    play({BUTTON_GRAB});
    const Seen before = seen();
    fake::push(down(BUTTON_RIGHT));
    fake::push(down(BUTTON_UNDO));  // taken by the pass that ends with the vanish
    play({});
    expect_seen(before, "undone");
    expect_screen_shows(CHAIN_STAGE);

    play({BUTTON_REDO});
    EXPECT_EQ(text(game_board()), text(board({"##########", "", "", "", "", "...#....3.", "##########", "##########"})));
    EXPECT_EQ(pushes(), 1);
    EXPECT_EQ(game.holding, 0);
}

// A confirmed restart is a step: undo takes it back with the push count it
// ended; the restart sets the count to 0.
TEST_F(UndoTest, RestartIsAStep)
{
    start(SLIDE_STAGE);
    play({BUTTON_GRAB, BUTTON_RIGHT});
    const Seen pushed = seen();
    play({BUTTON_RESTART, BUTTON_RESTART});
    const Seen restarted = seen();
    EXPECT_EQ(restarted.board, text(SLIDE_STAGE));
    EXPECT_EQ(restarted.x, CURSOR_RESET_X);
    EXPECT_EQ(restarted.pushes, 0);

    play({BUTTON_UNDO});
    expect_seen(pushed, "restart undone");
    play({BUTTON_UNDO});
    EXPECT_EQ(text(game_board()), text(SLIDE_STAGE));
    EXPECT_EQ(game.holding, 1);
    EXPECT_EQ(pushes(), 0);
    play({BUTTON_REDO, BUTTON_REDO});
    expect_seen(restarted, "both redone");
}

// After an undo, a new push drops what could have been redone.
TEST_F(UndoTest, NewPushDropsTheRedo)
{
    start(SLIDE_STAGE);
    play({BUTTON_GRAB, BUTTON_RIGHT, BUTTON_UNDO, BUTTON_LEFT});
    ASSERT_EQ(text(game_board())[4], "..2.......");
    const Seen pushed_left = seen();
    fake::reset();
    play({BUTTON_REDO});
    expect_seen(pushed_left, "nothing to redo");
    EXPECT_EQ(redraws(), 0);
    EXPECT_EQ(history.count, 1);
}

// A stage button clears the history: undo then does nothing, even back on
// the same stage.
TEST_F(UndoTest, StageChangeClearsTheHistory)
{
    start(SLIDE_STAGE);
    play({BUTTON_GRAB, BUTTON_RIGHT, BUTTON_NEXT_STAGE, BUTTON_PREV_STAGE});
    const Seen back = seen();
    ASSERT_EQ(back.board, text(SLIDE_STAGE));
    EXPECT_EQ(back.pushes, 0);
    fake::reset();
    play({BUTTON_UNDO});
    expect_seen(back, "nothing to undo");
    EXPECT_EQ(redraws(), 0);
}

// While the game asks to confirm a restart, undo does nothing: the
// question comes first, and the panel button still cancels it.
TEST_F(UndoTest, UndoWaitsOutTheRestartQuestion)
{
    start(SLIDE_STAGE);
    play({BUTTON_GRAB, BUTTON_RIGHT});
    const Seen pushed = seen();
    fake::reset();
    play({BUTTON_RESTART, BUTTON_UNDO, BUTTON_PANEL});
    expect_seen(pushed, "the restart cancelled, nothing undone");
    EXPECT_EQ(redraws(), 1) << "only the panel button's redraw";
    EXPECT_EQ(history.done, 1);
}

// The count shown goes up with the push's first frame, not when the board
// has come to rest.
TEST_F(UndoTest, CountShownFromThePushsFirstFrame)
{
    start(SLIDE_STAGE);
    play({BUTTON_GRAB});
    std::vector<int> shown;
    fake::rec.on_flip = [&](SDL_Surface*) { shown.push_back(pushes()); };
    play({BUTTON_RIGHT});
    fake::rec.on_flip = nullptr;
    // The pass's own flip before it takes the button, then the 16 frames of
    // the carry and every flip after them.
    ASSERT_GT(shown.size(), 17u);
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(std::count(shown.begin() + 1, shown.end(), 1), int(shown.size()) - 1);
}

// At the start of a stage undo and redo do nothing at all.
TEST_F(UndoTest, UndoAtTheStartDoesNothing)
{
    start(SLIDE_STAGE);
    const Seen fresh = seen();
    fake::reset();
    play({BUTTON_UNDO, BUTTON_REDO, BUTTON_UNDO});
    expect_seen(fresh, "at the start");
    EXPECT_EQ(redraws(), 0);
}

// Beyond the history's capacity the oldest steps drop: undoing everything
// goes back to the position after the dropped steps.
TEST_F(UndoTest, MoreStepsThanItHoldsDropTheOldest)
{
    start(SLIDE_STAGE);
    fake::rec.trace_blits = false;
    const int total = HISTORY_MAX + 6;
    ASSERT_GE(HISTORY_MAX, 1000);
    for (int i = 0; i < total; i += 2) {
        play({BUTTON_GRAB, BUTTON_RIGHT, BUTTON_GRAB, BUTTON_LEFT});
        fake::reset();
        fake::rec.trace_blits = false;
    }
    ASSERT_EQ(pushes(), total);
    EXPECT_EQ(history.count, HISTORY_MAX);
    for (int i = 0; i < total; i++) {
        fake::push(down(BUTTON_UNDO));
        fake::push(up(BUTTON_UNDO));
    }
    play({});
    EXPECT_EQ(pushes(), total - HISTORY_MAX);
    EXPECT_EQ(text(game_board()), text(SLIDE_STAGE));
    EXPECT_EQ(game.holding, 1);
    play({BUTTON_REDO});
    EXPECT_EQ(pushes(), total - HISTORY_MAX + 1);
}

}  // namespace
