// Starting the game binary for an end-to-end run and reading its results.
#include "runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

#include "emulator.h"

extern char** environ;

namespace e2e {

std::string implementation()
{
    const char* sdl = std::getenv("TWINFALL_E2E_SDL");
    // The match is exact: unset, empty or "Compat" all give "classic".
    return sdl != nullptr && std::string(sdl) == "compat" ? "compat" : "classic";
}

std::string library_path(const std::string& sdl)
{
    return sdl == "compat" ? std::string(TWINFALL_COMPAT_DIR) + "/libSDL-1.2.so.0" : std::string(TWINFALL_CLASSIC_SDL);
}

std::string game_binary() { return TWINFALL_GAME; }
std::string preload_library() { return TWINFALL_E2E_PRELOAD; }

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened reads as an empty string, without an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    // Empty lines are kept and a final newline adds none: "a\n\nb\n" gives "a", "" and "b".
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::string output_of(const std::string& command)
{
    std::string text;
    // A failed start gives an empty text, and the command's exit status is dropped, so callers
    // have the printed text alone to judge by.
    FILE* out = popen((command + " 2>&1").c_str(), "r");
    if (out == nullptr)
        return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        text.append(buffer, n);
    pclose(out);
    return text;
}

TempDir::TempDir(const std::string& name)
{
    // Seeded once per process; the random number keeps apart folders of the same name, also
    // between test processes running at once.
    static std::mt19937 rng(std::random_device{}());
    path = fs::temp_directory_path() / ("twinfall-e2e-" + name + "-" + std::to_string(rng()));
    fs::create_directories(path);
}

TempDir::~TempDir()
{
    // Read at destruction, so setting the variable after the folder was made still keeps it.
    if (std::getenv("TWINFALL_E2E_KEEP") != nullptr)
        return;
    // The error_code form doesn't throw on a failed removal; an exception leaving a destructor
    // would end the process.
    std::error_code ec;
    fs::remove_all(path, ec);
}

const LogLine* RunResult::find(const std::string& prefix) const
{
    for (const LogLine& line : log) {
        // The pointer refers into log, so it is valid only while this result lives and its log
        // isn't changed.
        if (line.starts_with(prefix))
            return &line;
    }
    return nullptr;
}

std::vector<const LogLine*> RunResult::find_all(const std::string& prefix) const
{
    std::vector<const LogLine*> lines;
    for (const LogLine& line : log) {
        if (line.starts_with(prefix))
            lines.push_back(&line);
    }
    return lines;
}

std::string RunResult::summary() const
{
    std::ostringstream s;
    if (timed_out)
        s << "timed out; ";
    if (exited)
        s << "exit status " << status;
    else
        s << "killed by signal " << signal;
    s << "\nstdout: " << out << "stderr: " << err << "log (last lines):\n";
    // With 30 lines this starts at 18 and prints 18 to 29. The size check comes first because 5 -
    // 12 would wrap around in size_t.
    size_t first = log.size() > 12 ? log.size() - 12 : 0;
    for (size_t i = first; i < log.size(); i++)
        s << "  " << log[i].text << " @ poll=" << log[i].poll << " flip=" << log[i].flip << " clock=" << log[i].clock
          << "\n";
    return s.str();
}

std::vector<std::string> environment_without(std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; e++) {
        bool keep = true;
        // Compared from the start of the entry: "DISPLAY=" drops that one variable and leaves
        // WAYLAND_DISPLAY alone, while "SDL_" drops a whole family.
        for (const char* prefix : prefixes)
            keep = keep && std::strncmp(*e, prefix, std::strlen(prefix)) != 0;
        if (keep)
            env.push_back(*e);
    }
    return env;
}

std::string sanitizer_runtime_first()
{
    const std::string runtime = TWINFALL_E2E_SANITIZER_RUNTIME;
    return runtime.empty() ? "" : runtime + ":";
}

namespace {

LogLine parse_line(const std::string& raw)
{
    LogLine line;
    // Splits at the last separator, so the text may contain " @ " itself. "key a @ poll=3 flip=2
    // clock=40" gives the text "key a" and 3, 2, 40; without a separator the counters stay -1.
    size_t at = raw.rfind(" @ ");
    line.text = at == std::string::npos ? raw : raw.substr(0, at);
    if (at != std::string::npos)
        std::sscanf(raw.c_str() + at, " @ poll=%ld flip=%ld clock=%ld", &line.poll, &line.flip, &line.clock);
    std::istringstream in(line.text);
    for (std::string w; in >> w;)
        line.words.push_back(w);
    return line;
}

}  // namespace

std::vector<LogLine> read_log(const fs::path& path)
{
    std::vector<LogLine> lines;
    std::ifstream in(path);
    for (std::string raw; std::getline(in, raw);)
        lines.push_back(parse_line(raw));
    return lines;
}

