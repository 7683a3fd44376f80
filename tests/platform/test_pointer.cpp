// Pointer play: mouse events become the pad's buttons, fed one at a time at
// rest and played by the real game (handle_event, gravity and clearing, as
// a main-loop pass does). The menu gets its taps as mouse presses; off,
// mouse events pass untouched.
#include <gtest/gtest.h>

#include "input.h"
#include "play_support.h"
#include "pointer.h"

using namespace play;

namespace {

// The start cursor stands on the left block (column 4, row 3); column 5 is
// free, column 6 holds its twin; walls under both.
const Cells STAGE = board({"##########", "", "", "....2.2...", "....###...", "", "##########", "##########"});

SDL_Event mouse(Uint32 type, int button, int x, int y)
{
    SDL_Event e = {};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.state = SDL_BUTTON(button);
        e.motion.x = Uint16(x);
        e.motion.y = Uint16(y);
    } else {
        e.button.button = Uint8(button);
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = Uint16(x);
        e.button.y = Uint16(y);
    }
    return e;
}

void tap(int x, int y, int button = SDL_BUTTON_LEFT)
{
    fake::push(mouse(SDL_MOUSEBUTTONDOWN, button, x, y));
    fake::push(mouse(SDL_MOUSEBUTTONUP, button, x, y));
}

void drag(int x1, int y1, int x2, int y2)
{
    fake::push(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x1, y1));
    fake::push(mouse(SDL_MOUSEMOTION, SDL_BUTTON_LEFT, (x1 + x2) / 2, (y1 + y2) / 2));
    fake::push(mouse(SDL_MOUSEMOTION, SDL_BUTTON_LEFT, x2, y2));
    fake::push(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x2, y2));
}

int centre(int cell) { return cell * TILE_SIZE + TILE_SIZE / 2; }

const char* name(int button)
{
    switch (button) {
    case BUTTON_UP: return "UP";
    case BUTTON_DOWN: return "DOWN";
    case BUTTON_LEFT: return "LEFT";
    case BUTTON_RIGHT: return "RIGHT";
    case BUTTON_GRAB: return "GRAB";
    case BUTTON_RELEASE: return "RELEASE";
    case PAD_SELECT: return "UNDO";
    case BUTTON_PANEL: return "PANEL";
    default: return "?";
    }
}

class Pointer : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        show(STAGE);
        pointer_enable(1);
    }
    void TearDown() override
    {
        pointer_enable(0);
        PlayTest::TearDown();
    }

    // Main-loop passes until nothing more comes: each press the pointer
    // feeds is written down ("LEFT", ...) and every event handed to the
    // game; a release must follow each press at once. `keep_hold` plays
    // the setting that keeps a block held after a push. `handle`: false
    // drops the events instead (a game that refuses them all).
    std::vector<std::string> play(bool keep_hold = false, bool handle = true, int limit = 60)
    {
        std::vector<std::string> pressed;
        int due_release = -1;
        for (int pass = 0; pass < limit; pass++) {
            apply_gravity(screen);
            SDL_Event e;
            if (!poll_player_event(&e)) {
                if (board_at_rest(game.board))
                    break;
                continue;
            }
            if (e.type == SDL_JOYBUTTONDOWN) {
                EXPECT_TRUE(due_release == -1 || e.jbutton.button == BUTTON_PANEL) << "a press before a release";
                EXPECT_TRUE(board_at_rest(game.board) || e.jbutton.button == PAD_SELECT) << "fed while moving";
                pressed.push_back(name(e.jbutton.button));
                due_release = e.jbutton.button;
            } else if (e.type == SDL_JOYBUTTONUP) {
                EXPECT_EQ(e.jbutton.button, due_release);
                due_release = -1;
            } else {
                pressed.push_back("event " + std::to_string(e.type));
            }
            int was_holding = game.holding;
            int push = e.type == SDL_JOYBUTTONDOWN && was_holding
                       && (e.jbutton.button == BUTTON_LEFT || e.jbutton.button == BUTTON_RIGHT);
            if (handle)
                handle_event(e, screen);
            if (keep_hold && push)
                game.holding = 1;
            clear_pairs(screen);
        }
        return pressed;
    }

    using Buttons = std::vector<std::string>;
};

