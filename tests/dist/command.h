// Running a program for the tests of the launcher, the desktop files and the
// package: arguments, environment and working directory given, standard
// output and error collected, a generous time limit as a guard.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dist {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;  // exit status; -1 when killed by a signal or timed out
    std::string out, err;
};

// `env` replaces the whole environment; an empty `dir` keeps ours.
Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& dir = {},
            int timeout_seconds = 600);

// Our own environment less the variables that start with one of `prefixes`.
std::vector<std::string> environment_without(const std::vector<std::string>& prefixes);

std::string read_file(const fs::path& path);
void write_file(const fs::path& path, const std::string& bytes);

// A fresh temporary folder, removed at the end.
struct Scratch {
    fs::path path;
    explicit Scratch(const std::string& name);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

}  // namespace dist
