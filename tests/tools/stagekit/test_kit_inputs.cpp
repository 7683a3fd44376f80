// The stage kit's commands on any stage file (--file) and on what no one
// should hand them: every input that is not a regular file, or larger than
// such a file can be, is refused at once with a message, and so is a block
// count no board holds; every output replaces its file only once written
// whole (a file size limit stands in for a full disk). One table per reader:
// board files, stage files, block ranges; then the outputs. Runs the built
// command.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "boards.h"
#include "emulator.h"
#include "rating.h"
#include "stage_io.h"
#include "test_screen.h"

using namespace stagekit;
namespace fs = std::filesystem;

namespace {

struct KitRun {
    int status = -1;
    std::string out;  // standard output and error together
};

// Runs the stage kit with `args` in the current folder, with a file size
// limit of `fsize` bytes when not 0 (its output goes through a pipe, which
// no such limit cuts).
KitRun kit(const std::vector<std::string>& args, rlim_t fsize = 0)
{
    std::vector<std::string> argv = {STAGEKIT_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string command = emulator::shell_command(argv) + " </dev/null 2>&1";
    KitRun r;
    int out[2];
    if (pipe(out) != 0)
        return r;
    pid_t pid = fork();
    if (pid == 0) {
        if (fsize > 0) {
            struct rlimit lim = {fsize, fsize};
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        close(out[0]);
        if (dup2(out[1], 1) < 0)
            _exit(127);
        // (execl is the game's, wrapped in the tests: execv is not.)
        const char* sh[] = {"sh", "-c", command.c_str(), nullptr};
        execv("/bin/sh", const_cast<char**>(sh));
        _exit(127);
    }
    close(out[1]);
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        r.out.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    return r;
}

// Two pushes: the f on the floor steps left, the f on the ledge steps right.
const char* const LEDGE = "1111111111" "1111111111" "1111111111" "1111111111"
                          "1~~~f~~~~1" "1~~~1~~f~1" "1111111111" "1111111111";

std::string rows_of(const char* cells) { return board_text(board_of(cells)); }

// A stage file of 60 records, every one LEDGE, in the written form.
std::string sixty_ledges()
{
    std::vector<StageRecord> records(STAGE_COUNT);
    for (int s = 0; s < STAGE_COUNT; s++) {
        records[s].layout = board_of(LEDGE);
        records[s].name = "Ledge";
        records[s].pushes = 2;
    }
    return format_stage_file(records);
}

TEST(KitInputs, BoardFilesAreRegularEightRowsOfTenAndSmall)
{
    testscreen::WorkDir dir;
    const std::string good = rows_of(LEDGE);
    const struct {
        const char* what;
        std::function<void()> put;  // makes "board.txt"
        int status;
        const char* message;
    } cases[] = {
        {"a board", [&] { dir.write("board.txt", good); }, 0, "solved: pushes 2"},
        {"a board with CR LF and blank lines",
         [&] {
             std::string crlf = "\n";
             for (char c : good)
                 crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
             dir.write("board.txt", crlf + "\n");
         },
         0, "solved: pushes 2"},
        {"/dev/zero", [] { testscreen::put_non_file("board.txt", testscreen::NonFile::Zero); }, 2,
         "board.txt: not a regular file but a character device"},
        {"a FIFO", [] { testscreen::put_non_file("board.txt", testscreen::NonFile::Fifo); }, 2,
         "board.txt: not a regular file but a FIFO"},
        {"a directory", [] { testscreen::put_non_file("board.txt", testscreen::NonFile::Directory); }, 2,
         "board.txt: not a regular file but a directory"},
        {"missing", [] { fs::remove_all("board.txt"); }, 2, "board.txt: No such file or directory"},
        {"over 400 bytes", [&] { dir.write("board.txt", good + std::string(400, ' ')); }, 2,
         "board.txt: larger than 400 bytes"},
        {"seven rows", [&] { dir.write("board.txt", good.substr(11)); }, 2, "7 rows, not eight"},
        {"nine rows", [&] { dir.write("board.txt", good + "1111111111\n"); }, 2, "line 9: more than eight rows"},
        {"a row of eleven", [&] { dir.write("board.txt", good.substr(0, 10) + "1" + good.substr(10)); }, 2,
         "line 1: 11 characters, not ten cells"},
        {"a row of nine", [&] { dir.write("board.txt", good.substr(1)); }, 2, "line 1: 9 characters, not ten cells"},
        {"a stray letter", [&] { dir.write("board.txt", "x" + good.substr(1)); }, 2, "line 1: \"x\" is not a cell"},
        {"eighty cells on one line", [&] { dir.write("board.txt", std::string(LEDGE) + "\n"); }, 2,
         "line 1: 80 characters, not ten cells"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.put();
        KitRun r = kit({"solve", "--board", "board.txt"});
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

// The solution's pushes, each with what vanished in each clearing pass.
TEST(KitInputs, SolveTellsWhatVanishesAfterEachPush)
{
    testscreen::WorkDir dir;
    // The a pair vanishes, the f on it drops beside the other f.
    dir.write("chain.txt", rows_of("1111111111" "1111111111" "1111111111" "1111111111"
                                   "11111f1111" "111a~af111" "1111111111" "1111111111"));
    KitRun chain = kit({"solve", "--board", "chain.txt"});
    EXPECT_EQ(chain.status, 0) << chain.out;
    EXPECT_NE(chain.out.find("   1. column 3 row 5 right; vanish: aa, then ff\n"), std::string::npos) << chain.out;

    dir.write("ledge.txt", rows_of(LEDGE));
    KitRun ledge = kit({"solve", "--board", "ledge.txt"});
    EXPECT_EQ(ledge.status, 0) << ledge.out;
    EXPECT_NE(ledge.out.find("   1. column 7 row 5 left\n   2. column 4 row 4 right; vanish: ff\n"), std::string::npos)
        << ledge.out;
}

TEST(KitInputs, StageFilesAreRegularFilesForEveryCommand)
{
    testscreen::WorkDir dir;
    const std::vector<std::vector<std::string>> commands = {
        {"check"}, {"solve", "all"}, {"buttons", "3"}, {"rate", "3"}, {"solutions"}, {"bench"}};
    const testscreen::NonFile kinds[] = {testscreen::NonFile::Fifo, testscreen::NonFile::Zero,
                                         testscreen::NonFile::Directory};
    const char* const messages[] = {"a FIFO", "a character device", "a directory"};
    for (size_t k = 0; k < 3; k++) {
        testscreen::put_non_file("set.ini", kinds[k]);
        for (const auto& command : commands) {
            SCOPED_TRACE(testscreen::non_file_name(kinds[k]) + (" for " + command[0]));
            std::vector<std::string> args = command;
            args.insert(args.end(), {"--file", "set.ini"});
            KitRun r = kit(args);
            EXPECT_EQ(r.status, 2) << r.out;
            EXPECT_NE(r.out.find(std::string("set.ini: not a regular file but ") + messages[k]), std::string::npos)
                << r.out;
        }
    }
    EXPECT_FALSE(fs::exists("set.sol"));
}

// --file names the stage file for every command; solutions go beside it,
// and write writes it.
TEST(KitInputs, AnyStageFileByItsPath)
{
    testscreen::WorkDir dir;
    fs::create_directories("sets");
    dir.write("sets/mine.ini", sixty_ledges());
    ASSERT_FALSE(fs::exists(STAGE_FILE));

    KitRun check = kit({"check", "--strict", "--file", "sets/mine.ini"});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("60 of 60 stages proven"), std::string::npos) << check.out;

    KitRun solve_run = kit({"solve", "7", "--file", "sets/mine.ini"});
    EXPECT_EQ(solve_run.status, 0) << solve_run.out;
    EXPECT_NE(solve_run.out.find("solved: pushes 2"), std::string::npos) << solve_run.out;

    KitRun buttons = kit({"buttons", "7", "--file", "sets/mine.ini"});
    EXPECT_EQ(buttons.status, 0) << buttons.out;
    EXPECT_NE(buttons.out.find("GRAB"), std::string::npos) << buttons.out;

    KitRun solutions = kit({"solutions", "--file", "sets/mine.ini"});
    EXPECT_EQ(solutions.status, 0) << solutions.out;
    const std::string sol = dir.read("sets/mine.sol");
    EXPECT_EQ(sol.rfind("# Twinfall: the fewest-push solution of each stage of mine.ini;", 0), 0u) << sol;
    EXPECT_NE(sol.find("\n59 "), std::string::npos) << sol;

    KitRun rate = kit({"rate", "--file", "sets/mine.ini", "--tsv"});
    EXPECT_EQ(rate.status, 0) << rate.out;
    std::vector<StageRating> ratings;
    std::string error;
    ASSERT_TRUE(parse_ratings(rate.out, &ratings, &error)) << error;
    ASSERT_EQ(ratings.size(), static_cast<size_t>(STAGE_COUNT));
    for (const StageRating& r : ratings)
        EXPECT_TRUE(r.pushes == 2 && r.complete && r.name == "Ledge") << format_rating(r, true);
    EXPECT_NE(rate.out.find("# pushes: min 2, median 2.0, max 2\n"), std::string::npos) << rate.out;

    // A design file of one record written as a stage file at --file, with
    // the header of another file.
    dir.write("design.txt", "My designs;\n\nstage 0 =\n" + rows_of(LEDGE) + "=t= Stage 0: Ledge (pushes 0);\n");
    dir.write("header.txt", "My own set, made by hand.\n;");
    KitRun write = kit({"write", "design.txt", "--file", "sets/one.ini", "--header", "header.txt"});
    EXPECT_EQ(write.status, 0) << write.out;
    EXPECT_EQ(dir.read("sets/one.ini"), "My own set, made by hand.\n;\n\nstage 0 =\n" + rows_of(LEDGE) +
                                            "=t= Stage 0: Ledge (pushes 2);\n");
    EXPECT_FALSE(fs::exists(STAGE_FILE)) << "written to the default file";
}

TEST(KitInputs, BlockCountsNoBoardHoldsAreRefusedAtOnce)
{
    testscreen::WorkDir dir;
    // A design whose board has fifteen open cells.
    dir.write("small.txt", ";\nstage 0 =\n" + rows_of(LEDGE) + "=t= Stage 0: Ledge (pushes 2);\n");
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"evolve", "--blocks", "38-38"}, 2, "no board holds 38 blocks (the solver stores at most 37"},
        {{"evolve", "--blocks", "38"}, 2, "no board holds 38 blocks"},
        {{"generate", "--blocks", "38-40", "--tries", "1"}, 2, "no board holds 38 blocks"},
        {{"evolve", "--blocks", "2-4", "--kinds", "5-5"}, 2, "--kinds 5-5 needs at least 10 blocks, --blocks 2-4 allows 4"},
        {{"evolve", "--kinds", "2-3", "--blocks", "40-38"}, 2, "usage"},
        {{"evolve", "--start", "small.txt", "--blocks", "16-20"}, 2, "and the board has 15 open cells"},
        {{"evolve", "--start", "small.txt", "--blocks", "2-15", "--steps", "1"}, 1, "no board passed the filters"},
        // A range a board may hold, but which no drawn board does: the
        // draws are bounded.
        {{"evolve", "--blocks", "37-37", "--kinds", "2-2", "--limit", "100"}, 1,
         "none of 200 boards drawn from seed 1 with --kinds 2-2 --blocks 37-37 was solved within 100 states"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        KitRun r = kit(c.args);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

TEST(KitOutputs, AFullDiskLeavesTheOldFileWhole)
{
    testscreen::WorkDir dir;
    fs::create_directories("sets");
    dir.write("sets/mine.ini", sixty_ledges());
    dir.write("design.txt", sixty_ledges());
    const std::string old_bytes = "the old file\n";
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* target;
    } cases[] = {
        {"solutions", {"solutions", "--file", "sets/mine.ini"}, "sets/mine.sol"},
        {"solutions --out", {"solutions", "--file", "sets/mine.ini", "--out", "sets/other.sol"}, "sets/other.sol"},
        {"write", {"write", "design.txt", "--out", "sets/written.ini"}, "sets/written.ini"},
        {"rate --out", {"rate", "0", "--file", "sets/mine.ini", "--tsv", "--out", "sets/mine.rate"}, "sets/mine.rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write(c.target, old_bytes);
        // The largest output here is a few KiB: 100 bytes are too few.
        KitRun full = kit(c.args, 100);
        EXPECT_NE(full.status, 0) << full.out;
        EXPECT_NE(full.out.find(std::string(c.target) + ": not written: File too large; the old file is as it was"),
                  std::string::npos)
            << full.out;
        EXPECT_EQ(dir.read(c.target), old_bytes);
        for (const auto& e : fs::directory_iterator("sets"))
            EXPECT_EQ(e.path().filename().string().find(TEMP_FILE_MARK), std::string::npos) << e.path();

        KitRun room = kit(c.args);
        EXPECT_EQ(room.status, 0) << room.out;
        EXPECT_NE(dir.read(c.target), old_bytes);
    }
}

}  // namespace
