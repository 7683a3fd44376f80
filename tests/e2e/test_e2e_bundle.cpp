// The handheld bundle made by scripts/bundle.sh (label bundle, cross builds):
// the zip unpacked with unzip, its layout and files checked, its game binary
// read with the toolchain's readelf, then the unpacked bundle played through
// its own launcher with the dummy driver and the preload library: the first
// board, and stage 0 won into the player's play folder while the bundle's own
// files stay as they were.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "autoplay.h"
#include "emulator.h"

namespace e2e {
namespace {

// The bundle unpacked into a temporary folder: `dir` is its twinfall/.
struct Unpacked {
    TempDir tmp{"bundle"};
    fs::path dir = tmp.path / "twinfall";
    std::string unzip_output;
    Unpacked() { unzip_output = output_of("unzip -q " + quoted(TWINFALL_BUNDLE_ZIP) + " -d " + quoted(tmp.path)); }
};

bool executable(const fs::path& file)
{
    struct stat st;
    return stat(file.c_str(), &st) == 0 && (st.st_mode & S_IXUSR) != 0;
}

TEST(Bundle, OneFolderWithTheLauncherTheGameAndItsFiles)
{
    std::vector<std::string> names = lines(output_of("unzip -Z1 " + quoted(TWINFALL_BUNDLE_ZIP)));
    std::vector<std::string> want = {"twinfall/", "twinfall/README.txt", "twinfall/bin/", "twinfall/bin/twinfall",
                                     "twinfall/data/", "twinfall/data/save.sav.default", "twinfall/stage/",
                                     "twinfall/stage/classic.ini", "twinfall/stage/classic.sol", "twinfall/stage/expert.ini",
                                     "twinfall/stage/expert.sol", "twinfall/twinfall", "twinfall/twinfall.png"};
    for (const char* image : {"block1", "cursor1", "cursor2", "font", "hud", "stagetxt", "title"})
        want.push_back(std::string("twinfall/data/") + image + ".bmp");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want) << "the zip's entries, in order";

