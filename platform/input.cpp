/* Keyboard to joystick-button translation for desktop play, and the
 * pointer's buttons after them. */
#include "input.h"

#include <pthread.h>
#include <signal.h>
#include <string.h>

#include "../game/twinfall.h"
#include "pointer.h"

struct KeyButton {
    SDLKey key;
    int button;
};

static const KeyButton KEY_BUTTONS[] = {
    { SDLK_UP, BUTTON_UP },
    { SDLK_LEFT, BUTTON_LEFT },
    { SDLK_DOWN, BUTTON_DOWN },
    { SDLK_RIGHT, BUTTON_RIGHT },
    { SDLK_SPACE, BUTTON_GRAB },
    { SDLK_z, BUTTON_GRAB },
    { SDLK_x, BUTTON_RELEASE },
    { SDLK_BACKSPACE, BUTTON_RELEASE },
    { SDLK_r, BUTTON_RESTART },
    { SDLK_PAGEUP, BUTTON_PREV_STAGE },
    { SDLK_PAGEDOWN, BUTTON_NEXT_STAGE },
    { SDLK_TAB, BUTTON_PANEL },
    { SDLK_p, BUTTON_PANEL },
    { SDLK_h, PAD_START },
    { SDLK_n, PAD_EXTRA_17 },
    { SDLK_u, PAD_SELECT },
    { SDLK_y, PAD_EXTRA_16 },
};

/* With Ctrl held: Ctrl+Z is U's button (Z alone grabs), Ctrl+Shift+Z and
 * Ctrl+Y are Y's. Other keys keep their buttons whatever the modifiers. */
int button_for_keys(SDLKey key, SDLMod mod)
{
    if ((mod & KMOD_CTRL) != 0 && key == SDLK_z)
        return (mod & KMOD_SHIFT) != 0 ? PAD_EXTRA_16 : PAD_SELECT;
    if ((mod & KMOD_CTRL) != 0 && key == SDLK_y)
        return PAD_EXTRA_16;
    return button_for_key(key);
}

int button_for_key(SDLKey key)
{
    for (unsigned i = 0; i < sizeof KEY_BUTTONS / sizeof KEY_BUTTONS[0]; i++) {
        if (KEY_BUTTONS[i].key == key)
            return KEY_BUTTONS[i].button;
    }
    return -1;
}

/* Classic SDL 1.2 turns SIGINT and SIGTERM into a quit event inside its
 * signal handler, which takes the event queue's lock: a signal that arrives
 * while this thread holds that lock in SDL_PollEvent hangs the game for
 * good. Held back during the poll, the signal is handled right after it. */
static int poll_with_quit_signals_held(SDL_Event* event)
{
    sigset_t quit_signals, old_mask;
    sigemptyset(&quit_signals);
    sigaddset(&quit_signals, SIGINT);
    sigaddset(&quit_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &quit_signals, &old_mask);
    int got = SDL_PollEvent(event);
    pthread_sigmask(SIG_SETMASK, &old_mask, NULL);
    return got;
}

/* The direction held down with repeat on, or -1, and its next repeat. */
static int repeat_on = 0;
static int held_button = -1;
static Uint32 repeat_at = 0;

void input_set_repeat(int on)
{
    repeat_on = on;
    held_button = -1;
}

static int is_direction(int button)
{
    return button == BUTTON_UP || button == BUTTON_DOWN || button == BUTTON_LEFT || button == BUTTON_RIGHT;
}

/* Follows the buttons for the repeat; 0 when the event is a device's own
 * repeat of the held button, to be dropped. */
static int follow_held(const SDL_Event* event)
{
    if (!repeat_on)
        return 1;
    if (event->type == SDL_ACTIVEEVENT && event->active.gain == 0 && (event->active.state & SDL_APPINPUTFOCUS) != 0) {
        held_button = -1;
        return 1;
    }
    if (event->type != SDL_JOYBUTTONDOWN && event->type != SDL_JOYBUTTONUP)
        return 1;
    int button = event->jbutton.button;
    if (event->type == SDL_JOYBUTTONUP) {
        if (button == held_button)
            held_button = -1;
        return 1;
    }
    if (button == held_button)
        return 0;
    held_button = is_direction(button) ? button : -1;
    repeat_at = SDL_GetTicks() + REPEAT_FIRST_MS;
    return 1;
}

int input_repeat_pending(Uint32* when)
{
    if (held_button < 0)
        return 0;
    *when = repeat_at;
    return 1;
}

int input_repeat_due(Uint32 now, SDL_Event* event)
{
    if (held_button < 0 || (Sint32)(now - repeat_at) < 0)
        return 0;
    repeat_at = now + REPEAT_NEXT_MS;
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.which = 0;
    e.jbutton.button = (Uint8)held_button;
    e.jbutton.state = SDL_PRESSED;
    *event = e;
    return 1;
}

/* One event as SDL delivers it, keys turned into buttons. */
static int poll_translated(SDL_Event* event)
{
    if (!poll_with_quit_signals_held(event))
        return 0;
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP)
        return 1;

    SDLKey key = event->key.keysym.sym;
    /* Wide enough for every SDL 1.2's event numbers: the browser's SDL 1.2
     * emulation numbers its events as SDL 2 does (SDL_KEYDOWN is 0x300), so
     * a Uint8 would turn every key press there into a release. */
    Uint32 type = event->type;
    if (key == SDLK_ESCAPE) {
        if (type == SDL_KEYDOWN)
            event->type = SDL_QUIT;
        return 1;
    }
    /* (the browser's emulation keeps the modifiers in a Uint16, not an
     * SDLMod) */
    int button = button_for_keys(key, (SDLMod)event->key.keysym.mod);
    if (button < 0)
        return 1;
    event->type = type == SDL_KEYDOWN ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event->jbutton.which = 0;
    event->jbutton.button = (Uint8)button;
    event->jbutton.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return 1;
}

/* The player's events: keys turned into buttons, a device's own repeat of
 * a held direction dropped while repeat is on, the mouse's turned into
 * buttons by the pointer (when it is on), and then the buttons the pointer
 * feeds itself. */
int poll_player_event(SDL_Event* event)
{
    while (poll_translated(event)) {
        if (!follow_held(event))
            continue;
        if (pointer_take(event) != POINTER_TAKEN)
            return 1;
    }
    return pointer_next(event);
}
