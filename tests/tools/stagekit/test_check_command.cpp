// `stagekit check --root DIR` on stage files the kit did not write: it proves
// whatever the game loads completely (other lead-ins, names without push
// counts, a closing "|", layouts that come to rest first, empty stages) and
// prints each stage's fewest pushes and moves. Runs the built command.
#include <gtest/gtest.h>

#include <cstdio>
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
    CommandRun r = check(dir.dir.string());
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

}  // namespace
