/* The stage number where the platform can show it without touching the
 * game's picture: the window title on a desktop ("Twinfall — stage 23 of
 * 60"), which a browser page shows as its document title, and the stuck
 * warning after it when there is one ("... stage 23 of 60 — stuck: undo or
 * restart"). */
#ifndef TWINFALL_CAPTION_H
#define TWINFALL_CAPTION_H

/* Sets the title when the stage in play or the warning has changed since
 * it was last set. */
void show_stage_number();

#endif
