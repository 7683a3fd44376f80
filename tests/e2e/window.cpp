// Xvfb, the game started by scripts/play.sh or another command, xdotool keys,
// screenshots, a close request and the vanishing push, for the real-window tests.
#include "window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "runner.h"
#include "twinfall.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Runs a command (argv) with `env`, output to `log`; returns the pid.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& log,
            int keep_fd = -1)
{
    // These arrays borrow the character data of args and env, so both vectors must stay alive and
    // unchanged until the exec. They are built before the fork, which leaves the child little more
    // than system calls to make, and each ends in a null pointer because exec finds the end of the
    // list that way.
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = fork();
    // The child gets an empty standard input and appends both output streams to the log, so
    // several runs can share one file. Exit status 97 means the redirection failed and 96 that the
    // command could not be executed; wait_for hands both on like any other exit status.
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
            _exit(97);
        // Descriptors inherited from the tests must not leak into the command: a stray copy of a
        // pipe's write end would keep its reader from seeing end of file. The originals of in and
        // out go too, since 0, 1 and 2 now hold duplicates.
        for (int fd = 3; fd < 256; fd++) {
            if (fd != keep_fd)
                close(fd);
        }
        // The program is looked up through the PATH of the calling process, not the one in envp.
        execvpe(argv[0], argv.data(), envp.data());
        _exit(96);
    }
    return pid;
}

// Our environment without what steers SDL, X or the play folder.
std::vector<std::string> clean_environment()
{
    return environment_without({"DISPLAY=", "WAYLAND_DISPLAY=", "LD_PRELOAD=", "LD_LIBRARY_PATH=", "SDL_",
                                "SDL12COMPAT_", "TWINFALL_", "HOME=", "XDG_"});
}

// Waits up to `seconds` for `pid`; the exit status, -1 for a signal, -2 when
// it is still running.
int wait_for(pid_t pid, int seconds)
{
    auto deadline = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        // WNOHANG makes this a poll, repeated every 20 ms. The check comes before the deadline
        // test, so even 0 seconds looks once, which WindowManager uses to ask whether openbox
        // still runs. Success reaps the process, so its status can be fetched only once; a failing
        // waitpid also gives -2.
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 || Clock::now() > deadline)
            return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int run_command(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    // A command still running after 30 seconds yields -2, which callers treat like any other
    // nonzero result.
    return wait_for(spawn(args, env, "/dev/null"), 30);
}

Picture read_ppm(const fs::path& path)
{
    Picture pic;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more, as another
    // >> would, could swallow pixel bytes that happen to look like whitespace.
    in.get();
    if (!in || magic != "P6" || max != 255 || w <= 0 || h <= 0)
        return pic;
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    if (!in)
        return pic;
    // The size is set only after every pixel byte has been read, so a bad header or a truncated
    // file returns the default Picture and never a half-filled one.
    pic.w = w;
    pic.h = h;
    pic.px.resize(static_cast<size_t>(w) * h);
    pic.key.assign(pic.px.size(), 0);
    // Packs 8-bit channels into 5-6-5 bits by dropping the low bits. Red 255, green 0, blue 0
    // becomes 31 << 11 = 0xF800, and 8, 4, 8 becomes 2048 + 32 + 1 = 2081.
    for (size_t i = 0; i < pic.px.size(); i++)
        pic.px[i] = static_cast<uint16_t>((rgb[3 * i] >> 3) << 11 | (rgb[3 * i + 1] >> 2) << 5 | rgb[3 * i + 2] >> 3);
    return pic;
}

}  // namespace

Xvfb::Xvfb(const std::string& screen)
{
    int fds[2];
    if (pipe(fds) != 0) {
        error = "no pipe";
        return;
    }
    // The write end is named twice: as text for Xvfb's -displayfd and as keep_fd, without which
    // spawn would close it in the child.
    pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-noreset", "-nolisten", "tcp"},
                clean_environment(), "/dev/null", fds[1]);
    // Our copy of the write end has to go before the read below. Otherwise an Xvfb that exits
    // without writing would leave that read waiting for ever instead of at end of file.
    close(fds[1]);
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    char c;
    // Blocks until the newline or end of file: "7" and a newline give display ":7".
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    // This is also where a missing Xvfb program ends up, as the child's exit closes the pipe with
    // nothing written. pid stays set, so the destructor still reaps that child.
    if (number.empty()) {
        error = "Xvfb did not start (is the xvfb package installed?)";
        return;
    }
    display = ":" + number;
}

