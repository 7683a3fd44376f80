/* The aids' long work, polled and shown; see think.h. */
#include "think.h"

#include <string.h>

#include "aids.h"
#include "show_me.h"
#include "../game/outside.h"
#include "../platform/input.h"
#include "../platform/wait.h"

Thinking thinking;

static int is_press(const SDL_Event* event)
{
    return event->type == SDL_KEYDOWN || event->type == SDL_JOYBUTTONDOWN || event->type == SDL_MOUSEBUTTONDOWN
        || event->type == SDL_QUIT;
}

static int is_own_button(const SDL_Event* event)
{
    return event->type == SDL_JOYBUTTONDOWN
        && (event->jbutton.button == BUTTON_SHOW_ME || event->jbutton.button == BUTTON_HINT);
}

/* The marker as it stands now: the title, and the display with its flip. */
static void draw_marker()
{
    show_caption();
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (!aids.hud_on || screen == NULL)
        return;
    frame_extras(screen);
    SDL_Flip(screen);
}

void think_begin(int cancellable)
{
    thinking.active = 1;
    thinking.cancellable = cancellable;
    thinking.cancelled = 0;
    thinking.quiet = 0;
    thinking.calls = 0;
    thinking.shown = 0;
}

void think_begin_quiet()
{
    think_begin(1);
    thinking.quiet = 1;
}

void think_end()
{
    thinking.active = 0;
    if (!EVENTS_WHILE_WORKING || thinking.shown == 0)
        return; /* (in a browser nothing is shown: see think_progress) */
    thinking.shown = 0;
    draw_marker();
}

int think_progress(void* context, long expanded)
{
    (void)context;
    (void)expanded;
    thinking.calls++;
    SDL_Event event;
    /* (a bounded number a call: a flood of events cannot keep it here) */
    for (int polls = 0; polls < THINK_HELD_MAX && poll_player_event(&event); polls++) {
        if (!is_press(&event))
            continue;
        if (thinking.cancellable) {
            thinking.cancelled = 1;
            if (is_own_button(&event) && !thinking.quiet)
                continue; /* it only stops the work it asked for */
        }
        if (thinking.held_count < THINK_HELD_MAX) {
            thinking.held[(thinking.held_first + thinking.held_count) % THINK_HELD_MAX] = event;
            thinking.held_count++;
        }
        if (thinking.cancelled)
            break; /* what comes after it waits in SDL's queue */
    }
    if (!thinking.cancelled && !thinking.quiet && thinking.calls >= THINK_SHOWN_AFTER
        && (thinking.calls - THINK_SHOWN_AFTER) % THINK_STEP_CALLS == 0) {
        thinking.shown++;
        draw_marker();
    }
    return thinking.cancelled;
}

int take_held_event(SDL_Event* event)
{
    if (thinking.held_count == 0)
        return 0;
    *event = thinking.held[thinking.held_first];
    thinking.held_first = (thinking.held_first + 1) % THINK_HELD_MAX;
    thinking.held_count--;
    return 1;
}
