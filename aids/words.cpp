/* The display's words: their texts, their drawing and what shows when; see
 * words.h. */
#include "words.h"

#include <stdio.h>
#include <string.h>

#include "../platform/controls.h"
#include "hud_layout.h"
#include "settings.h"
#include "text.h"

/* The overlay's panel colour, the display's background. */
static const Uint16 WORD_BACKGROUND = (18 >> 3) << 11 | (20 >> 2) << 5 | (40 >> 3);

/* A control's name on a device, followed by what it does: "TAB: MENU",
 * "U UNDO", or only "MENU" where the control is named after it (touch). */
static void name_control(char* out, int device, int action, const char* word, const char* colon)
{
    const char* label = CONTROL_LABELS[action][device];
    if (strcmp(label, word) == 0)
        sprintf(out, "%s", word);
    else
        sprintf(out, "%s%s %s", label, colon, word);
}

// The text is cut at 21 characters rather than refused, so callers may pass longer lines; the
// array has one byte more for the terminator. A character is one byte here, the middle dot \xB7
// included, so strlen counts characters.
static void set_line(WordLines* out, int line, const char* text, int ink)
{
    size_t n = strlen(text);
    if (n > WORD_LINE_MAX)
        n = WORD_LINE_MAX;
    memcpy(out->line[line], text, n);
    out->line[line][n] = '\0';
    out->ink[line] = ink;
}

void thinking_words(int steps, WordLines* out)
{
    set_line(out, 0, "THINKING", INK_BRIGHT);
    // Steps 1 to 21 give as many dots and step 22 starts again: (22 - 1) % 21 + 1 = 1. Zero or
    // less still shows one dot.
    const int dots = steps < 1 ? 1 : (steps - 1) % WORD_LINE_MAX + 1;
    memset(out->line[1], '\xB7', (size_t)dots);
    out->line[1][dots] = '\0';
    out->ink[1] = INK_DIM;
}

void question_words(int device, WordLines* out)
{
    char line[64];
    set_line(out, 0, "RESTART THE STAGE?", INK_WARM);
    const char* again = CONTROL_LABELS[ACTION_RESTART][device];
    const char* no = CONTROL_LABELS[ACTION_MENU][device];
    sprintf(line, "%s AGAIN \xB7 %s NO", again, no);
    // "YES" saves two characters over "AGAIN"; if long labels still overflow, set_line cuts the
    // end.
    if (strlen(line) > WORD_LINE_MAX)
        sprintf(line, "%s YES \xB7 %s NO", again, no);
    set_line(out, 1, line, INK_BRIGHT);
}

/* Two controls on a line, or the first alone where both do not fit. */
static void pair_line(WordLines* out, int line, const char* a, const char* b)
{
    char text[64];
    // The 3 is the separator, a dot between two spaces: labels of 9 and 9 characters just fit
    // (21), 9 and 10 do not.
    if (strlen(a) + 3 + strlen(b) <= WORD_LINE_MAX)
        sprintf(text, "%s \xB7 %s", a, b);
    else
        sprintf(text, "%s", a);
    set_line(out, line, text, INK_BRIGHT);
}

void key_help_words(int device, int menu, WordLines* out)
{
    char a[32], b[32];
    if (menu) {
        name_control(a, device, ACTION_MENU, "MENU", ":");
        name_control(b, device, ACTION_UNDO, "UNDO", "");
        pair_line(out, 0, a, b);
        name_control(a, device, ACTION_HINT, "HINT", "");
        name_control(b, device, ACTION_REDO, "REDO", "");
    } else {
        name_control(a, device, ACTION_UNDO, "UNDO", "");
        name_control(b, device, ACTION_REDO, "REDO", "");
        pair_line(out, 0, a, b);
        name_control(a, device, ACTION_HINT, "HINT", "");
        name_control(b, device, ACTION_SHOW_ME, "SHOW ME", "");
    }
    // Either branch leaves its second pair in a and b; reusing them is fine because set_line has
    // already copied the first pair.
    pair_line(out, 1, a, b);
}

