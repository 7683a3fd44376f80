// The aids' long work through the main-loop pass: show me and the hint on
// a board whose proof takes some 200,000 positions keep polling the
// player's events, show that they think, stop at a press (which is then
// handled as usual), step back through a lost history within their budget,
// and hold the presses that come during a stuck check for the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "aids.h"
#include "history.h"
#include "long_think_boards.h"
#include "outside.h"
#include "play.h"
#include "play_support.h"
#include "settings.h"
#include "show_me.h"
#include "solve.h"
#include "text.h"
#include "think.h"
#include "words.h"
#include "hud_layout.h"

using namespace play;

namespace {

const int STAGE = 3;

Cells rows_of(const char* const rows[8]) { return board(std::vector<std::string>(rows, rows + 8)); }

Cells pushed(Cells b, int cell, int delta)
{
    EXPECT_TRUE(solver_push_legal(b.data(), cell, delta)) << cell;
    EXPECT_EQ(solver_play_push(b.data(), cell, delta), 0);
    return b;
}

std::string caption()
{
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    return title ? title : "";
}

class ThinkTest : public PlayTest {
protected:
    testscreen::WorkDir dir;
    Cells start_board, lost, toyed;

    void SetUp() override
    {
        PlayTest::SetUp();
        fill_stages();
        start_board = rows_of(longthink::STAGE);
        lost = pushed(start_board, longthink::LOSING_CELL, longthink::LOSING_DELTA);
        toyed = pushed(lost, longthink::TOY_CELL, longthink::TOY_DELTA);
        std::copy(start_board.begin(), start_board.end(), game.stages[STAGE]);
        dir.write("data/save.sav", std::string("\x03\x00\x02\x00\x00", 5));
        game.current_stage = game.highest_stage = STAGE;
        reset_aids();
        show_me = ShowMe();
        settings = Settings();
        load_board();
        draw_board(screen, CURSOR_START_X, CURSOR_START_Y);
        aids.stage = STAGE;
        forget_drawing();
    }

    void TearDown() override
    {
        fake::rec.on_poll = nullptr;
        PlayTest::TearDown();
    }

    static PlaySnapshot snapshot_of(const Cells& b)
    {
        PlaySnapshot s;
        take_snapshot(&s);
        std::copy(b.begin(), b.end(), s.board);
        s.holding = 0;
        s.left_blocked = s.right_blocked = 0;
        return s;
    }

    // The history of a player who made the losing push, then pushed the
    // toy block right and back `toys` times (or, `last`, the toy pushes
    // first and the losing push last); the board in play is its end.
    void played(int toys, bool losing_push_last = false)
    {
        std::vector<Cells> boards;
        boards.push_back(start_board);
        Cells at_start = start_board, toyed_start = pushed(start_board, longthink::TOY_CELL, longthink::TOY_DELTA);
        if (!losing_push_last) boards.push_back(lost);
        for (int i = 0; i < toys; i++) {
            if (losing_push_last)
                boards.push_back(i % 2 == 0 ? toyed_start : at_start);
            else
                boards.push_back(i % 2 == 0 ? toyed : lost);
        }
        if (losing_push_last) boards.push_back(pushed(boards.back(), longthink::LOSING_CELL, longthink::LOSING_DELTA));
        for (size_t i = 1; i < boards.size(); i++) {
            PlaySnapshot before = snapshot_of(boards[i - 1]), after = snapshot_of(boards[i]);
            history_add(&before, &after, int(i) - 1, int(i), 0);
        }
        set_game_board(boards.back());
        draw_board(screen, CURSOR_START_X, CURSOR_START_Y);
        aids.pushes = int(boards.size()) - 1;
        take_snapshot(&aids.rest);
        aids.have_rest = 1;
        forget_drawing();
    }

    // Main-loop passes until `done` holds or the limit.
    template <typename Done>
    int run_until(Done done, int limit = 400)
    {
        fake::rec.nudge_when_idle = true;
        int passes = 0;
        while (!done() && passes < limit) {
            run_pass(screen);
            passes++;
        }
        fake::rec.nudge_when_idle = false;
        return passes;
    }

