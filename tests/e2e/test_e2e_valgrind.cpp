// One scripted game (the title, a grab, a push, a fall and a vanish) under
// valgrind's memcheck: no error, and no leak beyond the title image, which
// the game draws once and never frees (tests/sanitizers/valgrind.supp). The
// title is smaller than the screen, so the title period shows screen pixels
// the title does not cover: they must have been written (the SDL2-based SDL
// 1.2 hands out a screen it never cleared). Label valgrind; runs on both SDL
// 1.2 implementations.
#include <gtest/gtest.h>

#include "bmp_forge.h"
#include "fixtures.h"

namespace e2e {
namespace {

TEST(Valgrind, OneScriptedGameHasNoErrorsAndNoLeaks)
{
    PlayFolder play("valgrind", test_stages(), std::string("\0\0\2\0\0", 5));
    write_file(play.dir / "data/title.bmp", bmpforge::encode(bmpforge::pattern(100, 60, {0xF80000, 0x0000F8}), 24));
    RunOptions options;
    options.wrapper = {"valgrind",
                       "--error-exitcode=99",
                       "--leak-check=full",
                       "--show-leak-kinds=definite,indirect",
                       "--errors-for-leak-kinds=definite,indirect",
                       "--suppressions=" + (source_root() / "tests/sanitizers/valgrind.supp").string(),
                       "--num-callers=40"};
    options.timeout_seconds = 900;
    RunResult run = play.run(scenario("push_fall_vanish"), options);
    expect_ended_through_hook(run);  // with an error or a leak, valgrind ends it with status 99
    EXPECT_NE(run.err.find("ERROR SUMMARY: 0 errors"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("definitely lost: 0 bytes"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("indirectly lost: 0 bytes"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("suppressed:"), std::string::npos) << "the title's leak was not seen\n" << run.err;
    EXPECT_NE(run.find("frame settled.bmp"), nullptr) << run.summary();
}

}  // namespace
}  // namespace e2e
