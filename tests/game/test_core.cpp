// Start-up, one main-loop pass, and the ways out: the start-up order and its
// line on standard output, the exit hook, fatal file errors during start-up,
// a video mode that cannot be set, and quitting.
//
// start_game() and run_game() run in death-test children: each gets a fresh
// process (its own SDL, its own standard output) and ends through exit(1).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "exit_probe.h"
#include "fake_sdl.h"
#include "test_screen.h"
#include "twinfall.h"

namespace {

namespace fs = std::filesystem;
using testscreen::WorkDir;

// A stage where nothing falls, nothing vanishes and blocks remain.
const std::string STILL_FIELD = "01 1~~~~~~~~1 1~~~~~~~~1 1~~~~~~~~1 1~~~~~~~~1 1~~~~~~~~1 1~a~f~b~h1 01";
// Eight rows of ten cells, row 0 first; the spaces only separate rows. '.' stands for code 0, '#'
// for code 1, a digit for its own code. Start-up loads STILL_FIELD and the tests expect this board
// from it, so the two constants must change together. The four blocks sit in row 6 at columns 2,
// 4, 6 and 8, each on a wall with an empty cell between neighbours, so none can fall or pair.
const std::string STILL_LAYOUT =
    "########## #........# #........# #........# #........# #........# #.2.3.8.9# ##########";
const std::string WALLS_FIELD = "0909090908";  // 80 walls

// Save file at stage 2; the stage file's stage 2 is the still stage.
void write_game_files(const WorkDir& wd)
{
    testscreen::write_image_files(wd.dir);
    // The length 5 is needed because the literal contains zero bytes: built from the bare literal,
    // the string would end at the first of them and the file would hold one byte.
    wd.write(SAVE_FILE, std::string("\x02\x00\x02\x00\x00", 5));
    wd.write(STAGE_FILE, "Test stages;\n=" + WALLS_FIELD + "=t=Walls;\n=" + WALLS_FIELD + "=t=More walls;\n=" +
                             STILL_FIELD + "=t=Still|");
}

// The full redraw of `board_text` with the cursor at (x, y), as traced.
std::vector<std::string> board_trace(const std::string& board_text, int x, int y)
{
    // The result is compared entry by entry with the recorded trace, so a tile drawn twice, left
    // out or drawn in another order fails the test.
    std::vector<std::string> t = {"fill all 00FFFFFF"};
    int i = 0;
    for (char ch : board_text) {
        if (ch == ' ') continue;
        int code = ch == '.' ? 0 : ch == '#' ? 1 : ch - '0';
        // i counts cells, not characters, as spaces are skipped. The 2 in row 6, column 2 of
        // STILL_LAYOUT is cell 62 and gives "blit tiles 64,0 -> 64,192": source x is 32 * 2,
        // target x is 32 * (62 % 10), target y is 32 * (62 / 10).
        t.push_back("blit tiles " + std::to_string(32 * code) + ",0 -> " + std::to_string(32 * (i % 10)) + "," +
                    std::to_string(32 * (i / 10)));
        i++;
    }
    t.push_back("blit cursor1 0,0 -> " + std::to_string(x) + "," + std::to_string(y));
    t.push_back("blit overlay -> all");
    t.push_back("flip");
    return t;
}

const std::vector<std::string> TITLE_TRACE = {"fill all 00000000", "blit surface -> all", "flip"};
const std::vector<std::string> MENU = {MENU_PROGRAM};

// Child side: what to watch in every start-up child.
void watch_start(const WorkDir& wd)
{
    exitprobe::watch_exit();
    // The child ends through exit(), which does not unwind the stack, so no destructor of a local
    // such as the WorkDir runs there; the directory has to be removed by exit-time code instead.
    exitprobe::remove_at_exit(wd.dir);
    exitprobe::capture_stdout();
    // The lambda runs at exit, not here. SDL_WasInit returns a mask of the subsystems still
    // running, so a note of 0 means that SDL had been shut down completely by then.
    exitprobe::on_exit([] { exitprobe::note("sdl_after_exit", static_cast<long>(SDL_WasInit(SDL_INIT_EVERYTHING))); });
    fake::reset();  // writing the test images drew on surfaces of their own
}

// Notes about the state start_game leaves.
void note_started(SDL_Surface* screen)
{
    using exitprobe::note;
    note("screen", std::to_string(screen->w) + "x" + std::to_string(screen->h) + "x" +
                       std::to_string(screen->format->BitsPerPixel));
    note("fullscreen", (screen->flags & SDL_FULLSCREEN) != 0);
    note("mustlock", SDL_MUSTLOCK(screen) ? 1 : 0);
    note("audio", SDL_WasInit(SDL_INIT_AUDIO) != 0);
    note("board", testscreen::board_text(game.board));
    note("stage", std::to_string(game.current_stage) + "," + std::to_string(game.highest_stage));
    note("anim_step", game.anim_step);
    note("cursor_rect", std::to_string(game.cursor_rect.x) + "," + std::to_string(game.cursor_rect.y));
    note("cursor_src", std::to_string(game.cursor_src.x) + "," + std::to_string(game.cursor_src.y) + "," +
                           std::to_string(game.cursor_src.w) + "," + std::to_string(game.cursor_src.h));
    note("cell_rect", std::to_string(game.cell_rect.x) + "," + std::to_string(game.cell_rect.y));
    note("fall_rect_y", game.fall_rect.y);
    std::string cells;
    // Reads the cells back from the screen's pixels, so the note shows what was drawn even where
    // game.board says something else. A negative code becomes '?', which is what a missing tile
    // sheet leads to. One character per cell is enough only while the codes stay within 0 to 9.
    for (int row = 1; row <= 6; row++) {
        for (int col = 0; col < BOARD_COLS; col++) {
            int code = testscreen::code_at(screen, col, row);
            cells += code < 0 ? '?' : static_cast<char>('0' + code);
        }
        cells += ' ';
    }
    note("cells_shown", cells);
    note("cursor_shown", testscreen::pixel_at(screen, 128, 96) == testscreen::CURSOR_NORMAL_PIXEL);
}

TEST(StartUp, ShowsTheTitleThenTheSavedStageWithTheCursorAt128And96)
{
    WorkDir wd;
    write_game_files(wd);
    exitprobe::Report r;
    // The block runs in a child process, so nothing it assigns reaches this test. What it learns
    // comes back through the notes, which capture() turns into r in the parent. start_game()
    // returns here, so the block must call exit(1) itself: a death test whose statement returns
    // counts as failed.
    EXPECT_EXIT(
        {
            watch_start(wd);
            SDL_Surface* screen = start_game();
            note_started(screen);
            exit(1);
        },
        testing::ExitedWithCode(1), exitprobe::capture(&r));
    ASSERT_TRUE(r.found) << r.err;

    EXPECT_EQ(r.out, "1\n") << "with the dummy audio driver, audio starts";
    EXPECT_EQ(r.note("audio"), "1");
    EXPECT_EQ(r.note("screen"), "320x240x16");
    EXPECT_EQ(r.note("fullscreen"), "1");
    EXPECT_EQ(r.note("mustlock"), "0") << "the game's screen needs no lock here";

    std::vector<std::string> want = TITLE_TRACE;
    for (const std::string& t : board_trace(STILL_LAYOUT, 128, 96)) want.push_back(t);
    EXPECT_EQ(r.trace, want) << "title first, then one full redraw, nothing else";
    EXPECT_TRUE(r.delays.empty());

    EXPECT_EQ(r.note("board"), STILL_LAYOUT);
    EXPECT_EQ(r.note("stage"), "2,2");
    EXPECT_EQ(r.note("anim_step"), "2");
    EXPECT_EQ(r.note("cells_shown"), "1000000001 1000000001 1000000001 1000000001 1000000001 1020308091 ");
    EXPECT_EQ(r.note("cursor_shown"), "1");
    EXPECT_EQ(r.note("cursor_rect"), "128,96");
    EXPECT_EQ(r.note("cursor_src"), "0,0,32,32");
    EXPECT_EQ(r.note("cell_rect"), "0,32");
    EXPECT_EQ(r.note("fall_rect_y"), "32");

    // exit(1) ran the hook start_game registered.
    EXPECT_EQ(r.note("sdl_after_exit"), "0") << "the exit hook shuts SDL down";
    EXPECT_EQ(r.chdirs, std::vector<std::string>{MENU_DIR});
    EXPECT_EQ(r.execs, MENU);
    EXPECT_EQ(r.exec_args, MENU) << "the menu gets its own path as its only argument";
}

// A data file that cannot be read ends start-up after the title has been up
// for the 3000 ms pause; nothing else is drawn.
TEST(StartUp, UnreadableDataFilesEndItWithTheTitleUp)
{
    const struct {
        const char* name;
        const char* file;
        const char* content;  // nullptr: the file is missing
    } cases[] = {
        {"save file missing", SAVE_FILE, nullptr},
        {"overlay missing", OVERLAY_FILE, nullptr},
        {"cursor missing", CURSOR_NORMAL_FILE, nullptr},
        {"held cursor not a BMP", CURSOR_HELD_FILE, "not a bitmap"},
        {"stage file missing", STAGE_FILE, nullptr},
        {"stage file ends early", STAGE_FILE, ";=0909090908=t=Walls;=01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkDir wd;
        write_game_files(wd);
        // The good file goes first in each case; it is then either left missing or replaced by the
        // broken content. All the other files stay valid, so the failure can only come from the
        // one named in the case.
        fs::remove(wd.dir / c.file);
        if (c.content != nullptr) wd.write(c.file, c.content);
        exitprobe::Report r;
        // No exit(1) follows start_game() here. If it returned in spite of the bad file, the child
        // would run off the end of the block and the death test would fail, so the status checked
        // is the game's own.
        EXPECT_EXIT(
            {
                watch_start(wd);
                start_game();
            },
            testing::ExitedWithCode(1), exitprobe::capture(&r));
        // No ASSERT in these loops: the death-test child re-runs the loop up
        // to its own case, and a fatal failure would stop it short.
        if (!r.found) {
            ADD_FAILURE() << "no report: " << r.err;
            continue;
        }
        // The same expectation fits all cases: the files are needed at different points of
        // start-up, yet no board drawing may appear before the pause, whichever of them is bad.
        std::vector<std::string> want = TITLE_TRACE;
        want.push_back("delay 3000");
        EXPECT_EQ(r.trace, want);
        EXPECT_EQ(r.out, "1\n");
        EXPECT_EQ(r.execs, MENU);
        EXPECT_EQ(r.note("sdl_after_exit"), "0");
    }
}

// Without the title or the tile sheet the game goes on: the title is not
// drawn (the screen is cleared to black all the same), the board shows the
// fill where the tiles would be.
TEST(StartUp, GoesOnWithoutTheTitleOrTheTileSheet)
{
    const struct {
        const char* file;
        std::vector<std::string> first;
        std::string cells_shown;
    } cases[] = {
        {TITLE_FILE, {"fill all 00000000", "blit null -> all", "flip"},
         "1000000001 1000000001 1000000001 1000000001 1000000001 1020308091 "},
        {TILES_FILE, TITLE_TRACE, "?????????? ?????????? ?????????? ?????????? ?????????? ?????????? "},
    };
    // The first three trace entries are enough to tell the title cases apart: a missing title
    // shows as a blit from null, while a missing tile sheet leaves the title sequence as usual.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WorkDir wd;
        write_game_files(wd);
        fs::remove(wd.dir / c.file);
        exitprobe::Report r;
        EXPECT_EXIT(
            {
                watch_start(wd);
                SDL_Surface* screen = start_game();
                note_started(screen);
                exitprobe::note("fill_shown", testscreen::pixel_at(screen, 16 + 32, 16 + 32) == 0xFFFF);
                exit(1);
            },
            testing::ExitedWithCode(1), exitprobe::capture(&r));
        // The size check protects the begin() + 3 range below; continue is used instead of a fatal
        // assertion for the reason given in the previous test.
        if (!r.found || r.trace.size() < 3) {
            ADD_FAILURE() << "no report or too short a trace: " << r.err;
            continue;
        }
        EXPECT_TRUE(r.delays.empty());
        EXPECT_EQ(std::vector<std::string>(r.trace.begin(), r.trace.begin() + 3), c.first);
        EXPECT_EQ(r.trace.back(), "flip");
        EXPECT_EQ(r.note("board"), STILL_LAYOUT);
        EXPECT_EQ(r.note("cells_shown"), c.cells_shown);
        // The pixel noted is (48, 48), the middle of the cell in column 1, row 1, which is empty
        // in the still stage. With tiles loaded, the empty tile covers the white fill there and
        // the note is 0; without them the fill stays visible and it is 1.
        EXPECT_EQ(r.note("fill_shown"), c.file == std::string(TILES_FILE) ? "1" : "0");
    }
}

TEST(StartUp, AVideoModeThatCannotBeSetEndsItAtOnceWithAMessage)
{
    WorkDir wd;
    write_game_files(wd);
    exitprobe::Report r;
    // The driver name is set inside the child, so the bad value ends with that process and later
    // tests still find a working video driver.
    EXPECT_EXIT(
        {
            watch_start(wd);
            setenv("SDL_VIDEODRIVER", "twinfall-no-such-driver", 1);
            start_game();
        },
        testing::ExitedWithCode(1), exitprobe::capture(&r));
    ASSERT_TRUE(r.found) << r.err;
    // A search, not a full match, as the child's error output may hold other text too. The message
    // must begin a line and have at least one character after the colon, so an empty SDL error
    // text fails.
    EXPECT_TRUE(std::regex_search(r.err, std::regex("(^|\n)SDL_SetVideoMode\\(\\): [^\n]+\n"))) << r.err;
    EXPECT_TRUE(r.delays.empty()) << "no pause";
    EXPECT_TRUE(r.trace.empty()) << "nothing drawn";
    EXPECT_EQ(r.out, "") << "the start-up line comes after the video mode";
    EXPECT_EQ(r.execs, MENU) << "the exit hook is registered first";
}

// Quitting: the pass that takes SDL_QUIT finishes, then the game exits with
// status 1 through the exit hook. A button release before it is taken in a
// pass of its own and does nothing.
TEST(StartUp, RunGameEndsOnAQuitEventWithStatus1)
{
    WorkDir wd;
    write_game_files(wd);
    exitprobe::Report r;
    // run_game() is expected never to return, so the block has no exit of its own. Both events are
    // queued before it starts, which is why no "sleep" appears in the trace.
    EXPECT_EXIT(
        {
            watch_start(wd);
            fake::release(BUTTON_UP);
            fake::quit();
            run_game();
        },
        testing::ExitedWithCode(1), exitprobe::capture(&r));
    ASSERT_TRUE(r.found) << r.err;
    std::vector<std::string> want = TITLE_TRACE;
    for (const std::string& t : board_trace(STILL_LAYOUT, 128, 96)) want.push_back(t);
    // Two passes of three entries each: the first polls the button release, the second the quit
    // event. A game that left as soon as it saw the quit would lack the last flip.
    for (const char* t : {"flip", "poll", "flip", "flip", "poll", "flip"}) want.push_back(t);
    EXPECT_EQ(r.trace, want);
    EXPECT_EQ(r.out, "1\n");
    EXPECT_EQ(r.chdirs, std::vector<std::string>{MENU_DIR});
    EXPECT_EQ(r.execs, MENU);
    EXPECT_EQ(r.note("sdl_after_exit"), "0");
}

TEST(ExitHook, QuitsSdlThenStartsTheMenuProgramInItsDirectory)
{
    // SDL has to be running before the hook is called; otherwise the check for 0 below would hold
    // even if the hook never shut it down.
    ASSERT_NE(testscreen::open_screen(), nullptr);
    fake::reset();
    return_to_menu();  // execl is only recorded here, so the hook returns
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    // The paths are written out instead of using MENU_DIR and MENU_PROGRAM, so a changed constant
    // fails here, while the start-up tests would follow it.
    EXPECT_EQ(fake::rec.chdirs, std::vector<std::string>{"/usr/gp2x"});
    EXPECT_EQ(fake::rec.execs, std::vector<std::string>{"/usr/gp2x/gp2xmenu"});
    EXPECT_EQ(fake::rec.exec_args, std::vector<std::string>{"/usr/gp2x/gp2xmenu"});
}

// ---- One main-loop pass ----

class MainLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = testscreen::open_screen();
        ASSERT_NE(screen, nullptr) << SDL_GetError();
        testscreen::reset_game();
        testscreen::install_images();
        wd.write(SAVE_FILE, std::string("\x00\x00\x02\x00\x00", 5));
        set_board(STILL_LAYOUT);
        draw_board(screen, 128, 96);
        // Comes last so that the drawing done by the set-up stays out of the trace, and each test
        // sees only what its own pass records.
        fake::reset();
    }

    static void set_board(const std::string& text)
    {
        // There is no bounds check: the text must not hold more cells than the board. A shorter
        // one leaves the remaining cells at their old values.
        int i = 0;
        for (char ch : text) {
            if (ch == ' ') continue;
            game.board[i++] = ch == '.' ? 0 : ch == '#' ? 1 : static_cast<CellCode>(ch - '0');
        }
    }

    long index_of(const std::string& entry, bool last = false) const
    {
        // -1 means the entry is absent. With last set, the loop runs on and keeps overwriting the
        // result, so the final match wins.
        long found = -1;
        for (size_t i = 0; i < fake::rec.trace.size(); i++) {
            if (fake::rec.trace[i] == entry) {
                found = static_cast<long>(i);
                if (!last) break;
            }
        }
        return found;
    }

    SDL_Surface* screen = nullptr;
    WorkDir wd;
};