Xvfb::~Xvfb()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        // Waiting also reaps the server. After SIGKILL, which a process cannot catch or ignore,
        // the wait may block without a limit.
        if (wait_for(pid, 10) == -2) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
}

WindowManager::WindowManager(const Xvfb& x)
{
    std::vector<std::string> env = clean_environment();
    env.push_back("DISPLAY=" + x.display);
    pid = spawn({"openbox"}, env, "/dev/null");
    Display* dpy = XOpenDisplay(x.display.c_str());
    if (dpy == nullptr)
        return;
    Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    auto deadline = Clock::now() + std::chrono::seconds(30);
    // Gives up early when openbox has exited, for instance because it is not installed, and leaves
    // ready false for the caller to check.
    while (!ready && Clock::now() < deadline && wait_for(pid, 0) == -2) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                               &after, &data) == Success && data != nullptr) {
            // The call also succeeds when the property is absent or of another type, with zero
            // items, so the item count decides.
            ready = items == 1;
            XFree(data);
        }
        if (!ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(dpy);
}

WindowManager::~WindowManager()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        if (wait_for(pid, 10) == -2) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
}

namespace {

std::vector<std::string> play_sh_environment(bool classic, const std::vector<std::string>& extra)
{
    std::vector<std::string> env = {"TWINFALL_BUILD=" + fs::path(game_binary()).parent_path().string()};
    if (classic)
        env.push_back("TWINFALL_CLASSIC_SDL=1");
    // The extra settings go last because the WindowGame constructor lets a later entry replace an
    // earlier one of the same name.
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

}  // namespace

WindowGame::WindowGame(const Xvfb& x, const fs::path& home_dir, bool classic, const std::vector<std::string>& extra)
    : WindowGame(x, home_dir, {"bash", (fs::path(TWINFALL_SOURCE_DIR) / "scripts/play.sh").string()},
                 play_sh_environment(classic, extra))
{
}

WindowGame::WindowGame(const Xvfb& x, const fs::path& home_dir, const std::vector<std::string>& command,
                       const std::vector<std::string>& extra)
    : home(home_dir)
{
    fs::create_directories(home);
    // The launcher gives a new play folder settings with the display on;
    // these tests compare the game's own pictures, so the play folder starts
    // with it off (the display has tests of its own, tests/hud).
    if (!fs::exists(play_dir() / "twinfall.ini"))
        write_file(play_dir() / "twinfall.ini", "hud = off\n");
    std::vector<std::string> env = clean_environment();
    env.push_back("DISPLAY=" + x.display);
    env.push_back("HOME=" + home.string());
    // play_dir() relies on this path: the settings file written above is in data/twinfall under
    // the same home.
    env.push_back("XDG_DATA_HOME=" + (home / "data").string());
    for (const std::string& e : extra) {
        // The name keeps its equals sign, so "HOME=/x" removes "HOME=..." but not a longer name
        // such as "HOMEDIR=...". Each entry must contain one, since an empty name would match
        // every variable.
        const std::string name = e.substr(0, e.find('=') + 1);
        for (auto it = env.begin(); it != env.end();)
            it = it->rfind(name, 0) == 0 ? env.erase(it) : it + 1;
        env.push_back(e);
    }
    pid = spawn(command, env, home / "output.txt");
}

WindowGame::~WindowGame()
{
    // A game already collected by end() has pid -1 and is skipped.
    if (pid > 0 && end(SIGKILL, 10) == -2)
        waitpid(pid, nullptr, 0);
}

int WindowGame::end(int signal, int seconds)
{
    if (pid <= 0)
        return -1;
    if (signal != 0)
        kill(pid, signal);
    int status = wait_for(pid, seconds);
    // Forgetting the pid keeps later calls from signalling a process number the system may have
    // reused. After -2 it is kept, so the caller can try again with a stronger signal.
    if (status != -2)
        pid = -1;
    return status;
}

std::string WindowGame::output() const { return read_file(home / "output.txt"); }

Picture scaled_on_screen(const Picture& picture, int factor, int w, int h)
{
    Picture screen;
    screen.w = w;
    screen.h = h;
    screen.px.assign(static_cast<size_t>(w) * h, 0);
    screen.key.assign(screen.px.size(), 0);
    // A 320x240 picture at factor 2 on 800x600 starts at left 80, top 60, and its first pixel
    // covers columns 80 and 81 of rows 60 and 61. The scaled picture must fit the screen, because
    // the loop writes without a bounds check.
    int left = (w - picture.w * factor) / 2, top = (h - picture.h * factor) / 2;
    for (int y = 0; y < picture.h * factor; y++) {
        for (int x = 0; x < picture.w * factor; x++)
            screen.px[(top + y) * w + left + x] = picture.at(x / factor, y / factor);
    }
    return screen;
}

Picture screenshot(const Xvfb& x)
{
    // The process id and this counter keep file names apart between test processes running
    // together and between shots of one process.
    static int count = 0;
    fs::path file = fs::temp_directory_path() / ("twinfall-e2e-shot-" + std::to_string(getpid()) + "-" +
                                                 std::to_string(++count) + ".ppm");
    std::vector<std::string> env = clean_environment();
    env.push_back("DISPLAY=" + x.display);
    Picture pic;
    // Depth 8 gives the maximum value 255 that read_ppm insists on.
    if (run_command({"import", "-window", "root", "-depth", "8", "ppm:" + file.string()}, env) == 0)
        pic = read_ppm(file);
    std::error_code ec;
    fs::remove(file, ec);
    return pic;
}

std::string wait_for_screen(const Xvfb& x, const Picture& want, int seconds)
{
    auto deadline = Clock::now() + std::chrono::seconds(seconds);
    std::string diff;
    Picture last;
    // At least one screenshot is taken, even with 0 seconds.
    do {
        last = screenshot(x);
        diff = compare(last, want);
        if (diff.empty())
            return diff;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (Clock::now() < deadline);
    if (std::getenv("TWINFALL_E2E_KEEP") != nullptr && last.w > 0) {
        save_bmp(last, fs::temp_directory_path() / "twinfall-e2e-last-screen.bmp");
        save_bmp(want, fs::temp_directory_path() / "twinfall-e2e-wanted-screen.bmp");
    }
    return diff;
}

bool type_keys(const Xvfb& x, const std::vector<std::string>& keys)
{
    // One xdotool process types the whole list in order, and it has to finish within run_command's
    // 30 seconds.
    std::vector<std::string> args = {"xdotool", "key", "--delay", "40"};
    args.insert(args.end(), keys.begin(), keys.end());
    std::vector<std::string> env = clean_environment();
    env.push_back("DISPLAY=" + x.display);
    return run_command(args, env) == 0;
}

int send_close_request(const Xvfb& x)
{
    Display* dpy = XOpenDisplay(x.display.c_str());
    if (dpy == nullptr)
        return 0;
    Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    Atom delete_window = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    int sent = 0;
    // Only direct children of the root window are looked at.
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; i++) {
            Atom* list = nullptr;
            int n = 0;
            bool takes_delete = false;
            if (XGetWMProtocols(dpy, children[i], &list, &n)) {
                for (int k = 0; k < n; k++)
                    takes_delete = takes_delete || list[k] == delete_window;
                XFree(list);
            }
            if (!takes_delete)
                continue;
            // The message layout is the one WM_PROTOCOLS prescribes: 32-bit items, first the
            // protocol atom, then a timestamp. With NoEventMask the server delivers it to the
            // client that created the window.
            XEvent event;
            std::memset(&event, 0, sizeof event);
            event.xclient.type = ClientMessage;
            event.xclient.window = children[i];
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(delete_window);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(dpy, children[i], False, NoEventMask, &event);
            // Counts messages sent, not windows that really closed.
            sent++;
        }
        XFree(children);
    }
    XFlush(dpy);
    XCloseDisplay(dpy);
    return sent;
}