TEST_F(Pointer, TapsWalkGrabReleaseAndPush)
{
    const struct {
        const char* what;
        bool held;            // the block under the start cursor held first
        int x, y;
        Buttons want;
        int col, row;         // where the cursor ends
        int holding;
    } cases[] = {
        {"a free cell: along the row, then the column", false, centre(1), centre(5),
         {"LEFT", "LEFT", "LEFT", "DOWN", "DOWN"}, 1, 5, 0},
        {"the twin block: the walk, then a grab", false, centre(6), centre(3), {"RIGHT", "RIGHT", "GRAB"}, 6, 3, 1},
        {"the block under the cursor: a grab", false, centre(4) + 9, centre(3) - 12, {"GRAB"}, 4, 3, 0 + 1},
        {"the held block: let go", true, centre(4), centre(3), {"RELEASE"}, 4, 3, 0},
        {"the free cell beside the held block: a push", true, centre(5), centre(3), {"RIGHT"}, 5, 3, 0},
        {"elsewhere with a block held: let go, then walk", true, centre(4), centre(1),
         {"RELEASE", "UP", "UP"}, 4, 1, 0},
        {"row 0, outside the play rows: nothing", false, centre(2), centre(0), {}, 4, 3, 0},
        {"row 7: nothing", false, centre(2), centre(7), {}, 4, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show(STAGE);
        end_hold();
        pointer_enable(1);
        if (c.held) {
            fake::press(BUTTON_GRAB);
            SDL_Event e;
            ASSERT_TRUE(poll_player_event(&e));
            handle_event(e, screen);
        }
        tap(c.x, c.y);
        EXPECT_EQ(play(), c.want);
        EXPECT_EQ(game.cursor_rect.x, c.col * TILE_SIZE);
        EXPECT_EQ(game.cursor_rect.y, c.row * TILE_SIZE);
        EXPECT_EQ(game.holding, c.holding);
    }
}

TEST_F(Pointer, DragsPushAThirdOfACellOnAndAgainPerCellWhileHeld)
{
    const struct {
        const char* what;
        int x1, x2;
        bool keep_hold;
        Buttons want;
    } cases[] = {
        {"less than a third of a cell: a tap, the grab", centre(4), centre(4) + 10, false, {"GRAB"}},
        {"a third of a cell right: grabbed, then pushed", centre(4), centre(4) + 11, false, {"GRAB", "RIGHT"}},
        {"a third left: grabbed, pushed left", centre(4), centre(4) - 11, false, {"GRAB", "LEFT"}},
        {"two cells and a half without the hold kept: one push", centre(4), centre(4) - 75, false,
         {"GRAB", "LEFT"}},
        {"two cells and a half, the hold kept: a push per cell", centre(4), centre(4) - 75, true,
         {"GRAB", "LEFT", "LEFT", "LEFT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show(board({"##########", "", "", "....2.....", "##########"}));
        end_hold();
        pointer_enable(1);
        drag(c.x1, centre(3), c.x2, centre(3) + 4);
        EXPECT_EQ(play(c.keep_hold), c.want);
    }
    // A drag from a free cell pushes nothing; a mostly upright one neither.
    show(STAGE);
    end_hold();
    pointer_enable(1);
    drag(centre(5), centre(3), centre(5) + 40, centre(3));
    drag(centre(4), centre(3), centre(4) + 12, centre(3) + 40);
    EXPECT_EQ(play(), Buttons());
}

TEST_F(Pointer, RightButtonAndASecondFingerUndo)
{
    tap(centre(1), centre(1), SDL_BUTTON_RIGHT);
    EXPECT_EQ(play(), Buttons({"UNDO"}));
    // A finger down, a second one down: an undo, and the first finger's
    // tap is not made; then one release, or two.
    for (int releases = 1; releases <= 2; releases++) {
        SCOPED_TRACE(releases);
        fake::push(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, centre(1), centre(5)));
        fake::push(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, centre(2), centre(5)));
        for (int r = 0; r < releases; r++) fake::push(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, centre(2), centre(5)));
        EXPECT_EQ(play(), Buttons({"UNDO"}));
        EXPECT_EQ(game.cursor_rect.x, CURSOR_START_X);
        // The next tap is a tap again.
        tap(centre(4), centre(4) - 30);
        EXPECT_EQ(play(), Buttons({"GRAB"}));
        handle_event(fake::button_event(SDL_JOYBUTTONDOWN, BUTTON_RELEASE), screen);
    }
}

