/* The aids' long work, kept answering: show me's and the hint's solves and
 * the stuck check run in the solver with its progress hook, called every
 * SOLVER_PROGRESS_EVERY positions (a few milliseconds apart on a desktop),
 * and the hook polls the player's events. The presses and quit requests it
 * takes are held and handed on afterwards in the order they came (other
 * events, such as releases, mean nothing to the game and are dropped).
 * For show me and the hint the first press or quit request also stops the
 * work, and is then handled as usual; show me's and the hint's own buttons
 * only stop it.
 *
 * Work that goes on past THINK_SHOWN_AFTER calls shows that it is thinking:
 * the window title says so, and with the display on its second line turns
 * into a row of dashes that grows by one every THINK_STEP_CALLS calls
 * (each step drawn into the screen as it stands and flipped); when the
 * display's font is loaded (a switch that speaks is on) the display says
 * "THINKING" over a growing row of dots instead (words.h). When the work
 * ends both are put back.
 *
 * Nothing runs unless the player asked for it (a press of show me or the
 * hint) or made a change (a push, an undo or redo, a restart, for the stuck
 * check): the wait at rest stays idle. */
#ifndef TWINFALL_THINK_H
#define TWINFALL_THINK_H

#include <SDL.h>

enum {
    THINK_HELD_MAX = 64,     /* presses held while thinking; later ones are dropped */
    THINK_SHOWN_AFTER = 16,  /* calls before the marker shows (16,384 positions) */
    THINK_STEP_CALLS = 32    /* calls between two steps of the marker */
};

struct Thinking {
    int active;          /* inside think_begin .. think_end */
    int cancellable;     /* a press stops the work */
    int cancelled;       /* it did */
    int quiet;           /* no marker: work the player did not ask for */
    long calls;          /* of the progress hook in this work */
    int shown;           /* steps of the marker shown, 0 when none */
    SDL_Event held[THINK_HELD_MAX];
    int held_first;
    int held_count;
};

extern Thinking thinking;

/* The start and end of a piece of long work. `cancellable`: a press stops
 * it (show me and the hint); else presses only wait (the stuck check). */
void think_begin(int cancellable);
/* Work in the background (the players' sets' checks): a press stops it and
 * is handed on as usual, and nothing is shown however long it runs. */
void think_begin_quiet();
void think_end();

/* The solver's progress hook while thinking (SolverProgress); returns 1
 * when the work is to stop. */
int think_progress(void* context, long expanded);

/* The oldest event held while thinking, taken out; 0 when none is. */
int take_held_event(SDL_Event* event);

#endif