std::vector<std::string> window_titles(const Xvfb& x)
{
    std::vector<std::string> titles;
    Display* dpy = XOpenDisplay(x.display.c_str());
    if (dpy == nullptr)
        return titles;
    Atom name = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; i++) {
            Atom type;
            int format;
            unsigned long items, after;
            unsigned char* data = nullptr;
            // The length is in 32-bit units, so at most 4096 bytes of a title are read. In format
            // 8, items is the length in bytes.
            if (XGetWindowProperty(dpy, children[i], name, 0, 1024, False, utf8, &type, &format, &items, &after,
                                   &data) == Success &&
                data != nullptr) {
                if (type == utf8 && format == 8)
                    titles.emplace_back(reinterpret_cast<char*>(data), items);
                XFree(data);
            }
        }
        XFree(children);
    }
    XCloseDisplay(dpy);
    return titles;
}

std::string wait_for_title(const Xvfb& x, const std::string& title, int seconds)
{
    std::vector<std::string> seen;
    // Unlike wait_for_screen, this tests the deadline first, so 0 seconds fails without looking.
    for (auto deadline = Clock::now() + std::chrono::seconds(seconds); Clock::now() < deadline;) {
        seen = window_titles(x);
        if (std::find(seen.begin(), seen.end(), title) != seen.end())
            return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::string text = "no window titled \"" + title + "\"; titles:";
    for (const std::string& t : seen)
        text += " \"" + t + "\"";
    return text;
}

namespace {

int blocks(const Cells& cells)
{
    int n = 0;
    for (uint32_t c : cells)
        n += c > CELL_WALL;
    return n;
}

}  // namespace

Push find_vanishing_push(const Cells& start)
{
    Push best;
    int best_steps = INT_MAX;
    for (int cell = PLAY_FIRST_CELL; cell <= PLAY_LAST_CELL; cell++) {
        for (int delta : {1, -1}) {
            if (!grab_allowed(start.data(), cell) || !push_allowed(start.data(), cell, delta))
                continue;
            // Each candidate push is played out on its own copy, leaving start intact for the next
            // one and for the block count.
            Cells b = start;
            carry_cell(b.data(), cell, delta);
            clearing_pass(b.data());
            // The passes do the work in the condition itself. Falling blocks can form new matches
            // and vanishing ones can leave gaps, so it repeats until both passes together report
            // 0.
            while (gravity_pass(b.data()) + clearing_pass(b.data()) > 0) {
            }
            // Counts cursor steps from row 3, column 4: cell 57 costs 2 + 3 = 5. On a tie the
            // strict comparison below keeps the first push found, that is the lower cell, and
            // delta 1 before -1.
            int steps = std::abs(cell / 10 - 3) + std::abs(cell % 10 - 4);
            if (blocks(b) < blocks(start) && steps < best_steps) {
                best_steps = steps;
                best.cell = cell;
                best.delta = delta;
                best.after = b;
                best.won = board_is_clear(b.data()) != 0;
            }
        }
    }
    return best;
}

std::vector<std::string> keys_to(int cell)
{
    std::vector<std::string> keys;
    // Rows come first, then columns: cell 57 gives Down twice and Right three times, and cell 34
    // gives no keys. Callers must rule out the cell -1 of a failed search, which would still
    // produce keys.
    for (int row = 3; row != cell / 10; row += row < cell / 10 ? 1 : -1)
        keys.push_back(row < cell / 10 ? "Down" : "Up");
    for (int col = 4; col != cell % 10; col += col < cell % 10 ? 1 : -1)
        keys.push_back(col < cell % 10 ? "Right" : "Left");
    return keys;
}

}  // namespace e2e
