/* Desktop stand-in for the handheld's buttons: keyboard keys become the
 * joystick button events of the handheld's pad. The game gives buttons 0 to
 * 15 their meaning; the pad's other buttons are the aids' to give. */
#ifndef TWINFALL_INPUT_H
#define TWINFALL_INPUT_H

#include <SDL.h>

/* The handheld's buttons that the game itself ignores, which the keyboard
 * stands in for too. */
enum {
    PAD_START = 8,   /* H */
    PAD_SELECT = 9,  /* U, Ctrl+Z */
    PAD_EXTRA_16 = 16, /* Y, Ctrl+Y, Ctrl+Shift+Z */
    PAD_EXTRA_17 = 17  /* N */
};

/* SDL_PollEvent with mapped keys turned into joystick button events of
 * joystick 0, and Escape into a quit request; with pointer play on, mouse
 * events taken by the pointer and the buttons it feeds (pointer.h).
 * Everything else (a real joystick included) passes unchanged. The aids
 * take their events from here (poll_event in game/outside.h). */
int poll_player_event(SDL_Event* event);

/* Held directions (repeat = on). With repeat on, poll_player_event keeps
 * track of the direction button held down (a key's or a real joystick's):
 * its first repeat is due REPEAT_FIRST_MS after the press, and each next
 * one REPEAT_NEXT_MS after the one before was taken. A release, any other
 * button's press or the window losing the keyboard ends it. A device's
 * own repeated presses of a held key (a browser sends them) are dropped
 * then: the repeats come from here alone, when the aids take them. */
enum {
    REPEAT_FIRST_MS = 250,
    REPEAT_NEXT_MS = 90
};
void input_set_repeat(int on);

/* The held direction's repeat when it is due at `now` (SDL_GetTicks()):
 * 1 and a press of its button in `event`, the next repeat then due
 * REPEAT_NEXT_MS from `now`; else 0. */
int input_repeat_due(Uint32 now, SDL_Event* event);

/* Whether a direction is held with repeat on: 1 and the time its next
 * repeat is due in `*when`. */
int input_repeat_pending(Uint32* when);

/* The button number of a key, or -1 when the key has none. */
int button_for_key(SDLKey key);

/* The same with the modifiers held: Ctrl+Z is PAD_SELECT (Z alone grabs),
 * Ctrl+Y and Ctrl+Shift+Z are PAD_EXTRA_16. */
int button_for_keys(SDLKey key, SDLMod mod);

#endif
