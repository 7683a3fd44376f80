/* The player's settings: "twinfall.ini" in the play folder, read at
 * start-up. "key = value" lines; "#" starts a comment. Keys (every default
 * is the game as it always was):
 *
 *   hud = on | off         the display in the picture (default off)
 *   stuck = on | off       a warning when a push leaves the stage unwinnable
 *                          (default off)
 *   records = on | off     keep the best results in "records.txt" (default
 *                          off: without a settings file the game writes
 *                          nothing but its save)
 *   pointer = on | off     play with the mouse or a finger
 *                          (platform/pointer.h; default off: mouse events
 *                          reach the game, which ignores them)
 *   menu = on | off        the panel button opens the menu (default off:
 *                          it draws the panel)
 *   question = on | off    the display asks the restart question aloud
 *                          (default off)
 *   win_word = on | off    the display says a word on every win (default
 *                          off)
 *   hold = drop | keep     keep: after a push the block stays grabbed when
 *                          it stays under the cursor (default drop)
 *   repeat = on | off      a held direction repeats (default off)
 *   controls = keyboard | pad | touch
 *                          whose names the texts give the controls
 *                          (default keyboard)
 *   key_help = on | off    the next start shows the key help once in the
 *                          display, and then sets this off (default off)
 *   set = classic | expert | stages/NAME.ini
 *                          the stage set played (sets.h; menu = on only;
 *                          default classic), chosen on the menu's Sets page
 *
 * A missing file leaves every default. An unknown key, a bad value or a
 * line without "=" gets one line on stderr and is ignored. A byte-order
 * mark at the start is skipped; a NUL byte ends its line (what comes
 * before it is read) with a line on stderr. After SETTINGS_MESSAGES_MAX
 * such lines, one more says how many others there were. Only the first
 * SETTINGS_FILE_MAX bytes are read.
 *
 * The menu changes a setting in place: the file is read again and written
 * anew (game/files.cpp's writer) with that one value changed, every other
 * line, comment and unknown key kept where it was. */
#ifndef TWINFALL_SETTINGS_H
#define TWINFALL_SETTINGS_H

#define SETTINGS_FILE "twinfall.ini"

enum {
    SETTINGS_FILE_MAX = 8192,
    SETTINGS_MESSAGES_MAX = 20
};

enum { HOLD_DROP = 0, HOLD_KEEP = 1 };

enum { SETTING_SET_MAX = 64 };

struct Settings {
    int hud;
    int stuck;
    int records;
    int pointer;
    int menu;
    int question;
    int win_word;
    int hold;      /* HOLD_DROP or HOLD_KEEP */
    int repeat;
    int controls;  /* a ControlDevice (platform/controls.h) */
    int key_help;
};

extern Settings settings;

/* The stage set the file names (set = ..., sets.h): "" (none: classic),
 * "classic", "expert" or "stages/NAME.ini". Kept apart from Settings, whose
 * fields are the switches. */
extern char settings_set[SETTING_SET_MAX];

/* One key of the file: its name, the words its value may be (the value is
 * the word's index), and the field it sets. */
enum { SETTING_WORDS_MAX = 3 };
struct SettingKey {
    const char* key;
    const char* label;                       /* as the menu names it */
    int words;
    const char* word[SETTING_WORDS_MAX];
    const char* says;                        /* the words, for a message */
    int Settings::*field;
};
extern const SettingKey SETTING_KEYS[];
extern const int SETTING_KEY_COUNT;

/* The defaults, then SETTINGS_FILE when there is one. */
void load_settings();

/* Reads a settings file's text over `into`; returns how many lines were
 * ignored or cut at a NUL (each reported on stderr, up to the limit). */
int parse_settings(const char* text, long size, Settings* into);

/* The text of a settings file with key `key` set to `value`: every line
 * that sets that key gets the new value in place of its old one (blanks
 * and a comment after it kept); a file without such a line gets one at
 * its end. Returns the new text's size in `out`, or -1 when it would not
 * fit in `room` bytes. */
long rewrite_setting(const char* text, long size, const char* key, const char* value, char* out, long room);

/* Writes the value `settings` holds for SETTING_KEYS[index] into
 * SETTINGS_FILE (see rewrite_setting): 1 when the file now says so, 0
 * (with a line on stderr) when it was left as it was. */
int save_setting(int index);

/* Writes "set = `key`" into SETTINGS_FILE the same way. */
int save_set_setting(const char* key);

#endif
