/* "Show me": reads the stages' solutions at start-up and plays one into the
 * game's input on request. See show_me.h for the file and the rules. */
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
    /* The file is small: whole into a fixed buffer, or not at all. */
    static char text[SOLUTION_MAX * STAGE_COUNT + 4096];
    show_me.loaded = 0;
    FILE* fp = open_data_file(SOLUTIONS_FILE, "r");
    if (fp == NULL)
        return;
    long size = (long)fread(text, 1, sizeof text, fp);
    int whole = feof(fp) && !ferror(fp);
    fclose(fp);
    if (whole)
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

/* (Uint32: a browser's SDL numbers its event types above 255.) */
static void make_button_event(SDL_Event* event, Uint32 type, int button)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = type;
    e.jbutton.which = 0;
    e.jbutton.button = (Uint8)button;
    e.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    *event = e;
}

/* A press of BUTTON_RESTART asks for a confirmation, which the next
 * BUTTON_RESTART or BUTTON_PANEL answers; show me must know which of the
 * two a restart press will be. */
static void follow_confirmation(int button)
{
    if (!show_me.confirming)
        show_me.confirming = button == BUTTON_RESTART;
    else if (button == BUTTON_RESTART || button == BUTTON_PANEL)
        show_me.confirming = 0;
}

static void start_replay()
{
    uint32_t stage = game.current_stage;
    if (!show_me.loaded || stage >= STAGE_COUNT || stage_checksum(game.stages[stage]) != show_me.checksum[stage])
        return;
    show_me.playing = 1;
    show_me.stage = stage;
    show_me.restarts = show_me.confirming ? 1 : 2;
    show_me.next = 0;
    show_me.release_due = -1;
}

int show_me_sees(const SDL_Event* event)
{
    int press = event->type == SDL_KEYDOWN || event->type == SDL_JOYBUTTONDOWN || event->type == SDL_MOUSEBUTTONDOWN;
    if (event->type == SDL_JOYBUTTONDOWN && event->jbutton.button == BUTTON_SHOW_ME) {
        if (show_me.playing)
            show_me.playing = 0;
        else
            start_replay();
        return 0;
    }
    if (show_me.playing && press) {
        show_me.playing = 0;
        /* Its restart asked for but not confirmed: the game would wait for
         * an answer the player cannot see was asked. */
        show_me.cancel_due = show_me.confirming;
        return 0;
    }
    if (event->type == SDL_JOYBUTTONDOWN)
        follow_confirmation(event->jbutton.button);
    return 1;
}

int show_me_next(SDL_Event* event)
{
    if (show_me.cancel_due) {
        show_me.cancel_due = 0;
        make_button_event(event, SDL_JOYBUTTONDOWN, BUTTON_PANEL);
        follow_confirmation(BUTTON_PANEL);
        return 1;
    }
    if (!show_me.playing)
        return 0;
    if (show_me.release_due >= 0) {
        make_button_event(event, SDL_JOYBUTTONUP, show_me.release_due);
        show_me.release_due = -1;
        if (show_me.restarts == 0 && show_me.next >= show_me.length[show_me.stage])
            show_me.playing = 0; /* that was the last button */
        return 1;
    }
    int button;
    if (show_me.restarts > 0) {
        /* The request waits for rest like any button; its answer comes at
         * once, since nothing moves while the game asks. */
        if (!show_me.confirming && !board_at_rest(game.board))
            return 0;
        button = BUTTON_RESTART;
        show_me.restarts--;
    } else {
        if (game.current_stage != show_me.stage || show_me.next >= show_me.length[show_me.stage]) {
            show_me.playing = 0;
            return 0;
        }
        if (!board_at_rest(game.board))
            return 0;
        button = solution_button(show_me.buttons[show_me.stage][show_me.next++]);
    }
    make_button_event(event, SDL_JOYBUTTONDOWN, button);
    follow_confirmation(button);
    show_me.release_due = button;
    return 1;
}
