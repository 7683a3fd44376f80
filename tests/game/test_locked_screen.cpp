// Drawing on a screen that must be locked: every kind of drawing the game
// does (title, full redraw, grab and release, cursor step, carry, fall,
// vanish, panel) leaves exactly the pixels it leaves on the ordinary screen.
// The screen is SDL's own must-lock surface (see must_lock_screen); its
// pixels are read under SDL's lock. Runs on both SDL 1.2 implementations.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "play_support.h"

using namespace play;

namespace {

class LockedScreen : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        locked = must_lock_screen();
        ASSERT_TRUE(SDL_MUSTLOCK(locked));
    }
    void TearDown() override
    {
        SDL_FreeSurface(locked);
        PlayTest::TearDown();
    }

    // Runs `draw` on the ordinary screen, then, from the same picture and the
    // same game state, on the must-lock screen; both must end alike.
    void expect_same_drawing(const std::function<void(SDL_Surface*)>& draw)
    {
        const GameState start = game;
        SDL_BlitSurface(screen, nullptr, locked, nullptr);
        const std::vector<Uint16> before = locked_pixels(screen);
        ASSERT_EQ(locked_pixels(locked), before);

        draw(screen);
        const std::vector<Uint16> want = locked_pixels(screen);
        const GameState after = game;
        game = start;
        draw(locked);

        EXPECT_NE(want, before) << "the drawing changed nothing: the test shows nothing";
        const std::vector<Uint16> got = locked_pixels(locked);
        ASSERT_EQ(got.size(), want.size());
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < got.size(); i++) {
            if (got[i] != want[i] && differ++ == 0) first = i;
        }
        EXPECT_EQ(differ, 0u) << "first at (" << first % SCREEN_WIDTH << ", " << first / SCREEN_WIDTH << ")";
        EXPECT_EQ(std::memcmp(&game, &after, sizeof game), 0) << "the game state ended otherwise";
    }

    SDL_Surface* locked = nullptr;
};

// A block to grab and carry on cell 34, a block to fall on 37, a pair on
// 52 and 53 (on walls) to vanish.
const Cells BOARD = board({
    "##########",
    "..........",
    "..........",
    "....5..6..",
    "....#.....",
    "..44......",
    "##########",
    "##########",
});

TEST_F(LockedScreen, FullRedraw)
{
    set_game_board(BOARD);
    SDL_FillRect(screen, nullptr, 0);
    expect_same_drawing([](SDL_Surface* s) { draw_board(s, 128, 96); });
}

TEST_F(LockedScreen, TitleOnBlack)
{
    testscreen::WorkDir wd;
    testscreen::write_image_files(wd.dir);
    SDL_FillRect(screen, nullptr, 0x1234);
    expect_same_drawing([](SDL_Surface* s) { show_title(s); });
}

TEST_F(LockedScreen, GrabReleaseStepAndCarry)
{
    show(BOARD, 128, 96);
    expect_same_drawing([](SDL_Surface* s) { handle_event(down(BUTTON_GRAB), s); });
    show(BOARD, 128, 96);
    handle_event(down(BUTTON_GRAB), screen);  // the held cursor, for the release to replace
    expect_same_drawing([](SDL_Surface* s) { handle_event(down(BUTTON_RELEASE), s); });
    show(BOARD, 128, 96);
    expect_same_drawing([](SDL_Surface* s) { handle_event(down(BUTTON_DOWN), s); });
    show(BOARD, 128, 96);
    expect_same_drawing([](SDL_Surface* s) {
        handle_event(down(BUTTON_GRAB), s);
        handle_event(down(BUTTON_RIGHT), s);
    });
}

TEST_F(LockedScreen, FallVanishAndPanel)
{
    show(BOARD, 128, 96);
    expect_same_drawing([](SDL_Surface* s) { apply_gravity(s); });
    show(BOARD, 128, 96);
    expect_same_drawing([](SDL_Surface* s) { clear_pairs(s); });
    show(BOARD, 128, 96);
    expect_same_drawing([](SDL_Surface* s) { draw_panel(s); });
}

}  // namespace
