/* Desktop stand-in for the handheld's buttons: keyboard keys become the
 * joystick button events the game handles. */
#ifndef TWINFALL_INPUT_H
#define TWINFALL_INPUT_H

#include <SDL.h>

/* SDL_PollEvent with mapped keys turned into joystick button events of
 * joystick 0, and Escape into a quit request. Everything else (a real
 * joystick included) passes unchanged, but for show me's button (8, or H)
 * and the presses that stop a replay; when nothing else is waiting, show
 * me's next button (show_me.h). Keeps the window title up to date
 * (caption.h). */
int poll_event(SDL_Event* event);

/* The button number of a key, or -1 when the key has none. */
int button_for_key(SDLKey key);

#endif
