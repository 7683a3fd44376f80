/* The settings file reader and its one-value rewrite; see settings.h. */
#include "settings.h"

#include <stdio.h>
#include <string.h>

#include "../game/twinfall.h"

Settings settings;
char settings_set[SETTING_SET_MAX];

/* Lines of the file being read that have something to say: those of the
 * first SETTINGS_MESSAGES_MAX go to stderr, the rest are only counted.
 * (Each message is its own fprintf with a constant format: a printf that
 * takes any format would bring the floating-point printf into the page.) */
static int noted_lines = 0;
static int last_noted = 0;

/* Whether a message about line `line` is said; counts the lines. */
static int may_say(int line)
{
    if (line != last_noted) {
        noted_lines++;
        last_noted = line;
    }
    return noted_lines <= SETTINGS_MESSAGES_MAX;
}

const SettingKey SETTING_KEYS[] = {
    { "hud", "DISPLAY", 2, { "off", "on", 0 }, "\"on\" or \"off\"", &Settings::hud },
    { "stuck", "STUCK WARNING", 2, { "off", "on", 0 }, "\"on\" or \"off\"", &Settings::stuck },
    { "records", "RECORDS", 2, { "off", "on", 0 }, "\"on\" or \"off\"", &Settings::records },
    { "pointer", "MOUSE AND TOUCH", 2, { "off", "on", 0 }, "\"on\" or \"off\"", &Settings::pointer },
    { "menu", "MENU", 2, { "off", "on", 0 }, "\"on\" or \"off\"", &Settings::menu },
    { "question", "RESTART QUESTION", 2, { "off", "on", 0 }, "\"on\" or \"off\"", &Settings::question },
    { "win_word", "WORD ON A WIN", 2, { "off", "on", 0 }, "\"on\" or \"off\"", &Settings::win_word },
    { "hold", "HOLD AFTER A PUSH", 2, { "drop", "keep", 0 }, "\"keep\" or \"drop\"", &Settings::hold },
    { "repeat", "REPEAT HELD KEYS", 2, { "off", "on", 0 }, "\"on\" or \"off\"", &Settings::repeat },
    { "controls", "CONTROLS OF", 3, { "keyboard", "pad", "touch" }, "\"keyboard\", \"pad\" or \"touch\"",
      &Settings::controls },
    { "key_help", "KEY HELP AT START", 2, { "off", "on", 0 }, "\"on\" or \"off\"", &Settings::key_help },
};
const int SETTING_KEY_COUNT = (int)(sizeof SETTING_KEYS / sizeof SETTING_KEYS[0]);

static int is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

/* [from, to) without the blanks at either end. */
static void trim(const char* text, long* from, long* to)
{
    while (*from < *to && is_space(text[*from]))
        (*from)++;
    while (*to > *from && is_space(text[*to - 1]))
        (*to)--;
}

static int is_word(const char* text, long from, long to, const char* word)
{
    long n = (long)strlen(word);
    return to - from == n && strncmp(text + from, word, (size_t)n) == 0;
}

/* A line's parts: [from, to) is the line without its comment and outer
 * blanks; the key and the value are trimmed. */
struct SettingLine {
    long key_from, key_to, value_from, value_to;
    int has_equals;
};

static void split_line(const char* text, long from, long to, SettingLine* line)
{
    long eq = from;
    while (eq < to && text[eq] != '=')
        eq++;
    line->has_equals = eq < to;
    line->key_from = from;
    line->key_to = eq;
    line->value_from = eq < to ? eq + 1 : to;
    line->value_to = to;
    trim(text, &line->key_from, &line->key_to);
    trim(text, &line->value_from, &line->value_to);
}

/* One "key = value" line (comment and blanks already cut off); returns 1
 * when it was taken. */
