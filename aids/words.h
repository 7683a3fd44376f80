/* The display's words: short texts drawn over the display's rectangle in
 * place of its numbers, in the font of text.h. Three of them, the first
 * that applies shown:
 *
 *   the restart question (question = on): while the game waits for the
 *     restart to be confirmed, "RESTART THE STAGE?" and which buttons
 *     answer it;
 *   the win word (win_word = on): on every win, the stage won, its pushes
 *     and "NEW BEST", "PAR!" or "HELPED: NO RECORD", for WIN_WORD_MS or
 *     until the next press; after the last stage, that it is won and what
 *     comes next;
 *   the key help (key_help = on): from the first board until the first
 *     press, the menu, undo, hint and redo buttons.
 *
 * They go out in the frames the game flips anyway (frame_extras), after the
 * display. When what should show differs from what the screen shows (the
 * question has begun, a word's time is up or a press ended it and the game
 * drew nothing since), the aids flip once themselves, when the game is at
 * rest or waits for its answer. Labels follow `controls` (controls.h). */
#ifndef TWINFALL_WORDS_H
#define TWINFALL_WORDS_H

#include <SDL.h>

enum {
    WORD_LINE_MAX = 21, /* characters a line holds in the display */
    WIN_WORD_MS = 2000
};

enum WordKind {
    WORD_NONE = 0,
    WORD_KEYS = 1,
    WORD_WIN = 2,
    WORD_QUESTION = 3
};

struct WordLines {
    char line[2][WORD_LINE_MAX + 1];
    int ink[2];
};

/* What a win was, for its word. */
struct WinFacts {
    int stage;        /* 0-based, the stage won */
    int pushes;       /* of the winning attempt */
    int par;          /* -1: none */
    int best_before;  /* the record before this win, -1: none */
    int records;      /* records = on: a better win is a new best */
    int helped;       /* show me or a hint helped: no record */
};

/* The texts, for a device (ControlDevice); the key help names the menu
 * button when the menu is on. */
void question_words(int device, WordLines* out);
void key_help_words(int device, int menu, WordLines* out);
void win_words(const WinFacts* facts, WordLines* out);
/* The thinking marker in words (think.h), drawn in place of the display's
 * dashes when the font is loaded: "THINKING" over a row of middle dots,
 * `steps` of them, starting again from one when the line is full. */
void thinking_words(int steps, WordLines* out);

/* Draws `words` over the display's rectangle: its background, each line
 * centred. Never flips. */
void words_draw(SDL_Surface* screen, const WordLines* words);

/* The words' state. `question` is 1 while the restart question should
 * show (the game asks, and question = on). */
void words_reset();
void words_start_keys();
void words_start_win(const WinFacts* facts, Uint32 now);
/* A press of the player's: the win word and the key help end. */
void words_press();
/* Whether the key help is waiting for the first press. */
int words_keys_on();

/* The WordKind that should show now. */
int words_wanted(Uint32 now, int question);
/* Draws the word that should show over a frame about to be flipped (the
 * settings' controls name the buttons), and notes what the frame shows. */
void words_frame(SDL_Surface* screen, Uint32 now, int question);
/* Whether the screen shows another word than it should (then the aids
 * flip). */
int words_stale(Uint32 now, int question);
/* When the win word showing runs out: 1 and `*when`, or 0. */
int words_timer(Uint32* when);

#endif
