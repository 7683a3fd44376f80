// Keyboard keys reach the game as the handheld's joystick buttons.
#include <gtest/gtest.h>

#include "fake_sdl.h"
#include "input.h"
#include "outside.h"
#include "twinfall.h"

namespace {

SDL_Event key_event(Uint8 type, SDLKey key)
{
    SDL_Event e = {};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    return e;
}

struct KeyCase {
    SDLKey key;
    int button;
};

TEST(Input, DefaultKeysGiveTheirButtonsOnPressAndRelease)
{
    const KeyCase cases[] = {
        {SDLK_UP, BUTTON_UP},          {SDLK_LEFT, BUTTON_LEFT},          {SDLK_DOWN, BUTTON_DOWN},
        {SDLK_RIGHT, BUTTON_RIGHT},    {SDLK_SPACE, BUTTON_GRAB},         {SDLK_z, BUTTON_GRAB},
        {SDLK_x, BUTTON_RELEASE},      {SDLK_BACKSPACE, BUTTON_RELEASE},  {SDLK_r, BUTTON_RESTART},
        {SDLK_PAGEUP, BUTTON_PREV_STAGE}, {SDLK_PAGEDOWN, BUTTON_NEXT_STAGE}, {SDLK_TAB, BUTTON_PANEL},
        {SDLK_p, BUTTON_PANEL},
    };
    for (const KeyCase& c : cases) {
        fake::reset();
        fake::push(key_event(SDL_KEYDOWN, c.key));
        fake::push(key_event(SDL_KEYUP, c.key));
        SDL_Event e;
        ASSERT_TRUE(poll_event(&e));
        EXPECT_EQ(e.type, SDL_JOYBUTTONDOWN) << SDL_GetKeyName(c.key);
        EXPECT_EQ(e.jbutton.button, c.button) << SDL_GetKeyName(c.key);
        EXPECT_EQ(e.jbutton.which, 0);
        ASSERT_TRUE(poll_event(&e));
        EXPECT_EQ(e.type, SDL_JOYBUTTONUP) << SDL_GetKeyName(c.key);
        EXPECT_EQ(e.jbutton.button, c.button) << SDL_GetKeyName(c.key);
    }
}

// Undo and redo keys, with and without Ctrl: Ctrl+Z undoes where Z alone
// grabs. (Through the player's side of the poll: the aids take these
// buttons themselves.)
TEST(Input, UndoAndRedoKeysWithTheirModifiers)
{
    const struct {
        SDLKey key;
        int mod;
        int button;
    } cases[] = {
        {SDLK_u, KMOD_NONE, 9},          {SDLK_y, KMOD_NONE, 16},
        {SDLK_z, KMOD_LCTRL, 9},         {SDLK_z, KMOD_RCTRL, 9},
        {SDLK_y, KMOD_LCTRL, 16},        {SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, 16},
        {SDLK_z, KMOD_NONE, BUTTON_GRAB}, {SDLK_z, KMOD_LSHIFT, BUTTON_GRAB},
        {SDLK_r, KMOD_LCTRL, BUTTON_RESTART},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.key)) + " mod " + std::to_string(c.mod));
        fake::reset();
        SDL_Event down = key_event(SDL_KEYDOWN, c.key);
        down.key.keysym.mod = SDLMod(c.mod);
        fake::push(down);
        SDL_Event e;
        ASSERT_TRUE(poll_player_event(&e));
        EXPECT_EQ(e.type, SDL_JOYBUTTONDOWN);
        EXPECT_EQ(e.jbutton.button, c.button);
    }
}

TEST(Input, EscapeAsksToQuitOnPressOnly)
{
    fake::reset();
    fake::push(key_event(SDL_KEYDOWN, SDLK_ESCAPE));
    fake::push(key_event(SDL_KEYUP, SDLK_ESCAPE));
    SDL_Event e;
    ASSERT_TRUE(poll_event(&e));
    EXPECT_EQ(e.type, SDL_QUIT);
    ASSERT_TRUE(poll_event(&e));
    EXPECT_EQ(e.type, SDL_KEYUP);
}

