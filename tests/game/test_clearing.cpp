// Pair clearing and stage completion: which cells vanish together and in
// what order, how a vanish is drawn, when a stage is won, and what a win
// writes into the save file.
#include <gtest/gtest.h>

#include <algorithm>

#include "play_support.h"

using namespace play;

namespace {

struct ClearCase {
    const char* what;
    Cells before;
    Cells after;
    std::vector<std::vector<int>> groups;  // each group's cells in the order they vanish
};

const ClearCase CLEAR_CASES[] = {
    {"a pair standing on walls vanishes, the left block first",
     board({"", "", "", "", "", "..22......", "..##......"}), board({"", "", "", "", "", "", "..##......"}),
     {{52, 53}}},
    {"blocks of other kinds support a pair",
     board({"", "", "", "", "....22....", "....34....", "....##...."}),
     board({"", "", "", "", "", "....34....", "....##...."}), {{44, 45}}},
    {"a pair with an empty cell under either block stays",
     board({"", "", "", "", "", "22...33...", ".#...#...."}),
     board({"", "", "", "", "", "22...33...", ".#...#...."}), {}},
    {"a vertical pair vanishes over an empty cell, the upper block first",
     board({"", "", "", "...4......", "...4......"}), board({}), {{33, 43}}},
    {"the third cell joins without support",
     board({"", "", "", "", "", "222.......", "##........"}), board({"", "", "", "", "", "", "##........"}),
     {{52, 50, 51}}},
    {"horizontal first: an equal block under the left block joins the pair, and vanishes first",
     board({"", "", "", "", "33........", "3#........"}), board({"", "", "", "", "", ".#........"}),
     {{50, 40, 41}}},
    {"an equal block under the right block joins the pair",
     board({"", "", "", "", "33........", "#3........"}), board({"", "", "", "", "", "#........."}),
     {{51, 40, 41}}},
    {"with the cell under the right block empty the left block pairs downwards alone",
     board({"", "", "", "", "33........", "3........."}), board({"", "", "", "", ".3........"}), {{40, 50}}},
    {"a 2x2 square vanishes lower-left, lower-right, upper-left, upper-right",
     board({"", "", "", "", "55........", "55........"}), board({}), {{50, 51, 40, 41}}},
    {"a run of four loses its first three; the fourth stays",
     board({"", "", "", "", "", "6666......", "####......"}), board({"", "", "", "", "", "...6......", "####......"}),
     {{52, 50, 51}}},
    {"a run of five: the fourth is tested afresh and pairs with the fifth",
     board({"", "", "", "", "", "66666.....", "#####....."}), board({"", "", "", "", "", "", "#####....."}),
     {{52, 50, 51}, {53, 54}}},
    {"groups vanish in scan order: row by row, left to right",
     board({"", "", "....44....", "....##....", "", "22....33..", "##....##.."}),
     board({"", "", "", "....##....", "", "", "##....##.."}), {{24, 25}, {50, 51}, {56, 57}}},
    {"the scan goes on right after a vertical pair: its right neighbour can start a pair",
     board({"", "", "", "", "233.......", "2##......."}), board({"", "", "", "", "", ".##......."}),
     {{40, 50}, {41, 42}}},
    {"a cell emptied by an earlier group is no longer a member",
     board({"", "", "", "22........", "22........", "2#........"}), board({"", "", "", "", "", "2#........"}),
     {{40, 41, 30, 31}}},
    {"different kinds and walls never vanish together",
     board({"", "", "", "2#2.23....", "3######..."}), board({"", "", "", "2#2.23....", "3######..."}), {}},
    {"row 6 over row 7 pairs downwards; row 7 starts no group",
     board({"", "", "", "", "", "", "23........", "2#.....77."}), board({"", "", "", "", "", "", ".3........", ".#.....77."}),
     {{60, 70}}},
    {"row 0 takes no part",
     board({"2.33......", "2.##......", "..........", "#........."}),
     board({"2.33......", "2.##......", "..........", "#........."}), {}},
    {"a pair starting in column 8 takes no third cell from the next row",
     board({"", "", "", "", "........77", "7.......##"}), board({"", "", "", "", "", "7.......##"}), {{48, 49}}},
    {"a block in column 9 starts no horizontal group with column 0 of the next row",
     board({"", "", "", "", ".........7", "7........#", "#........."}),
     board({"", "", "", "", ".........7", "7........#", "#........."}), {}},
    {"column 9 of row 6 pairs with row 7",
     board({"", "", "", "", "", "", ".........8", ".........8"}), board({}), {{69, 79}}},
};

int cell_count(const std::vector<std::vector<int>>& groups)
{
    int n = 0;
    for (const auto& g : groups) n += int(g.size());
    return n;
}

class Clearing : public PlayTest {};

TEST_F(Clearing, FirstGroupOfEachBoard)
{
    for (const ClearCase& c : CLEAR_CASES) {
        SCOPED_TRACE(c.what);
        ClearGroup group = {};
        const int scanned = next_group(c.before.data(), PLAY_FIRST_CELL, &group);
        if (c.groups.empty()) {
            EXPECT_EQ(scanned, -1);
            continue;
        }
        const std::vector<int>& first = c.groups.front();
        EXPECT_EQ(scanned, *std::min_element(first.begin(), first.end())) << "the upper-left member is the scanned cell";
        EXPECT_EQ(std::vector<int>(group.cells, group.cells + group.count), first);
        EXPECT_EQ(group.code, c.before[first.front()]);
    }
}

TEST_F(Clearing, ClearingPassLeavesTheExpectedBoard)
{
    for (const ClearCase& c : CLEAR_CASES) {
        SCOPED_TRACE(c.what);
        Cells b = c.before;
        EXPECT_EQ(clearing_pass(b.data()), cell_count(c.groups));
        EXPECT_EQ(text(b), text(c.after));
    }
}

// The animated pass vanishes the same cells in the same order, one cell
// after another, draws the normal cursor after each group, and flips once at
// the end.
TEST_F(Clearing, ClearPairsAnimatesEachGroupInOrder)
{
    for (const ClearCase& c : CLEAR_CASES) {
        SCOPED_TRACE(c.what);
        show(c.before, 288, 96);
        clear_pairs(screen);
        EXPECT_EQ(text(game_board()), text(c.after));

        std::vector<std::string> story;
        for (const auto& g : c.groups) {
            for (int cell : g) story.push_back("v" + std::to_string(cell));
            story.push_back("cursor");
        }
        EXPECT_EQ(vanish_story(fake::rec.trace), story);
        const int cells = cell_count(c.groups);
        EXPECT_EQ(fake::rec.flips, VANISH_FRAMES * cells + 1);
        EXPECT_EQ(fake::count_delays(VANISH_FRAME_DELAY_MS), VANISH_FRAMES * cells);
        EXPECT_EQ(fake::rec.delays.size(), size_t(VANISH_FRAMES * cells));
        EXPECT_EQ(fake::rec.trace.back(), "flip");
        expect_screen_shows(c.after);
        for (const auto& g : c.groups)
            for (int cell : g)
                if (cell >= 70) {
                    EXPECT_EQ(testscreen::code_at(screen, cell % 10, 7), int(CELL_EMPTY)) << "cell " << cell;
                }
    }
}

// One vertical pair in rows 6 and 7, drawn exactly: the empty tile, then 18
// frames (empty tile, sheet row f of the block's column, flip, 35 ms), the
// empty tile once more; the lower cell at y 224; the cursor; the closing
// flip. The same on a screen that must be locked: the game takes no lock of
// its own.
TEST_F(Clearing, VanishFramesInTheTrace)
{
    SDL_Surface* locking = must_lock_screen();
    const Cells b = board({"", "", "", "", "", "", "23........", "2#........"});
    for (SDL_Surface* target : {screen, locking}) {
        SCOPED_TRACE(target == locking ? "locking screen" : "screen");
        set_game_board(b);
        game.cursor_rect.x = 64;
        game.cursor_rect.y = 32;
        fake::reset();
        clear_pairs(target);

        std::vector<std::string> want;
        for (int y : {192, 224}) {
            want.push_back(tile_blit(CELL_EMPTY, 0, y));
            for (int f = 0; f < VANISH_FRAMES; f++) {
                want.push_back(tile_blit(CELL_EMPTY, 0, y));
                want.push_back(frame_blit(2, f, 0, y));
                want.push_back("flip");
                want.push_back("delay 35");
            }
            want.push_back(tile_blit(CELL_EMPTY, 0, y));
        }
        want.push_back(cursor_blit("cursor1", 64, 32));
        want.push_back("flip");
        EXPECT_EQ(fake::rec.trace, want);
    }
    SDL_FreeSurface(locking);
}

// What each flip shows: the upper cell runs through sheet rows 0..17 of its
// code while the lower one still shows the block; then the upper one is
// empty and the lower one runs its frames; the closing flip shows both empty.
TEST_F(Clearing, VanishFramesOnTheScreen)
{
    show(board({"", "", "", "...4......", "...4......"}), 288, 192);
    std::vector<std::pair<int, int>> upper, lower;  // (code, sheet row) at each flip
    fake::rec.on_flip = [&](SDL_Surface* s) {
        int f = -1;
        int code = testscreen::code_at(s, 3, 3, &f);
        upper.push_back({code, f});
        f = -1;
        code = testscreen::code_at(s, 3, 4, &f);
        lower.push_back({code, f});
    };
    clear_pairs(screen);
    fake::rec.on_flip = nullptr;

    std::vector<std::pair<int, int>> want_upper, want_lower;
    for (int k = 0; k < 2 * VANISH_FRAMES + 1; k++) {
        const bool first = k < VANISH_FRAMES, second = k >= VANISH_FRAMES && k < 2 * VANISH_FRAMES;
        want_upper.push_back(first ? std::make_pair(4, k) : std::make_pair(0, 0));
        want_lower.push_back(first ? std::make_pair(4, 0) : second ? std::make_pair(4, k - VANISH_FRAMES) : std::make_pair(0, 0));
    }
    EXPECT_EQ(upper, want_upper);
    EXPECT_EQ(lower, want_lower);
}

TEST_F(Clearing, APassWithoutGroupsOnlyFlips)
{
    SDL_Surface* locking = must_lock_screen();
    const Cells b = CLEAR_CASES[2].before;
    show(b);
    clear_pairs(screen);
    EXPECT_EQ(fake::rec.trace, std::vector<std::string>{"flip"});
    fake::reset();
    clear_pairs(locking);
    EXPECT_EQ(fake::rec.trace, std::vector<std::string>{"flip"});
    EXPECT_EQ(text(game_board()), text(b));
    SDL_FreeSurface(locking);
}

// After a group the normal cursor replaces the held one; the hold stays.
TEST_F(Clearing, AGroupShowsTheNormalCursorAndKeepsTheHold)
{
    show(board({"", "", "", "....2.....", "....##....", "....22....", "....##...."}), 128, 96);
    handle_event(down(BUTTON_GRAB), screen);
    ASSERT_EQ(pixel(128, 96), testscreen::CURSOR_HELD_PIXEL);
    clear_pairs(screen);
    EXPECT_EQ(game.board[54], CELL_EMPTY);
    EXPECT_EQ(pixel(128, 96), testscreen::CURSOR_NORMAL_PIXEL);
    EXPECT_EQ(game.holding, 1);
}

TEST(BoardIsClear, WonWhenRowsOneToSixHoldNoBlock)
{
    struct Case {
        const char* what;
        Cells b;
        bool clear;
    };
    const Case cases[] = {
        {"empty board", board({}), true},
        {"walls everywhere", board({"##########", "##########", "##########", "##########", "##########", "##########",
                                    "##########", "##########"}),
         true},
        {"blocks in rows 0 and 7 only", board({"2345678923", "", "", "", "", "", "", "9876543223"}), true},
        {"a block in the first play cell", board({"", "2........."}), false},
        {"a block in the last play cell", board({"", "", "", "", "", "", ".........9"}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(board_is_clear(c.b.data()) != 0, c.clear) << c.what;
}

// The save file: byte 0 is what check_stage_clear may write; 42 marks "not
// written". Bytes after it must never change.
const std::string SAVE = std::string("\x2A\x01\x02\x01\x00\xAA\xBB", 7);

class StageClear : public PlayTest {
protected:
    testscreen::WorkDir dir;

    void SetUp() override
    {
        PlayTest::SetUp();
        fill_stages();
        dir.write("data/save.sav", SAVE);
    }

    // A board with no block in rows 1..6, but blocks in rows 0 and 7 and walls.
    const Cells won = board({"2.......3.", "#.........", "", "..####....", "", "", "#########.", "45........"});
};

TEST_F(StageClear, AStageWithABlockLeftGoesOn)
{
    Cells b = won;
    b[69] = 5;
    show(b);
    game.current_stage = game.highest_stage = 4;
    set_hold(1, 1, 0);
    check_stage_clear(screen);
    EXPECT_TRUE(fake::rec.trace.empty());
    EXPECT_EQ(game.current_stage, 4u);
    EXPECT_EQ(text(game_board()), text(b));
    EXPECT_EQ(hold(), (Hold{1, 1, 0}));
    EXPECT_EQ(dir.read("data/save.sav"), SAVE);
}

// A win goes to the next stage, ends the hold and draws it with the cursor
// at (128, 128); the save file gets the new stage in byte 0 only when it is
// above highest_stage. Winning stage 59 records 60 and goes on at stage 0.
TEST_F(StageClear, AWonStageMovesOnAndRecordsOnlyANewHighestStage)
{
    struct Case {
        uint32_t current, highest;
        uint32_t want_current, want_highest;
        int written;  // byte 0 after the win, or -1: the file is untouched
    };
    const Case cases[] = {
        {4, 4, 5, 5, 5}, {0, 0, 1, 1, 1}, {2, 4, 3, 4, -1}, {3, 4, 4, 4, -1}, {58, 59, 59, 59, -1}, {59, 59, 0, 59, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.current) + " of " + std::to_string(c.highest));
        dir.write("data/save.sav", SAVE);
        show(won, 32, 32);
        game.current_stage = c.current;
        game.highest_stage = c.highest;
        set_hold(1, 1, 1);

        check_stage_clear(screen);
        EXPECT_EQ(game.current_stage, c.want_current);
        EXPECT_EQ(game.highest_stage, c.want_highest);
        std::string want_file = SAVE;
        if (c.written >= 0) want_file[0] = char(c.written);
        EXPECT_EQ(dir.read("data/save.sav"), want_file);
        EXPECT_EQ(text(game_board()), text(stage_cells(c.want_current)));
        EXPECT_EQ(hold(), (Hold{0, 0, 0}));
        EXPECT_EQ(game.cursor_rect.x, 128);
        EXPECT_EQ(game.cursor_rect.y, 128);
        ASSERT_FALSE(fake::rec.trace.empty());
        EXPECT_EQ(fake::rec.trace.front(), "fill all 00FFFFFF");
        EXPECT_EQ(fake::count_trace(cursor_blit("cursor1", 128, 128)), 1);
        EXPECT_EQ(fake::rec.trace.back(), "flip");
        EXPECT_EQ(fake::rec.flips, 1);
        expect_screen_shows(stage_cells(c.want_current));
    }
}

// After the last stage every stage stays reachable with the stage buttons.
TEST_F(StageClear, AfterTheLastStageEveryStageStaysReachable)
{
    show(won);
    game.current_stage = game.highest_stage = 59;
    check_stage_clear(screen);
    ASSERT_EQ(game.current_stage, 0u);
    for (uint32_t stage = 1; stage <= 59; stage++) {
        handle_event(down(BUTTON_NEXT_STAGE), screen);
        EXPECT_EQ(game.current_stage, stage);
    }
    handle_event(down(BUTTON_NEXT_STAGE), screen);
    EXPECT_EQ(game.current_stage, 59u);
    EXPECT_EQ(text(game_board()), text(stage_cells(59)));
    EXPECT_EQ(dir.read("data/save.sav")[0], char(60));
}

}  // namespace
