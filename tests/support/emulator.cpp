// The emulator in front of the programs a test starts (see emulator.h).
// TWINFALL_EMULATOR and TWINFALL_SYSROOT are empty in a native build.
#include "emulator.h"

#include <sys/stat.h>

namespace emulator {

// Turns a program and its variables into something a test can start, with active() deciding
// whether the emulator is involved. command puts the emulator first and takes the loader variables
// out of the caller's list; shell_command builds on it and quotes the result. host_path applies
// the same switch to file paths.
bool active() { return !std::string(TWINFALL_EMULATOR).empty(); }

std::vector<std::string> command(const std::vector<std::string>& argv, std::vector<std::string>* env)
{
    if (!active())
        return argv;
    std::vector<std::string> line{TWINFALL_EMULATOR};
    if (env != nullptr) {
        for (auto it = env->begin(); it != env->end();) {
            if (it->rfind("LD_PRELOAD=", 0) == 0 || it->rfind("LD_LIBRARY_PATH=", 0) == 0) {
                line.push_back("-E");
                line.push_back(*it);
                // erase returns the next element, so the iterator advances by hand only in the
                // other branch.
                it = env->erase(it);
            } else {
                ++it;
            }
        }
    }
    line.insert(line.end(), argv.begin(), argv.end());
    return line;
}

std::string shell_command(const std::vector<std::string>& argv, std::vector<std::string> env)
{
    // This has to come before env is tested, because it may remove entries and leave the list
    // empty.
    std::vector<std::string> words = command(argv, &env);
    if (!env.empty()) {
        env.insert(env.begin(), "env");
        words.insert(words.begin(), env.begin(), env.end());
    }
    std::string line;
    for (const std::string& word : words) {
        line += line.empty() ? "'" : " '";
        // A quote inside a word closes the quoting, adds an escaped quote and opens it again: it's
        // becomes 'it'\''s'.
        for (char c : word)
            line += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line += "'";
    }
    return line;
}

std::string host_path(const std::string& path)
{
    std::string inside = std::string(TWINFALL_SYSROOT) + path;
    struct stat st;
    // lstat does not follow links, so a symbolic link in the sysroot counts even if its target
    // does not resolve on this machine.
    if (active() && !path.empty() && path[0] == '/' && lstat(inside.c_str(), &st) == 0)
        return inside;
    return path;
}

}  // namespace emulator
