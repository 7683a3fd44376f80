// A real window: an Xvfb X server, the game started by scripts/play.sh (or
// another command) from a temporary home, keys typed with xdotool,
// screenshots with ImageMagick's import, a window manager's close request
// sent with Xlib, and the push that makes blocks vanish on a stage.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "pictures.h"

namespace e2e {

// An Xvfb server on a display number it picks itself (-displayfd), stopped
// with SIGTERM when this goes out of scope.
struct Xvfb {
    pid_t pid = -1;
    std::string display;  // ":N"; empty when the server did not start
    std::string error;
    explicit Xvfb(const std::string& screen = "320x240x16");
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
};

// An EWMH window manager (openbox) on the server, as on a player's desktop:
// it makes a full-screen window fill the screen. Stopped with SIGTERM.
struct WindowManager {
    pid_t pid = -1;
    bool ready = false;  // the manager announced itself on the root window
    explicit WindowManager(const Xvfb& x);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
};

// The game as the README's run command starts it: scripts/play.sh with HOME
// and XDG_DATA_HOME in `home`, the game of this build (TWINFALL_BUILD), on
// the compatibility library or, with classic = true, on classic SDL 1.2.
// `extra` adds NAME=VALUE settings (the benchmarks preload their probes).
struct WindowGame {
    pid_t pid = -1;  // play.sh execs the game: this is the game
    fs::path home;
    WindowGame(const Xvfb& x, const fs::path& home, bool classic, const std::vector<std::string>& extra = {});
    // `command` run with DISPLAY, HOME and XDG_DATA_HOME (home/data) set and
    // `env` (NAME=VALUE, each replacing a variable of that name) added to a
    // clean environment.
    WindowGame(const Xvfb& x, const fs::path& home, const std::vector<std::string>& command,
               const std::vector<std::string>& env);
    ~WindowGame();  // kills a game still running
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;
    // Sends `signal` (when not 0) and waits up to `seconds` for the end;
    // returns the exit status, or -1 when the game did not end through exit().
    int end(int signal, int seconds);
    fs::path play_dir() const { return home / "data/twinfall"; }
    std::string output() const;  // standard output and error
};

// `picture` scaled up `factor` times with sharp (nearest-neighbour) pixels,
// centred on a black screen of w x h.
Picture scaled_on_screen(const Picture& picture, int factor, int w, int h);

// The whole screen, or an empty picture when import failed.
Picture screenshot(const Xvfb& x);
// Screenshots until one equals `want` or `seconds` have passed; empty when it
// came, else how the last screenshot differed.
std::string wait_for_screen(const Xvfb& x, const Picture& want, int seconds);
// xdotool key KEYS...; false when xdotool failed.
bool type_keys(const Xvfb& x, const std::vector<std::string>& keys);
// What a window manager sends when the player closes a window: a
// WM_DELETE_WINDOW client message to every top-level window that takes one.
// Returns how many windows got it.
int send_close_request(const Xvfb& x);
// The titles (_NET_WM_NAME, UTF-8) of the top-level windows that have one.
std::vector<std::string> window_titles(const Xvfb& x);
// Waits up to `seconds` for a top-level window titled `title`; empty when it
// came, else the titles seen last.
std::string wait_for_title(const Xvfb& x, const std::string& title, int seconds);

struct Push {
    int cell = -1;
    int delta = 0;
    Cells after{};  // the board once everything has fallen and vanished
    bool won = false;
};
// The push nearest to the start cursor after which blocks vanish, found with
// the game's own rules; cell -1 when there is none.
Push find_vanishing_push(const Cells& start);
// Arrow keys (xdotool names) from the start cursor (column 4, row 3) to `cell`.
std::vector<std::string> keys_to(int cell);

}  // namespace e2e
