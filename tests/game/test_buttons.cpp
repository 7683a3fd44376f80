// Button handling: the hold state (grab, blocked sides, carry, release), the
// border tests, the stage buttons, the restart confirmation, the panel and
// the events that do nothing.
#include <gtest/gtest.h>

#include "play_support.h"

using namespace play;

namespace {

const Cells BOARD = board({
    "##########",
    ".........2",  // 19: a block at the end of row 1
    "2.........",  // 20: column 0; the index before it is 19
    "..#3.33..3",  // 32 wall; 33, 35, 36, 39 blocks
    "4.........",  // 40: the index after 39
    "5........8",  // 50 and 59: columns 0 and 9, the indices 49 and 60 are empty
    "..........",
    "##########",
});

class Buttons : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        fill_stages();
    }

    // The board drawn with the cursor on `cell`, the record empty.
    void at_cell(int cell, const Cells& b = BOARD) { show(b, cell_x(cell), cell_y(cell)); }

    int press(int button) { return handle_event(down(button), screen); }
};

TEST_F(Buttons, GrabSetsTheHoldAndTheBlockedSidesFromTheNeighbourIndices)
{
    struct Case {
        int cell;
        Hold want;
        const char* what;
    };
    const Case cases[] = {
        {50, {1, 0, 0}, "block with empty cells on both sides"},
        {33, {1, 1, 0}, "wall on the left"},
        {35, {1, 0, 1}, "block on the right"},
        {36, {1, 1, 0}, "block on the left"},
        {20, {1, 1, 0}, "column 0: the index before is the block at the end of the row above"},
        {39, {1, 0, 1}, "column 9: the index after is the block at the start of the row below"},
        {34, {0, 0, 0}, "empty cell: no grab"},
        {32, {0, 0, 0}, "wall: no grab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_hold(0, 0, 0);
        at_cell(c.cell);
        EXPECT_EQ(press(BUTTON_GRAB), 0);
        EXPECT_EQ(hold(), c.want);
        EXPECT_EQ(text(game_board()), text(BOARD));
        const int x = cell_x(c.cell), y = cell_y(c.cell);
        if (c.want.holding) {
            // Only the held cursor is drawn over the picture, then shown.
            EXPECT_EQ(fake::rec.trace, (std::vector<std::string>{cursor_blit("cursor2", x, y), "flip"}));
            EXPECT_EQ(pixel(x, y), testscreen::CURSOR_HELD_PIXEL);
        } else {
            EXPECT_TRUE(fake::rec.trace.empty());
            EXPECT_EQ(pixel(x, y), testscreen::CURSOR_NORMAL_PIXEL);
        }
        expect_screen_shows(BOARD);
    }
}

// On a screen that must be locked grab and release draw the same, and the
// game takes no lock of its own (SDL would refuse the blit while it held one).
TEST_F(Buttons, GrabAndReleaseTakeNoLockOnAScreenThatMustBeLocked)
{
    SDL_Surface* locking = must_lock_screen();
    ASSERT_TRUE(SDL_MUSTLOCK(locking));
    set_game_board(BOARD);
    game.cursor_rect.x = 96;  // cell 33
    game.cursor_rect.y = 96;
    fake::reset();
    handle_event(down(BUTTON_GRAB), locking);
    handle_event(down(BUTTON_RELEASE), locking);
    EXPECT_EQ(fake::rec.trace, (std::vector<std::string>{cursor_blit("cursor2", 96, 96), "flip",
                                                          cursor_blit("cursor1", 96, 96), "flip"}));
    SDL_FreeSurface(locking);
}

// A second grab keeps the hold and never clears a blocked flag, even when
// that neighbour has gone; release clears all three and shows the normal
// cursor.
TEST_F(Buttons, GrabTwiceKeepsTheBlockedFlagUntilRelease)
{
    at_cell(35);
    press(BUTTON_GRAB);
    game.board[36] = CELL_EMPTY;  // the right neighbour vanished
    fake::reset();
    press(BUTTON_GRAB);
    EXPECT_EQ(fake::rec.trace, (std::vector<std::string>{cursor_blit("cursor2", 160, 96), "flip"}));
    EXPECT_EQ(hold(), (Hold{1, 0, 1}));

    fake::reset();
    press(BUTTON_RIGHT);
    EXPECT_TRUE(fake::rec.trace.empty()) << "the blocked side refuses the carry";
    EXPECT_EQ(game.board[35], 3u);

    press(BUTTON_RELEASE);
    EXPECT_EQ(fake::rec.trace, (std::vector<std::string>{cursor_blit("cursor1", 160, 96), "flip"}));
    EXPECT_EQ(hold(), (Hold{0, 0, 0}));
    EXPECT_EQ(pixel(160, 96), testscreen::CURSOR_NORMAL_PIXEL);

    press(BUTTON_RIGHT);
    EXPECT_EQ(game.cursor_rect.x, 192) << "without the hold the cursor moves alone";
    EXPECT_EQ(game.board[35], 3u);
}

TEST_F(Buttons, ReleaseWithoutAHoldClearsLeftoverFlagsAndRedrawsTheCursor)
{
    at_cell(34);
    set_hold(0, 1, 1);
    EXPECT_EQ(press(BUTTON_RELEASE), 0);
    EXPECT_EQ(hold(), (Hold{0, 0, 0}));
    EXPECT_EQ(fake::rec.trace, (std::vector<std::string>{cursor_blit("cursor1", 128, 96), "flip"}));
}

TEST_F(Buttons, UpAndDownAreRefusedWhileHolding)
{
    for (int button : {BUTTON_UP, BUTTON_DOWN}) {
        at_cell(33);
        press(BUTTON_GRAB);
        fake::reset();
        EXPECT_EQ(press(button), 0);
        EXPECT_TRUE(fake::rec.trace.empty()) << "button " << button;
        EXPECT_EQ(hold(), (Hold{1, 1, 0})) << "button " << button;
        EXPECT_EQ(game.cursor_rect.x, 96);
        EXPECT_EQ(game.cursor_rect.y, 96);
        set_hold(0, 0, 0);
    }
}

// The border tests at all four edges and corners, with and without a hold;
// from each edge the opposite way is open.
TEST_F(Buttons, BorderTestsKeepTheCursorInRowsOneToSix)
{
    struct Case {
        int x, y, button;
        bool holding;
        bool moves;
    };
    const Case cases[] = {
        {128, 32, BUTTON_UP, false, false},     {128, 192, BUTTON_DOWN, false, false},
        {0, 96, BUTTON_LEFT, false, false},     {288, 96, BUTTON_RIGHT, false, false},
        {0, 32, BUTTON_UP, false, false},       {0, 32, BUTTON_LEFT, false, false},
        {288, 192, BUTTON_DOWN, false, false},  {288, 192, BUTTON_RIGHT, false, false},
        {0, 160, BUTTON_LEFT, true, false},     {288, 160, BUTTON_RIGHT, true, false},
        {128, 32, BUTTON_DOWN, false, true},    {128, 192, BUTTON_UP, false, true},
        {0, 96, BUTTON_RIGHT, false, true},     {288, 96, BUTTON_LEFT, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cursor " + at(c.x, c.y) + " button " + std::to_string(c.button) + (c.holding ? " holding" : ""));
        set_hold(0, 0, 0);
        show(BOARD, c.x, c.y);
        if (c.holding) {
            press(BUTTON_GRAB);
            ASSERT_EQ(game.holding, 1);
            fake::reset();
        }
        const Hold before = hold();
        EXPECT_EQ(press(c.button), 0);
        EXPECT_EQ(text(game_board()), text(BOARD));
        if (!c.moves) {
            EXPECT_TRUE(fake::rec.trace.empty());
            EXPECT_EQ(game.cursor_rect.x, c.x);
            EXPECT_EQ(game.cursor_rect.y, c.y);
            EXPECT_EQ(hold(), before);
        } else {
            const int dx = c.button == BUTTON_LEFT ? -32 : c.button == BUTTON_RIGHT ? 32 : 0;
            const int dy = c.button == BUTTON_UP ? -32 : c.button == BUTTON_DOWN ? 32 : 0;
            EXPECT_EQ(game.cursor_rect.x, c.x + dx);
            EXPECT_EQ(game.cursor_rect.y, c.y + dy);
            EXPECT_EQ(fake::rec.flips, 16);
        }
    }
}

// A grabbed block with one blocked side: that side is refused as long as the
// hold lasts; the other side carries it and ends the hold. move_delta is set
// right before the carry.
TEST_F(Buttons, BlockedSideIsRefusedAndTheOtherSideCarries)
{
    struct Case {
        int cell, refused, carry, delta;
    };
    const Case cases[] = {
        {33, BUTTON_LEFT, BUTTON_RIGHT, +1},  // wall on the left
        {36, BUTTON_LEFT, BUTTON_RIGHT, +1},  // block on the left
        {35, BUTTON_RIGHT, BUTTON_LEFT, -1},  // block on the right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cell " + std::to_string(c.cell));
        set_hold(0, 0, 0);
        at_cell(c.cell);
        press(BUTTON_GRAB);
        const Hold grabbed = hold();
        game.move_delta = 0;
        fake::reset();

        press(c.refused);
        EXPECT_TRUE(fake::rec.trace.empty());
        EXPECT_EQ(hold(), grabbed);
        EXPECT_EQ(game.move_delta, 0);

        press(c.carry);
        Cells want = BOARD;
        carry_cell(want.data(), c.cell, c.delta);
        EXPECT_EQ(text(game_board()), text(want));
        EXPECT_EQ(hold(), (Hold{0, 0, 0}));
        EXPECT_EQ(game.move_delta, c.delta);
        EXPECT_EQ(game.cursor_rect.x, cell_x(c.cell + c.delta));
        expect_screen_shows(want);
    }
}

TEST_F(Buttons, CursorStepsLeaveMoveDeltaAlone)
{
    for (int button : {BUTTON_LEFT, BUTTON_RIGHT, BUTTON_UP, BUTTON_DOWN}) {
        at_cell(44);
        game.move_delta = 7;
        press(button);
        EXPECT_EQ(game.move_delta, 7) << "button " << button;
        EXPECT_EQ(fake::rec.flips, 16) << "button " << button;
    }
}

// A carry into a cell that is no longer empty (a block fell there after the
// grab) is refused like a blocked side: nothing moves, nothing is drawn, the
// hold stays. Without a hold the cursor still steps onto that block.
TEST_F(Buttons, CarryIntoAnOccupiedCellIsRefused)
{
    struct Case {
        int cell, target, button;
    };
    const Case cases[] = {{50, 51, BUTTON_RIGHT}, {35, 34, BUTTON_LEFT}};
    for (const Case& c : cases) {
        SCOPED_TRACE("cell " + std::to_string(c.cell));
        set_hold(0, 0, 0);
        at_cell(c.cell);
        press(BUTTON_GRAB);
        game.board[c.target] = 7;  // fell in after the grab
        const Cells before = game_board();
        const Hold grabbed = hold();
        game.move_delta = 0;
        game.target_cell = -1;
        fake::reset();

        EXPECT_EQ(press(c.button), 0);
        EXPECT_TRUE(fake::rec.trace.empty());
        EXPECT_EQ(text(game_board()), text(before));
        EXPECT_EQ(hold(), grabbed);
        EXPECT_EQ(game.move_delta, 0);
        EXPECT_EQ(game.target_cell, -1);
        EXPECT_EQ(game.cursor_rect.x, cell_x(c.cell));

        press(BUTTON_RELEASE);
        press(c.button);
        EXPECT_EQ(game.cursor_rect.x, cell_x(c.target));
        EXPECT_EQ(text(game_board()), text(before));
    }
}

// Both stage buttons reload the board (also when the stage stays), put the
// cursor at (128, 96) and end the hold; they go from stage 0 up to
// highest_stage and no further.
TEST_F(Buttons, StageButtonsReloadEndTheHoldAndStopAtBothEnds)
{
    struct Case {
        uint32_t current, highest;
        int button;
        uint32_t want;
    };
    const Case cases[] = {
        {3, 5, BUTTON_PREV_STAGE, 2},  {3, 5, BUTTON_NEXT_STAGE, 4},   {0, 5, BUTTON_PREV_STAGE, 0},
        {5, 5, BUTTON_NEXT_STAGE, 5},  {0, 0, BUTTON_NEXT_STAGE, 0},   {0, 0, BUTTON_PREV_STAGE, 0},
        {59, 59, BUTTON_NEXT_STAGE, 59}, {59, 59, BUTTON_PREV_STAGE, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.current) + " of " + std::to_string(c.highest) + ", button " +
                     std::to_string(c.button));
        game.current_stage = c.current;
        game.highest_stage = c.highest;
        Cells played = stage_cells(c.current);
        played[15] = 9;  // changes made in play are lost on a reload
        show(played, 32, 192);
        set_hold(1, 1, 1);

        EXPECT_EQ(press(c.button), 0);
        EXPECT_EQ(game.current_stage, c.want);
        EXPECT_EQ(game.highest_stage, c.highest);
        EXPECT_EQ(text(game_board()), text(stage_cells(c.want)));
        EXPECT_EQ(hold(), (Hold{0, 0, 0}));
        EXPECT_EQ(game.cursor_rect.x, 128);
        EXPECT_EQ(game.cursor_rect.y, 96);
        // One full redraw: fill, 80 tiles, cursor, overlay, flip.
        ASSERT_FALSE(fake::rec.trace.empty());
        EXPECT_EQ(fake::rec.trace.front(), "fill all 00FFFFFF");
        EXPECT_EQ(fake::count_trace("blit tiles "), 80);
        EXPECT_EQ(fake::count_trace(cursor_blit("cursor1", 128, 96)), 1);
        EXPECT_EQ(fake::count_trace("blit overlay"), 1);
        EXPECT_EQ(fake::rec.trace.back(), "flip");
        EXPECT_EQ(fake::rec.flips, 1);
        expect_screen_shows(stage_cells(c.want));
    }
}

// The restart request waits for its answer, dropping every other button,
// release and event; a panel drawn before stays until the answer.
//  12: the stage is reloaded, cursor at (128, 128), the hold ends.
//  15: the board is repainted unchanged with the cursor where it was.
//  quit: the wait ends with nothing changed and nothing drawn, and
//        handle_event passes the quit on.
TEST_F(Buttons, RestartConfirmationWithEachAnswer)
{
    struct Case {
        const char* answer;
        int result;
        bool reloaded;
        bool redrawn;
    };
    const Case cases[] = {{"restart", 0, true, true}, {"panel", 0, false, true}, {"quit", 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        game.current_stage = 3;
        game.highest_stage = 5;
        Cells played = stage_cells(3);
        played[15] = 9;
        show(played, 32, 64);
        press(BUTTON_PANEL);
        set_hold(1, 1, 0);
        game.move_delta = -1;

        fake::release(BUTTON_RESTART);
        for (int b : std::vector<int>{BUTTON_UP, BUTTON_GRAB, BUTTON_RELEASE, BUTTON_NEXT_STAGE, BUTTON_PREV_STAGE, 1, 16})
            fake::press(b);
        fake::push(of_type(SDL_MOUSEMOTION));
        fake::push(of_type(SDL_ACTIVEEVENT));
        fake::release(BUTTON_PANEL);
        const size_t dropped = fake::rec.events.size();
        if (std::string(c.answer) == "restart") fake::press(BUTTON_RESTART);
        else if (std::string(c.answer) == "panel") fake::press(BUTTON_PANEL);
        else fake::quit();
        fake::press(BUTTON_DOWN);  // for the next pass: the wait must not read it
        forget_drawing();

        EXPECT_EQ(press(BUTTON_RESTART), c.result);
        ASSERT_GE(fake::rec.trace.size(), dropped + 1);
        for (size_t i = 0; i <= dropped; i++) EXPECT_EQ(fake::rec.trace[i], "poll") << "entry " << i;
        EXPECT_EQ(fake::rec.events.size(), 1u);
        EXPECT_EQ(game.current_stage, 3u);
        EXPECT_EQ(game.move_delta, -1);

        const Cells want = c.reloaded ? stage_cells(3) : played;
        EXPECT_EQ(text(game_board()), text(want));
        EXPECT_EQ(hold(), c.reloaded ? (Hold{0, 0, 0}) : (Hold{1, 1, 0}));
        EXPECT_EQ(game.cursor_rect.x, c.reloaded ? 128 : 32);
        EXPECT_EQ(game.cursor_rect.y, c.reloaded ? 128 : 64);
        if (c.redrawn) {
            ASSERT_GE(fake::rec.trace.size(), dropped + 2);
            EXPECT_EQ(fake::rec.trace[dropped + 1], "fill all 00FFFFFF");
            EXPECT_EQ(fake::count_trace(cursor_blit("cursor1", game.cursor_rect.x, game.cursor_rect.y)), 1);
            EXPECT_EQ(fake::rec.trace.back(), "flip");
            EXPECT_EQ(fake::rec.flips, 1);
            expect_screen_shows(want);
        } else {
            EXPECT_EQ(fake::rec.trace.size(), dropped + 1);
            EXPECT_EQ(fake::rec.flips, 0);
            EXPECT_EQ(pixel(160, 120), Uint16(PANEL_PIXEL)) << "the panel is still there";
        }
        fake::rec.events.clear();
    }
}

// With no answer waiting, the confirmation sleeps between its polls instead
// of polling without pause; each answer or dropped event ends one pause.
TEST_F(Buttons, RestartConfirmationSleepsUntilItsAnswer)
{
    game.current_stage = 3;
    show(stage_cells(3), 64, 96);
    fake::push_on_wait(fake::button_event(SDL_JOYBUTTONUP, BUTTON_LEFT));
    fake::push_on_wait(fake::button_event(SDL_JOYBUTTONDOWN, BUTTON_RESTART));
    forget_drawing();

    EXPECT_EQ(press(BUTTON_RESTART), 0);
    ASSERT_GE(fake::rec.trace.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(fake::rec.trace.begin(), fake::rec.trace.begin() + 5),
              (std::vector<std::string>{"sleep", "poll", "sleep", "poll", "fill all 00FFFFFF"}));
    EXPECT_EQ(fake::rec.empty_polls, 2) << "one poll before each pause";
    EXPECT_EQ(game.cursor_rect.y, 128);
}

TEST_F(Buttons, PanelIsFilledButNotShown)
{
    at_cell(33);
    set_hold(1, 1, 0);
    EXPECT_EQ(press(BUTTON_PANEL), 0);
    EXPECT_EQ(fake::rec.trace, (std::vector<std::string>{"fill 40,40 240x160 0000E3BE"}));
    EXPECT_EQ(fake::rec.flips, 0);
    EXPECT_EQ(pixel(40, 40), Uint16(PANEL_PIXEL));
    EXPECT_EQ(pixel(279, 199), Uint16(PANEL_PIXEL));
    EXPECT_NE(pixel(39, 40), Uint16(PANEL_PIXEL));
    EXPECT_NE(pixel(280, 199), Uint16(PANEL_PIXEL));
    EXPECT_EQ(hold(), (Hold{1, 1, 0}));
    EXPECT_EQ(text(game_board()), text(BOARD));
}

// Every event first recomputes cursor_cell, from_rect and to_rect from the
// cursor; releases, other kinds of event and buttons without a meaning then
// change nothing else. SDL_QUIT does the same and returns 1.
TEST_F(Buttons, IgnoredEventsAndQuitChangeNothingButTheCursorCell)
{
    std::vector<SDL_Event> events;
    for (int b : {1, 3, 5, 7, 8, 9, 16, 17, 255}) events.push_back(down(b));
    for (int b : {BUTTON_GRAB, BUTTON_RESTART, BUTTON_LEFT, BUTTON_PREV_STAGE}) events.push_back(up(b));
    for (Uint8 t : {SDL_MOUSEMOTION, SDL_ACTIVEEVENT, SDL_KEYDOWN, SDL_JOYAXISMOTION, SDL_VIDEORESIZE})
        events.push_back(of_type(t));
    events.push_back(of_type(SDL_QUIT));

    for (const SDL_Event& e : events) {
        SCOPED_TRACE("type " + std::to_string(e.type) + " button " + std::to_string(e.jbutton.button));
        game.current_stage = 2;
        game.highest_stage = 4;
        at_cell(53);
        set_hold(1, 0, 1);
        game.move_delta = -1;
        game.target_cell = 77;
        game.cursor_cell = -5;
        game.from_rect.x = game.from_rect.y = 5;
        game.to_rect.x = game.to_rect.y = 5;

        EXPECT_EQ(handle_event(e, screen), e.type == SDL_QUIT ? 1 : 0);
        EXPECT_TRUE(fake::rec.trace.empty());
        EXPECT_EQ(game.cursor_cell, 53);
        EXPECT_EQ(game.from_rect.x, 96);
        EXPECT_EQ(game.from_rect.y, 160);
        EXPECT_EQ(game.to_rect.x, 96);
        EXPECT_EQ(game.to_rect.y, 160);
        EXPECT_EQ(game.target_cell, 77);
        EXPECT_EQ(game.move_delta, -1);
        EXPECT_EQ(hold(), (Hold{1, 0, 1}));
        EXPECT_EQ(game.cursor_rect.x, 96);
        EXPECT_EQ(game.cursor_rect.y, 160);
        EXPECT_EQ(game.current_stage, 2u);
        EXPECT_EQ(text(game_board()), text(BOARD));
    }
}

}  // namespace
