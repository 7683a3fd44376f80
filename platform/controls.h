/* What each kind of device calls the player's controls: the keyboard's
 * keys, the pad's buttons as the handheld port's gptokeyb mapping
 * (dist/port/twinfall.gptk) gives them, and the browser's touch controls.
 * Short upper-case names, as the picture prints them in its 5x7 font.
 * Shared by the aids' texts and the art generator's pictures, so the
 * screen never names a key the device does not have. */
#ifndef TWINFALL_CONTROLS_H
#define TWINFALL_CONTROLS_H

enum ControlDevice {
    CONTROLS_KEYBOARD = 0,
    CONTROLS_PAD = 1,
    CONTROLS_TOUCH = 2,
    CONTROL_DEVICES = 3
};

enum ControlAction {
    ACTION_MOVE = 0,    /* the cursor one cell */
    ACTION_GRAB,        /* grab the block under the cursor */
    ACTION_PUSH,        /* push the held block sideways */
    ACTION_RELEASE,     /* let go of it */
    ACTION_RESTART,     /* ask to restart; the same again confirms */
    ACTION_MENU,        /* the panel button: the menu, or "no" to a restart */
    ACTION_PREV_STAGE,
    ACTION_NEXT_STAGE,
    ACTION_UNDO,
    ACTION_REDO,
    ACTION_HINT,
    ACTION_SHOW_ME,
    ACTION_QUIT,
    CONTROL_ACTIONS
};

/* CONTROL_LABELS[action][device]; "" where the device has no such
 * control. */
static const char* const CONTROL_LABELS[CONTROL_ACTIONS][CONTROL_DEVICES] = {
    /* keyboard      pad             touch */
    { "ARROWS", "D-PAD", "TAP A CELL" },
    { "SPACE", "A", "TAP A BLOCK" },
    { "LEFT/RIGHT", "LEFT/RIGHT", "SWIPE" },
    { "X", "B", "TAP IT AGAIN" },
    { "R", "Y", "RESTART" },
    { "TAB", "X", "MENU" },
    { "PGUP", "L1", "" },
    { "PGDN", "R1", "" },
    { "U", "SELECT", "UNDO" },
    { "Y", "R2", "REDO" },
    { "N", "L2", "HINT" },
    { "H", "START", "SHOW ME" },
    { "ESC", "SELECT+START", "" },
};

#endif
