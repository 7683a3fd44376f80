// Programs of this build start with their own arguments and variables, both
// natively and in a cross build, where the emulator goes in front of them
// (tests/support/emulator.h): through the runner, through a shell, and when a
// program starts itself again through argv[0].
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "emulator.h"
#include "runner.h"

namespace e2e {
namespace {

const std::vector<std::string> ARGS = {"two words", "it's", "$HOME", "back\\slash", "", "*", "-E", "x=y"};

std::string expected_output(const std::vector<std::string>& args, const std::string& library_path,
                            const std::string& preload)
{
    std::string out;
    for (const std::string& a : args)
        out += a + "\n";
    return out + "LD_LIBRARY_PATH=" + library_path + "\nLD_PRELOAD=" + preload + "\n";
}

struct Started {
    int status = -1;
    std::string out, err;
};

Started start(const std::vector<std::string>& args, const std::vector<std::string>& extra_env)
{
    TempDir dir("start");
    std::vector<std::string> argv{TWINFALL_PRINT_ARGS};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = environment_without({"LD_PRELOAD=", "LD_LIBRARY_PATH="});
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    pid_t pid = start_program(argv, env, dir.path, dir.path / "out", dir.path / "err");
    Started s;
    int wstatus = 0;
    if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
        s.status = WEXITSTATUS(wstatus);
    s.out = read_file(dir.path / "out");
    s.err = read_file(dir.path / "err");
    return s;
}

TEST(Start, ArgumentsAndLoaderVariablesReachTheProgram)
{
    const std::string lib_dir = "/nonexistent-lib-dir";
    const struct {
        const char* what;
        std::vector<std::string> env;
        std::string library_path, preload;
    } cases[] = {
        {"no loader variables", {}, "(unset)", "(unset)"},
        {"LD_LIBRARY_PATH", {"LD_LIBRARY_PATH=" + lib_dir}, lib_dir, "(unset)"},
        // A library of this build: on this machine's own loader (the shell
        // and qemu in front of an emulated program) it would not load, and
        // that loader would complain on standard error.
        // (A sanitizer build's runtime comes first, as for the game.)
        {"both", {"LD_LIBRARY_PATH=" + lib_dir, "LD_PRELOAD=" + sanitizer_runtime_first() + preload_library()}, lib_dir,
         sanitizer_runtime_first() + preload_library()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Started s = start(ARGS, c.env);
        EXPECT_EQ(s.status, 0) << s.err;
        EXPECT_EQ(s.out, expected_output(ARGS, c.library_path, c.preload));
        EXPECT_EQ(s.err, "");
    }
}

TEST(Start, ThroughTheShell)
{
    std::vector<std::string> argv{TWINFALL_PRINT_ARGS};
    argv.insert(argv.end(), ARGS.begin(), ARGS.end());
    std::string command = "env -u LD_PRELOAD -u LD_LIBRARY_PATH " + emulator::shell_command(argv) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << out;
    EXPECT_EQ(out, expected_output(ARGS, "(unset)", "(unset)"));
}

// GoogleTest's death tests start the test program again through argv[0];
// under the emulator that must run it under the emulator again.
TEST(Start, AProgramStartsItselfAgainThroughArgvZero)
{
    const std::string lib_dir = "/nonexistent-lib-dir";
    std::vector<std::string> args{"again"};
    args.insert(args.end(), ARGS.begin(), ARGS.end());
    Started s = start(args, {"LD_LIBRARY_PATH=" + lib_dir});
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.out, expected_output(ARGS, lib_dir, "(unset)"));
    EXPECT_EQ(s.err, "");
}

// The files the game is checked against: under an emulator, the sysroot's.
TEST(Start, BothSdlImplementationsAreThereAndDiffer)
{
    const std::string classic = emulator::host_path(library_path("classic"));
    const std::string compat = emulator::host_path(library_path("compat"));
    ASSERT_TRUE(fs::exists(classic)) << classic;
    ASSERT_TRUE(fs::exists(compat)) << compat;
    EXPECT_FALSE(fs::equivalent(classic, compat));
    EXPECT_EQ(emulator::active(), classic != library_path("classic"));
}

}  // namespace
}  // namespace e2e
