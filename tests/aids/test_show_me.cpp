// "Show me": the solutions file (the par), and a replay fed into the game's
// input as a player would press the buttons, played through the main-loop
// pass.
#include <gtest/gtest.h>

#include "aids.h"
#include "outside.h"
#include "play_support.h"
#include "show_me.h"

using namespace play;

namespace {

const std::string SAVE("\x03\x00\x02\x00\x00", 5);

// Stage 3: from the restart cursor (column 4, row 4) step left, grab, push
// right: the block falls beside its twin, both vanish, the stage is won.
const Cells PAIR_STAGE = board({"##########", "", "", "", "...2......", "...#.2....", "##########", "##########"});

SDL_Event key_down(SDLKey key)
{
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    return e;
}

std::vector<Uint16> pixels(SDL_Surface* screen)
{
    std::vector<Uint16> all;
    for (int y = 0; y < screen->h; y++)
        for (int x = 0; x < screen->w; x++) all.push_back(testscreen::pixel_at(screen, x, y));
    return all;
}

class ShowMeTest : public PlayTest {
protected:
    testscreen::WorkDir dir;

    void SetUp() override
    {
        PlayTest::SetUp();
        fill_stages();
        std::copy(PAIR_STAGE.begin(), PAIR_STAGE.end(), game.stages[3]);
        dir.write("data/save.sav", SAVE);
        game.current_stage = game.highest_stage = 3;
        load_board();
        draw_board(screen, CURSOR_START_X, CURSOR_START_Y);
        forget_drawing();
    }

    // A solutions file for the stages now in the table: stage 3 solved by
    // `buttons`, the others "-".
    static std::string solutions_text(const std::string& buttons = "LGR")
    {
        std::string text = "# test solutions\n";
        for (int s = 0; s < STAGE_COUNT; s++) {
            char head[32];
            std::snprintf(head, sizeof head, "%d %08x ", s, stage_checksum(game.stages[s]));
            text += head + (s == 3 ? buttons : "-") + "\n";
        }
        return text;
    }

    // Show me as start-up leaves it after reading `text`.
    void load(const std::string& text)
    {
        show_me = ShowMe();
        ASSERT_EQ(parse_solutions(text.data(), long(text.size()), &show_me), 1);
    }

    // Main-loop passes until `done` holds (a pass that comes to rest waits;
    // a button release, which does nothing, ends its wait).
    template <typename Done>
    int run_until(Done done, int limit = 60)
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

