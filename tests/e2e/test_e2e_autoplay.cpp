// Autoplay of the shipped stages through the real game binary: the stage
// kit's solutions of the first five stages, with the save file and the
// screen checked at every stage.
#include <gtest/gtest.h>

#include <cstdio>

#include "autoplay.h"

namespace e2e {
namespace {

TEST(Autoplay, FirstFiveStages)
{
    std::string error;
    std::string lines = solution_lines(source_root(), 0, 4, error);
    ASSERT_FALSE(lines.empty()) << error;
    PlayFolder play("autoplay", read_file(source_root() / "data/save.sav.default"));
    ASSERT_EQ(play.save_bytes(), std::string("\0\0\2\0\0", 5));
    fs::path buttons = play.tmp->path / "five.buttons";
    write_file(buttons, lines);

    RunResult run = play.run("play " + buttons.string() + "\nquit\n");
    expect_ended_through_hook(run);
    expect_stages_played(run, stage_layouts(play.dir / "stage/classic.ini"), play.images, 0, 4, "0 2 0 0");
    EXPECT_EQ(play.save_bytes(), std::string("\5\0\2\0\0", 5));
    const LogLine* end = run.find("end ");
    if (end != nullptr)
        std::printf("five stages: %.1f s on the virtual clock, %.1f s real time, %ld passes, %ld flips\n",
                    end->clock / 1000.0, run.seconds, end->poll, end->flip);
}

}  // namespace
}  // namespace e2e
