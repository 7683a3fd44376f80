/* Desktop stand-in for the handheld's buttons: keyboard keys become the
 * joystick button events the game handles. */
#ifndef TWINFALL_INPUT_H
#define TWINFALL_INPUT_H

#include <SDL.h>

/* SDL_PollEvent with mapped keys turned into joystick button events of
 * joystick 0, and Escape into a quit request. Everything else (a real
 * joystick included) passes unchanged. Keeps the window title up to date
 * (caption.h). The aids take their events from here (poll_event in
 * game/outside.h). */
int poll_player_event(SDL_Event* event);

/* The button number of a key, or -1 when the key has none. */
int button_for_key(SDLKey key);

/* The same with the modifiers held: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z are the
 * aids' undo and redo. */
int button_for_keys(SDLKey key, SDLMod mod);

#endif
