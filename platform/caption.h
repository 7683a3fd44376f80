/* The stage number where the platform can show it without touching the
 * game's picture: the window title on a desktop ("Twinfall — stage 23 of
 * 60"), which a browser page shows as its document title. */
#ifndef TWINFALL_CAPTION_H
#define TWINFALL_CAPTION_H

/* Sets the title when the stage in play has changed since it was last set. */
void show_stage_number();

#endif