TEST(Input, OtherEventsAndJoystickButtonsPassUnchanged)
{
    fake::reset();
    fake::push(key_event(SDL_KEYDOWN, SDLK_q));
    fake::press(BUTTON_RESTART);
    SDL_Event e;
    ASSERT_TRUE(poll_event(&e));
    EXPECT_EQ(e.type, SDL_KEYDOWN);
    EXPECT_EQ(e.key.keysym.sym, SDLK_q);
    ASSERT_TRUE(poll_event(&e));
    EXPECT_EQ(e.type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(e.jbutton.button, BUTTON_RESTART);
    EXPECT_FALSE(poll_event(&e));
}

// A held direction repeats with repeat on: first REPEAT_FIRST_MS after the
// press, then REPEAT_NEXT_MS after each repeat taken (however late it was
// taken); a release, another press or the lost keyboard ends it, and a
// device's own repeated press of the held key is dropped. Off, nothing is
// followed and every press passes.
TEST(Input, AHeldDirectionRepeatsOnlyWithRepeatOn)
{
    SDL_Event e;
    auto poll_all = [&] {
        int n = 0;
        while (poll_player_event(&e)) n++;
        return n;
    };
    fake::reset();
    input_set_repeat(1);
    fake::rec.ticks = 100;
    fake::push(key_event(SDL_KEYDOWN, SDLK_RIGHT));
    EXPECT_EQ(poll_all(), 1);
    Uint32 when = 0;
    ASSERT_TRUE(input_repeat_pending(&when));
    EXPECT_EQ(when, 100u + REPEAT_FIRST_MS);
    EXPECT_FALSE(input_repeat_due(100 + REPEAT_FIRST_MS - 1, &e));
    ASSERT_TRUE(input_repeat_due(100 + REPEAT_FIRST_MS, &e));
    EXPECT_EQ(e.type, SDL_JOYBUTTONDOWN);
    EXPECT_EQ(e.jbutton.button, BUTTON_RIGHT);
    // Taken late (an animation ran): the next one counts from then.
    ASSERT_TRUE(input_repeat_due(1000, &e));
    EXPECT_FALSE(input_repeat_due(1000 + REPEAT_NEXT_MS - 1, &e));
    EXPECT_TRUE(input_repeat_due(1000 + REPEAT_NEXT_MS, &e));

    // The device's own repeat of the held key is dropped; the release ends it.
    fake::push(key_event(SDL_KEYDOWN, SDLK_RIGHT));
    fake::push(key_event(SDL_KEYUP, SDLK_RIGHT));
    EXPECT_EQ(poll_all(), 1) << "only the release";
    EXPECT_EQ(e.type, SDL_JOYBUTTONUP);
    EXPECT_FALSE(input_repeat_pending(&when));
    EXPECT_FALSE(input_repeat_due(5000, &e));

    const struct {
        const char* what;
        SDL_Event ends;
    } ends[] = {
        {"another button's press", fake::button_event(SDL_JOYBUTTONDOWN, BUTTON_GRAB)},
        {"the other direction's release", fake::button_event(SDL_JOYBUTTONUP, BUTTON_UP)},
    };
    for (const auto& c : ends) {
        SCOPED_TRACE(c.what);
        fake::press(BUTTON_DOWN);  // a real joystick's button
        poll_all();
        ASSERT_TRUE(input_repeat_pending(&when));
        fake::push(c.ends);
        poll_all();
        EXPECT_EQ(input_repeat_pending(&when), c.ends.type == SDL_JOYBUTTONUP) << "only its own release ends it";
        fake::release(BUTTON_DOWN);
        poll_all();
    }
    fake::press(BUTTON_LEFT);
    poll_all();
    SDL_Event lost = {};
    lost.type = SDL_ACTIVEEVENT;
    lost.active.gain = 0;
    lost.active.state = SDL_APPINPUTFOCUS;
    fake::push(lost);
    poll_all();
    EXPECT_FALSE(input_repeat_pending(&when)) << "the keyboard lost";
    fake::press(BUTTON_GRAB);
    poll_all();
    EXPECT_FALSE(input_repeat_pending(&when)) << "not a direction";

    input_set_repeat(0);
    fake::press(BUTTON_LEFT);
    fake::press(BUTTON_LEFT);
    EXPECT_EQ(poll_all(), 2) << "off: every press passes";
    EXPECT_FALSE(input_repeat_pending(&when));
}

}  // namespace
