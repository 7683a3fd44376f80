/* The menu (menu = on): the panel button opens it at rest, drawn inside the
 * panel's rectangle with the board visible around it. Its pages are a
 * table (menu.cpp's MENU_PAGES), the first one the list of entries:
 *
 *   CONTINUE  closes it
 *   STAGES    a grid of the 60 stages, 10 to a row: reached, won (a record
 *             exists) or won at par; choosing a reached one goes there as
 *             the stage buttons would
 *   SETS      the stage sets (sets.h), each with its progress and its
 *             check; choosing one plays it at once. While this page waits
 *             and players' sets remain to be checked, they are checked a
 *             slice at a time between the player's events
 *   RESTART   the confirmed restart (both presses), undoable as ever
 *   HELP      the rules and the controls of the device (controls = ...)
 *   SETTINGS  each switch of twinfall.ini, changed in place, written at once
 *   QUIT      ends the game as Escape does
 *
 * Up and down move the selection (on the stage grid left and right by one,
 * up and down by a row); grab or Enter chooses; release goes back a page;
 * the panel button closes it from any page. A tap (SDL_MOUSEBUTTONDOWN,
 * button 1, in the picture's 320x240 coordinates: the pointer delivers its
 * taps so while the menu is open, platform/pointer.h) chooses what it lands
 * on; a tap outside the rectangle goes back a page. A quit request closes it
 * and ends the game.
 *
 * At opening the rectangle's pixels are kept (static storage) and at
 * closing put back, so no pixel outside it ever changes and the board,
 * cursor and hold show as they were. The menu draws and flips on its own.
 * While it is open the game is handed nothing: it waits at rest. What the
 * menu does to the game it does by handing the game buttons it handles
 * itself: two restart presses, a stage button, a quit request. */
#ifndef TWINFALL_MENU_H
#define TWINFALL_MENU_H

#include <SDL.h>

#include "../game/twinfall.h"

/* The pages. A new one goes into this list and into MENU_PAGES. */
enum MenuPage {
    PAGE_MAIN = 0,
    PAGE_STAGES,
    PAGE_SETS,
    PAGE_HELP,
    PAGE_SETTINGS,
    MENU_PAGES
};

/* Where things are, from the rectangle's top left (PANEL_X, PANEL_Y). */
enum {
    MENU_TITLE_Y = 6,
    MENU_FOOT_Y = 146,
    /* The first page's entries: one row each. */
    MENU_ENTRY_Y = 24,
    MENU_ENTRY_H = 16,
    MENU_ENTRY_COUNT = 7,
    /* The stage grid. */
    MENU_GRID_X = 5,
    MENU_GRID_Y = 20,
    MENU_CELL_W = 23,
    MENU_CELL_H = 17,
    MENU_GRID_COLS = 10,
    /* The settings' rows. */
    MENU_LIST_Y = 20,
    MENU_LIST_H = 11,
    /* The sets' rows shown at once (the list scrolls). */
    MENU_SET_ROWS = 11
};

/* menu = on, and the font to draw it with is there. */
int menu_wanted();

int menu_is_open();

/* Opens the menu on its first page, CONTINUE selected. At rest only. */
void menu_open();

/* An event the player gave while the menu is open: 1 when `out` holds an
 * event for the game (the menu has closed then), else 0. */
int menu_take(const SDL_Event* event, SDL_Event* out);

/* A button the menu still has to hand the game (the restart's second
 * press): 1 and `out`, else 0. */
int menu_feed(SDL_Event* out);

/* Nothing for the menu now and the game is about to pause: on the Sets
 * page, one slice of the players' sets' check (the page redrawn when what
 * it shows changed), and the pause asked to end at once while checks
 * remain. */
void menu_idle();

/* The page shown and its selection (for tests). */
int menu_page();
int menu_selection();

#endif
