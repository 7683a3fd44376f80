// The input script of an end-to-end run: one step a line, read by the
// preload library (preload.cpp) and played into the running game.
//
//   press NAME        a joystick button press, delivered by one SDL_PollEvent
//   release NAME      the button's release (one poll)
//   quit              an SDL_QUIT event (one poll)
//   wait N            let N polls go by with no scripted event
//   rest MS           let MS milliseconds of real time go by with no scripted
//                     event, then log the processor time the game used in
//                     them ("rest MS cpu_ms=C")
//   settle            poll until the board is at rest (two polls in a row
//                     with no frame delay in between: nothing fell or vanished)
//   still             poll until the game pauses at rest (its idle pause):
//                     nothing moves and nothing more is fed to it (the
//                     pointer feeds its steps at rest, where settle could end
//                     between two of them)
//   frame FILE        save the picture on the screen now (at the next poll)
//   flip N FILE       save the picture of the N-th flip from here
//   savefile [LABEL]  write the bytes of data/save.sav into the log
//   tick MS           move the virtual clock (SDL_GetTicks) on by MS ms at
//                     the next poll, as real time passing at rest would;
//                     logged, no frame delay
//   key NAME          a key press and its release (two polls): RETURN, or
//                     any key the game maps (TAB, SPACE, ...)
//   play FILE         replay button lines ("stage N", then one push per line:
//                     UP DOWN LEFT RIGHT GRAB ...); each button is pressed and
//                     released, the board settles after each line, and every
//                     "stage N" line logs the save file and saves stageN.bmp
//   click X Y         the left mouse button pressed at X, Y (picture pixels),
//                     then released there: one poll each
//   rclick X Y        the same with the right button
//   drag X1 Y1 X2 Y2  the left button pressed at X1, Y1, the mouse moved to
//                     X2, Y2 in four even moves with the button held, and
//                     released there: one poll each
//
// NAME is UP LEFT DOWN RIGHT PREV NEXT RESTART RELEASE GRAB PANEL or a button
// number 0..17. "#" starts a comment. Each poll of the game's main loop is one
// main-loop pass; the restart confirmation polls too.
#pragma once

#include <string>
#include <vector>

namespace e2e {

enum class StepKind {
    Press, Release, Quit, Wait, Rest, Settle, Frame, Flip, SaveFile, MouseDown, MouseUp, MouseMove, Still, Tick,
    KeyDown, KeyUp
};

struct Step {
    StepKind kind;
    int button = 0;      // Press, Release; MouseDown, MouseUp: 1 left, 3 right; KeyDown, KeyUp: the SDL key
    long count = 0;      // Wait, Rest (ms), Flip, Tick (ms)
    std::string file;    // Frame, Flip (relative to the output directory)
    std::string text;    // the line as written, for the log
    int x = 0, y = 0;    // MouseDown, MouseUp, MouseMove: picture pixels
};

// Button number for a name or a number, -1 if unknown.
int button_number(const std::string& name);

// SDL 1.2 key number for a key's name (RETURN, TAB, SPACE, ESCAPE, UP,
// DOWN, LEFT, RIGHT, a letter or a digit), -1 if unknown.
int key_number(const std::string& name);

// Reads a script; `play` lines are expanded in place (their files are looked
// up relative to the script's directory). Returns false and sets `error` on
// the first bad line.
bool read_script(const std::string& path, std::vector<Step>& steps, std::string& error);

// Expands button lines (the stage tool's output) into steps.
bool expand_button_lines(const std::string& path, std::vector<Step>& steps, std::string& error);

}  // namespace e2e
