/* The player's settings: "twinfall.ini" in the play folder, read at
 * start-up. "key = value" lines; "#" starts a comment. Keys:
 *
 *   hud = on | off      the display in the picture (default off)
 *   stuck = on | off    a warning when a push leaves the stage unwinnable
 *                       (default off)
 *   records = on | off  keep the best results in "records.txt" (default
 *                       off: without a settings file the game writes
 *                       nothing but its save)
 *   pointer = on | off  play with the mouse or a finger
 *                       (platform/pointer.h; default off: mouse events
 *                       reach the game, which ignores them)
 *
 * A missing file leaves every default. An unknown key, a bad value or a
 * line without "=" gets one line on stderr and is ignored. */
#ifndef TWINFALL_SETTINGS_H
#define TWINFALL_SETTINGS_H

#define SETTINGS_FILE "twinfall.ini"

struct Settings {
    int hud;
    int stuck;
    int records;
    int pointer;
};

extern Settings settings;

/* The defaults, then SETTINGS_FILE when there is one. */
void load_settings();

/* Reads a settings file's text over `into`; returns how many lines were
 * ignored (each reported on stderr). */
int parse_settings(const char* text, long size, Settings* into);

#endif