static int read_setting(const char* text, long from, long to, int number, Settings* into)
{
    SettingLine line;
    split_line(text, from, to, &line);
    if (!line.has_equals) {
        if (may_say(number))
            fprintf(stderr, "twinfall: %s:%d: not a \"key = value\" line; ignored\n", SETTINGS_FILE, number);
        return 0;
    }
    int key_len = (int)(line.key_to - line.key_from);
    int value_len = (int)(line.value_to - line.value_from);
    if (is_word(text, line.key_from, line.key_to, "set")) {
        /* a set's name or file: any word that fits */
        if (value_len > 0 && value_len < SETTING_SET_MAX) {
            memcpy(settings_set, text + line.value_from, (size_t)value_len);
            settings_set[value_len] = '\0';
            return 1;
        }
        if (may_say(number))
            fprintf(stderr, "twinfall: %s:%d: set is a stage set's name, not \"%.*s\"; ignored\n", SETTINGS_FILE,
                    number, value_len, text + line.value_from);
        return 0;
    }
    for (int i = 0; i < SETTING_KEY_COUNT; i++) {
        const SettingKey* k = &SETTING_KEYS[i];
        if (!is_word(text, line.key_from, line.key_to, k->key))
            continue;
        for (int w = 0; w < k->words; w++) {
            if (is_word(text, line.value_from, line.value_to, k->word[w])) {
                into->*k->field = w;
                return 1;
            }
        }
        if (may_say(number))
            fprintf(stderr, "twinfall: %s:%d: %s is %s, not \"%.*s\"; ignored\n", SETTINGS_FILE, number, k->key,
                    k->says, value_len, text + line.value_from);
        return 0;
    }
    if (may_say(number))
        fprintf(stderr, "twinfall: %s:%d: unknown key \"%.*s\"; ignored\n", SETTINGS_FILE, number, key_len,
                text + line.key_from);
    return 0;
}

/* The next line from `pos`: its end (the newline or the text's end) and
 * the part before its comment, trimmed. */
static long line_at(const char* text, long size, long pos, long* from, long* to)
{
    long end = pos;
    while (end < size && text[end] != '\n')
        end++;
    long stop = pos;
    while (stop < end && text[stop] != '#' && text[stop] != '\0')
        stop++;
    *from = pos;
    *to = stop;
    trim(text, from, to);
    return end;
}

