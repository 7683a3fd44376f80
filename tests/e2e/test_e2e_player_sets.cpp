// Players' sets in the play folder's stages/ through the real game binary:
// with the menu on, hostile files there (a FIFO without a writer, a link to
// /dev/zero, a folder, a 100 MB file, binary garbage) neither block nor
// crash the start, and the first board comes at the same point of the
// preload's trace (polls, flips, its clock) as with no sets at all.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "autoplay.h"
#include "fixtures.h"
#include "pictures.h"

namespace e2e {
namespace {

std::string save_at(int highest) { return std::string(1, char(highest)) + std::string("\x00\x02\x00\x00", 4); }

PlayFolder menu_folder(const std::string& name)
{
    PlayFolder folder(name, save_at(5));
    write_file(folder.dir / "twinfall.ini", "menu = on\n");
    fs::create_directories(folder.dir / "stages");
    return folder;
}

const LogLine* first_frame(const RunResult& run)
{
    const LogLine* line = run.find("frame first.bmp");
    EXPECT_NE(line, nullptr) << run.summary();
    return line;
}

TEST(PlayerSets, HostileFilesNeitherBlockNorDelayTheStart)
{
    PlayFolder none = menu_folder("sets-none");
    PlayFolder hostile = menu_folder("sets-hostile");
    const fs::path stages = hostile.dir / "stages";
    ASSERT_EQ(mkfifo((stages / "fifo.ini").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", stages / "zero.ini");
    fs::create_directory(stages / "folder.ini");
    write_file(stages / "huge.ini", "");
    ASSERT_EQ(truncate((stages / "huge.ini").c_str(), 100L * 1000 * 1000), 0);
    std::string garbage(4000, '\0');
    for (size_t i = 0; i < garbage.size(); i++) garbage[i] = char((i * 131 + 7) % 256);
    write_file(stages / "garbage.ini", garbage);
    fs::copy_file(source_root() / "stage/expert.ini", stages / "mine.ini");

    const std::string script = "frame first.bmp\nquit\n";
    RunOptions options;
    options.timeout_seconds = 60;  // a guard against a hang: a blocked open would stay
    const RunResult plain = none.run(script, options);
    const RunResult with_sets = hostile.run(script, options);
    expect_ended_through_hook(plain);
    expect_ended_through_hook(with_sets);
    EXPECT_FALSE(with_sets.timed_out) << with_sets.summary();

    const std::vector<Cells> layouts = stage_layouts(source_root() / "stage/classic.ini");
    EXPECT_EQ(frame_diff(with_sets, "first.bmp", board_picture(hostile.images, layouts[5], 128, 96)), "");
    const LogLine* a = first_frame(plain);
    const LogLine* b = first_frame(with_sets);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->poll, a->poll);
    EXPECT_EQ(b->flip, a->flip);
    EXPECT_EQ(b->clock, a->clock);
    EXPECT_EQ(with_sets.err, plain.err);
    // Nothing was written into the folder of sets at start: no check ran.
    EXPECT_FALSE(fs::exists(stages / ".verdicts"));
}

}  // namespace
}  // namespace e2e
