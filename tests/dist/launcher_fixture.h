// The launcher's test fixture: the game's files, a stand-in game and a
// launch under one of the POSIX shells, shared by the launcher's tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <sstream>

#include "command.h"

namespace dist {

inline const char* const IMAGES[] = {"title.bmp", "block1.bmp", "stagetxt.bmp", "cursor1.bmp", "cursor2.bmp", "hud.bmp", "font.bmp"};
inline const std::string DEFAULT_SAVE("\x00\x00\x02\x00\x00", 5);

// Records its working directory, arguments and the variables the launcher
// sets, then ends with status 1 as the game does. With TWINFALL_TEST_HOLD
// set it first makes the file $TWINFALL_TEST_HOLD.started and plays on until
// the file $TWINFALL_TEST_HOLD.release appears.
inline const char* const STAND_IN =
    "#!/bin/sh\n"
    "{ echo \"cwd=$(pwd)\"; echo \"args=$*\"; echo \"LD_LIBRARY_PATH=$LD_LIBRARY_PATH\";\n"
    "  echo \"SCALE=$SDL12COMPAT_SCALE_METHOD\"; echo \"VBLANK=$SDL12COMPAT_SYNC_TO_VBLANK\";\n"
    "  echo \"RENDER=$SDL_RENDER_DRIVER\"; echo \"FB_ACCEL=$SDL_FRAMEBUFFER_ACCELERATION\"; }"
    " > \"$TWINFALL_TEST_RECORD\"\n"
    "if [ -n \"$TWINFALL_TEST_HOLD\" ]; then\n"
    "  : > \"$TWINFALL_TEST_HOLD.started\"\n"
    "  while [ ! -e \"$TWINFALL_TEST_HOLD.release\" ]; do sleep 0.02; done\n"
    "fi\n"
    "exit 1\n";

inline fs::path launcher_source() { return fs::path(TWINFALL_SOURCE_DIR) / "dist/twinfall"; }

// The shell a run uses, as a command prefix; empty when it is not installed.
inline std::vector<std::string> shell_command(const std::string& shell)
{
    if (shell == "busybox")
        return access("/bin/busybox", X_OK) == 0 ? std::vector<std::string>{"/bin/busybox", "sh"}
                                                 : std::vector<std::string>{};
    if (shell == "bash")
        return {"bash", "--posix"};
    return {"dash"};
}

// Makes the game's files: data/ with the images and the default save, and
// stage/classic.ini, under `root`.
inline void make_game_files(const fs::path& root)
{
    for (const char* image : IMAGES)
        write_file(root / "data" / image, std::string("image ") + image);
    write_file(root / "data/save.sav.default", DEFAULT_SAVE);
    write_file(root / "stage/classic.ini", "stages");
}

inline void make_stand_in(const fs::path& path)
{
    write_file(path, STAND_IN);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

inline void copy_launcher(const fs::path& to)
{
    fs::create_directories(to.parent_path());
    fs::copy_file(launcher_source(), to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

inline std::map<std::string, std::string> parse_record(const std::string& text)
{
    std::map<std::string, std::string> record;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            record[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return record;
}

class Launcher : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        shell = shell_command(GetParam());
        if (shell.empty())
            GTEST_SKIP() << GetParam() << " is not installed (scripts/setup.sh --tests installs it)";
        make_game_files(files);
        make_stand_in(game);
        fs::create_directories(home);
    }

    // Runs `launcher` with HOME set, the record file, the source layout's
    // two variables (unless `layout_vars` is false) and `extra` NAME=VALUE.
    Outcome launch(const std::vector<std::string>& extra = {}, bool layout_vars = true,
                   const fs::path& launcher = launcher_source(), const std::vector<std::string>& args = {})
    {
        std::vector<std::string> env =
            environment_without({"HOME=", "XDG_", "TWINFALL_", "LD_LIBRARY_PATH=", "SDL12COMPAT_", "SDL_"});
        env.push_back("HOME=" + home.string());
        env.push_back("TWINFALL_TEST_RECORD=" + record_file.string());
        if (layout_vars) {
            env.push_back("TWINFALL_DATA=" + files.string());
            env.push_back("TWINFALL_GAME=" + game.string());
        }
        for (const std::string& e : extra) {
            const std::string name = e.substr(0, e.find('=') + 1);
            for (auto it = env.begin(); it != env.end();)
                it = it->rfind(name, 0) == 0 ? env.erase(it) : it + 1;
            env.push_back(e);
        }
        std::vector<std::string> command = shell;
        command.push_back(launcher.string());
        command.insert(command.end(), args.begin(), args.end());
        fs::remove(record_file);
        return run(command, env, tmp.path, 60);
    }

    bool game_started() const { return fs::exists(record_file); }
    std::map<std::string, std::string> record() const { return parse_record(read_file(record_file)); }

    // Every image and the stages are links to `root`'s files; the save holds
    // `save`.
    void expect_play_folder(const fs::path& play, const fs::path& root, const std::string& save) const
    {
        for (const char* image : IMAGES) {
            ASSERT_TRUE(fs::is_symlink(play / "data" / image)) << image;
            EXPECT_EQ(fs::read_symlink(play / "data" / image), fs::canonical(root) / "data" / image);
        }
        ASSERT_TRUE(fs::is_symlink(play / "stage"));
        EXPECT_EQ(fs::read_symlink(play / "stage"), fs::canonical(root) / "stage");
        EXPECT_EQ(read_file(play / "stage/classic.ini"), "stages");
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(play / "data/save.sav")));
        EXPECT_EQ(read_file(play / "data/save.sav"), save);
    }

    std::vector<std::string> shell;
    Scratch tmp{"launcher"};
    fs::path files = tmp.path / "files";
    fs::path game = tmp.path / "game";
    fs::path home = tmp.path / "home";
    fs::path record_file = tmp.path / "record";
};

}  // namespace dist
