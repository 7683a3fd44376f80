// Autoplay support: layouts from the game's own stage reader, solutions from
// the stage kit, and the checks of a replayed run.
#include "autoplay.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>

#include "emulator.h"
#include "twinfall.h"

namespace e2e {

// Prepares and judges a replay of many stages in one run. The layouts come from the game's own
// global state, the button lines from one stage kit process per stage, and the last function
// compares a finished run's log and frames with those layouts. Solving and checking must use the
// same range and agree on where each stage's cursor begins.
std::vector<Cells> stage_layouts(const fs::path& stage_file)
{
    // The reader takes "stage/classic.ini" from the working directory and ends
    // the process when it cannot: look first, then read from its folder.
    if (!fs::exists(stage_file))
        throw std::runtime_error("no stage file " + stage_file.string());
    // The working directory belongs to the whole process, so it is put back after the read. Two
    // levels are dropped from the path: root/stage/classic.ini leads to root.
    fs::path old = fs::current_path();
    fs::current_path(stage_file.parent_path().parent_path());
    game = initial_game_state();
    load_stages(STAGE_FILE);
    fs::current_path(old);
    std::vector<Cells> layouts(STAGE_COUNT);
    for (int s = 0; s < STAGE_COUNT; s++)
        std::copy(game.stages[s], game.stages[s] + BOARD_CELLS, layouts[s].begin());
    return layouts;
}

std::string solution_lines(const fs::path& root, int first, int last, std::string& error)
{
    std::string lines;
    if (std::string(TWINFALL_STAGEKIT).empty()) {
        error = "the stage kit (tools/stagekit) is not part of this build";
        return "";
    }
    for (int s = first; s <= last; s++) {
        // The start cursor goes with the first stage asked for, whatever its number: for 5..7,
        // stage 5 is solved from 128,96 and stages 6 and 7 from 128,128.
        std::string from = s == first ? "128,96" : "128,128";
        std::string command = emulator::shell_command({TWINFALL_STAGEKIT, "buttons", std::to_string(s), "--from", from,
                                                       "--root", root.string()}) +
                              " 2>&1";
        FILE* out = popen(command.c_str(), "r");
        if (out == nullptr) {
            error = "cannot run " + command;
            return "";
        }
        std::string text;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
            text.append(buffer, n);
        int status = pclose(out);
        // A non-zero exit and a death by signal both end up here. Lines of stages already solved
        // are dropped, so the caller gets no partial script.
        if (status != 0) {
            error = command + " failed: " + text;
            return "";
        }
        lines += "stage " + std::to_string(s) + "\n" + text;
    }
    return lines;
}

void expect_stages_played(const RunResult& run, const std::vector<Cells>& layouts, const Images& images, int first,
                          int last, const std::string& rest)
{
    for (int s = first; s <= last; s++) {
        SCOPED_TRACE("stage " + std::to_string(s));
        EXPECT_EQ(saved(run, "stage " + std::to_string(s)), std::to_string(s) + " " + rest);
        char frame[32];
        std::snprintf(frame, sizeof frame, "stage%02d.bmp", s);
        EXPECT_EQ(frame_diff(run, frame, board_picture(images, layouts[s], 128, s == first ? 96 : 128)), "");
    }
    // With last = 59 the save byte is 60, while the layout index wraps: 60 % 60 is 0.
    EXPECT_EQ(saved(run, "end"), std::to_string(last + 1) + " " + rest);
    EXPECT_EQ(frame_diff(run, "end.bmp", board_picture(images, layouts[(last + 1) % STAGE_COUNT], 128, 128)), "");
}

}  // namespace e2e