    Unpacked bundle;
    ASSERT_EQ(bundle.unzip_output, "");
    // The launcher and the data are the repository's own files.
    const fs::path root = source_root();
    const std::pair<const char*, fs::path> same[] = {
        {"twinfall", root / "dist/twinfall"},
        {"twinfall.png", root / "dist/icons/twinfall-64.png"},
        {"README.txt", root / "dist/bundle/README.txt"},
        {"data/save.sav.default", root / "data/save.sav.default"},
        {"data/title.bmp", root / "data/title.bmp"},
        {"data/block1.bmp", root / "data/block1.bmp"},
        {"stage/classic.ini", root / "stage/classic.ini"},
        {"stage/classic.sol", root / "stage/classic.sol"},
    };
    for (const auto& [name, source] : same)
        EXPECT_TRUE(read_file(bundle.dir / name) == read_file(source)) << name;
    EXPECT_TRUE(executable(bundle.dir / "twinfall"));
    EXPECT_TRUE(executable(bundle.dir / "bin/twinfall"));
    EXPECT_FALSE(executable(bundle.dir / "data/save.sav.default"));
    // The icon is 64x64: the PNG header's width and height.
    std::string png = read_file(bundle.dir / "twinfall.png");
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x40\0\0\0\x40", 8));
}

TEST(Bundle, GameIsAStrippedProgramOfTheArchitectureThatNeedsOnlySdlAndTheRunTimes)
{
    Unpacked bundle;
    ASSERT_EQ(bundle.unzip_output, "");
    const std::string game = quoted(bundle.dir / "bin/twinfall");
    const std::string readelf = std::string(TWINFALL_READELF);

    std::string header = output_of(readelf + " -h " + game);
    const std::string arch = TWINFALL_ARCH;
    if (arch == "arm64") {
        EXPECT_NE(header.find("AArch64"), std::string::npos) << header;
    } else {
        EXPECT_NE(header.find("Machine:                           ARM"), std::string::npos) << header;
        EXPECT_NE(header.find(arch == "armhf" ? "hard-float ABI" : "soft-float ABI"), std::string::npos) << header;
    }

    std::string dynamic = output_of(readelf + " -d " + game);
    std::set<std::string> needed;
    for (const std::string& line : lines(dynamic)) {
        size_t at = line.find("Shared library: [");
        if (at != std::string::npos)
            needed.insert(line.substr(at + 17, line.find(']', at) - at - 17));
    }
    EXPECT_EQ(needed.count("libSDL-1.2.so.0"), 1u) << dynamic;
    const std::set<std::string> run_times = {"libSDL-1.2.so.0", "libstdc++.so.6", "libm.so.6", "libgcc_s.so.1",
                                             "libc.so.6"};
    for (const std::string& library : needed)
        EXPECT_EQ(run_times.count(library), 1u) << library << " is not on the device";
    EXPECT_EQ(dynamic.find("RPATH"), std::string::npos) << dynamic;
    EXPECT_EQ(dynamic.find("RUNPATH"), std::string::npos) << dynamic;

    EXPECT_EQ(output_of(readelf + " -S " + game).find(".symtab"), std::string::npos) << "not stripped";
    EXPECT_EQ(read_file(bundle.dir / "bin/twinfall").find(TWINFALL_SYSROOT_DIR), std::string::npos)
        << "names the build's sysroot";
}

// The launcher runs as on the device: the host's /bin/sh reads it, it finds
// the game and its files beside itself, makes the play folder and starts
// bin/twinfall there. Only the start of the game differs: this machine has no
// binfmt_misc to hand an ARM program to qemu, so the copy played here holds the
// bundle's game as bin/twinfall.arm and, in its place, a two-line script that
// starts it under the build's emulator with the preload library. The launcher,
// its environment (no TWINFALL_GAME, no TWINFALL_DATA) and every other file are
// the bundle's own.
TEST(Bundle, LauncherPlaysTheFirstBoardAndSavesAWonStageInThePlayFolder)
{
    Unpacked bundle;
    ASSERT_EQ(bundle.unzip_output, "");
    const fs::path bin = bundle.dir / "bin";
    fs::rename(bin / "twinfall", bin / "twinfall.arm");
    write_file(bin / "twinfall",
               "#!/bin/sh\nexec " +
                   emulator::shell_command({(bin / "twinfall.arm").string()}, {"LD_PRELOAD=" + preload_library()}) +
                   " \"$@\"\n");
    fs::permissions(bin / "twinfall", fs::perms::owner_all);
    const std::string save_default = read_file(bundle.dir / "data/save.sav.default");

    std::string error;
    std::string solution = solution_lines(bundle.dir, 0, 0, error);
    ASSERT_FALSE(solution.empty()) << error;
    write_file(bundle.tmp.path / "stage0.buttons", solution);

    const fs::path play = bundle.tmp.path / "home/play";
    // The frames are compared with the game's own pictures: the display the
    // launcher's default settings switch on stays off here (tests/hud).
    write_file(play / "twinfall.ini", "hud = off\n");
    RunOptions options;
    options.dir = bundle.tmp.path / "start";  // where the player starts it
    fs::create_directories(options.dir);
    options.script = "play " + (bundle.tmp.path / "stage0.buttons").string() + "\nquit\n";
    options.host_command = {"/bin/sh", (bundle.dir / "twinfall").string()};
    // The preload library reaches the game through the script above only.
    options.env = {"LD_PRELOAD=", "TWINFALL_GAME=", "TWINFALL_DATA=", "TWINFALL_PLAY_DIR=" + play.string()};
    RunResult run = run_game(options);

    expect_ended_through_hook(run);
    // The first board of stage 0 with the cursor where a stage begins, then
    // stage 1 once stage 0 is won.
    expect_stages_played(run, stage_layouts(bundle.dir / "stage/classic.ini"), load_images(bundle.dir / "data"), 0, 0,
                         "0 2 0 0");
    EXPECT_EQ(read_file(play / "data/save.sav"), std::string("\1\0\2\0\0", 5));
    EXPECT_EQ(read_file(bundle.dir / "data/save.sav.default"), save_default);
    EXPECT_FALSE(fs::exists(bundle.dir / "data/save.sav"));
    EXPECT_TRUE(fs::is_symlink(play / "stage"));
    EXPECT_TRUE(fs::equivalent(play / "stage", bundle.dir / "stage"));
}

}  // namespace
}  // namespace e2e
