// `stagekit check --root DIR` on stage files the kit did not write: it proves
// whatever the game loads completely (other lead-ins, names without push
// counts, a closing "|", layouts that come to rest first) and prints each
// stage's fewest pushes and moves. It fails where the game would not play the
// file as meant: a stage won at once, loading ended early by a "|", a push
// count that is not the proven one; --allow-empty accepts the first two.
// Runs the built command.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "boards.h"
#include "emulator.h"
#include "stage_io.h"
#include "test_screen.h"

using namespace stagekit;

namespace {

struct CommandRun {
    int status = -1;
    std::string out;
};

CommandRun check(const std::string& root, const std::string& extra = "")
{
    CommandRun r;
    std::string command = emulator::shell_command({STAGEKIT_BINARY, "check", "--root", root}) + " " + extra + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr)
        return r;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
        r.out.append(buffer, n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The table line of stage `s`, split into words.
std::vector<std::string> stage_line(const std::string& out, int s)
{
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;)
            w.push_back(x);
        if (!w.empty() && w[0] == std::to_string(s) && w.size() > 2)
            return w;
    }
    return {};
}

// Two pushes: the f on the floor steps left, the f on the ledge steps right.
const char* const LEDGE = "1111111111" "1111111111" "1111111111" "1111111111"
                          "1~~~f~~~~1" "1~~~1~~f~1" "1111111111" "1111111111";
// The same, but the second f still in the air: it comes to rest first.
const char* const FALLING = "1111111111" "1111111111" "1111111111" "1~~~~~~f~1"
                            "1~~~f~~~~1" "1~~~1~~~~1" "1111111111" "1111111111";
// One push: the a steps right onto its partner in row 7.
const char* const ROW7 = "1111111111" "1111111111" "1111111111" "1111111111"
                         "1111111111" "1111111111" "111a~11111" "1111a11111";

std::string record(const std::string& lead, const char* rows, const std::string& text, char end = ';')
{
    return lead + "\n" + board_text(board_of(rows)) + "=t=" + text + end + "\n";
}