    bool won() const { return game.current_stage == 4 && board_at_rest(game.board); }
};

TEST(Solutions, ParsedOnlyWhenComplete)
{
    testscreen::reset_game();
    std::string good = "# comment\n";
    for (int s = 0; s < STAGE_COUNT; s++)
        good += std::to_string(s) + " 0a1b2c3d " + (s % 2 ? "UDLRG" : "-") + "\n";
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const struct {
        const char* what;
        std::string text;
        bool loaded;
    } cases[] = {
        {"every stage in order", good, true},
        {"comments between the lines", replace("5 0a1b", "# more\n5 0a1b"), true},
        {"empty", "", false},
        {"the last line without its line end", good.substr(0, good.size() - 1), false},
        {"a stage missing", replace("7 0a1b2c3d UDLRG\n", ""), false},
        {"stages out of order", replace("7 0a1b", "8 0a1b"), false},
        {"a 61st stage", good + "60 0a1b2c3d -\n", false},
        {"upper-case hex", replace("2 0a1b2c3d", "2 0A1B2C3D"), false},
        {"nine hex digits", replace("2 0a1b2c3d", "2 0a1b2c3d0"), false},
        {"an unknown button", replace("3 0a1b2c3d UDLRG", "3 0a1b2c3d UDXRG"), false},
        {"no buttons and no dash", replace("3 0a1b2c3d UDLRG", "3 0a1b2c3d "), false},
        {"a line end of CR LF", replace("3 0a1b2c3d UDLRG\n", "3 0a1b2c3d UDLRG\r\n"), false},
        {"240 buttons", replace("3 0a1b2c3d UDLRG", "3 0a1b2c3d " + std::string(240, 'G')), true},
        {"241 buttons", replace("3 0a1b2c3d UDLRG", "3 0a1b2c3d " + std::string(241, 'G')), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowMe into = ShowMe();
        EXPECT_EQ(parse_solutions(c.text.data(), long(c.text.size()), &into), c.loaded ? 1 : 0);
        EXPECT_EQ(into.loaded, c.loaded ? 1 : 0);
        if (c.loaded && std::string(c.what) == "every stage in order") {
            EXPECT_EQ(into.checksum[59], 0x0a1b2c3du);
            EXPECT_EQ(into.length[0], 0);
            EXPECT_EQ(std::string(into.buttons[3], into.length[3]), "UDLRG");
        }
    }
}

TEST(Solutions, ChecksumTellsStagesApart)
{
    Cells a = PAIR_STAGE, b = PAIR_STAGE;
    b[43] = 3;
    Cells c = PAIR_STAGE;
    std::swap(c[43], c[44]);
    EXPECT_EQ(stage_checksum(a.data()), stage_checksum(PAIR_STAGE.data()));
    EXPECT_NE(stage_checksum(a.data()), stage_checksum(b.data()));
    EXPECT_NE(stage_checksum(a.data()), stage_checksum(c.data()));
}

// On a board that can no longer be won (a lone block of kind 4) and no
// history to take back, H or the handheld's button 8 restarts the stage and
// plays its solution: the same passes, delays, flips and picture as a
// player pressing RESTART twice and then the solution's buttons, each when
// the board is at rest.
TEST_F(ShowMeTest, ReplayWinsTheStageAsAPlayerWould)
{
    // The player first.
    for (int b : {BUTTON_RESTART, BUTTON_RESTART, BUTTON_LEFT, BUTTON_GRAB, BUTTON_RIGHT}) {
        fake::push_on_wait(down(b));
        fake::push_on_wait(up(b));
    }
    game.board[45] = 4;  // a change the restart undoes
    run_until([&] { return won(); });
    ASSERT_TRUE(won());
    const std::vector<Uint32> player_delays = fake::rec.delays;
    const int player_flips = fake::rec.flips;
    const std::vector<Uint16> player_screen = pixels(screen);
    EXPECT_EQ(dir.read("data/save.sav")[0], 4);

    const struct {
        const char* what;
        SDL_Event event;
    } starts[] = {{"H", key_down(SDLK_h)}, {"button 8", down(BUTTON_SHOW_ME)}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.what);
        dir.write("data/save.sav", SAVE);
        game.current_stage = game.highest_stage = 3;
        load_board();
        draw_board(screen, CURSOR_START_X, CURSOR_START_Y);
        game.board[45] = 4;
        reset_aids();  // a fresh start: no history left from the player's run
        fake::reset();
        load(solutions_text());
        fake::push(start.event);

        run_until([&] { return won() && !show_me.playing; });
        EXPECT_TRUE(won());
        EXPECT_FALSE(show_me.playing) << "the replay ends with its last button";
        EXPECT_EQ(fake::rec.delays, player_delays);
        EXPECT_EQ(fake::rec.flips, player_flips);
        EXPECT_EQ(pixels(screen), player_screen);
        EXPECT_EQ(dir.read("data/save.sav")[0], 4) << "a shown solution is progress too";
    }
}

// A press of the player's stops the replay at the next poll, after the
// animation in progress; the press does nothing else, and the board and
// the cursor are the player's as they stand.
TEST_F(ShowMeTest, APlayersPressStopsTheReplay)
{
    const struct {
        const char* what;
        SDL_Event event;
    } presses[] = {{"an arrow key", key_down(SDLK_UP)},
                   {"a key without a button", key_down(SDLK_F1)},
                   {"a joystick button", down(BUTTON_GRAB)},
                   {"H again", key_down(SDLK_h)}};
    for (const auto& p : presses) {
        SCOPED_TRACE(p.what);
        game.current_stage = 3;
        load_board();
        draw_board(screen, CURSOR_START_X, CURSOR_START_Y);
        fake::reset();
        load(solutions_text());
        fake::push(key_down(SDLK_h));
        run_until([&] { return show_me.next == 1 && show_me.release_due < 0; });  // the step down made
        ASSERT_EQ(game.cursor_rect.x, 128);
        ASSERT_EQ(game.cursor_rect.y, 128);

        fake::push(p.event);
        fake::rec.delays.clear();
        run_until([] { return false; }, 5);
        EXPECT_FALSE(show_me.playing);
        EXPECT_TRUE(fake::rec.delays.empty()) << "something moved after the stop";
        EXPECT_EQ(game.cursor_rect.x, 128);
        EXPECT_EQ(game.holding, 0);
        EXPECT_EQ(text(game_board()), text(PAIR_STAGE));
        EXPECT_EQ(game.current_stage, 3u);
    }
}

// A press of the player's that comes while the game asks to confirm show
// me's own restart (between its two restart presses) stops the replay and
// cancels that restart, as the panel button does: the game stops asking,
// and the board and cursor stay the player's.
TEST_F(ShowMeTest, StopBetweenItsRestartPressesCancelsTheRestart)
{
    load(solutions_text());
    game.board[45] = 4;  // the player's own change, which a restart would undo
    const Cells played = game_board();
    // Show me has pressed RESTART once and the game now asks.
    show_me.playing = 1;
    show_me.stage = 3;
    show_me.restarts = 1;
    show_me.confirming = 1;
    show_me.release_due = BUTTON_RESTART;
    fake::push(down(BUTTON_UP));  // the player's press
    EXPECT_EQ(restart_prompt(screen), 0);
    EXPECT_FALSE(show_me.playing);
    EXPECT_EQ(show_me.confirming, 0);
    EXPECT_EQ(text(game_board()), text(played));
    EXPECT_EQ(game.cursor_rect.x, CURSOR_START_X);
    EXPECT_EQ(game.cursor_rect.y, CURSOR_START_Y);
    EXPECT_TRUE(fake::rec.events.empty());

    // The game takes the player's buttons again at once.
    fake::push(down(BUTTON_LEFT));
    run_until([] { return false; }, 2);
    EXPECT_EQ(game.cursor_rect.x, CURSOR_START_X - TILE_SIZE);
}

// Show me needs no solutions file: with none, with one that does not read,
// or with one made for other stages (a player's own stage 3), H plays the
// stage from where the cursor stands and wins it; only the par is missing.
TEST_F(ShowMeTest, WithoutAMatchingSolutionShowMeStillPlays)
{
    const struct {
        const char* what;
        std::string file;  // empty: none
        bool other_stages;
    } cases[] = {
        {"no file", "", false},
        {"a corrupt file", "3 deadbeef LGR\n", false},
        {"a file made for other stages", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show_me = ShowMe();
        std::remove(SOLUTIONS_FILE);
        const std::string text = c.other_stages ? solutions_text() : c.file;
        if (!text.empty())
            dir.write(SOLUTIONS_FILE, text);
        if (c.other_stages)
            game.stages[3][75] = CELL_EMPTY;  // the player's own stage 3
        load_solutions();
        EXPECT_EQ(show_me.loaded, c.other_stages ? 1 : 0);
        EXPECT_EQ(solution_pushes(3), -1) << "no par";

        dir.write("data/save.sav", SAVE);
        game.current_stage = game.highest_stage = 3;
        load_board();
        draw_board(screen, CURSOR_START_X, CURSOR_START_Y);
        fake::reset();
        fake::push(key_down(SDLK_h));
        run_until([&] { return won() && !show_me.playing; });
        EXPECT_TRUE(won());
        // down, left, the push and the fall; after a restart (cursor on row 4)
        // it would be 48, without the step down
        EXPECT_EQ(fake::count_delays(STEP_FRAME_DELAY_MS), 16 * 4);
        std::copy(PAIR_STAGE.begin(), PAIR_STAGE.end(), game.stages[3]);
    }
}

// Asked while the game waits to confirm a restart, show me answers that
// request (one restart, not two) and plays on.
TEST_F(ShowMeTest, ShowMeDuringARestartConfirmation)
{
    load(solutions_text());
    fake::push(down(BUTTON_RESTART));
    fake::push(key_down(SDLK_h));
    run_until([&] { return won(); });
    EXPECT_TRUE(won());
    EXPECT_EQ(dir.read("data/save.sav")[0], 4);
}

// The window title follows the stage in play, counted from 1.
TEST_F(ShowMeTest, WindowTitleShowsTheStage)
{
    char* title = nullptr;
    char* icon = nullptr;
    for (uint32_t stage : {0u, 22u, 59u, 3u}) {
        game.current_stage = stage;
        SDL_Event e;
        poll_event(&e);
        SDL_WM_GetCaption(&title, &icon);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(std::string(title), "Twinfall \xE2\x80\x94 stage " + std::to_string(stage + 1) + " of 60");
    }
}

}  // namespace
