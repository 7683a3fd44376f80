// The whole game in one run: the stage kit's solutions of all 60 shipped
// stages through the real game binary. Winning stage 59 records 60 and play
// goes on at stage 0, which is then won again without a write.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "autoplay.h"
#include "emulator.h"

namespace e2e {
namespace {

// Steps for button lines without their "stage N" line (pressed and released,
// the board settling after each push).
std::string steps_for(const std::string& lines)
{
    std::istringstream in(lines);
    std::string steps;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.rfind("stage ", 0) == 0)
            continue;
        std::istringstream words(line);
        for (std::string button; words >> button;)
            steps += "press " + button + "\nrelease " + button + "\n";
        steps += "settle\n";
    }
    return steps;
}

TEST(AutoplayFull, AllSixtyStagesThenStageZeroAgain)
{
    std::string error;
    std::string all = solution_lines(source_root(), 0, 59, error);
    ASSERT_FALSE(all.empty()) << error;
    std::string first = solution_lines(source_root(), 0, 0, error);
    ASSERT_FALSE(first.empty()) << error;
    PlayFolder play("full", read_file(source_root() / "data/save.sav.default"));
    fs::path buttons = play.tmp->path / "all.buttons";
    write_file(buttons, all);

    // After stage 59 the cursor stands at (128, 128); one step up puts it
    // where stage 0's solution begins.
    std::string script = "play " + buttons.string() + "\npress UP\nrelease UP\n" + steps_for(first) +
                         "savefile again\nframe again.bmp\nquit\n";
    RunOptions options;
    // A guard against a hung game. Under qemu the SDL2-based library needs
    // most of an hour for this run (about 40 ms a flip), so it gets three.
    options.timeout_seconds = emulator::active() ? 3 * 3600 : 3600;
    RunResult run = play.run(script, options);
    expect_ended_through_hook(run);
    std::vector<Cells> layouts = stage_layouts(play.dir / "stage/classic.ini");
    expect_stages_played(run, layouts, play.images, 0, 59, "0 2 0 0");
    EXPECT_EQ(saved(run, "again"), "60 0 2 0 0");
    EXPECT_EQ(frame_diff(run, "again.bmp", board_picture(play.images, layouts[1], 128, 128)), "");
    EXPECT_EQ(play.save_bytes(), std::string("\x3c\0\2\0\0", 5));
    const LogLine* end = run.find("end ");
    if (end != nullptr)
        std::printf("60 stages and stage 0 again: %.1f s on the virtual clock, %.1f s real time, %ld passes, "
                    "%ld flips\n",
                    end->clock / 1000.0, run.seconds, end->poll, end->flip);
}

}  // namespace
}  // namespace e2e