TEST(CheckCommand, ProvesAFileOfAnotherMakeThatEndsWithABar)
{
    testscreen::WorkDir dir;
    dir.write(STAGE_FILE, "Another maker's stages;\n" + record("level 1 =", LEDGE, "The ledge") +
                              record("level 2 =", FALLING, " Stage 1: Late arrival (pushes 2)") +
                              record("=", ROW7, "Down under", '|'));
    // Stages 3 to 59 are empty: accepted only when asked for.
    EXPECT_EQ(check(dir.dir.string()).status, 1);
    CommandRun r = check(dir.dir.string(), "--allow-empty");
    EXPECT_EQ(r.status, 0) << r.out;
    const struct {
        int stage;
        const char* pushes;
        const char* moves;
        const char* name;
    } want[] = {{0, "2", "2", "The"}, {1, "2", "2", "Late"}, {2, "1", "1", "Down"}, {3, "-", "-", "(no"}, {59, "-", "-", "(no"}};
    for (const auto& w : want) {
        std::vector<std::string> line = stage_line(r.out, w.stage);
        ASSERT_GE(line.size(), 7u) << "stage " << w.stage << "\n" << r.out;
        EXPECT_EQ(line[1], w.pushes) << "stage " << w.stage;
        EXPECT_EQ(line[2], w.moves) << "stage " << w.stage;
        EXPECT_EQ(line[6], w.name) << "stage " << w.stage;
    }
    EXPECT_NE(r.out.find("comes to rest before the first push"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("warning: record 0: lead-in is \"level 1 =\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("warning: record 0: text \"The ledge\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3 of 3 stages proven (57 more won at once)"), std::string::npos) << r.out;

    // The same file is not our own stage file's form.
    EXPECT_EQ(check(dir.dir.string(), "--strict").status, 1);
}

TEST(CheckCommand, FailsOnAWrongRecordedCountAndOnAFileTheGameDoesNotLoad)
{
    testscreen::WorkDir dir;
    dir.write(STAGE_FILE, ";" + record("stage 0 =", LEDGE, " Stage 0: Ledge (pushes 3)", '|'));
    CommandRun wrong = check(dir.dir.string());
    EXPECT_EQ(wrong.status, 1) << wrong.out;
    EXPECT_NE(wrong.out.find("the text says 3 pushes"), std::string::npos) << wrong.out;

    dir.write(STAGE_FILE, ";" + record("stage 0 =", LEDGE, " Stage 0: Ledge (pushes 2)"));  // no "|", one record
    CommandRun short_file = check(dir.dir.string());
    EXPECT_EQ(short_file.status, 2) << short_file.out;
    EXPECT_NE(short_file.out.find("does not load"), std::string::npos) << short_file.out;
}

// No block at all.
const char* const EMPTY = "1111111111" "1~~~~~~~~1" "1~~~~~~~~1" "1~~~~~~~~1"
                          "1~~~~~~~~1" "1~~~~~~~~1" "1~~~~~~~~1" "1111111111";
// Two equal blocks side by side: they vanish before the first push.
const char* const GONE = "1111111111" "1111111111" "1111111111" "1111111111"
                         "1111111111" "1~~~aa~~~1" "1111111111" "1111111111";

// A file of 60 records in the written form, every stage LEDGE (two pushes)
// unless `layouts` names another for it; `texts` and `ends` replace a
// stage's text and closing mark.
std::string sixty(const std::map<int, const char*>& layouts = {}, const std::map<int, std::string>& texts = {},
                  const std::map<int, char>& ends = {})
{
    std::string out = "Stages;\n";
    for (int s = 0; s < STAGE_COUNT; s++) {
        const std::string n = std::to_string(s);
        const char* rows = layouts.count(s) ? layouts.at(s) : LEDGE;
        const std::string text = texts.count(s) ? texts.at(s) : " Stage " + n + ": Ledge (pushes 2)";
        out += record("stage " + n + " =", rows, text, ends.count(s) ? ends.at(s) : ';');
    }
    return out;
}

TEST(CheckCommand, FailsWhereTheGameWouldNotPlayTheFileAsMeant)
{
    std::map<int, const char*> all_empty;
    for (int s = 0; s < STAGE_COUNT; s++)
        all_empty[s] = EMPTY;
    const struct {
        const char* what;
        std::string file;
        const char* options;
        int status;
        const char* line;  // a line of the output, whole
    } cases[] = {
        {"sixty stages to play", sixty(), "", 0, "60 of 60 stages proven"},
        {"a stray bar in stage 2's text", sixty({}, {{2, " Stage 2: Ledge (pushes 2)"}}, {{2, '|'}}), "", 1,
         "FAILED: a \"|\" in stage 2's text ends loading; stages 3 to 59 are empty and won at once"},
        {"a stray bar, empty stages allowed", sixty({}, {}, {{2, '|'}}), "--allow-empty", 0,
         "note: a \"|\" in stage 2's text ends loading; stages 3 to 59 are empty and won at once"},
        {"a bar closing the last stage", sixty({}, {}, {{59, '|'}}), "", 0, "60 of 60 stages proven"},
        {"one stage without blocks", sixty({{5, EMPTY}}, {{5, " Stage 5: Empty"}}), "", 1,
         "FAILED: 59 of 60 stages have blocks to push (1 won at once; --allow-empty accepts them)"},
        {"one stage without blocks, allowed", sixty({{5, EMPTY}}, {{5, " Stage 5: Empty"}}), "--allow-empty", 0,
         "59 of 59 stages proven (1 more won at once)"},
        {"a stage whose blocks vanish at once", sixty({{9, GONE}}, {{9, " Stage 9: Gone (pushes 0)"}}), "", 1,
         "FAILED: 59 of 60 stages have blocks to push (1 won at once; --allow-empty accepts them)"},
        {"no stage with blocks", sixty(all_empty, {}), "", 1,
         "FAILED: 0 of 60 stages have blocks to push (60 won at once; --allow-empty accepts them)"},
        {"a wrong count", sixty({}, {{7, " Stage 7: Ledge (pushes 3)"}}), "", 1,
         "       solved; the text says 3 pushes"},
        {"a count on a stage won at once", sixty({{5, EMPTY}}, {{5, " Stage 5: Empty (pushes 4)"}}), "--allow-empty",
         1, "       won at once, with no push; the text says 4 pushes"},
        {"no pushes on a stage won at once", sixty({{5, EMPTY}}, {{5, " Stage 5: Empty (pushes 0)"}}),
         "--allow-empty", 0, "59 of 59 stages proven (1 more won at once)"},
    };
    testscreen::WorkDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write(STAGE_FILE, c.file);
        CommandRun r = check(dir.dir.string(), c.options);
        EXPECT_EQ(r.status, c.status) << r.out;
        bool found = false;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);)
            found = found || line == c.line || (line.rfind(c.line, 0) == 0 && line.find(" in ") != std::string::npos);
        EXPECT_TRUE(found) << "no line \"" << c.line << "\" in\n" << r.out;
    }
}

// The highest memory a run of `stagekit check` took, in KiB, or -1.
long check_peak_kib(const std::string& root)
{
    const std::string command = emulator::shell_command({STAGEKIT_BINARY, "check", "--root", root});
    pid_t pid = fork();
    if (pid == 0) {
        // (execl is the game's, wrapped in the tests: execv is not.)
        const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
        int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0)
            _exit(127);
        execv("/bin/sh", const_cast<char**>(argv));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << command << ": status " << status;
        return -1;
    }
    return usage.ru_maxrss;
}

// A stage file with 64 MiB in a text (a hole of a sparse file: no disk
// space) is checked in about the memory of a small one: the kit streams it,
// as the game does.
TEST(CheckCommand, ReadsAHugeFileInBoundedMemory)
{
    testscreen::WorkDir dir;
    dir.write(STAGE_FILE, sixty());
    const long small_kib = check_peak_kib(dir.dir.string());
    ASSERT_GT(small_kib, 0) << "the check of the small file failed";

    const std::string file = sixty();
    const std::string cut = "Stage 0: Ledge";
    const size_t at = file.find(cut) + cut.size();
    dir.write(STAGE_FILE, file.substr(0, at));
    const long hole = 64L << 20;
    const int fd = open((dir.dir / STAGE_FILE).c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::string rest = file.substr(at);
    const bool written = lseek(fd, hole, SEEK_END) >= 0 &&
                         write(fd, rest.data(), rest.size()) == static_cast<ssize_t>(rest.size());
    close(fd);
    ASSERT_TRUE(written);
    ASSERT_GT(std::filesystem::file_size(dir.dir / STAGE_FILE), static_cast<uintmax_t>(hole));

    const long huge_kib = check_peak_kib(dir.dir.string());
    ASSERT_GT(huge_kib, 0) << "the check of the huge file failed";
    EXPECT_LT(huge_kib, small_kib + (hole >> 10) / 4) << "KiB: " << small_kib << " for a small file";
}

}  // namespace
