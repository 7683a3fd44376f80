/* The settings file reader; see settings.h. */
#include "settings.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "../game/twinfall.h"

Settings settings;

/* Lines of the file being read that have something to say: those of the
 * first SETTINGS_MESSAGES_MAX go to stderr, the rest are only counted. */
static int noted_lines = 0;
static int last_noted = 0;

static void say(int line, const char* format, ...)
{
    if (line != last_noted) {
        noted_lines++;
        last_noted = line;
    }
    if (noted_lines > SETTINGS_MESSAGES_MAX)
        return;
    fprintf(stderr, "twinfall: %s:%d: ", SETTINGS_FILE, line);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
}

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

/* One "key = value" line (comment and blanks already cut off); returns 1
 * when it was taken. */
static int read_setting(const char* text, long from, long to, int line, Settings* into)
{
    long eq = from;
    while (eq < to && text[eq] != '=')
        eq++;
    if (eq == to) {
        say(line, "not a \"key = value\" line; ignored");
        return 0;
    }
    long key_from = from, key_to = eq, value_from = eq + 1, value_to = to;
    trim(text, &key_from, &key_to);
    trim(text, &value_from, &value_to);
    int key_len = (int)(key_to - key_from);
    int value_len = (int)(value_to - value_from);
    static const struct {
        const char* key;
        int Settings::*field;
    } SWITCHES[] = {
        { "hud", &Settings::hud },
        { "stuck", &Settings::stuck },
        { "records", &Settings::records },
    };
    for (unsigned i = 0; i < sizeof SWITCHES / sizeof SWITCHES[0]; i++) {
        if (!is_word(text, key_from, key_to, SWITCHES[i].key))
            continue;
        if (is_word(text, value_from, value_to, "on")) {
            into->*SWITCHES[i].field = 1;
            return 1;
        }
        if (is_word(text, value_from, value_to, "off")) {
            into->*SWITCHES[i].field = 0;
            return 1;
        }
        say(line, "%s is \"on\" or \"off\", not \"%.*s\"; ignored", SWITCHES[i].key, value_len, text + value_from);
        return 0;
    }
    say(line, "unknown key \"%.*s\"; ignored", key_len, text + key_from);
    return 0;
}

int parse_settings(const char* text, long size, Settings* into)
{
    int ignored = 0;
    int line = 0;
    long pos = 0;
    noted_lines = 0;
    last_noted = 0;
    /* A byte-order mark, as some editors write at the start of UTF-8 text. */
    if (size >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        pos = 3;
    while (pos < size) {
        line++;
        long end = pos;
        while (end < size && text[end] != '\n')
            end++;
        /* A NUL is no part of a text: the line ends there. */
        long stop = pos;
        while (stop < end && text[stop] != '#' && text[stop] != '\0')
            stop++;
        const char* nul = (const char*)memchr(text + pos, '\0', (size_t)(end - pos));
        if (nul != NULL)
            say(line, "a NUL byte at column %ld ends the line; the rest is ignored", (long)(nul - (text + pos)) + 1);
        long from = pos, to = stop;
        trim(text, &from, &to);
        int taken = from == to || read_setting(text, from, to, line, into);
        if (nul != NULL || !taken)
            ignored++;
        pos = end + 1;
    }
    if (noted_lines > SETTINGS_MESSAGES_MAX)
        fprintf(stderr, "twinfall: %s: %d more line%s ignored without a message\n", SETTINGS_FILE,
                noted_lines - SETTINGS_MESSAGES_MAX, noted_lines - SETTINGS_MESSAGES_MAX == 1 ? "" : "s");
    return ignored;
}

void load_settings()
{
    static char text[SETTINGS_FILE_MAX];
    settings.hud = 0;
    settings.stuck = 0;
    settings.records = 0;
    long size = read_data_file(SETTINGS_FILE, text, sizeof text);
    if (size == READ_TOO_LONG) {
        size = sizeof text;
        fprintf(stderr, "twinfall: %s: only its first %ld bytes are read\n", SETTINGS_FILE, size);
    }
    if (size < 0)
        return;
    parse_settings(text, size, &settings);
}