namespace {

bool has_idle_line(const fs::path& log)
{
    // Read afresh on each call while the game may still be writing. A log that doesn't exist yet,
    // or a half-written line, counts as not idle, and the next poll looks again.
    std::ifstream in(log);
    for (std::string raw; std::getline(in, raw);) {
        if (raw.rfind("idle", 0) == 0)
            return true;
    }
    return false;
}

// The environment of the game: ours, without anything that could steer SDL
// or preload something else, plus the run's own settings.
std::vector<std::string> game_environment(const RunOptions& options, const std::string& sdl, const fs::path& out,
                                          const fs::path& script)
{
    std::vector<std::string> env = environment_without({"DISPLAY=", "WAYLAND_DISPLAY=", "LD_PRELOAD=",
                                                        "LD_LIBRARY_PATH=", "SDL_", "SDL12COMPAT_", "TWINFALL_E2E_"});
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=dummy");
    // A game built with AddressSanitizer needs its runtime first of all
    // preloaded libraries; the preload library comes after it.
    env.push_back(std::string("LD_PRELOAD=") + sanitizer_runtime_first() + TWINFALL_E2E_PRELOAD);
    if (sdl == "compat")
        env.push_back(std::string("LD_LIBRARY_PATH=") + TWINFALL_COMPAT_DIR);
    env.push_back("TWINFALL_E2E_OUT=" + out.string());
    if (!script.empty())
        env.push_back("TWINFALL_E2E_SCRIPT=" + script.string());
    for (const std::string& extra : options.env) {
        // The name keeps its "=", so "SDL_VIDEODRIVER=x11" replaces the dummy driver set above and
        // no longer name is hit. Old entries are erased because getenv returns the first match. An
        // extra LD_PRELOAD therefore replaces the whole preload list.
        std::string name = extra.substr(0, extra.find('=') + 1);
        for (auto it = env.begin(); it != env.end();)
            it = it->rfind(name, 0) == 0 ? env.erase(it) : it + 1;
        env.push_back(extra);
    }
    return env;
}

}  // namespace

pid_t start_program(const std::vector<std::string>& argv, std::vector<std::string> env, const fs::path& dir,
                    const fs::path& out_file, const fs::path& err_file, bool host)
{
    std::vector<std::string> args = host ? argv : emulator::command(argv, &env);
    // The pointers are taken after emulator::command has had env, and before the fork, so the
    // child allocates nothing. They point into args and env, which must not change from here on.
    std::vector<char*> arg_ptrs, env_ptrs;
    for (std::string& a : args)
        arg_ptrs.push_back(a.data());
    arg_ptrs.push_back(nullptr);
    for (std::string& e : env)
        env_ptrs.push_back(e.data());
    env_ptrs.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Output files are opened before chdir, so their relative paths start from the caller's
        // folder, but a relative program path with a slash starts from dir.
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            chdir(dir.c_str()) != 0)
            _exit(97);
        // PATH is searched as this process has it, not as env sets it. Status 96 means the exec
        // failed, 97 the setup before it; _exit skips the parent's exit handlers and buffered
        // output.
        execvpe(arg_ptrs[0], arg_ptrs.data(), env_ptrs.data());
        _exit(96);
    }
    return pid;
}

RunResult run_game(const RunOptions& options)
{
    static int run_number = 0;
    RunResult result;
    std::string sdl = options.sdl.empty() ? implementation() : options.sdl;
    // The folder lies beside the play folder: /tmp/a gives /tmp/a-run1, then /tmp/a-run2.
    result.out_dir = options.dir.parent_path() / (options.dir.filename().string() + "-run" + std::to_string(++run_number));
    // An earlier process may have left the same name; an old log with an "idle" line would bring
    // the SIGTERM too early.
    fs::remove_all(result.out_dir);
    fs::create_directories(result.out_dir);
    fs::path script;
    if (!options.script.empty()) {
        script = result.out_dir / "script.txt";
        write_file(script, options.script);
    }
    std::vector<std::string> env = game_environment(options, sdl, result.out_dir, script);
    fs::path out_file = result.out_dir / "stdout.txt", err_file = result.out_dir / "stderr.txt";

    auto start = std::chrono::steady_clock::now();
    result.start_us = std::chrono::duration_cast<std::chrono::microseconds>(start.time_since_epoch()).count();
    // A wrapper (valgrind) runs on this machine, so only native builds have
    // one (test_e2e_valgrind is not built in a cross build).
    std::vector<std::string> argv = options.wrapper;
    // A wrapper {"valgrind", "-q"} gives valgrind -q GAME. A host_command replaces this whole
    // list, wrapper included.
    argv.push_back(TWINFALL_GAME);
    pid_t pid = options.host_command.empty()
                    ? start_program(argv, env, options.dir, out_file, err_file)
                    : start_program(options.host_command, env, options.dir, out_file, err_file, true);

    fs::path log = result.out_dir / "log.txt";
    int wstatus = 0;
    struct rusage usage = {};
    for (;;) {
        // WNOHANG returns 0 while the child runs, leaving room for the checks below; wait4 also
        // fills in the resource usage when it reaps the child.
        pid_t done = wait4(pid, &wstatus, WNOHANG, &usage);
        if (done == pid)
            break;
        auto elapsed = std::chrono::steady_clock::now() - start;
        // The loop goes on after the kill until the child is reaped, and the flag keeps the signal
        // from being repeated. Such a run normally ends with exited false and signal 9.
        if (!result.timed_out && elapsed > std::chrono::seconds(options.timeout_seconds)) {
            result.timed_out = true;
            kill(pid, SIGKILL);
        }
        if (options.term_after_ms > 0 && !result.sent_term &&
            elapsed > std::chrono::milliseconds(options.term_after_ms)) {
            result.sent_term = true;
            kill(pid, SIGTERM);
        }
        // sent_term is shared with the timed case, so a run gets at most one SIGTERM; a game that
        // ignores it still meets the timeout.
        if (options.term_when_idle && !result.sent_term && has_idle_line(log)) {
            result.sent_term = true;
            kill(pid, SIGTERM);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Whole seconds and microseconds are summed apart: 1.25 s user and 0.5 s system give 1 +
    // 750000 / 1e6 = 1.75.
    result.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.max_rss_kb = usage.ru_maxrss;
    result.exited = WIFEXITED(wstatus);
    result.status = result.exited ? WEXITSTATUS(wstatus) : -1;
    result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    result.out = read_file(out_file);
    result.err = read_file(err_file);
    result.log = read_log(log);
    return result;
}

}  // namespace e2e