TEST_F(Pointer, ANewTapReplacesTheGoalAndAKeyStopsTheWalk)
{
    tap(centre(0), centre(3));
    std::vector<std::string> first = play(false, true, 4);  // two steps left, each pressed and released
    EXPECT_EQ(first, Buttons({"LEFT", "LEFT"}));
    tap(centre(4), centre(1));
    EXPECT_EQ(play(), Buttons({"RIGHT", "RIGHT", "UP", "UP"}));

    tap(centre(0), centre(6));
    EXPECT_EQ(play(false, true, 2), Buttons({"LEFT"}));
    fake::press(BUTTON_PANEL);
    EXPECT_EQ(play(), Buttons({"PANEL"}));  // the key's own press, and no step after it
    EXPECT_EQ(game.cursor_rect.x, 3 * TILE_SIZE);
    EXPECT_EQ(game.cursor_rect.y, 1 * TILE_SIZE);
}

// A step the game does not take (the cursor stays) ends the walk.
TEST_F(Pointer, ARefusedStepEndsTheWalk)
{
    tap(centre(0), centre(6));
    EXPECT_EQ(play(false, false), Buttons({"LEFT"}));
}

// Nothing is fed while anything falls; the walk goes on once all is still.
TEST_F(Pointer, NothingIsFedWhileTheBoardMoves)
{
    show(board({"##########", "", "2.........", "", "", "", "##########", "##########"}));
    pointer_enable(1);
    ASSERT_FALSE(board_at_rest(game.board));
    tap(centre(3), centre(3));
    SDL_Event e;
    EXPECT_FALSE(poll_player_event(&e));
    EXPECT_EQ(play(), Buttons({"LEFT"}));  // play() checks each press came at rest
    EXPECT_EQ(game.board[50], 2u) << "fallen first";
}

// The menu's contract: each tap is one left-button press at the tap's start,
// in picture pixels; drags, the right button and second fingers deliver
// nothing, and no button is fed.
TEST_F(Pointer, InTheMenuATapIsAMousePressInPicturePixels)
{
    pointer_set_menu(1);
    tap(37, 201);
    drag(100, 100, 160, 100);
    tap(5, 5, SDL_BUTTON_RIGHT);
    fake::push(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 230));
    fake::push(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 230));
    fake::push(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 230));
    fake::push(mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 319, 239));
    fake::push(mouse(SDL_MOUSEMOTION, SDL_BUTTON_LEFT, 318, 237));
    fake::push(mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 318, 237));
    std::vector<SDL_Event> got;
    SDL_Event e;
    while (poll_player_event(&e)) got.push_back(e);
    ASSERT_EQ(got.size(), 2u);
    const int want[2][2] = {{37, 201}, {319, 239}};
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(got[i].type, SDL_MOUSEBUTTONDOWN);
        EXPECT_EQ(got[i].button.button, SDL_BUTTON_LEFT);
        EXPECT_EQ(got[i].button.state, SDL_PRESSED);
        EXPECT_EQ(got[i].button.x, want[i][0]);
        EXPECT_EQ(got[i].button.y, want[i][1]);
    }
    // Closed again: taps walk.
    pointer_set_menu(0);
    tap(centre(6), centre(3));
    EXPECT_EQ(play(), Buttons({"RIGHT", "RIGHT", "GRAB"}));
}

// Off (no settings): mouse events reach the game as they are, nothing is
// fed, and the game does nothing with them.
TEST_F(Pointer, OffMouseEventsPassUntouched)
{
    pointer_enable(0);
    tap(centre(6), centre(3));
    drag(centre(4), centre(3), centre(6), centre(3));
    tap(5, 5, SDL_BUTTON_RIGHT);
    const Uint32 want[] = {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEBUTTONDOWN, SDL_MOUSEMOTION,
                           SDL_MOUSEMOTION,     SDL_MOUSEBUTTONUP, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP};
    Cells before = game_board();
    for (Uint32 type : want) {
        SDL_Event e;
        ASSERT_TRUE(poll_player_event(&e));
        EXPECT_EQ(e.type, type);
        EXPECT_EQ(handle_event(e, screen), 0);
    }
    SDL_Event e;
    EXPECT_FALSE(poll_player_event(&e));
    EXPECT_EQ(game_board(), before);
    EXPECT_EQ(game.cursor_rect.x, CURSOR_START_X);
    EXPECT_EQ(fake::rec.flips, 0);
}

}  // namespace
