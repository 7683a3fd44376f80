// The stage kit's reader and writer (the game's, with strings and
// messages). The reader takes regular files only, at once and up to a
// bound: a FIFO, a device, a directory are refused without waiting. The
// writer replaces a file only once the new one is written whole: a full disk
// (here a file size limit, which fails the write the way a full disk does)
// or a missing folder leaves the old file whole and no temporary file
// behind, and a link, FIFO or directory in the target's place is left alone.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "file_io.h"
#include "test_screen.h"

using namespace stagekit;
namespace fs = std::filesystem;

namespace {

// The names in `dir`, sorted: a failed write must leave nothing new there.
std::vector<std::string> names_in(const fs::path& dir)
{
    // The directory iterator gives names in no particular order, so they are sorted before two
    // listings of one folder are compared as vectors.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each case puts something at "input" and reads it through that relative path. There is no timer:
// a reader that waited for a writer on the FIFO would hang the test here instead of failing an
// expectation.
TEST(KitReader, TakesRegularFilesOnlyAtOnceAndUpToItsBound)
{
    testscreen::WorkDir dir;
    const struct {
        const char* what;
        std::function<void()> put;  // makes "input"
        // The bound is inclusive: with 400, a file of 400 bytes is read and one of 401 is refused.
        size_t bound;
        bool ok;
        const char* message;  // part of the error
    } cases[] = {
        {"a small file", [&] { dir.write("input", "1111111111\n"); }, 400, true, ""},
        {"a file of exactly the bound", [&] { dir.write("input", std::string(400, 'x')); }, 400, true, ""},
        {"a file one byte over", [&] { dir.write("input", std::string(401, 'x')); }, 400, false,
         "larger than 400 bytes"},
        {"a large file", [&] { dir.write("input", std::string(1 << 20, '1')); }, 400, false, "larger than 400 bytes"},
        {"missing", [&] { fs::remove_all("input"); }, 400, false, "No such file"},
        {"a FIFO without a writer", [&] { testscreen::put_non_file("input", testscreen::NonFile::Fifo); }, 400, false,
         "not a regular file but a FIFO"},
        {"a link to /dev/zero", [&] { testscreen::put_non_file("input", testscreen::NonFile::Zero); }, 400, false,
         "not a regular file but a character device"},
        {"a link to /dev/null", [&] { testscreen::put_non_file("input", testscreen::NonFile::Null); }, 400, false,
         "not a regular file but a character device"},
        {"a directory", [&] { testscreen::put_non_file("input", testscreen::NonFile::Directory); }, 400, false,
         "not a regular file but a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.put();
        // The string starts out filled so that both outcomes show: a good read must replace the
        // old text, not append to it, and a refused one must leave the string empty.
        std::string bytes = "left over", error;
        EXPECT_EQ(read_regular_file("input", c.bound, &bytes, &error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(bytes, dir.read("input"));
        } else {
            EXPECT_TRUE(bytes.empty());
            EXPECT_NE(error.find("input: "), std::string::npos) << error;
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
}

// Runs write_file_atomically in a child under a file size limit of
// `limit_bytes` (0: none); returns whether it succeeded and its message.
bool write_in_child(const std::string& path, const std::string& bytes, rlim_t limit_bytes, std::string* error)
{
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return false;
    // The limit is set in a child because it would otherwise hold for the rest of the test
    // process: an unprivileged process can't raise a hard limit again once it is lowered.
    pid_t pid = fork();
    if (pid == 0) {
        close(pipe_fds[0]);
        // By default this signal ends a process that writes past its size limit. Ignored, the
        // write fails with EFBIG instead, which gives the "File too large" that the cases look
        // for.
        std::signal(SIGXFSZ, SIG_IGN);  // as the stage kit's main does
        if (limit_bytes > 0) {
            struct rlimit lim = {limit_bytes, limit_bytes};
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        std::string why;
        const bool ok = write_file_atomically(path, bytes, &why);
        // The first character is the result and the rest is the message, so a success with no
        // message is sent as "1" and is still not empty.
        const std::string report = (ok ? "1" : "0") + why;
        // The size limit counts for regular files, not for pipes, so the report gets through even
        // after the limit has stopped the file.
        ssize_t written = write(pipe_fds[1], report.data(), report.size());
        // _exit skips the exit handlers and the stdio buffers copied from the parent, which would
        // otherwise run or be flushed a second time.
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    // The parent has to close its own write end before it reads: while that end is open, the loop
    // below never sees the end of the pipe.
    close(pipe_fds[1]);
    std::string report;
    char buf[512];
    for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;)
        report.append(buf, static_cast<size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Nothing arrives if the child died before it reported; this counts as a failure, and *error
    // keeps what it held.
    if (report.empty())
        return false;
    *error = report.substr(1);
    return report[0] == '1';
}

TEST(KitWriter, ReplacesAFileOnlyOnceTheNewOneIsWrittenWhole)
{
    testscreen::WorkDir dir;
    // The new content is 65536 bytes, so a limit of 4096 stops the write partway, with some of the
    // data already out.
    const std::string old_bytes = "the old file\n", new_bytes(64 * 1024, 'n');
    const struct {
        const char* what;
        std::function<void()> put;  // what stands at "out/target" before
        rlim_t limit;
        bool ok;
        const char* message;
    } cases[] = {
        {"no file yet", [] { fs::remove_all("out/target"); }, 0, true, ""},
        {"an old file", [&] { dir.write("out/target", old_bytes); }, 0, true, ""},
        {"a full disk, an old file", [&] { dir.write("out/target", old_bytes); }, 4096, false,
         "not written: File too large; the old file is as it was"},
        {"a full disk, no file yet", [] { fs::remove_all("out/target"); }, 4096, false, "not written: File too large"},
        {"a FIFO in its place", [] { testscreen::put_non_file("out/target", testscreen::NonFile::Fifo); }, 0, false,
         "not written: it is not a regular file, and is left alone"},
        {"a link to /dev/zero in its place", [] { testscreen::put_non_file("out/target", testscreen::NonFile::Zero); },
         0, false, "not written: it is not a regular file, and is left alone"},
        {"a link to a file in its place",
         [&] {
             dir.write("elsewhere", old_bytes);
             fs::remove_all("out/target");
             // A relative link target is resolved from the link's own folder, so from out/ this
             // reaches the "elsewhere" written beside it.
             fs::create_symlink("../elsewhere", "out/target");
         },
         0, false, "not written: it is not a regular file, and is left alone"},
        {"a directory in its place",
         [] { testscreen::put_non_file("out/target", testscreen::NonFile::Directory); }, 0, false,
         "not written: it is not a regular file, and is left alone"},
    };
    fs::create_directory("out");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh folder, so a file left by one case can't pass as part of the next
        // one's starting state.
        fs::remove_all("out");
        fs::create_directory("out");
        c.put();
        struct stat before_st;
        // lstat looks at the link itself, where stat would follow it and report what it points to.
        const bool existed = lstat("out/target", &before_st) == 0;
        // Content is read only from a regular file: opening the FIFO would block, and /dev/zero
        // has no end.
        const std::string before = existed && S_ISREG(before_st.st_mode) ? dir.read("out/target") : "";
        const std::vector<std::string> names = names_in("out");
        std::string error;
        EXPECT_EQ(write_in_child("out/target", new_bytes, c.limit, &error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(dir.read("out/target"), new_bytes);
            EXPECT_EQ(names_in("out"), std::vector<std::string>{"target"}) << "a temporary file was left";
            struct stat st;
            ASSERT_EQ(stat("out/target", &st), 0);
            // The mask can be read only by setting one, so the second call puts it back. The new
            // file must have the mode of a plainly created one: 0644 under mask 022, 0600 under
            // 077.
            const mode_t mask = umask(0);
            umask(mask);
            EXPECT_EQ(st.st_mode & 0777, 0644 & ~mask);
        } else {
            EXPECT_NE(error.find("out/target"), std::string::npos) << error;
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            EXPECT_EQ(names_in("out"), names) << "a temporary file was left";
            struct stat after_st;
            // This covers both directions: an old entry is still there, and where there was none
            // the failed write has not made one.
            EXPECT_EQ(lstat("out/target", &after_st) == 0, existed);
            if (existed) {
                EXPECT_EQ(after_st.st_mode & S_IFMT, before_st.st_mode & S_IFMT) << "what stood there was replaced";
                if (S_ISREG(after_st.st_mode)) {
                    EXPECT_EQ(dir.read("out/target"), before);
                }
            }
        }
    }
    // Checked after the loop because only the link case writes this file; its old bytes show that
    // the writer did not follow the link.
    EXPECT_EQ(dir.read("elsewhere"), old_bytes) << "written through a link";
}

TEST(KitWriter, AFolderThatIsNotThereIsReported)
{
    testscreen::WorkDir dir;
    std::string error;
    EXPECT_FALSE(write_file_atomically("no such folder/target", "x", &error));
    EXPECT_NE(error.find("no such folder/target: not written: No such file or directory"), std::string::npos) << error;
    // The writer reports the missing folder and does not create it.
    EXPECT_FALSE(fs::exists("no such folder"));
}

}  // namespace
