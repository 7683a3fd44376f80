// Benchmarks of the real game binary (not tests: they print figures).
//
//   game_bench pace [--last N]      wall time of each step move, one-cell fall
//                                   and vanish against the delays it asks for,
//                                   playing the stage kit's solutions of
//                                   stages 0..N in real time
//   game_bench idle [--seconds S] [--menu]
//                                   processor share of the game and of the X
//                                   server at rest (with the menu open), and
//                                   flips per second
//   game_bench startup [--runs N]   exec to the flip of the first board
//   game_bench sets [--runs N]      the same with the menu on, with no
//                                   player's set and with 20, taking turns
//   game_bench memory [--last N]    heap allocations after the first board,
//                                   game code and SDL apart, and peak RSS
//   game_bench undo [--rounds N]    from an undo or redo press to its flip,
//                                   against the game's own full redraw (a
//                                   stage button) in the same run
//   --screen WxHxD                  the Xvfb screen (default 1920x1080x24)
//
// The set-ups: classic SDL 1.2 on the dummy video driver (run as the tests
// run the game), and classic SDL and the SDL2-based SDL 1.2 under Xvfb with
// a window manager, started by scripts/play.sh as a player starts it.
// Ratios are measured in one run and reported as min/median/max.
#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "autoplay.h"
#include "window.h"

using namespace e2e;

namespace {

const char* const SETUPS[] = {"classic-dummy", "classic-xvfb", "compat-xvfb"};
// The X screen of the Xvfb set-ups: a player's desktop unless --screen says
// otherwise.
std::string x_screen = "1920x1080x24";

struct Stamp {
    char kind = 0;
    long value = 0;
    long long t0 = 0, t1 = 0;
};

struct Probe {
    std::vector<Stamp> stamps;
    std::vector<std::string> allocations;  // "game|sdl COUNT BYTES WHERE"
    long rss_kb = 0;
};

Probe read_probe(const fs::path& file)
{
    Probe p;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        Stamp s;
        s.kind = kind.empty() ? 0 : kind[0];
        if (kind == "d" || kind == "f") {
            words >> s.value >> s.t0 >> s.t1;
            p.stamps.push_back(s);
        } else if (kind == "e") {
            words >> s.value >> s.t0;
            p.stamps.push_back(s);
        } else if (kind == "a") {
            p.allocations.push_back(line.substr(2));
        } else if (kind == "rss") {
            words >> p.rss_kb;
        }
    }
    return p;
}

struct Stats {
    std::vector<double> values;
    std::string text(int digits = 3) const
    {
        if (values.empty())
            return "none";
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        char buf[96];
        std::snprintf(buf, sizeof buf, "%.*f / %.*f / %.*f (n=%zu)", digits, v.front(), digits, v[v.size() / 2],
                      digits, v.back(), v.size());
        return buf;
    }
};

// The animations in a probe's stamps, at animation step 2: a step move is 16
// frames of (delay 5, flip) right after an event; a one-cell fall 16 frames
// of (delay 5, flip, flip); a vanishing cell 18 frames of (flip, delay 35).
void pace_of(const std::vector<Stamp>& s, Stats& step, Stats& fall, Stats& vanish)
{
    auto is = [&](size_t i, char kind, long value = -1) {
        return i < s.size() && s[i].kind == kind && (value < 0 || s[i].value == value);
    };
    size_t i = 0;
    while (i < s.size()) {
        bool after_event = i > 0 && s[i - 1].kind == 'e';
        size_t j = i;
        int frames = 0;
        if (is(i, 'd', 5) && after_event) {
            while (frames < 16 && is(j, 'd', 5) && is(j + 1, 'f'))
                j += 2, frames++;
            if (frames == 16) {
                step.values.push_back(double(s[j - 1].t1 - s[i].t0) / 80000.0);
                i = j;
                continue;
            }
        } else if (is(i, 'd', 5)) {
            while (frames < 16 && is(j, 'd', 5) && is(j + 1, 'f') && is(j + 2, 'f'))
                j += 3, frames++;
            if (frames == 16) {
                fall.values.push_back(double(s[j - 1].t1 - s[i].t0) / 80000.0);
                i = j;
                continue;
            }
        } else if (is(i, 'f') && is(i + 1, 'd', 35)) {
            while (frames < 18 && is(j, 'f') && is(j + 1, 'd', 35))
                j += 2, frames++;
            if (frames == 18) {
                vanish.values.push_back(double(s[j - 1].t1 - s[i].t0) / 630000.0);
                i = j;
                continue;
            }
        }
        i++;
    }
}