    bool won() const { return game.current_stage == STAGE + 1 && board_at_rest(game.board); }
};

// A press that comes while show me thinks stops it there, and is then the
// player's as any press: the cursor steps, nothing is undone or restarted,
// and the word that it thinks is gone from the title.
TEST_F(ThinkTest, APressWhileShowMeThinksStopsItAndIsHandledAsUsual)
{
    played(4);
    const Cells before = game_board();
    long polls_at_press = -1;
    fake::rec.on_poll = [&] {
        if (thinking.active && thinking.calls == 3 && polls_at_press < 0) {
            polls_at_press = fake::rec.polls;
            fake::push(down(BUTTON_LEFT));
        }
    };
    fake::push(down(BUTTON_SHOW_ME));
    run_until([&] { return polls_at_press >= 0 && !thinking.active && board_at_rest(game.board); }, 20);
    run_until([] { return false; }, 3);
    ASSERT_GE(polls_at_press, 0) << "show me never polled while it thought";
    EXPECT_FALSE(show_me.playing);
    EXPECT_EQ(thinking.calls, 3) << "the search went on after the press";
    EXPECT_EQ(text(game_board()), text(before));
    EXPECT_EQ(game.cursor_rect.x, CURSOR_START_X - TILE_SIZE) << "the press was not handled as usual";
    EXPECT_EQ(history.done, 5);
    EXPECT_EQ(caption().find(THINKING_WORD), std::string::npos) << caption();
}

// Show me's own button, pressed again while it thinks, only stops it.
TEST_F(ThinkTest, ShowMesOwnButtonOnlyStopsIt)
{
    played(2);
    bool pressed = false;
    fake::rec.on_poll = [&] {
        if (thinking.active && thinking.calls == 2 && !pressed) {
            pressed = true;
            fake::push(down(BUTTON_SHOW_ME));
        }
    };
    fake::push(down(BUTTON_SHOW_ME));
    run_until([&] { return pressed && !thinking.active; }, 20);
    run_until([] { return false; }, 3);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(show_me.playing) << "started again";
    EXPECT_FALSE(thinking.active);
    EXPECT_EQ(game.cursor_rect.x, CURSOR_START_X);
}

// A quit request while it thinks ends the game at once.
TEST_F(ThinkTest, AQuitRequestWhileItThinksEndsTheGame)
{
    played(2);
    bool sent = false;
    fake::rec.on_poll = [&] {
        if (thinking.active && thinking.calls == 2 && !sent) {
            sent = true;
            fake::quit();
        }
    };
    fake::push(down(BUTTON_HINT));
    int quit = 0;
    for (int pass = 0; pass < 20 && !quit; pass++) {
        fake::rec.nudge_when_idle = true;
        quit = run_pass(screen);
    }
    EXPECT_TRUE(sent);
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(thinking.calls, 2);
}

// Long work says so: past THINK_SHOWN_AFTER calls of the hook the window
// title reads "thinking" and the display's line shows a row of dashes
// growing at each step (each step flipped); afterwards both are as before.
TEST_F(ThinkTest, LongWorkShowsThatItThinks)
{
    played(4);
    aids.hud_on = 1;  // its drawing needs the image; the line is what counts here
    std::vector<int> steps;
    std::vector<std::string> titles;
    fake::rec.on_flip = [&](SDL_Surface*) {
        if (!thinking.active) return;
        HudLine line;
        hud_line(&line);
        steps.push_back(line.thinking);
        titles.push_back(caption());
    };
    fake::push(down(BUTTON_HINT));
    run_until([&] { return !show_me.playing && board_at_rest(game.board) && !steps.empty(); }, 400);
    fake::rec.on_flip = nullptr;
    ASSERT_GE(steps.size(), 3u);
    for (size_t i = 0; i < steps.size(); i++) EXPECT_EQ(steps[i], int(i) + 1);
    for (const std::string& t : titles)
        EXPECT_EQ(t, "Twinfall \xE2\x80\x94 stage 4 of 60 \xE2\x80\x94 " THINKING_WORD);
    HudLine line;
    hud_line(&line);
    EXPECT_EQ(line.thinking, 0);
    EXPECT_EQ(caption().find(THINKING_WORD), std::string::npos);
}

// With the display's font loaded (a switch that speaks is on) the display
// says it in words: every flip while it thinks shows, over the display's
// rectangle, exactly "THINKING" over that step's row of dots; the frame
// that ends the work shows the display again.
TEST_F(ThinkTest, WithTheFontTheDisplaySaysThinking)
{
    played(4);
    std::filesystem::copy_file(std::filesystem::path(TWINFALL_SOURCE_DIR) / "data/font.bmp", "data/font.bmp");
    ASSERT_TRUE(text_load());
    std::filesystem::copy_file(std::filesystem::path(TWINFALL_SOURCE_DIR) / "data/hud.bmp", "data/hud.bmp");
    ASSERT_TRUE(hud_load());
    aids.hud_on = 1;
    SDL_Surface* want = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
    ASSERT_NE(want, nullptr);
    std::vector<int> steps;
    int differing = 0;
    int after_differing = -1;  // from the last words, in the first frame after the work
    auto differ = [&](SDL_Surface* screen) {
        int n = 0;
        for (int y = HUD_Y; y < HUD_Y + HUD_H; y++)
            for (int x = HUD_X; x < HUD_X + HUD_W; x++)
                n += testscreen::pixel_at(screen, x, y) != testscreen::pixel_at(want, x, y);
        return n;
    };
    fake::rec.on_flip = [&](SDL_Surface* screen) {
        if (!thinking.active) {
            if (!steps.empty() && after_differing < 0) after_differing = differ(screen);
            return;
        }
        steps.push_back(thinking.shown);
        WordLines w;
        thinking_words(thinking.shown, &w);
        words_draw(want, &w);
        differing += differ(screen);
    };
    fake::push(down(BUTTON_HINT));
    run_until([&] { return !show_me.playing && board_at_rest(game.board) && !steps.empty(); }, 400);
    fake::rec.on_flip = nullptr;
    SDL_FreeSurface(want);
    ASSERT_GE(steps.size(), 3u);
    for (size_t i = 0; i < steps.size(); i++) EXPECT_EQ(steps[i], int(i) + 1);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(after_differing, 0) << "the words stay after the work";
}

// Short work shows nothing: on a board it solves at once, show me flips
// only the frames of its buttons.
TEST_F(ThinkTest, ShortWorkShowsNothing)
{
    std::vector<std::string> titles;
    fake::rec.on_poll = [&] { titles.push_back(caption()); };
    fake::push(down(BUTTON_HINT));
    run_until([&] { return !show_me.playing && board_at_rest(game.board) && history.done == 1; }, 400);
    EXPECT_EQ(history.done, 1) << "the hint's one push";
    for (const std::string& t : titles) EXPECT_EQ(t.find(THINKING_WORD), std::string::npos);
}

// The step back through a long lost history keeps at most its budget of
// positions in all, then restarts the stage and wins it from there.
TEST_F(ThinkTest, PastItsBudgetTheStepBackRestarts)
{
    played(1024);
    fake::push(down(BUTTON_SHOW_ME));
    run_until([&] { return won(); }, 2000);
    EXPECT_TRUE(won());
    EXPECT_GT(show_me.step_back_kept, 0);
    EXPECT_LE(show_me.step_back_kept, 2 * long(STEP_BACK_MAX_POSITIONS) + 2);
    EXPECT_EQ(fake::count_delays(UNDO_STEP_PAUSE_MS), 0) << "nothing taken back";
}

// When the last push lost the stage, the first search of the step back
// finds that, and show me takes that one push back (one pause) and wins.
TEST_F(ThinkTest, WhenTheLastPushLostItOneSearchFindsIt)
{
    played(1024, true);
    fake::push(down(BUTTON_SHOW_ME));
    run_until([&] { return won(); }, 2000);
    EXPECT_TRUE(won());
    EXPECT_EQ(fake::count_delays(UNDO_STEP_PAUSE_MS), 1);
    EXPECT_LE(show_me.step_back_kept, 2 * long(STEP_BACK_MAX_POSITIONS) + 2);
}

// A stuck check does not stop at a press: the presses that come while it
// searches are held, and the game gets them afterwards in the order they
// came. (The check keeps STUCK_MAX_POSITIONS positions, a few milliseconds:
// here it is given the whole proof of the lost board, so that it polls.)
TEST_F(ThinkTest, PressesDuringAStuckCheckAreHeldInOrder)
{
    const std::vector<int> buttons = {BUTTON_RELEASE, BUTTON_DOWN, BUTTON_LEFT};
    bool sent = false;
    fake::rec.on_poll = [&] {
        if (thinking.active && thinking.calls == 2 && !sent) {
            sent = true;
            for (int b : buttons) fake::push(down(b));
        }
    };
    think_begin(0);
    EXPECT_EQ(aid_stuck(lost.data(), 1000000), 1);
    const long calls = thinking.calls;
    think_end();
    fake::rec.on_poll = nullptr;
    EXPECT_GT(calls, 100) << "it stopped at the presses";
    EXPECT_EQ(thinking.held_count, 3);
    std::vector<int> got;
    SDL_Event e;
    while (poll_event(&e))
        if (e.type == SDL_JOYBUTTONDOWN) got.push_back(e.jbutton.button);
    EXPECT_EQ(got, buttons);
}

}  // namespace
