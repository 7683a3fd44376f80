// The launcher (dist/twinfall) under every POSIX shell it must run on: dash,
// busybox sh and bash in POSIX mode. A stand-in game records where and how
// it was started, so these tests see what the launcher prepared and chose
// without starting the real game.
#include "launcher_fixture.h"

namespace dist {
namespace {

TEST_P(Launcher, FreshHomeGetsAPlayFolderAndTheGameStartsInIt)
{
    Outcome r = launch({}, true, launcher_source(), {"one", "two"});
    EXPECT_EQ(r.status, 1) << "the game's own status comes back\n" << r.err;
    EXPECT_EQ(r.err, "");
    const fs::path play = home / ".local/share/twinfall";
    expect_play_folder(play, files, DEFAULT_SAVE);
    ASSERT_TRUE(game_started());
    EXPECT_EQ(record()["cwd"], fs::canonical(play).string());
    EXPECT_EQ(record()["args"], "one two");
}

TEST_P(Launcher, PlayFolderComesFromTwinfallPlayDirThenXdgDataHomeThenHome)
{
    const fs::path xdg = tmp.path / "xdg data", own = tmp.path / "own place";
    struct Case {
        std::vector<std::string> env;
        fs::path play;
    } cases[] = {
        {{"XDG_DATA_HOME=" + xdg.string()}, xdg / "twinfall"},
        {{"XDG_DATA_HOME=" + xdg.string(), "TWINFALL_PLAY_DIR=" + own.string()}, own},
        {{"XDG_DATA_HOME="}, home / ".local/share/twinfall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.play);
        Outcome r = launch(c.env);
        EXPECT_EQ(r.status, 1) << r.err;
        expect_play_folder(c.play, files, DEFAULT_SAVE);
        EXPECT_EQ(record()["cwd"], fs::canonical(c.play).string());
    }
}

TEST_P(Launcher, AnExistingSaveIsNeverReplaced)
{
    const fs::path play = home / ".local/share/twinfall";
    const std::string progress("\x2a\x00\x08\x00\x00", 5);
    write_file(play / "data/save.sav", progress);
    for (int run = 0; run < 2; run++) {
        Outcome r = launch();
        EXPECT_EQ(r.status, 1) << r.err;
        expect_play_folder(play, files, progress);
    }
    // A save that a first start made is kept by the next one, even when the
    // default changes (a new version of the game).
    fs::remove(play / "data/save.sav");
    launch();
    write_file(files / "data/save.sav.default", std::string("\x05\x00\x02\x00\x00", 5));
    launch();
    EXPECT_EQ(read_file(play / "data/save.sav"), DEFAULT_SAVE);
}

TEST_P(Launcher, LinksAreMadeAfreshAndThePlayersOwnFilesKept)
{
    const fs::path play = home / ".local/share/twinfall";
    const fs::path old_place = tmp.path / "old installation";
    make_game_files(old_place);
    launch({"TWINFALL_DATA=" + old_place.string()});
    expect_play_folder(play, old_place, DEFAULT_SAVE);

    // The game moved: every link follows it.
    fs::remove_all(old_place);
    launch();
    expect_play_folder(play, files, DEFAULT_SAVE);

    // A player's own title image and stage folder stay as they are.
    fs::remove(play / "data/title.bmp");
    write_file(play / "data/title.bmp", "my title");
    fs::remove(play / "stage");
    write_file(play / "stage/classic.ini", "my stages");
    Outcome r = launch();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(read_file(play / "data/title.bmp"), "my title");
    EXPECT_FALSE(fs::is_symlink(play / "stage"));
    EXPECT_EQ(read_file(play / "stage/classic.ini"), "my stages");
    EXPECT_TRUE(fs::is_symlink(play / "data/block1.bmp"));
}

// Relative paths count from the folder the launcher was started in, though
// the game starts in the play folder.
TEST_P(Launcher, RelativePathsCountFromTheStartingFolder)
{
    Outcome r = launch({"TWINFALL_DATA=files", "TWINFALL_GAME=game", "TWINFALL_PLAY_DIR=play"});
    EXPECT_EQ(r.status, 1) << r.err;
    expect_play_folder(tmp.path / "play", files, DEFAULT_SAVE);
    EXPECT_EQ(record()["cwd"], fs::canonical(tmp.path / "play").string());
}

// Every problem is reported on stderr with status 2, and the game is not
// started.
TEST_P(Launcher, ProblemsAreReportedBeforeTheGameStarts)
{
    write_file(tmp.path / "a file", "x");
    fs::create_directories(tmp.path / "empty");
    fs::create_directories(tmp.path / "save is a folder/twinfall/data/save.sav");
    struct Case {
        const char* what;
        std::vector<std::string> env;
        std::string message;
    } cases[] = {
        {"play folder under a file", {"XDG_DATA_HOME=" + (tmp.path / "a file").string()}, "cannot make the play folder"},
        {"save is a folder", {"XDG_DATA_HOME=" + (tmp.path / "save is a folder").string()}, "is not a file"},
        {"no game files", {"TWINFALL_DATA=" + (tmp.path / "empty").string()}, "set TWINFALL_DATA"},
        {"data folder missing", {"TWINFALL_DATA=" + (tmp.path / "nowhere").string()}, "set TWINFALL_DATA"},
        {"game missing", {"TWINFALL_GAME=" + (tmp.path / "nowhere").string()}, "set TWINFALL_GAME"},
        {"game not given", {"TWINFALL_GAME="}, "TWINFALL_GAME is not"},
        {"no home at all", {"HOME="}, "neither XDG_DATA_HOME nor HOME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome r = launch(c.env);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("twinfall: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(game_started());
    }
}

// A play folder or save the player cannot write: checked as an unprivileged
// user (root may write anywhere, so a root test run drops to nobody).
TEST_P(Launcher, UnwritablePlayFolderOrSaveIsReported)
{
    const fs::path play = tmp.path / "locked", launcher = tmp.path / "launcher/twinfall";
    copy_launcher(launcher);
    if (geteuid() == 0) {
        for (const fs::path& p : {tmp.path, home})
            fs::permissions(p, fs::perms::all, fs::perm_options::add);
        fs::permissions(tmp.path.parent_path(), fs::perms::others_exec, fs::perm_options::add);
        shell.insert(shell.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    // The player makes the play folder, then loses the right to write in it.
    Outcome first = launch({"TWINFALL_PLAY_DIR=" + play.string()}, true, launcher);
    ASSERT_EQ(first.status, 1) << first.err;
    ASSERT_TRUE(fs::exists(play / "data/save.sav"));
    const fs::perms read_only = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    struct Case {
        const char* what;
        fs::path locked;
        fs::perms perms;
        std::string message;
    } cases[] = {
        {"read-only folder", play / "data", read_only, "cannot write in the play folder"},
        {"read-only save", play / "data/save.sav", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
         "cannot read and write the save file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::perms before = fs::status(c.locked).permissions();
        fs::permissions(c.locked, c.perms);
        Outcome r = launch({"TWINFALL_PLAY_DIR=" + play.string()}, true, launcher);
        fs::permissions(c.locked, before);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(game_started());
    }
}

TEST_P(Launcher, PicksTheSdl2BasedLibraryUnlessClassicIsAsked)
{
    const fs::path compat = fs::path(TWINFALL_COMPAT_DIR);
    ASSERT_TRUE(fs::exists(compat / "libSDL-1.2.so.0")) << "libsdl1.2-compat is not installed";

    Outcome r = launch({"LD_LIBRARY_PATH=/opt/mine"});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string path = record()["LD_LIBRARY_PATH"];
    EXPECT_EQ(path.rfind(compat.string() + ":", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 10), ":/opt/mine") << path;
    EXPECT_EQ(record()["SCALE"], "nearest");
    EXPECT_EQ(record()["VBLANK"], "0");

    r = launch({"LD_LIBRARY_PATH=/opt/mine", "TWINFALL_CLASSIC_SDL=1"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(record()["LD_LIBRARY_PATH"], "/opt/mine");
    EXPECT_EQ(record()["SCALE"], "");
    EXPECT_EQ(record()["RENDER"], "");
}

// Without a GPU render node the SDL2-based library draws with SDL's software
// renderer straight into the window; with one it keeps its default (OpenGL).
// A player's own choice of renderer is left alone. (Which of the first two
// cases is checked depends on the machine.)
TEST_P(Launcher, PicksSdlsSoftwareRendererWithoutAGpu)
{
    bool gpu = false;
    std::error_code ec;
    for (const auto& node : fs::directory_iterator("/dev/dri", ec))
        gpu = gpu || node.path().filename().string().rfind("renderD", 0) == 0;

    Outcome r = launch();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(record()["RENDER"], gpu ? "" : "software");
    EXPECT_EQ(record()["FB_ACCEL"], gpu ? "" : "0");

    r = launch({"SDL_RENDER_DRIVER=opengles2"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(record()["RENDER"], "opengles2");
    EXPECT_EQ(record()["FB_ACCEL"], "");
}

// Without the two variables the launcher finds the game from where it lies:
// in an installed tree (PREFIX/games), through a link to it, and in a flat
// folder (an unpacked bundle), also played where it lies.
TEST_P(Launcher, FindsTheGameFromWhereItLies)
{
    const fs::path prefix = tmp.path / "prefix", bundle = tmp.path / "bundle";
    make_game_files(prefix / "share/games/twinfall");
    make_stand_in(prefix / "lib/games/twinfall/twinfall");
    copy_launcher(prefix / "games/twinfall");
    fs::create_directories(home / "bin");
    fs::create_symlink(prefix / "games/twinfall", home / "bin/twinfall");
    make_game_files(bundle);
    make_stand_in(bundle / "bin/twinfall");
    copy_launcher(bundle / "twinfall.sh");

    struct Case {
        const char* what;
        fs::path launcher;
        fs::path root;
    } cases[] = {
        {"installed", prefix / "games/twinfall", prefix / "share/games/twinfall"},
        {"link to the installed launcher", home / "bin/twinfall", prefix / "share/games/twinfall"},
        {"bundle", bundle / "twinfall.sh", bundle},
    };
    const fs::path play = home / ".local/share/twinfall";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(play);
        Outcome r = launch({}, false, c.launcher);
        EXPECT_EQ(r.status, 1) << r.err;
        expect_play_folder(play, c.root, DEFAULT_SAVE);
        EXPECT_TRUE(game_started());
    }

    // Played where it lies: no links, only the save beside the images.
    Outcome r = launch({"TWINFALL_PLAY_DIR=" + bundle.string()}, false, bundle / "twinfall.sh");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(read_file(bundle / "data/save.sav"), DEFAULT_SAVE);
    EXPECT_FALSE(fs::is_symlink(bundle / "data/title.bmp"));
    EXPECT_FALSE(fs::is_symlink(bundle / "stage"));
    EXPECT_EQ(record()["cwd"], fs::canonical(bundle).string());
}

INSTANTIATE_TEST_SUITE_P(Shells, Launcher, testing::Values("dash", "busybox", "bash"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace dist
