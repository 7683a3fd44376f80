// What a death-test child did before it exited, brought back to the parent.
//
// The wrapped SDL calls record into fake::rec only inside the child, and a
// death test sees nothing of the child but its exit status and its standard
// error. So, in the child, exitprobe::watch_exit() installs an exit hook that
// writes the record (delays, trace, chdir and execl calls), notes added with
// exitprobe::note() and, after capture_stdout(), the child's standard output
// to standard error. In the parent, exitprobe::capture(&report) is given to
// EXPECT_EXIT in place of a regex; it accepts any text and parses it into
// `report`, which the test then checks with ordinary assertions:
//
//     exitprobe::Report r;
//     EXPECT_EXIT({ exitprobe::watch_exit(); load_stages(STAGE_FILE); },
//                 testing::ExitedWithCode(1), exitprobe::capture(&r));
//     EXPECT_EQ(r.delays, std::vector<Uint32>{3000});
//
// The hook runs after any exit hook the game registers later (atexit runs
// hooks in reverse order), so it also sees what the game's hook did.
#pragma once

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fake_sdl.h"

namespace exitprobe {

struct Report {
    bool found = false;                       // the child's hook ran
    std::vector<Uint32> delays;
    std::vector<std::string> trace;
    std::vector<std::string> chdirs;
    std::vector<std::string> execs;
    std::vector<std::string> exec_args;
    std::map<std::string, std::string> notes;
    std::string out;                          // captured standard output
    std::string err;                          // the child's whole standard error
    bool has_note(const std::string& key) const { return notes.count(key) != 0; }
    std::string note(const std::string& key) const
    {
        auto it = notes.find(key);
        return it == notes.end() ? "<no note " + key + ">" : it->second;
    }
};

namespace detail {

inline std::vector<std::pair<std::string, std::string>> notes;
inline std::vector<std::function<void()>> actions;
inline std::string stdout_file;
inline std::filesystem::path remove_dir;
inline bool installed = false;

// One line per item: backslash, newline and carriage return escaped.
inline std::string escape(const std::string& s)
{
    std::string r;
    for (char c : s) {
        if (c == '\\') r += "\\\\";
        else if (c == '\n') r += "\\n";
        else if (c == '\r') r += "\\r";
        else r += c;
    }
    return r;
}

inline std::string unescape(const std::string& s)
{
    std::string r;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            r += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            r += s[i];
        }
    }
    return r;
}

inline void write_report()
{
    for (auto& f : actions) f();
    std::string out;
    if (!stdout_file.empty()) {
        std::fflush(stdout);
        std::ifstream in(stdout_file, std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(in), {});
        std::remove(stdout_file.c_str());
    }
    std::string r = "[exitprobe]\n";
    for (Uint32 d : fake::rec.delays) r += "delay " + std::to_string(d) + "\n";
    for (auto& t : fake::rec.trace) r += "trace " + escape(t) + "\n";
    for (auto& c : fake::rec.chdirs) r += "chdir " + escape(c) + "\n";
    for (auto& e : fake::rec.execs) r += "execl " + escape(e) + "\n";
    for (auto& a : fake::rec.exec_args) r += "arg " + escape(a) + "\n";
    for (auto& n : notes) r += "note " + escape(n.first) + "=" + escape(n.second) + "\n";
    if (!stdout_file.empty()) r += "stdout " + escape(out) + "\n";
    r += "[/exitprobe]\n";
    std::fputs(r.c_str(), stderr);
    std::fflush(stderr);
    if (!remove_dir.empty()) {
        std::error_code ec;
        std::filesystem::current_path(remove_dir.parent_path(), ec);
        std::filesystem::remove_all(remove_dir, ec);
    }
}

}  // namespace detail

// Child side: report at exit (call first in the death-test statement). A
// child still running after `limit_seconds` is ended by SIGALRM, so a game
// that loops instead of exiting fails the death test instead of hanging it.
inline void watch_exit(unsigned limit_seconds = 20)
{
    if (!detail::installed) {
        detail::installed = true;
        std::atexit(detail::write_report);
    }
    alarm(limit_seconds);
}

// Child side: a value to bring back (reported at exit under `key`).
inline void note(const std::string& key, const std::string& value) { detail::notes.emplace_back(key, value); }
inline void note(const std::string& key, long value) { note(key, std::to_string(value)); }

// Child side: run `f` at exit, before the report is written (for notes about
// the state the program ended in).
inline void on_exit(std::function<void()> f) { detail::actions.push_back(std::move(f)); }

// Child side: send standard output (file descriptor 1) to a file; its content
// is reported at exit.
inline void capture_stdout()
{
    std::fflush(stdout);
    char name[] = "/tmp/twinfall-stdout-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return;
    dup2(fd, 1);
    close(fd);
    detail::stdout_file = name;
}

// Child side: remove `dir` after the report (a WorkDir the child made; its
// destructor does not run when the child exits).
inline void remove_at_exit(const std::filesystem::path& dir) { detail::remove_dir = dir; }

inline Report parse(const std::string& text)
{
    Report r;
    r.err = text;
    std::istringstream in(text);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line == "[exitprobe]") { inside = true; r.found = true; continue; }
        if (line == "[/exitprobe]") { inside = false; continue; }
        if (!inside) continue;
        size_t sp = line.find(' ');
        std::string kind = line.substr(0, sp);
        std::string rest = sp == std::string::npos ? "" : line.substr(sp + 1);
        if (kind == "delay") r.delays.push_back(static_cast<Uint32>(std::stoul(rest)));
        else if (kind == "trace") r.trace.push_back(detail::unescape(rest));
        else if (kind == "chdir") r.chdirs.push_back(detail::unescape(rest));
        else if (kind == "execl") r.execs.push_back(detail::unescape(rest));
        else if (kind == "arg") r.exec_args.push_back(detail::unescape(rest));
        else if (kind == "stdout") r.out = detail::unescape(rest);
        else if (kind == "note") {
            // Keys hold no "=" or backslash, so the first "=" splits.
            size_t eq = rest.find('=');
            r.notes[rest.substr(0, eq)] = detail::unescape(rest.substr(eq + 1));
        }
    }
    return r;
}

// Parent side: the matcher for EXPECT_EXIT; it accepts any standard error
// and leaves the parsed report in `*report`.
class CaptureMatcher : public testing::MatcherInterface<const std::string&> {
public:
    explicit CaptureMatcher(Report* report) : report_(report) {}
    bool MatchAndExplain(const std::string& text, testing::MatchResultListener*) const override
    {
        *report_ = parse(text);
        return true;
    }
    void DescribeTo(std::ostream* os) const override { *os << "any text (checked afterwards)"; }

private:
    Report* report_;
};

inline testing::Matcher<const std::string&> capture(Report* report)
{
    *report = Report();
    return testing::MakeMatcher(new CaptureMatcher(report));
}

}  // namespace exitprobe
