// Runs the real game binary with the preload library and a script, under
// classic SDL 1.2 or the SDL2-based compatibility library, headless, and
// collects what came out: exit status, standard output and error, the log
// of the preload library and the saved frames.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

// "classic" or "compat": the SDL 1.2 implementation a run uses.
std::string implementation();                // from TWINFALL_E2E_SDL, default classic
std::string library_path(const std::string& sdl);  // the libSDL-1.2.so.0 expected in the run

// The game binary and the preload library of this build.
std::string game_binary();
std::string preload_library();
// "RUNTIME:" when this build's programs carry the ASan runtime, which must
// come first in LD_PRELOAD; else "".
std::string sanitizer_runtime_first();

struct LogLine {
    std::string text;               // without the counters
    std::vector<std::string> words;
    long poll = -1, flip = -1, clock = -1;
    bool starts_with(const std::string& prefix) const { return text.rfind(prefix, 0) == 0; }
};

struct RunOptions {
    fs::path dir;                   // working directory (a play folder)
    std::string script;             // script text; empty: no script
    std::string sdl;                // empty: implementation()
    bool term_when_idle = false;    // send SIGTERM once the script has run out
    int term_after_ms = 0;          // send SIGTERM this long after the start (0: no)
    int timeout_seconds = 300;      // a guard against a hung game, not a test of speed
    std::vector<std::string> env;   // extra NAME=VALUE
    std::vector<std::string> wrapper;  // a program and its arguments to start the game with (valgrind)
    // Started instead of the game, as a program of this machine (no
    // emulator in front): one that starts the game itself, a launcher.
    std::vector<std::string> host_command;
};

struct RunResult {
    bool exited = false;            // ended through exit() (else killed)
    int status = -1;                // exit status when exited
    int signal = 0;                 // terminating signal otherwise
    bool timed_out = false;
    bool sent_term = false;
    std::string out, err;
    std::vector<LogLine> log;
    fs::path out_dir;               // log.txt and the frames
    double seconds = 0;             // real time, for reports only
    long long start_us = 0;         // CLOCK_MONOTONIC at the start, for the benchmarks
    double cpu_seconds = 0;         // processor time of the game (user and system)
    long max_rss_kb = 0;            // its peak resident set size

    // The first and all log lines starting with `prefix`.
    const LogLine* find(const std::string& prefix) const;
    std::vector<const LogLine*> find_all(const std::string& prefix) const;
    // A short account for failure messages: status, stderr, last log lines.
    std::string summary() const;
};

RunResult run_game(const RunOptions& options);

// Starts `argv` (the program first) in `dir` with exactly the variables of
// `env`, standard input from /dev/null, standard output and error into
// files. A cross build puts its emulator in front (tests/support/emulator.h),
// so `argv` may start any program of this build, unless `host` says it is a
// program of this machine; a program without a slash is looked up in PATH.
// Returns the child's pid.
pid_t start_program(const std::vector<std::string>& argv, std::vector<std::string> env, const fs::path& dir,
                    const fs::path& out_file, const fs::path& err_file, bool host = false);

// The lines of a preload library's log.txt.
std::vector<LogLine> read_log(const fs::path& path);

// A temporary directory, removed at the end unless TWINFALL_E2E_KEEP is set.
struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& name);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// This process's environment less the variables that start with a prefix.
std::vector<std::string> environment_without(std::initializer_list<const char*> prefixes);

std::string read_file(const fs::path& path);
void write_file(const fs::path& path, const std::string& bytes);
// What a host shell command prints, stdout and stderr together.
std::string output_of(const std::string& command);
// A path in single quotes, for a shell command line.
std::string quoted(const fs::path& path);
// The lines of a text, without their newlines.
std::vector<std::string> lines(const std::string& text);

}  // namespace e2e
