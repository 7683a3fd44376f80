// The one reader and the one writer of the game's files: only regular files
// are read, and nothing waits; a file is replaced whole, never written
// through whatever holds its name, and a failure leaves the old file as it
// was with no temporary file behind.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "test_screen.h"
#include "twinfall.h"

namespace {

namespace fs = std::filesystem;
using testscreen::NON_FILES;
using testscreen::NonFile;
using testscreen::WorkDir;

int temp_files(const fs::path& dir)
{
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        n += entry.path().filename().string().find(TEMP_FILE_MARK) != std::string::npos;
    return n;
}

TEST(ReadDataFile, ReadsRegularFilesWholeAndRefusesEverythingElse)
{
    WorkDir wd;
    wd.write("five", "12345");
    wd.write("empty", "");
    fs::create_symlink("five", "link-to-five");
    char buffer[8];
    const struct {
        const char* path;
        long room;
        long expected;
    } cases[] = {
        {"five", 8, 5},
        {"five", 5, 5},
        {"five", 4, READ_TOO_LONG},
        {"empty", 8, 0},
        {"link-to-five", 8, 5},  // a link to a regular file is read through
        {"missing", 8, READ_NOT_A_FILE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in " + std::to_string(c.room));
        EXPECT_EQ(read_data_file(c.path, buffer, c.room), c.expected);
        if (c.expected == 5) {
            EXPECT_EQ(std::string(buffer, 5), "12345");
        }
    }
    for (NonFile kind : NON_FILES) {
        SCOPED_TRACE(testscreen::non_file_name(kind));
        fs::remove_all("odd");
        testscreen::put_non_file("odd", kind);
        EXPECT_EQ(read_data_file("odd", buffer, sizeof buffer), READ_NOT_A_FILE);  // and it returned
    }
}

TEST(ReplaceDataFile, WritesANewFileOrReplacesTheOldOneKeepingItsMode)
{
    WorkDir wd;
    FileReplacement r;
    ASSERT_TRUE(replace_data_file("new.txt", "fresh\n", 6, &r)) << replacement_error(&r);
    EXPECT_EQ(wd.read("new.txt"), "fresh\n");

    wd.write("old.txt", "old contents that are longer\n");
    ASSERT_EQ(chmod("old.txt", 0640), 0);
    ASSERT_TRUE(replace_data_file("old.txt", "new\n", 4, &r));
    EXPECT_EQ(wd.read("old.txt"), "new\n");
    struct stat st;
    ASSERT_EQ(stat("old.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(temp_files("."), 0);
}

// Written in pieces, as a long file is: nothing shows under the file's
// name before the rename, and an abandoned replacement leaves nothing.
TEST(ReplaceDataFile, APieceByPieceWriteShowsOnlyWhenFinished)
{
    WorkDir wd;
    wd.write("list.txt", "before\n");
    FileReplacement r;
    ASSERT_TRUE(begin_replacement(&r, "list.txt"));
    write_replacement(&r, "one\n", 4);
    write_replacement(&r, "two\n", 4);
    EXPECT_EQ(wd.read("list.txt"), "before\n");
    EXPECT_EQ(temp_files("."), 1);
    ASSERT_TRUE(finish_replacement(&r));
    EXPECT_EQ(wd.read("list.txt"), "one\ntwo\n");

    ASSERT_TRUE(begin_replacement(&r, "list.txt"));
    write_replacement(&r, "three\n", 6);
    abandon_replacement(&r);
    EXPECT_EQ(wd.read("list.txt"), "one\ntwo\n");
    EXPECT_EQ(temp_files("."), 0);
}

// Whatever else holds the name (a link planted to another file, a FIFO, a
// device, a folder) is never written through, never waited on, and left as
// it was.
TEST(ReplaceDataFile, ANonFileInTheWayIsLeftAlone)
{
    WorkDir wd;
    wd.write("precious", "five!");
    fs::create_symlink("precious", "records.txt");
    FileReplacement r;
    EXPECT_FALSE(replace_data_file("records.txt", "text", 4, &r));
    EXPECT_TRUE(r.not_a_file);
    EXPECT_NE(std::string(replacement_error(&r)).find("not a regular file"), std::string::npos);
    EXPECT_EQ(wd.read("precious"), "five!");
    EXPECT_TRUE(fs::is_symlink("records.txt"));

    for (NonFile kind : NON_FILES) {
        SCOPED_TRACE(testscreen::non_file_name(kind));
        fs::remove_all("odd");
        testscreen::put_non_file("odd", kind);
        EXPECT_FALSE(replace_data_file("odd", "text", 4, &r));
        EXPECT_TRUE(r.not_a_file);
    }
    EXPECT_EQ(temp_files("."), 0);
}

// Temporary names are fresh each time: a leftover of a crashed write, or a
// link planted under a likely name, is never opened.
TEST(ReplaceDataFile, LeftoversUnderTemporaryNamesAreNotTouched)
{
    WorkDir wd;
    wd.write("precious", "five!");
    const std::string leftover = std::string("records.txt") + TEMP_FILE_MARK + "XXXXXX";
    fs::create_symlink("precious", leftover);
    FileReplacement r;
    ASSERT_TRUE(replace_data_file("records.txt", "text", 4, &r));
    EXPECT_EQ(wd.read("precious"), "five!");
    EXPECT_EQ(wd.read("records.txt"), "text");
}

// A folder that cannot be written, or a disk that is full: the old file
// stays whole and no temporary file is left. (A full disk needs a small
// tmpfs, which needs root.)
TEST(ReplaceDataFile, AFailedWriteKeepsTheOldFile)
{
    WorkDir wd;
    fs::create_directory("play");
    bool mounted = geteuid() == 0 && mount("tmpfs", "play", "tmpfs", 0, "size=8k") == 0;
    wd.write("play/kept.txt", "old\n");
    FileReplacement r;

    if (mounted) {
        const std::string big(64 * 1024, 'x');
        EXPECT_FALSE(replace_data_file("play/kept.txt", big.data(), (long)big.size(), &r));
        EXPECT_EQ(r.error, ENOSPC) << replacement_error(&r);
        EXPECT_EQ(wd.read("play/kept.txt"), "old\n");
        EXPECT_EQ(temp_files("play"), 0);
    }

    ASSERT_EQ(chmod("play", 0555), 0);
    if (geteuid() != 0) {  // root writes in a read-only folder all the same
        EXPECT_FALSE(replace_data_file("play/kept.txt", "new\n", 4, &r));
        EXPECT_EQ(r.error, EACCES) << replacement_error(&r);
    } else if (mounted) {
        ASSERT_EQ(mount("tmpfs", "play", "tmpfs", MS_REMOUNT | MS_RDONLY, "size=8k"), 0) << std::strerror(errno);
        EXPECT_FALSE(replace_data_file("play/kept.txt", "new\n", 4, &r));
        EXPECT_EQ(r.error, EROFS) << replacement_error(&r);
    }
    EXPECT_EQ(wd.read("play/kept.txt"), "old\n");
    EXPECT_EQ(temp_files("play"), 0);
    chmod("play", 0755);
    if (mounted) umount("play");
}

}  // namespace