TEST_F(MainLoop, APassTakesAtMostOneEventAndReturnsTheQuitFlag)
{
    const SDL_Event panel = [] {
        SDL_Event e = {};
        e.type = SDL_JOYBUTTONDOWN;
        e.jbutton.button = BUTTON_PANEL;
        return e;
    }();
    const SDL_Event up_released = [] {
        SDL_Event e = {};
        e.type = SDL_JOYBUTTONUP;
        e.jbutton.button = BUTTON_UP;
        return e;
    }();
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    const struct {
        const char* name;
        std::vector<SDL_Event> events;
        // These events arrive only once the game waits. Only the first case has an empty queue at
        // the start, and only its trace contains "sleep".
        std::vector<SDL_Event> on_wait;
        int quit_flag;
        std::vector<std::string> trace;
    } cases[] = {
        {"none yet: the pass at rest waits for it", {}, {up_released, panel}, 0, {"flip", "sleep", "poll", "flip"}},
        {"a release", {up_released}, {}, 0, {"flip", "poll", "flip"}},
        {"the panel", {panel, quit}, {}, 0, {"flip", "poll", "fill 40,40 240x160 0000E3BE", "flip"}},
        {"quit", {quit}, {}, 1, {"flip", "poll", "flip"}},
        {"quit, then a release", {quit, up_released}, {}, 1, {"flip", "poll", "flip"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::reset();
        for (const SDL_Event& e : c.events) fake::push(e);
        for (const SDL_Event& e : c.on_wait) fake::push_on_wait(e);
        EXPECT_EQ(run_pass(screen), c.quit_flag);
        EXPECT_EQ(fake::rec.trace, c.trace);
        // Exactly one event is used up in each case. The two queues are added together, so it does
        // not matter whether the event left over from the waiting case has already moved to the
        // ordinary queue.
        EXPECT_EQ(fake::rec.events.size() + fake::rec.on_wait.size(),
                  c.events.size() + c.on_wait.size() - 1);
        EXPECT_EQ(testscreen::board_text(game.board), STILL_LAYOUT);
    }
}

// At rest nothing falls, nothing vanishes and the stage is not won.
TEST(AtRest, DecidedByTheBoardRules)
{
    // The rules look at different rows. A block in row 0 still counts as able to fall, but blocks
    // in row 7 do not keep a stage from being won, so the last board, with eight blocks there, is
    // not at rest.
    const struct {
        const char* what;
        std::string cells;
        bool at_rest;
    } cases[] = {
        {"lone blocks on walls", STILL_LAYOUT, true},
        {"a block over an empty cell",
         "########## #........# #..4.....# #........# #........# #........# #.2.3.8.9# ##########", false},
        {"a row-0 block over an empty cell",
         "...5###### #........# #........# #........# #........# #........# #.2.3.8.9# ##########", false},
        {"a supported pair", "########## #........# #........# #........# #........# #........# #.22..8.9# ##########",
         false},
        {"a vertical pair over an empty cell",
         "########## #........# #........# #........# #...3....# #...3....# #.2...8.9# ##########", false},
        {"a row-6 block over an empty row-7 cell",
         "########## #........# #........# #........# #........# #........# #.2.3.8.9# ###.######", true},
        {"no block in rows 1 to 6 (won)",
         "########## #........# #........# #........# #........# #........# #........# #23456789#", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Board b;
        int i = 0;
        for (char ch : c.cells) {
            if (ch == ' ') continue;
            b[i++] = ch == '.' ? 0 : ch == '#' ? 1 : static_cast<CellCode>(ch - '0');
        }
        ASSERT_EQ(i, BOARD_CELLS);
        EXPECT_EQ(board_at_rest(b), c.at_rest ? 1 : 0);
    }
}

// Gravity, then the event, then the clearing pass, then the completion
// check; a quit event does not cut the pass short.
TEST_F(MainLoop, APassRunsGravityTheEventClearingAndTheCheckInOrder)
{
    const struct {
        const char* name;
        bool quit;
    } cases[] = {{"panel button", false}, {"quit", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything is set up again for each case because the pass before it changed the board,
        // the stage numbers and the save file.
        testscreen::reset_game();
        testscreen::install_images();
        wd.write(SAVE_FILE, std::string("\x00\x00\x02\x00\x00", 5));
        set_board(STILL_LAYOUT);
        // Stage 1 is filled from game.board, so this must come after the still layout is set and
        // before the next call replaces it. Winning stage 0 then leads to a board on which nothing
        // more happens.
        for (int i = 0; i < BOARD_CELLS; i++) game.stages[1][i] = game.board[i];
        // A block drops beside an equal one; the pair vanishes; the stage is won.
        set_board(".......... .......... .......... .......... .......... 2......... .2........ ##########");
        draw_board(screen, 128, 96);
        fake::reset();
        if (c.quit)
            fake::quit();
        else
            fake::press(BUTTON_PANEL);

        EXPECT_EQ(run_pass(screen), c.quit ? 1 : 0);

        // The block in cell 50 has cell 60 empty below it and drops there, next to the equal block
        // in cell 61. Both stand on walls and vanish. The last "delay 5" therefore marks the end
        // of the fall, and the "delay 35" entries mark the vanish frames.
        long last_fall = index_of("delay 5", true);
        long poll = index_of("poll");
        long panel = index_of("fill 40,40 240x160 0000E3BE");
        long first_vanish = index_of("delay 35");
        long last_vanish = index_of("delay 35", true);
        long redraw = index_of("fill all 00FFFFFF");
        // These checks come before the comparisons because index_of gives -1 for a missing entry,
        // which would pass as "earlier" than anything. poll needs none: it has to be greater than
        // last_fall, which is already known to be 0 or more.
        ASSERT_GE(last_fall, 0) << "no fall";
        ASSERT_GE(first_vanish, 0) << "no vanish";
        ASSERT_GE(redraw, 0) << "no redraw of the next stage";
        EXPECT_LT(last_fall, poll);
        if (!c.quit) {
            EXPECT_LT(poll, panel);
            EXPECT_LT(panel, first_vanish);
        } else {
            EXPECT_EQ(panel, -1);
        }
        EXPECT_LT(poll, first_vanish);
        EXPECT_LT(last_vanish, redraw);
        EXPECT_EQ(fake::rec.trace.back(), "flip");
        EXPECT_EQ(game.current_stage, 1u);
        EXPECT_EQ(game.highest_stage, 1u);
        // Only byte 0 goes from 0 to 1, the new highest stage; the other four bytes must come
        // through the write unchanged.
        EXPECT_EQ(wd.read(SAVE_FILE), std::string("\x01\x00\x02\x00\x00", 5)) << "progress written";
        EXPECT_EQ(testscreen::board_text(game.board), STILL_LAYOUT);
    }
}

}  // namespace
