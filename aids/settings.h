/* The player's settings: "twinfall.ini" in the play folder, read at
 * start-up. "key = value" lines; "#" starts a comment. Keys:
 *
 *   hud = on | off      the display in the picture (default off)
 *   stuck = on | off    a warning when a push leaves the stage unwinnable
 *                       (default off)
 *   records = on | off  keep the best results in "records.txt" (default
 *                       off: without a settings file the game writes
 *                       nothing but its save)
 *
 * A missing file leaves every default. An unknown key, a bad value or a
 * line without "=" gets one line on stderr and is ignored. A byte-order
 * mark at the start is skipped; a NUL byte ends its line (what comes
 * before it is read) with a line on stderr. After SETTINGS_MESSAGES_MAX
 * such lines, one more says how many others there were. Only the first
 * SETTINGS_FILE_MAX bytes are read. */
#ifndef TWINFALL_SETTINGS_H
#define TWINFALL_SETTINGS_H

#define SETTINGS_FILE "twinfall.ini"

enum {
    SETTINGS_FILE_MAX = 8192,
    SETTINGS_MESSAGES_MAX = 20
};

struct Settings {
    int hud;
    int stuck;
    int records;
};

extern Settings settings;

/* The defaults, then SETTINGS_FILE when there is one. */
void load_settings();

/* Reads a settings file's text over `into`; returns how many lines were
 * ignored or cut at a NUL (each reported on stderr, up to the limit). */
int parse_settings(const char* text, long size, Settings* into);

#endif
