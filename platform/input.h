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

/* The button number of a key, or -1 when the key has none. */
int button_for_key(SDLKey key);

/* The same with the modifiers held: Ctrl+Z is PAD_SELECT (Z alone grabs),
 * Ctrl+Y and Ctrl+Shift+Z are PAD_EXTRA_16. */
int button_for_keys(SDLKey key, SDLMod mod);

#endif