int parse_settings(const char* text, long size, Settings* into)
{
    int ignored = 0;
    int number = 0;
    long pos = 0;
    noted_lines = 0;
    last_noted = 0;
    /* A byte-order mark, as some editors write at the start of UTF-8 text. */
    if (size >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        pos = 3;
    while (pos < size) {
        number++;
        long from, to;
        long end = line_at(text, size, pos, &from, &to);
        /* A NUL is no part of a text: the line ends there (line_at). */
        const char* nul = (const char*)memchr(text + pos, '\0', (size_t)(end - pos));
        if (nul != NULL && may_say(number))
            fprintf(stderr, "twinfall: %s:%d: a NUL byte at column %ld ends the line; the rest is ignored\n",
                    SETTINGS_FILE, number, (long)(nul - (text + pos)) + 1);
        int taken = from == to || read_setting(text, from, to, number, into);
        if (nul != NULL || !taken)
            ignored++;
        pos = end + 1;
    }
    if (noted_lines > SETTINGS_MESSAGES_MAX)
        fprintf(stderr, "twinfall: %s: %d more line%s ignored without a message\n", SETTINGS_FILE,
                noted_lines - SETTINGS_MESSAGES_MAX, noted_lines - SETTINGS_MESSAGES_MAX == 1 ? "" : "s");
    return ignored;
}

/* Room for the file rewritten with one longer value. */
enum { SETTINGS_REWRITE_MAX = SETTINGS_FILE_MAX + 64 };

void load_settings()
{
    static char text[SETTINGS_FILE_MAX];
    memset(&settings, 0, sizeof settings);
    settings_set[0] = '\0';
    long size = read_data_file(SETTINGS_FILE, text, sizeof text);
    if (size == READ_TOO_LONG) {
        size = sizeof text;
        fprintf(stderr, "twinfall: %s: only its first %ld bytes are read\n", SETTINGS_FILE, size);
    }
    if (size < 0)
        return;
    parse_settings(text, size, &settings);
}

/* Appends [from, from + n) to out; 0 when it does not fit. */
static int put(char* out, long room, long* used, const char* from, long n)
{
    if (n > room - *used)
        return 0;
    memcpy(out + *used, from, (size_t)n);
    *used += n;
    return 1;
}

long rewrite_setting(const char* text, long size, const char* key, const char* value, char* out, long room)
{
    long used = 0;
    long pos = 0;
    int found = 0;
    long value_n = (long)strlen(value);
    /* A byte-order mark stays where it is, and is no part of the first key. */
    if (size >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        if (!put(out, room, &used, text, 3))
            return -1;
        pos = 3;
    }
    while (pos < size) {
        long from, to;
        long end = line_at(text, size, pos, &from, &to);
        SettingLine line;
        split_line(text, from, to, &line);
        long next = end < size ? end + 1 : end;
        if (from < to && line.has_equals && is_word(text, line.key_from, line.key_to, key)) {
            found = 1;
            /* The old value's place; an empty one right after the "=",
             * which then gets a blank before the new value. */
            long at = line.value_from;
            const char* blank = line.value_from == line.value_to && text[at - 1] == '=' ? " " : "";
            if (!put(out, room, &used, text + pos, at - pos) || !put(out, room, &used, blank, (long)strlen(blank))
                || !put(out, room, &used, value, value_n)
                || !put(out, room, &used, text + line.value_to, next - line.value_to))
                return -1;
        } else if (!put(out, room, &used, text + pos, next - pos)) {
            return -1;
        }
        pos = next;
    }
    if (!found) {
        if (used > 0 && out[used - 1] != '\n' && !put(out, room, &used, "\n", 1))
            return -1;
        if (!put(out, room, &used, key, (long)strlen(key)) || !put(out, room, &used, " = ", 3)
            || !put(out, room, &used, value, value_n) || !put(out, room, &used, "\n", 1))
            return -1;
    }
    return used;
}

/* Writes "key = value" into SETTINGS_FILE in place (rewrite_setting). */
static int write_setting(const char* key, const char* value)
{
    static char text[SETTINGS_FILE_MAX];
    static char rewritten[SETTINGS_REWRITE_MAX];
    long size = read_data_file(SETTINGS_FILE, text, sizeof text);
    if (size == READ_TOO_LONG) {
        fprintf(stderr, "twinfall: %s is longer than %d bytes; %s = %s is not written\n", SETTINGS_FILE,
                (int)SETTINGS_FILE_MAX, key, value);
        return 0;
    }
    if (size == READ_NOT_A_FILE) {
        /* (a file that cannot be read is never written over) */
        fprintf(stderr, "twinfall: cannot write %s (it cannot be read: not a regular file, or unreadable); %s = %s holds until the game ends\n",
                SETTINGS_FILE, key, value);
        return 0;
    }
    if (size < 0)
        size = 0; /* none yet: a file with the one line */
    long n = rewrite_setting(text, size, key, value, rewritten, sizeof rewritten);
    FileReplacement r;
    if (n >= 0 && replace_data_file(SETTINGS_FILE, rewritten, n, &r))
        return 1;
    fprintf(stderr, "twinfall: cannot write %s (%s); %s = %s holds until the game ends\n", SETTINGS_FILE,
            n < 0 ? "too long" : replacement_error(&r), key, value);
    return 0;
}

int save_setting(int index)
{
    const SettingKey* k = &SETTING_KEYS[index];
    int value = settings.*k->field;
    if (value < 0 || value >= k->words)
        return 0;
    return write_setting(k->key, k->word[value]);
}

int save_set_setting(const char* key)
{
    if (strlen(key) >= SETTING_SET_MAX)
        return 0;
    strcpy(settings_set, key);
    return write_setting("set", key);
}
