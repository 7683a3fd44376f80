/* The stage kit's solutions file, read at start-up for the par the display
 * shows, and the stage checksum. The replay itself is show_me_play.cpp.
 * See show_me.h for the file. */
#include "show_me.h"

#include <stdio.h>
#include <string.h>

ShowMe show_me;

uint32_t stage_checksum(const CellCode* cells)
{
    uint32_t hash = 2166136261u;
    for (int i = 0; i < BOARD_CELLS; i++) {
        hash ^= (uint8_t)cells[i];
        hash *= 16777619u;
    }
    return hash;
}

int solution_button(char letter)
{
    switch (letter) {
    case 'U':
        return BUTTON_UP;
    case 'D':
        return BUTTON_DOWN;
    case 'L':
        return BUTTON_LEFT;
    case 'R':
        return BUTTON_RIGHT;
    case 'G':
        return BUTTON_GRAB;
    default:
        return -1;
    }
}

/* A reader over the file's text: the position, and whether it went wrong. */
struct TextReader {
    const char* text;
    long size;
    long pos;
};

static int peek(const TextReader* r)
{
    return r->pos < r->size ? (unsigned char)r->text[r->pos] : -1;
}

/* A number of 1 to `digits` digits in `base` (10 or 16, lower case). */
static int read_number(TextReader* r, int base, int digits, uint32_t* value)
{
    uint32_t v = 0;
    int n = 0;
    for (;;) {
        int c = peek(r);
        int d = c >= '0' && c <= '9' ? c - '0' : (base == 16 && c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (d < 0)
            break;
        if (++n > digits)
            return 0;
        v = v * (uint32_t)base + (uint32_t)d;
        r->pos++;
    }
    *value = v;
    return n > 0;
}

static int expect(TextReader* r, char c)
{
    if (peek(r) != (unsigned char)c)
        return 0;
    r->pos++;
    return 1;
}

static void skip_line(TextReader* r)
{
    while (r->pos < r->size && r->text[r->pos++] != '\n') {
    }
}

/* One stage's line: "STAGE CHECKSUM BUTTONS\n". */
static int read_stage_line(TextReader* r, int stage, ShowMe* into)
{
    uint32_t number, checksum;
    if (!read_number(r, 10, 2, &number) || number != (uint32_t)stage || !expect(r, ' '))
        return 0;
    if (!read_number(r, 16, 8, &checksum) || !expect(r, ' '))
        return 0;
    int length = 0;
    if (!expect(r, '-')) {
        while (solution_button((char)peek(r)) >= 0) {
            if (length == SOLUTION_MAX)
                return 0;
            into->buttons[stage][length++] = r->text[r->pos++];
        }
        if (length == 0)
            return 0;
    }
    if (!expect(r, '\n'))
        return 0;
    into->checksum[stage] = checksum;
    into->length[stage] = (unsigned char)length;
    return 1;
}

int parse_solutions(const char* text, long size, ShowMe* into)
{
    TextReader r = { text, size, 0 };
    into->loaded = 0;
    int stage = 0;
    while (r.pos < r.size) {
        if (peek(&r) == '#') {
            skip_line(&r);
            continue;
        }
        if (stage == STAGE_COUNT || !read_stage_line(&r, stage, into))
            return 0;
        stage++;
    }
    into->loaded = stage == STAGE_COUNT;
    return into->loaded;
}

void load_solutions()
{
    load_solutions_from(SOLUTIONS_FILE);
}

void load_solutions_from(const char* path)
{
    /* The file is small: whole into a fixed buffer, or not at all. */
    static char text[SOLUTION_MAX * STAGE_COUNT + 4096];
    show_me.loaded = 0;
    long size = read_data_file(path, text, sizeof text);
    if (size >= 0)
        parse_solutions(text, size, &show_me);
}

int solution_pushes(uint32_t stage)
{
    if (!show_me.loaded || stage >= STAGE_COUNT || stage_checksum(game.stages[stage]) != show_me.checksum[stage])
        return -1;
    int pushes = 0;
    for (int i = 1; i < show_me.length[stage]; i++) {
        char letter = show_me.buttons[stage][i];
        if (show_me.buttons[stage][i - 1] == 'G' && (letter == 'L' || letter == 'R'))
            pushes++;
    }
    return pushes;
}
