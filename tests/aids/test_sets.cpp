// The progress files of the stage sets: what the reader makes of any file
// in a progress file's place, and what the writer refuses to write through.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "sets.h"
#include "test_screen.h"

namespace fs = std::filesystem;

namespace {

const char* const PATH = "progress/expert.txt";

// Every file in the progress file's place: what it reads as.
TEST(ProgressFile, ReadsAsTheStagesWonOrAsNone)
{
    const struct {
        const char* name;
        bool present;
        std::string bytes;
        int won;
    } cases[] = {
        {"missing", false, "", 0},
        {"empty", true, "", 0},
        {"a number and a newline", true, "12\n", 12},
        {"a number without one", true, "7", 7},
        {"all won", true, "60\n", 60},
        {"past the last stage", true, "61\n", 0},
        {"huge", true, "99999999999999\n", 0},
        {"garbage", true, "x3\n", 0},
        {"garbage after the number", true, "3x\n", 0},
        {"two lines", true, "3\n4\n", 0},
        {"a sign", true, "-3\n", 0},
        {"binary", true, std::string("\0\x01\x02", 3), 0},
        {"too long", true, "1" + std::string(40, '\n'), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testscreen::WorkDir dir;
        fs::create_directories("progress");
        if (c.present) dir.write(PATH, c.bytes);
        EXPECT_EQ(read_progress(PATH), c.won);
    }
}

// A FIFO without a writer, a device, a folder, or a link (even to a good
// file) reads as none at once, and is never written through or replaced.
TEST(ProgressFile, HostilePlacesReadAsNoneAndAreLeftAlone)
{
    for (testscreen::NonFile kind : testscreen::NON_FILES) {
        SCOPED_TRACE(testscreen::non_file_name(kind));
        testscreen::WorkDir dir;
        fs::create_directories("progress");
        testscreen::put_non_file(PATH, kind);
        EXPECT_EQ(read_progress(PATH), 0);
        EXPECT_EQ(write_progress(PATH, 5), 0);
        struct stat st;
        ASSERT_EQ(lstat(PATH, &st), 0) << "left where it was";
        EXPECT_FALSE(S_ISREG(st.st_mode));
    }
    testscreen::WorkDir dir;
    dir.write("elsewhere.txt", "9\n");
    fs::create_directories("progress");
    fs::create_symlink("../elsewhere.txt", PATH);
    EXPECT_EQ(read_progress(PATH), 0) << "a link is not followed";
    EXPECT_EQ(write_progress(PATH, 10), 0);
    EXPECT_TRUE(fs::is_symlink(PATH));
    EXPECT_EQ(dir.read("elsewhere.txt"), "9\n");
}

// The writer makes the folder when it is missing, replaces an old file
// whole, and refuses a folder that is a link or a file.
TEST(ProgressFile, WritesWholeIntoARealFolderOnly)
{
    {
        testscreen::WorkDir dir;
        EXPECT_EQ(write_progress(PATH, 3), 1);
        EXPECT_EQ(dir.read(PATH), "3\n");
        EXPECT_EQ(write_progress(PATH, 60), 1);
        EXPECT_EQ(dir.read(PATH), "60\n");
        EXPECT_EQ(read_progress(PATH), 60);
        int left = 0;
        for (const auto& e : fs::directory_iterator("progress")) left += e.path().filename() != "expert.txt";
        EXPECT_EQ(left, 0) << "no temporary file left";
    }
    {
        testscreen::WorkDir dir;
        fs::create_directories("real");
        fs::create_directory_symlink("real", "progress");
        EXPECT_EQ(write_progress(PATH, 3), 0);
        EXPECT_TRUE(fs::is_empty("real"));
    }
    {
        testscreen::WorkDir dir;
        dir.write("progress", "not a folder");
        EXPECT_EQ(write_progress(PATH, 3), 0);
        EXPECT_EQ(dir.read("progress"), "not a folder");
    }
}

// Each set's key names its own file; a player's set cannot take a shipped
// set's.
TEST(ProgressFile, EachSetHasItsOwnFile)
{
    const struct {
        const char* key;
        const char* path;
    } cases[] = {
        {"expert", "progress/expert.txt"},
        {"stages/expert.ini", "progress/stages-expert.txt"},
        {"stages/My Set.ini", "progress/stages-My Set.txt"},
    };
    for (const auto& c : cases) {
        char out[FILE_PATH_MAX];
        progress_path(c.key, out);
        EXPECT_STREQ(out, c.path);
    }
}

}  // namespace