void win_words(const WinFacts* f, WordLines* out)
{
    char line[64];
    // Stages count from 0, so 59 is the 60th; its text leaves out pushes, par and record.
    if (f->stage >= 59) {
        set_line(out, 0, "LAST STAGE CLEAR!", INK_GOLD);
        set_line(out, 1, "BACK TO 1 \xB7 ALL OPEN", INK_BRIGHT);
        return;
    }
    sprintf(line, "STAGE %d CLEAR!", f->stage + 1);
    set_line(out, 0, line, INK_GOLD);
    // The cap is for show only, the tests below use the real count. It also keeps the longest
    // lines whole: "999 PUSHES \xB7 NEW BEST" is exactly 21 characters.
    int pushes = f->pushes > 999 ? 999 : f->pushes;
    const char* unit = pushes == 1 ? "PUSH" : "PUSHES";
    int ink = INK_BRIGHT;
    // The order decides: help hides everything else, and par beats a new best. With par 10 and an
    // old best of 12, a win in 10 pushes says "PAR!".
    if (f->helped) {
        sprintf(line, "HELPED: NO RECORD");
        ink = INK_WARM;
    } else if (f->par >= 0 && f->pushes <= f->par) {
        sprintf(line, "%d %s \xB7 PAR!", pushes, unit);
        ink = INK_GOLD;
    } else if (f->records && (f->best_before < 0 || f->pushes < f->best_before)) {
        // A first win (best_before -1) also gets here, but equalling the record does not: that
        // shows "BEST" below.
        sprintf(line, "%d %s \xB7 NEW BEST", pushes, unit);
        ink = INK_GREEN;
    } else if (f->best_before >= 0) {
        sprintf(line, "%d %s \xB7 BEST %d", pushes, unit, f->best_before > 999 ? 999 : f->best_before);
    } else {
        sprintf(line, "%d %s", pushes, unit);
    }
    set_line(out, 1, line, ink);
}

void words_draw(SDL_Surface* screen, const WordLines* words)
{
    // Wipes the numbers already drawn there, which would otherwise show around the letters.
    text_fill(screen, HUD_X, HUD_Y, HUD_W, HUD_H, WORD_BACKGROUND);
    const int line_y[2] = { HUD_LINE1_Y, HUD_LINE2_Y };
    for (int i = 0; i < 2; i++) {
        int x = HUD_X + (HUD_W - text_width(words->line[i])) / 2;
        text_draw(screen, x, HUD_Y + line_y[i], words->line[i], words->ink[i]);
    }
}

/* ---- What shows when ---- */

static struct {
    int keys;            /* the key help waits for the first press */
    int win;             /* a win word runs */
    Uint32 win_until;
    WordLines win_lines;
    // Set by words_frame alone; words_stale compares it with what is wanted.
    int shown;           /* the WordKind the screen shows */
} words;

void words_reset()
{
    memset(&words, 0, sizeof words);
}

void words_start_keys()
{
    words.keys = 1;
}

// The text is made once, here, so later frames need neither the facts nor the caller's pointer.
void words_start_win(const WinFacts* facts, Uint32 now)
{
    win_words(facts, &words.win_lines);
    words.win = 1;
    words.win_until = now + WIN_WORD_MS;
}

// Leaves `shown` alone, so words_stale reports the ended word until a frame is drawn without it.
void words_press()
{
    words.keys = 0;
    words.win = 0;
}

int words_keys_on()
{
    return words.keys;
}

int words_wanted(Uint32 now, int question)
{
    if (question)
        return WORD_QUESTION;
    // The signed difference stays right when the tick counter wraps: an end at 0xFFFFFFF0 and now
    // at 0x10 give 32, so the time is up. Clearing `win` also stops words_timer from reporting a
    // past time.
    if (words.win && (Sint32)(now - words.win_until) >= 0)
        words.win = 0;
    if (words.win)
        return WORD_WIN;
    return words.keys ? WORD_KEYS : WORD_NONE;
}

void words_frame(SDL_Surface* screen, Uint32 now, int question)
{
    WordLines lines;
    // Noted before the switch, so a frame without a word counts as up to date too.
    words.shown = words_wanted(now, question);
    switch (words.shown) {
    case WORD_QUESTION:
        question_words(settings.controls, &lines);
        break;
    case WORD_WIN:
        lines = words.win_lines;
        break;
    case WORD_KEYS:
        key_help_words(settings.controls, settings.menu, &lines);
        break;
    default:
        return;
    }
    words_draw(screen, &lines);
}

int words_stale(Uint32 now, int question)
{
    // Compares kinds, not texts.
    return words_wanted(now, question) != words.shown;
}

int words_timer(Uint32* when)
{
    if (!words.win)
        return 0;
    *when = words.win_until;
    return 1;
}
