// Keys taken from SDL's own event queue reach the game as the handheld's
// buttons. Built twice: for the desktop's SDL 1.2 (label unit), and for the
// browser's SDL 1.2 emulation, run under node (label web), whose event
// numbers are SDL 2's (SDL_KEYDOWN is 0x300, more than a byte holds).
#include <gtest/gtest.h>

#include "input.h"
#include "outside.h"
#include "twinfall.h"

namespace {

class InputQueue : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }

    static void push_key(bool down, SDLKey key)
    {
        SDL_Event e = {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 0) << SDL_GetError();
    }
};

TEST_F(InputQueue, APressAndReleaseOfAKeyBecomeItsButtonsPressAndRelease)
{
    const struct {
        SDLKey key;
        int button;
    } cases[] = {{SDLK_SPACE, BUTTON_GRAB}, {SDLK_LEFT, BUTTON_LEFT}, {SDLK_PAGEDOWN, BUTTON_NEXT_STAGE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        push_key(true, c.key);
        push_key(false, c.key);
        SDL_Event e;
        ASSERT_EQ(poll_event(&e), 1);
        EXPECT_EQ(e.type, SDL_JOYBUTTONDOWN);
        EXPECT_EQ(e.jbutton.button, c.button);
        EXPECT_EQ(e.jbutton.state, SDL_PRESSED);
        ASSERT_EQ(poll_event(&e), 1);
        EXPECT_EQ(e.type, SDL_JOYBUTTONUP);
        EXPECT_EQ(e.jbutton.button, c.button);
        EXPECT_EQ(e.jbutton.state, SDL_RELEASED);
    }
}

TEST_F(InputQueue, EscapesPressIsAQuitRequestAndItsReleaseIsNot)
{
    push_key(true, SDLK_ESCAPE);
    push_key(false, SDLK_ESCAPE);
    SDL_Event e;
    ASSERT_EQ(poll_event(&e), 1);
    EXPECT_EQ(e.type, SDL_QUIT);
    ASSERT_EQ(poll_event(&e), 1);
    EXPECT_EQ(e.type, SDL_KEYUP);
}

}  // namespace
