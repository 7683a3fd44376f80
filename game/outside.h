/* The few calls the game makes outward. The game declares them here and
 * defines none of them: the player aids (aids/) and the device's own code
 * (platform/) do. */
#ifndef TWINFALL_OUTSIDE_H
#define TWINFALL_OUTSIDE_H

#include <SDL.h>

/* The next event for the game, or 0 when none is waiting: the player's
 * buttons (keys mapped to them), passed through the aids, or a button an aid
 * presses itself. */
int poll_event(SDL_Event* event);

/* Like poll_event, pausing between polls until an event arrives. Always
 * returns 1. */
int wait_event(SDL_Event* event);

/* Start-up of the aids, once the stages are loaded and before the first
 * board is drawn: settings, solutions, records, the display's image. */
void start_aids();

/* Drawn into every frame the game shows, right before its flip. Draws
 * nothing unless the settings turn the display on. */
void frame_extras(SDL_Surface* screen);

/* The file a newly reached stage is recorded in (save_file.cpp):
 * SAVE_FILE while the game's own stages are played, or null when the aids
 * keep the progress of the stages in play themselves. */
const char* progress_file();

#endif
