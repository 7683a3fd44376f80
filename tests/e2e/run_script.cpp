// e2e_run: plays a script through the real game by hand and prints what the
// preload library logged, for writing and debugging scenarios.
//
//   e2e_run [--compat] [--dir PLAY_FOLDER] [--term] SCRIPT
//
// Without --dir the game plays in a fresh folder with the shipped images and
// stages and a new player's save file. Frames and the log stay in the folder
// printed at the end.
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fixtures.h"

int main(int argc, char** argv)
{
    using namespace e2e;
    RunOptions options;
    options.sdl = "classic";
    std::string script, dir;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--compat") == 0)
            options.sdl = "compat";
        else if (std::strcmp(argv[i], "--term") == 0)
            options.term_when_idle = true;
        else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
            dir = argv[++i];
        else if (argv[i][0] != '-' && i == argc - 1)
            script = argv[i];
        else
            break;
    }
    if (script.empty()) {
        std::fprintf(stderr, "usage: e2e_run [--compat] [--dir PLAY_FOLDER] [--term] SCRIPT\n");
        return 2;
    }
    setenv("TWINFALL_E2E_KEEP", "1", 1);
    PlayFolder play("run", read_file(source_root() / "data/save.sav.default"));
    options.dir = dir.empty() ? play.dir : fs::path(dir);
    options.script = read_file(script);
    RunResult run = run_game(options);
    for (const LogLine& line : run.log)
        std::printf("%-60s poll=%ld flip=%ld clock=%ld\n", line.text.c_str(), line.poll, line.flip, line.clock);
    std::printf("stdout: %sstderr: %s", run.out.c_str(), run.err.c_str());
    if (run.exited)
        std::printf("exit status %d", run.status);
    else
        std::printf("killed by signal %d", run.signal);
    std::printf(" after %.2f s; frames and log in %s\n", run.seconds, run.out_dir.c_str());
    return run.exited ? 0 : 1;
}
