/* Pointer play: the mouse, and a finger (the browser's SDL 1.2 emulation
 * turns touches into mouse events: a finger down is button 1 down, its
 * moves are motion with button 1 held, a second finger is another button 1
 * down; its finger events are taken and dropped). Mouse events become the
 * pad's buttons, fed one at a time, like
 * the keys; the game sees only buttons and animates every step as it does
 * for keys. Off unless the aids turn it on (settings: pointer = on); off,
 * mouse events pass to the game untouched, as they always have (it ignores
 * them).
 *
 * The rules, in the picture's 32-pixel cells (the play rows 1..6):
 *   - A tap (press and release without moving a third of a cell) on a cell:
 *     the cursor walks there, one step at a time along the row, then the
 *     column; on a block it then grabs it. A block held elsewhere is let go
 *     first.
 *   - A tap on the held block lets it go; a tap on the free cell beside it,
 *     left or right, pushes it that way.
 *   - A drag of a block sideways by a third of a cell pushes it once that
 *     way (a block not held is walked to and grabbed first). While the
 *     block stays held after a push (another setting can keep the hold), a
 *     longer drag pushes again for each further cell.
 *   - The right button, or a second finger while one is down: undo (the
 *     pad's SELECT). A new tap replaces the goal of a walk under way; a key
 *     or pad button stops it.
 *   - Taps outside the play rows do nothing.
 * Every step, grab, release and push is fed only when the board is at rest
 * (board_at_rest): nothing waits behind an animation, and each step starts
 * from where the last one left the cursor. A step the game refuses (the
 * cursor did not move) ends the walk. Each press is followed by its release
 * at the next poll, as a key's would be.
 *
 * The menu's contract. While the aids say their menu is open
 * (pointer_set_menu(1)), the pointer does not walk or push: it delivers
 * each tap as one SDL_MOUSEBUTTONDOWN event, button SDL_BUTTON_LEFT, state
 * SDL_PRESSED, at the position where the tap began, in the game's 320x240
 * picture coordinates (event->button.x, event->button.y, clamped to the
 * picture), when the tap ends; the aids' menu handles it. Drags, the right
 * button and second fingers deliver nothing while it is open. */
#ifndef TWINFALL_POINTER_H
#define TWINFALL_POINTER_H

#include <SDL.h>

/* Pointer play on (1) or off (0); the aids call it at start-up from the
 * settings. On, the system's mouse pointer is shown over the picture. */
void pointer_enable(int on);

/* The aids' menu is open (1) or closed (0): see the menu's contract
 * above. Opening it ends a walk under way. */
void pointer_set_menu(int open);

/* What pointer_take made of an event from SDL's queue. */
enum PointerTake {
    POINTER_PASS = 0,    /* not the pointer's (or it is off): deliver it as it is */
    POINTER_TAKEN = 1,   /* taken: nothing to deliver for it */
    POINTER_DELIVER = 2  /* the event now holds what to deliver (a menu tap) */
};

/* Takes an event from SDL's queue (keys already turned into buttons). A
 * pad button pressed stops a walk under way and passes. */
int pointer_take(SDL_Event* event);

/* When SDL's queue is empty: the pointer's next button event, if it has
 * one due (a release after a press, an undo; a step, grab, release or push
 * when the board is at rest). Returns 1 with *event filled, else 0. */
int pointer_next(SDL_Event* event);

#endif