std::string probe_library() { return BENCH_PROBE; }

// The settings that make a run record: the probe first, then the e2e library
// with its script.
std::vector<std::string> recording_env(const fs::path& out, const fs::path& script, bool real_time)
{
    std::vector<std::string> env = {"LD_PRELOAD=" + probe_library() + ":" + preload_library(),
                                    "TWINFALL_PROBE_OUT=" + (out / "probe.txt").string(),
                                    "TWINFALL_E2E_OUT=" + out.string(), "TWINFALL_E2E_SCRIPT=" + script.string()};
    if (real_time)
        env.push_back("TWINFALL_E2E_REAL_TIME=1");
    return env;
}

long long thread_cpu_ns(pid_t pid)
{
    long long total = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        long long ns = 0;
        if (in >> ns)
            total += ns;
    }
    return total;
}

bool log_has(const fs::path& log, const std::string& prefix)
{
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

struct Outcome {
    fs::path out;
    std::vector<LogLine> log;
    Probe probe;
    double x_cpu_share = -1;  // of the X server between the marks, when asked
};

const LogLine* find_line(const std::vector<LogLine>& log, const std::string& prefix)
{
    for (const LogLine& l : log) {
        if (l.starts_with(prefix))
            return &l;
    }
    return nullptr;
}

// Plays `script` in one set-up and returns what was recorded. With `marks`,
// the X server's processor time is read when the log shows the first mark
// and again at the second.
Outcome run_setup(const std::string& setup, const std::string& script, bool real_time, const fs::path& work,
                  const std::pair<std::string, std::string>& marks = {}, const std::string& settings = "")
{
    Outcome o;
    o.out = work / setup;
    fs::remove_all(o.out);
    fs::create_directories(o.out);
    fs::path script_file = o.out / "script.txt";
    write_file(script_file, script);
    std::vector<std::string> env = recording_env(o.out, script_file, real_time);

    if (setup == "classic-dummy") {
        PlayFolder play("bench", "\x00\x00\x02\x00\x00");
        if (!settings.empty())
            write_file(play.dir / "twinfall.ini", settings);
        RunOptions options;
        options.dir = play.dir;
        options.sdl = "classic";
        options.env = env;
        options.timeout_seconds = 1800;
        run_game(options);
        o.log = read_log(o.out / "log.txt");
    } else {
        Xvfb x(x_screen);
        if (x.display.empty()) {
            std::fprintf(stderr, "%s\n", x.error.c_str());
            return o;
        }
        WindowManager wm(x);
        TempDir home("bench-home");
        WindowGame game(x, home.path, setup == "classic-xvfb", env);
        fs::path log = o.out / "log.txt";
        long long x0 = 0;
        auto x_start = std::chrono::steady_clock::now();
        bool first_seen = false;
        for (;;) {
            if (!marks.first.empty() && !first_seen && log_has(log, marks.first)) {
                first_seen = true;
                x0 = thread_cpu_ns(x.pid);
                x_start = std::chrono::steady_clock::now();
            }
            if (!marks.second.empty() && first_seen && o.x_cpu_share < 0 && log_has(log, marks.second)) {
                double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - x_start).count();
                o.x_cpu_share = double(thread_cpu_ns(x.pid) - x0) / 1e9 / wall;
            }
            if (game.end(0, 0) != -2)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        o.log = read_log(log);
    }
    o.probe = read_probe(o.out / "probe.txt");
    return o;
}

int option(int argc, char** argv, const char* name, int fallback)
{
    for (int i = 2; i + 1 < argc; i++) {
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    }
    return fallback;
}

int pace(int argc, char** argv, const fs::path& work)
{
    int last = option(argc, argv, "--last", 9);
    std::string error;
    std::string lines = solution_lines(source_root(), 0, last, error);
    if (lines.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    write_file(work / "solutions.txt", lines);
    std::string script = "play " + (work / "solutions.txt").string() + "\nquit\n";
    std::printf("pace: wall time / requested delays, stages 0..%d played in real time, Xvfb %s (min / median / max)\n",
                last, x_screen.c_str());
    std::printf("%-14s %-32s %-32s %-32s %s\n", "set-up", "step move (80 ms)", "one-cell fall (80 ms)",
                "vanish (630 ms)", "one flip (ms)");
    for (const char* setup : SETUPS) {
        Outcome o = run_setup(setup, script, true, work);
        Stats step, fall, vanish;
        pace_of(o.probe.stamps, step, fall, vanish);
        Stats flip;
        for (const Stamp& s : o.probe.stamps) {
            if (s.kind == 'f')
                flip.values.push_back(double(s.t1 - s.t0) / 1000.0);
        }
        std::printf("%-14s %-32s %-32s %-32s %s\n", setup, step.text().c_str(), fall.text().c_str(),
                    vanish.text().c_str(), flip.text(2).c_str());
        std::fflush(stdout);
    }
    return 0;
}

int idle(int argc, char** argv, const fs::path& work)
{
    int seconds = option(argc, argv, "--seconds", 10);
    // With --menu the panel button opens the menu first (the launcher's
    // settings have it on; the dummy driver's play folder gets the same).
    bool menu = false;
    for (int i = 2; i < argc; i++)
        menu = menu || std::strcmp(argv[i], "--menu") == 0;
    // Two seconds to settle after start-up (the window appears, a window
    // manager takes it full screen), then the measured rest.
    std::string rest = "rest " + std::to_string(seconds * 1000);
    std::string script = "rest 2000\n" + std::string(menu ? "press PANEL\nrelease PANEL\n" : "") + rest + "\nquit\n";
    std::printf("idle: %d s at rest on the first board%s, after 2 s to settle, Xvfb %s\n", seconds,
                menu ? " with the menu open" : "", x_screen.c_str());
    std::printf("%-14s %12s %12s %12s\n", "set-up", "game CPU %", "X CPU %", "flips/s");
    for (const char* setup : SETUPS) {
        Outcome o = run_setup(setup, script, false, work, {"rest 2000", rest}, menu ? "hud = on\nmenu = on\n" : "");
        // (the menu's own flip comes before its release)
        const LogLine* start = find_line(o.log, menu ? "release PANEL" : "rest 2000");
        const LogLine* end = find_line(o.log, rest);
        if (start == nullptr || end == nullptr) {
            std::printf("%-14s no rest recorded (see %s)\n", setup, o.out.c_str());
            continue;
        }
        double cpu_ms = std::stod(end->words.back().substr(std::strlen("cpu_ms=")));
        char x_share[32] = "-";
        if (o.x_cpu_share >= 0)
            std::snprintf(x_share, sizeof x_share, "%.2f", 100.0 * o.x_cpu_share);
        std::printf("%-14s %12.2f %12s %12.1f\n", setup, cpu_ms / (10.0 * seconds), x_share,
                    double(end->flip - start->flip) / seconds);
        std::fflush(stdout);
    }
    return 0;
}

// The flip of the first board after exec, in ms, through the probe alone
// (the end-to-end library would add its own start-up; SIGTERM ends the game
// once it rests on its board); -1 when the run showed none.
double first_board_ms(const fs::path& dir, const char* sdl, const fs::path& out)
{
    fs::create_directories(out);
    RunOptions options;
    options.dir = dir;
    options.sdl = sdl;
    options.env = {"LD_PRELOAD=" + probe_library(), "TWINFALL_PROBE_OUT=" + (out / "probe.txt").string()};
    options.term_after_ms = 600;
    RunResult r = run_game(options);
    Probe p = read_probe(out / "probe.txt");
    for (const Stamp& s : p.stamps) {
        if (s.kind == 'f' && s.value == 2)
            return double(s.t1 - r.start_us) / 1000.0;
    }
    return -1;
}

int startup(int argc, char** argv, const fs::path& work)
{
    int runs = option(argc, argv, "--runs", 20);
    std::printf("start-up: exec to the flip of the first board, %d runs, classic SDL, dummy driver (ms)\n", runs);
    for (const char* sdl : {"classic", "compat"}) {
        Stats ms;
        PlayFolder play("bench-startup", "\x00\x00\x02\x00\x00");
        for (int i = 0; i < runs; i++) {
            double first = first_board_ms(play.dir, sdl, work / "startup");
            if (first >= 0)
                ms.values.push_back(first);
        }
        std::printf("%-8s %s\n", sdl, ms.text(1).c_str());
    }
    return 0;
}

// Start-up with the menu on, with no player's set and with 20 of them (each
// a copy of stage/expert.ini in stages/), the two runs taking turns; the
// ratio of each pair in one run.
int sets(int argc, char** argv, const fs::path& work)
{
    int runs = option(argc, argv, "--runs", 20);
    std::printf("start-up with the menu on: exec to the flip of the first board, 0 and 20 players' sets in stages/, "
                "%d runs each, taking turns, dummy driver (ms)\n", runs);
    for (const char* sdl : {"classic", "compat"}) {
        PlayFolder none("bench-sets-none", "\x00\x00\x02\x00\x00");
        PlayFolder twenty("bench-sets-twenty", "\x00\x00\x02\x00\x00");
        for (PlayFolder* f : {&none, &twenty})
            write_file(f->dir / "twinfall.ini", "menu = on\n");
        fs::create_directories(twenty.dir / "stages");
        for (int i = 0; i < 20; i++) {
            char name[32];
            std::snprintf(name, sizeof name, "stages/set%02d.ini", i);
            fs::copy_file(source_root() / "stage/expert.ini", twenty.dir / name);
        }
        Stats zero_ms, twenty_ms, ratio;
        for (int i = 0; i < runs; i++) {
            double a = first_board_ms(none.dir, sdl, work / "sets-none");
            double b = first_board_ms(twenty.dir, sdl, work / "sets-twenty");
            if (a > 0 && b > 0) {
                zero_ms.values.push_back(a);
                twenty_ms.values.push_back(b);
                ratio.values.push_back(b / a);
            }
        }
        std::printf("%-8s 0 sets %s\n%-8s 20 sets %s\n%-8s ratio 20/0 %s\n", sdl, zero_ms.text(1).c_str(), sdl,
                    twenty_ms.text(1).c_str(), sdl, ratio.text(3).c_str());
    }
    return 0;
}

std::string where_in_game(const std::string& offset)
{
    std::string command = "addr2line -f -C -s -e '" + game_binary() + "' " + offset + " 2>/dev/null";
    std::string text;
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
            std::string line(buffer);
            line.erase(line.find_last_not_of("\n") + 1);
            text += (text.empty() ? "" : " at ") + line;
        }
        pclose(out);
    }
    return text.empty() ? offset : text;
}

