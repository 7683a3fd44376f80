/* The settings file reader; see settings.h. */
#include "settings.h"

#include <stdio.h>
#include <string.h>

#include "../game/twinfall.h"

Settings settings;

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
        fprintf(stderr, "twinfall: %s:%d: not a \"key = value\" line; ignored\n", SETTINGS_FILE, line);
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
        { "pointer", &Settings::pointer },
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
        fprintf(stderr, "twinfall: %s:%d: %s is \"on\" or \"off\", not \"%.*s\"; ignored\n", SETTINGS_FILE, line,
                SWITCHES[i].key, value_len, text + value_from);
        return 0;
    }
    fprintf(stderr, "twinfall: %s:%d: unknown key \"%.*s\"; ignored\n", SETTINGS_FILE, line, key_len, text + key_from);
    return 0;
}

int parse_settings(const char* text, long size, Settings* into)
{
    int ignored = 0;
    int line = 0;
    long pos = 0;
    while (pos < size) {
        line++;
        long end = pos;
        while (end < size && text[end] != '\n')
            end++;
        long stop = pos;
        while (stop < end && text[stop] != '#')
            stop++;
        long from = pos, to = stop;
        trim(text, &from, &to);
        if (from < to && !read_setting(text, from, to, line, into))
            ignored++;
        pos = end + 1;
    }
    return ignored;
}

void load_settings()
{
    static char text[8192];
    settings.hud = 0;
    settings.stuck = 0;
    settings.records = 0;
    settings.pointer = 0;
    FILE* fp = open_data_file(SETTINGS_FILE, "r");
    if (fp == NULL)
        return;
    long size = (long)fread(text, 1, sizeof text, fp);
    int whole = feof(fp) && !ferror(fp);
    fclose(fp);
    if (!whole)
        fprintf(stderr, "twinfall: %s: only its first %ld bytes are read\n", SETTINGS_FILE, size);
    parse_settings(text, size, &settings);
}
