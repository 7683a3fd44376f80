// Show me's long work through the real game binary, on our own stages where
// it must think long (tests/support/long_think_boards.h): the game keeps
// polling its events all along (the longest stretch of the game's
// processor time between two polls, from the preload library's trace,
// stays far below what a player would take for a freeze), says in the
// window title that it thinks, stops at a press, which is then handled as
// usual, and still wins the stage when left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/long_think_boards.h"
#include "fixtures.h"
#include "pictures.h"
#include "play.h"

namespace e2e {
namespace {

// A stretch of processor time without a poll that no player would take for
// a freeze is some tenths of a second; the game polls every few
// milliseconds. (Before, a single think of show me on LONG took over ten
// seconds without one.)
const double GAP_BOUND_MS = 500;

const std::string START = std::string("\x00\x00\x02\x00\x00", 5);

Cells cells_of(const char* const rows[8])
{
    static const char LETTER[] = "..afgecdbh";  // pictures.cpp's letters, by cell code
    std::vector<std::string> lettered;
    for (int r = 0; r < 8; r++) {
        std::string row = rows[r];
        for (char& c : row)
            if (c >= '2' && c <= '9') c = LETTER[c - '0'];
        lettered.push_back(row);
    }
    return board(lettered);
}

// The buttons that walk the cursor from column `col`, row `row` to `cell`.
std::string walk(int& col, int& row, int cell)
{
    std::string s;
    for (; row > cell / 10; row--) s += "press UP\nrelease UP\n";
    for (; row < cell / 10; row++) s += "press DOWN\nrelease DOWN\n";
    for (; col > cell % 10; col--) s += "press LEFT\nrelease LEFT\n";
    for (; col < cell % 10; col++) s += "press RIGHT\nrelease RIGHT\n";
    return s;
}

std::string push(int delta) { return delta < 0 ? "press LEFT\nrelease LEFT\nsettle\n" : "press RIGHT\nrelease RIGHT\nsettle\n"; }

const char* const GRAB = "press GRAB\nrelease GRAB\n";

// From the start cursor (column 4, row 3): the losing push, then the toy
// block pushed right and back `toys` times (a push ends the hold: each is
// grabbed anew); the cursor ends on the toy block at its place.
std::string lost_history(int toys)
{
    int col = 4, row = 3;
    std::string s = walk(col, row, longthink::LOSING_CELL) + GRAB + push(longthink::LOSING_DELTA);
    col += longthink::LOSING_DELTA;
    s += walk(col, row, longthink::TOY_CELL);
    for (int i = 0; i < toys; i++)
        s += GRAB + push(longthink::TOY_DELTA) + GRAB + push(-longthink::TOY_DELTA);
    return s;
}

double longest_gap_ms(const RunResult& run)
{
    const LogLine* line = run.find("longest_gap ");
    if (line == nullptr || line->words.size() < 2) {
        ADD_FAILURE() << "no longest_gap in the log\n" << run.summary();
        return 1e9;
    }
    return std::stod(line->words[1].substr(std::string("cpu_ms=").size()));
}

std::vector<std::string> titles(const RunResult& run)
{
    std::vector<std::string> all;
    for (const LogLine* line : run.find_all("caption ")) all.push_back(line->text.substr(8));
    return all;
}

bool said_thinking(const RunResult& run)
{
    for (const std::string& t : titles(run))
        if (t.find("thinking") != std::string::npos) return true;
    return false;
}

std::vector<Cells> stages_with(const Cells& first) { return {first, OTHER_STAGE, OTHER_STAGE}; }

// The losing push and 64 pushes to and fro (every board of them lost, each
// proven so only by searching some 200,000 positions): show me thinks,
// polling all the while and saying so in the title, finds within its
// budget that the history holds no board it can win, restarts and wins.
TEST(LongThink, ShowMeOnALongLostHistoryKeepsPollingAndWins)
{
    PlayFolder play("long-think", stages_with(cells_of(longthink::STAGE)), START);
    RunResult run = play.run(lost_history(32) + "press 8\nrelease 8\nwait 6000\nsavefile end\nframe end.bmp\nquit\n");
    expect_ended_through_hook(run);
    EXPECT_EQ(saved(run, "end"), "1 0 2 0 0") << run.summary();
    EXPECT_EQ(frame_diff(run, "end.bmp", board_picture(play.images, OTHER_STAGE, 128, 128)), "");
    EXPECT_LT(longest_gap_ms(run), GAP_BOUND_MS) << run.summary();
    EXPECT_TRUE(said_thinking(run));
    const std::vector<std::string> all = titles(run);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().find("thinking"), std::string::npos) << "still thinking at the end";
}

// A press while it thinks stops it at once and is the player's as ever:
// here a step up, so the board is the player's, lost, with the cursor a
// row above the toy block; nothing was undone or restarted, and the stage
// is not won.
TEST(LongThink, APressWhileItThinksStopsItAndIsHandledAsUsual)
{
    const Cells stage = cells_of(longthink::STAGE);
    PlayFolder play("think-stop", stages_with(stage), START);
    RunResult run = play.run(lost_history(4) + "press 8\nrelease 8\nwait 30\npress UP\nrelease UP\n"
                             "wait 5\nframe end.bmp\nsavefile end\nquit\n");
    expect_ended_through_hook(run);
    EXPECT_EQ(saved(run, "end"), "0 0 2 0 0");
    Cells lost = stage;
    ASSERT_EQ(solver_play_push(lost.data(), longthink::LOSING_CELL, longthink::LOSING_DELTA), 0);
    const int x = longthink::TOY_CELL % 10 * 32, y = (longthink::TOY_CELL / 10 - 1) * 32;
    EXPECT_EQ(frame_diff(run, "end.bmp", board_picture(play.images, lost, x, y)), "");
    EXPECT_LT(longest_gap_ms(run), GAP_BOUND_MS) << run.summary();
    const std::vector<std::string> all = titles(run);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().find("thinking"), std::string::npos);
}

// A board whose search fills the solver's whole storage and still cannot
// tell: polled all along too; show me then takes the push that made it
// back and wins from there.
TEST(LongThink, ABoardBeyondTheSolversStorageKeepsPolling)
{
    int col = 4, row = 3;
    const std::string losing = walk(col, row, longthink::HUGE_CELL) + GRAB + push(longthink::HUGE_DELTA);
    PlayFolder play("think-huge", stages_with(cells_of(longthink::HUGE)), START);
    RunResult run = play.run(losing + "press 8\nrelease 8\nwait 6000\nsavefile end\nquit\n");
    expect_ended_through_hook(run);
    EXPECT_EQ(saved(run, "end"), "1 0 2 0 0") << run.summary();
    EXPECT_LT(longest_gap_ms(run), GAP_BOUND_MS) << run.summary();
}

}  // namespace
}  // namespace e2e
