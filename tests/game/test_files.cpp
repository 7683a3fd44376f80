// The one reader and the one writer of the game's files: only regular files
// are read, and nothing waits; a file is replaced whole, never written
// through whatever holds its name, and a failure leaves the old file as it
// was with no temporary file behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "test_screen.h"
#include "twinfall.h"

namespace {

namespace fs = std::filesystem;
using testscreen::NON_FILES;
using testscreen::NonFile;
using testscreen::WorkDir;

long read_chunk_after_close_is_an_error()
{
    DataReader reader;
    reader.fd = -1;
    char c;
    return read_data_chunk(&reader, &c, 1);
}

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
        {"missing", 8, READ_MISSING},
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

// Only a name that holds nothing is missing: whatever is there but cannot
// be read is told apart from it, so that no caller takes it for an empty
// file (and writes over it).
TEST(ReadDataFile, MissingIsToldFromThereButUnreadable)
{
    WorkDir wd;
    fs::create_symlink("nowhere", "dangling");
    fs::create_directory("folder");
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    char buffer[8];
    const struct {
        const char* path;
        long expected;
    } cases[] = {
        {"missing", READ_MISSING},
        {"no-folder/missing", READ_MISSING},
        {"dangling", READ_NOT_A_FILE},
        {"folder", READ_NOT_A_FILE},
        {"fifo", READ_NOT_A_FILE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(read_data_file(c.path, buffer, sizeof buffer), c.expected);
        DataReader reader;
        EXPECT_EQ(open_data_reader(&reader, c.path), c.expected);
    }
}

// A file read in pieces: every byte once, in order, then the end; a huge
// file (here 3 MB) streams through a small buffer and, whole, is too long.
TEST(DataReader, StreamsAFileOfAnySizeInPieces)
{
    WorkDir wd;
    std::string big;
    for (int i = 0; big.size() < 3 * 1024 * 1024; i++) big += std::to_string(i) + "\n";
    wd.write("big", big);
    DataReader reader;
    ASSERT_EQ(open_data_reader(&reader, "big"), 0);
    std::string got;
    char piece[1000];
    long n;
    while ((n = read_data_chunk(&reader, piece, sizeof piece)) > 0) got.append(piece, (size_t)n);
    EXPECT_EQ(n, 0);
    close_data_reader(&reader);
    EXPECT_EQ(got, big);
    EXPECT_EQ(read_chunk_after_close_is_an_error(), -1);
    static char whole[1024 * 1024];
    EXPECT_EQ(read_data_file("big", whole, sizeof whole), READ_TOO_LONG);
    EXPECT_EQ(std::string(whole, 16), big.substr(0, 16));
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

// Leftovers of a write cut short: at start the game removes the regular
// files under its own temporary names beside a file, but only while it
// holds the play folder's lock (the launcher's descriptor 9, or one it
// takes itself); anything else under such a name, and every leftover while
// another holds the lock, stays.
TEST(StaleReplacements, RemovedOnlyUnderThePlayFoldersLock)
{
    WorkDir wd;
    const std::string mark = TEMP_FILE_MARK;
    const std::vector<std::string> stale = {"records.txt" + mark + "a1B2c3", "records.txt" + mark + "zzzzzz"};
    const std::vector<std::string> kept = {
        "records.txt" + mark + "a1b2c",     // not six characters
        "records.txt" + mark + "a1b2c3d",   // nor seven
        "records.txt" + mark + "a1-2c3",    // not mkstemp's alphabet
        "records.txt.new.1234",             // not the mark
        "twinfall.ini" + mark + "abcdef",   // another file's (removed when asked for it)
        "records.txt",
    };
    auto plant = [&] {
        for (const std::string& name : stale) wd.write(name, "half a file");
        for (const std::string& name : kept) wd.write(name, "kept");
        fs::remove_all("records.txt" + mark + "folder");
        fs::create_directory("records.txt" + mark + "folder");
        fs::remove("records.txt" + mark + "link01");
        fs::create_symlink("records.txt", "records.txt" + mark + "link01");
    };
    auto what_is_left = [&] {
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(".")) left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        return left;
    };

    // Another process's lock (a descriptor of its own on the folder).
    plant();
    int other = open(".", O_RDONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    const auto before = what_is_left();
    EXPECT_EQ(remove_stale_replacements("records.txt"), 0);
    EXPECT_EQ(what_is_left(), before);

    // The launcher's: the same lock, inherited as descriptor 9.
    ASSERT_EQ(dup2(other, 9), 9);
    EXPECT_EQ(remove_stale_replacements("records.txt"), 2);
    close(9);
    close(other);
    std::vector<std::string> want = kept;
    want.push_back("data");
    want.push_back("records.txt" + mark + "folder");
    want.push_back("records.txt" + mark + "link01");
    want.push_back("stage");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(what_is_left(), want);

    // None at all: the game takes the lock itself. In a folder, too.
    plant();
    wd.write("data/save.sav" + mark + "Q9q9Q9", "half");
    EXPECT_EQ(remove_stale_replacements("records.txt"), 2);
    EXPECT_EQ(remove_stale_replacements("data/save.sav"), 1);
    EXPECT_FALSE(fs::exists("data/save.sav" + mark + "Q9q9Q9"));
    EXPECT_EQ(what_is_left(), want);
}

}  // namespace
