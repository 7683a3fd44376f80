// The install rules (cmake --install) put the launcher, the game and its
// files in the Debian games layout, and the installed launcher finds them
// from where it lies.
#include <gtest/gtest.h>

#include <set>

#include "command.h"

namespace dist {
namespace {

// Installs the build tree under a scratch prefix, then checks it in two steps: first what was
// installed, by names, bytes and mode, then whether the installed launcher can start a program
// from there.
TEST(InstallRules, PutEveryFileInTheGamesLayout)
{
    Scratch tmp("install");
    const fs::path prefix = tmp.path / "usr";
    // An inherited DESTDIR would be put in front of the prefix, and the files would land outside
    // the scratch folder.
    Outcome r = run({"cmake", "--install", TWINFALL_BINARY_DIR, "--prefix", prefix.string()},
                    environment_without({"DESTDIR="}));
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(prefix))
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), prefix).string());
    // The sets are compared whole, so a file installed without being listed here fails the test
    // just as a missing one does.
    std::set<std::string> expected = {
        "games/twinfall",
        "lib/games/twinfall/twinfall",
        "share/games/twinfall/data/title.bmp",
        "share/games/twinfall/data/block1.bmp",
        "share/games/twinfall/data/stagetxt.bmp",
        "share/games/twinfall/data/cursor1.bmp",
        "share/games/twinfall/data/cursor2.bmp",
        "share/games/twinfall/data/hud.bmp",
        "share/games/twinfall/data/font.bmp",
        "share/games/twinfall/data/save.sav.default",
        "share/games/twinfall/stage/classic.ini",
        "share/games/twinfall/stage/classic.sol",
        "share/games/twinfall/stage/expert.ini",
        "share/games/twinfall/stage/expert.sol",
        "share/applications/twinfall.desktop",
        "share/metainfo/org.example.twinfall.metainfo.xml",
        "share/man/man6/twinfall.6",
    };
    // Size 48, for example, gives share/icons/hicolor/48x48/apps/twinfall.png.
    for (int size : {16, 32, 48, 64, 128, 256})
        expected.insert("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                        "/apps/twinfall.png");
    EXPECT_EQ(files, expected);

    const fs::path source = TWINFALL_SOURCE_DIR;
    for (const char* file : {"stage/classic.ini", "stage/classic.sol", "stage/expert.ini", "stage/expert.sol"})
        EXPECT_EQ(read_file(prefix / "share/games/twinfall" / file), read_file(source / file)) << file;
    EXPECT_EQ(read_file(prefix / "share/icons/hicolor/48x48/apps/twinfall.png"),
              read_file(source / "dist/icons/twinfall-48.png"));
    EXPECT_EQ(read_file(prefix / "games/twinfall"), read_file(source / "dist/twinfall"));
    // Neither the names nor the bytes compared above show the mode, and players other than the
    // owner must be able to run the launcher.
    EXPECT_TRUE((fs::status(prefix / "games/twinfall").permissions() & fs::perms::others_exec) != fs::perms::none);

    // The installed launcher, told only which program to start, finds the
    // installed files and prepares the play folder from them.
    const fs::path stand_in = tmp.path / "stand-in", home = tmp.path / "home";
    write_file(stand_in, "#!/bin/sh\npwd > \"$HOME/started-in\"\nexit 1\n");
    fs::permissions(stand_in, fs::perms::owner_all);
    // Without XDG_DATA_HOME the play folder falls back to the one under HOME, and without
    // TWINFALL_DATA the launcher has to find the data from its own path.
    std::vector<std::string> env = environment_without({"HOME=", "XDG_", "TWINFALL_"});
    env.push_back("HOME=" + home.string());
    env.push_back("TWINFALL_GAME=" + stand_in.string());
    fs::create_directories(home);
    r = run({"dash", (prefix / "games/twinfall").string()}, env);
    EXPECT_EQ(r.status, 1) << r.err;
    const fs::path play = home / ".local/share/twinfall";
    EXPECT_EQ(read_file(home / "started-in"), play.string() + "\n");
    EXPECT_EQ(fs::read_symlink(play / "stage"), prefix / "share/games/twinfall/stage");
    // Unlike the linked stage folder, the save is a file with its own bytes. Comparing it with the
    // source tree also covers the installed default, which the byte comparisons above leave out.
    EXPECT_EQ(read_file(play / "data/save.sav"), read_file(source / "data/save.sav.default"));
}

}  // namespace
}  // namespace dist