int memory(int argc, char** argv, const fs::path& work)
{
    int last = option(argc, argv, "--last", 4);
    std::string error;
    std::string lines = solution_lines(source_root(), 0, last, error);
    if (lines.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    write_file(work / "solutions.txt", lines);
    std::string script = "play " + (work / "solutions.txt").string() + "\nquit\n";
    std::printf("memory: heap allocations of the main thread after the first board, stages 0..%d played\n", last);
    for (const char* setup : SETUPS) {
        Outcome o = run_setup(setup, script, false, work);
        long game_count = 0, sdl_count = 0, others = 0;
        long long game_bytes = 0, sdl_bytes = 0;
        std::vector<std::string> detail;
        for (const std::string& a : o.probe.allocations) {
            std::istringstream w(a);
            std::string who, where;
            long count = 0;
            long long bytes = 0;
            w >> who >> count >> bytes >> where;
            if (who == "game") {
                game_count += count;
                game_bytes += bytes;
                detail.push_back("    game " + std::to_string(count) + " x, " + std::to_string(bytes) + " B: " +
                                 where_in_game(where));
            } else if (who == "sdl") {
                sdl_count += count;
                sdl_bytes += bytes;
                detail.push_back("    sdl  " + std::to_string(count) + " x, " + std::to_string(bytes) + " B: " + where);
            } else if (who == "other-threads") {
                others += count;
            }
        }
        const LogLine* end = find_line(o.log, "end ");
        std::printf("%-14s game code: %ld allocations (%lld B); SDL and below: %ld (%lld B); other threads: %ld; "
                    "peak RSS %ld KiB; passes %ld\n",
                    setup, game_count, game_bytes, sdl_count, sdl_bytes, others, o.probe.rss_kb,
                    end != nullptr ? end->poll : -1);
        for (const std::string& d : detail)
            std::printf("%s\n", d.c_str());
        std::fflush(stdout);
    }
    return 0;
}

// From each press (its event taken by SDL_PollEvent) to the end of the next
// flip, in ms, for the presses numbered [from, to) among all presses.
Stats press_to_flip(const Probe& p, size_t from, size_t to)
{
    Stats ms;
    size_t press = 0;
    for (size_t i = 0; i < p.stamps.size(); i++) {
        if (p.stamps[i].kind != 'e' || p.stamps[i].value != SDL_JOYBUTTONDOWN)
            continue;
        if (press >= from && press < to) {
            for (size_t j = i + 1; j < p.stamps.size(); j++) {
                if (p.stamps[j].kind == 'f') {
                    ms.values.push_back(double(p.stamps[j].t1 - p.stamps[i].t0) / 1000.0);
                    break;
                }
            }
        }
        press++;
    }
    return ms;
}

// Stage 0 restarted (a step), then undo and redo in turns, then the
// previous-stage button at stage 0, which reloads and redraws the board the
// game's own way. Each press comes when the board is at rest.
int undo(int argc, char** argv, const fs::path& work)
{
    const int rounds = option(argc, argv, "--rounds", 100);
    std::string script = "press RESTART\nrelease RESTART\npress RESTART\nrelease RESTART\nsettle\n";
    for (int i = 0; i < rounds; i++)
        script += "press 9\nrelease 9\nwait 1\npress 16\nrelease 16\nwait 1\n";
    for (int i = 0; i < rounds; i++)
        script += "press PREV\nrelease PREV\nwait 1\n";
    script += "quit\n";
    std::printf("undo: from the press to the end of its flip, ms, min / median / max; %d rounds\n", rounds);
    for (const char* setup : SETUPS) {
        Outcome o = run_setup(setup, script, true, work);
        const size_t first = 2, aids_end = first + 2 * size_t(rounds), end = aids_end + size_t(rounds);
        Stats aids = press_to_flip(o.probe, first, aids_end);
        Stats redraw = press_to_flip(o.probe, aids_end, end);
        Stats ratio;
        for (size_t i = 0; i < aids.values.size() && i / 2 < redraw.values.size(); i++)
            ratio.values.push_back(aids.values[i] / redraw.values[i / 2]);
        std::printf("%-14s undo/redo %s; stage button %s; ratio %s\n", setup, aids.text(3).c_str(),
                    redraw.text(3).c_str(), ratio.text(2).c_str());
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::map<std::string, std::function<int(int, char**, const fs::path&)>> commands = {
        {"pace", pace}, {"idle", idle}, {"startup", startup}, {"memory", memory}, {"undo", undo},
        {"sets", sets}};
    if (argc < 2 || commands.count(argv[1]) == 0) {
        std::fprintf(stderr, "usage: game_bench pace|idle|startup|memory|undo|sets [options]\n");
        return 2;
    }
    for (int i = 2; i + 1 < argc; i++) {
        if (std::strcmp(argv[i], "--screen") == 0)
            x_screen = argv[i + 1];
    }
    TempDir work("bench");
    return commands.at(argv[1])(argc, argv, work.path);
}
