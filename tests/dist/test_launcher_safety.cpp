// The launcher under stress and misuse, under dash, busybox sh and bash in
// POSIX mode: a full disk, a save cut short, two launchers at once, a second
// game on a play folder in use, relative or odd paths, the settings default
// and the controls' names in it.
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <thread>

#include "launcher_fixture.h"

namespace dist {
namespace {

class LauncherSafety : public Launcher {};

// Every entry under `root`, sorted: its path, its kind, and a link's target
// or a file's bytes. Equal listings mean an unchanged folder.
std::string listing(const fs::path& root)
{
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path rel = fs::relative(entry.path(), root);
        if (entry.is_symlink())
            lines.push_back(rel.string() + " -> " + fs::read_symlink(entry.path()).string());
        else if (entry.is_directory())
            lines.push_back(rel.string() + "/");
        else
            lines.push_back(rel.string() + " = " + read_file(entry.path()));
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// The names in `dir` that start with `prefix`: leftovers of a launcher's
// temporary files.
std::vector<std::string> names_starting(const fs::path& dir, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0)
            names.push_back(name);
    }
    return names;
}

// A small tmpfs of our own, filled to the last byte on request.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& at) : path(at)
    {
        fs::create_directories(path);
        mounted = mount("twinfall-test", path.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            umount2(path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Writes zeros until the disk holds no more.
    void fill()
    {
        std::FILE* f = std::fopen((path / "filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string block(4096, '\0');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        std::fclose(f);
        // The last partial block: byte by byte.
        f = std::fopen((path / "filler-end").c_str(), "wb");
        if (f != nullptr) {
            std::setvbuf(f, nullptr, _IONBF, 0);
            while (std::fputc(0, f) != EOF) {
            }
            std::fclose(f);
        }
    }
    void empty()
    {
        fs::remove(path / "filler");
        fs::remove(path / "filler-end");
    }

    fs::path path;
    bool mounted = false;
};

TEST_P(LauncherSafety, AFullDiskOnTheFirstRunLeavesNoShortSave)
{
    SmallDisk disk(tmp.path / "disk");
    if (!disk.mounted)
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root and a mount namespace that allows it): " << strerror(errno);
    const fs::path play = disk.path / "play";
    const std::string play_dir = "TWINFALL_PLAY_DIR=" + play.string();
    disk.fill();

    Outcome r = launch({play_dir});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("twinfall: cannot write the save file"), std::string::npos) << r.err;
    EXPECT_FALSE(game_started());
    EXPECT_FALSE(fs::exists(fs::symlink_status(play / "data/save.sav")));
    EXPECT_EQ(names_starting(play / "data", "save.sav"), std::vector<std::string>{});

    // Space again: the next start makes the whole save.
    disk.empty();
    r = launch({play_dir});
    EXPECT_EQ(r.status, 1) << r.err;
    expect_play_folder(play, files, DEFAULT_SAVE);

    // The settings file cannot be written: said, and the game starts anyway.
    fs::remove(play / "twinfall.ini");
    disk.fill();
    r = launch({play_dir});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("twinfall: cannot write the settings file"), std::string::npos) << r.err;
    EXPECT_TRUE(game_started());
    EXPECT_EQ(names_starting(play, "twinfall.ini"), std::vector<std::string>{});
    EXPECT_EQ(read_file(play / "data/save.sav"), DEFAULT_SAVE);
}

// A save cut short by a failed write keeps its own bytes and gets the rest
// from the default.
TEST_P(LauncherSafety, AShortSaveIsCompletedFromTheDefault)
{
    const fs::path play = home / ".local/share/twinfall";
    const std::string progress("\x2a\x00\x08\x00", 4);
    for (size_t kept = 0; kept < 5; kept++) {
        SCOPED_TRACE(kept);
        write_file(play / "data/save.sav", progress.substr(0, kept));
        Outcome r = launch();
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(game_started());
        const std::string want = progress.substr(0, kept) + DEFAULT_SAVE.substr(kept);
        expect_play_folder(play, files, want);
        EXPECT_EQ(names_starting(play / "data", "save.sav"), std::vector<std::string>{"save.sav"});
    }
}

// Two launchers started together, round after round, each time on a play
// folder linked to the other installation (so every link is made afresh) or
// on none at all: the shipped files never change, one of the two may be
// refused because the other's game holds the folder, and the folder ends
// whole. 20 rounds in the label dist; TWINFALL_RACE_ROUNDS asks for more
// (the label full runs 200).
TEST_P(LauncherSafety, TwoLaunchersAtOnceNeverWriteIntoTheShippedFiles)
{
    const fs::path other = tmp.path / "other files", play = home / ".local/share/twinfall";
    make_game_files(other);
    const std::string before = listing(files), other_before = listing(other);
    const fs::path driver = tmp.path / "driver.sh", errors = tmp.path / "errors";
    // A game that ends at once, as the game does (status 1), keeps the
    // starts short.
    const fs::path quick_game = "/bin/false";
    ASSERT_TRUE(fs::exists(quick_game));
    // $1: rounds; the rest: the command that starts the launcher.
    write_file(driver,
               "rounds=$1; shift\n"
               "i=0\n"
               "while [ $i -lt $rounds ]; do\n"
               "  case $((i % 4)) in\n"
               "  0) rm -rf \"$PLAY\"; TWINFALL_DATA=$FILES ;;\n"
               "  1) TWINFALL_DATA=$OTHER ;;\n"
               "  *) TWINFALL_DATA=$FILES ;;\n"
               "  esac\n"
               "  export TWINFALL_DATA\n"
               "  \"$@\" 2>>\"$ERRORS\" & a=$!\n"
               "  \"$@\" 2>>\"$ERRORS\" & b=$!\n"
               "  wait $a; sa=$?; wait $b; sb=$?\n"
               "  case $sa$sb in 11|12|21) ;; *) echo \"round $i: statuses $sa $sb\" ;; esac\n"
               "  i=$((i + 1))\n"
               "done\n");
    std::vector<std::string> command = shell;
    const char* rounds = std::getenv("TWINFALL_RACE_ROUNDS");
    command.insert(command.end(), {driver.string(), rounds != nullptr ? rounds : "20"});
    command.insert(command.end(), shell.begin(), shell.end());
    command.push_back(launcher_source().string());
    std::vector<std::string> env = environment_without({"HOME=", "XDG_", "TWINFALL_", "LD_LIBRARY_PATH=", "SDL"});
    env.insert(env.end(), {"HOME=" + home.string(), "TWINFALL_TEST_RECORD=" + record_file.string(),
                           "TWINFALL_GAME=" + quick_game.string(), "PLAY=" + play.string(), "FILES=" + files.string(),
                           "OTHER=" + other.string(), "ERRORS=" + errors.string()});
    Outcome r = run(command, env, tmp.path, 600);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "") << "every launcher ends as the game (1) or refused (2)";
    std::istringstream err(read_file(errors));
    for (std::string line; std::getline(err, line);)
        EXPECT_NE(line.find("a game is already running in the play folder"), std::string::npos) << line;

    EXPECT_EQ(listing(files), before);
    EXPECT_EQ(listing(other), other_before);
    expect_play_folder(play, files, DEFAULT_SAVE);
    EXPECT_EQ(names_starting(play / "data", "save.sav"), std::vector<std::string>{"save.sav"});
}

// The game holds the play folder for its whole life: a second start there
// is refused, and once the game has ended the folder is free again.
TEST_P(LauncherSafety, ASecondGameOnAPlayFolderInUseIsRefused)
{
    const fs::path hold = tmp.path / "hold", play = home / ".local/share/twinfall";
    auto first = std::async(std::launch::async, [&] { return launch({"TWINFALL_TEST_HOLD=" + hold.string()}); });
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(hold.string() + ".started") && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(hold.string() + ".started")) << "the first game did not start";
    const std::string save_before = read_file(play / "data/save.sav");

    Outcome second = launch();
    EXPECT_EQ(second.status, 2) << second.err;
    EXPECT_EQ(second.err, "twinfall: a game is already running in the play folder " + fs::canonical(play).string() +
                              "\n");
    EXPECT_FALSE(game_started());
    // Another play folder is free.
    Outcome elsewhere = launch({"TWINFALL_PLAY_DIR=" + (tmp.path / "elsewhere").string()});
    EXPECT_EQ(elsewhere.status, 1) << elsewhere.err;

    write_file(hold.string() + ".release", "");
    EXPECT_EQ(first.get().status, 1);
    EXPECT_EQ(read_file(play / "data/save.sav"), save_before);
    Outcome after = launch();
    EXPECT_EQ(after.status, 1) << after.err;
    EXPECT_TRUE(game_started());
}

TEST_P(LauncherSafety, RelativePlaceVariablesAreIgnoredOrRefused)
{
    const fs::path xdg = tmp.path / "xdg";
    // Ignored: a relative XDG_DATA_HOME, as the XDG base directory rules say.
    struct Played {
        const char* what;
        std::vector<std::string> env;
        fs::path play;
    } played[] = {
        {"relative XDG_DATA_HOME", {"XDG_DATA_HOME=relative"}, home / ".local/share/twinfall"},
        {"dot XDG_DATA_HOME", {"XDG_DATA_HOME=."}, home / ".local/share/twinfall"},
        {"relative HOME, absolute XDG_DATA_HOME", {"HOME=relative", "XDG_DATA_HOME=" + xdg.string()}, xdg / "twinfall"},
    };
    for (const Played& c : played) {
        SCOPED_TRACE(c.what);
        Outcome r = launch(c.env);
        EXPECT_EQ(r.status, 1) << r.err;
        expect_play_folder(c.play, files, DEFAULT_SAVE);
        EXPECT_EQ(record()["cwd"], fs::canonical(c.play).string());
    }
    EXPECT_FALSE(fs::exists(tmp.path / "relative"));
    EXPECT_FALSE(fs::exists(tmp.path / "twinfall"));

    struct Refused {
        const char* what;
        std::vector<std::string> env;
        std::string message;
    } refused[] = {
        {"relative HOME", {"HOME=relative"}, "HOME (relative) is not an absolute path"},
        {"relative HOME and XDG_DATA_HOME", {"HOME=relative", "XDG_DATA_HOME=also"}, "not an absolute path"},
        {"empty HOME, relative XDG_DATA_HOME", {"HOME=", "XDG_DATA_HOME=relative"}, "neither XDG_DATA_HOME nor HOME"},
        {"play folder ending in a newline", {"TWINFALL_PLAY_DIR=" + (tmp.path / "play").string() + "\n"}, "newline"},
        {"play folder with a newline", {"TWINFALL_PLAY_DIR=" + (tmp.path / "pl\nay").string()}, "newline"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.what);
        Outcome r = launch(c.env);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err.rfind("twinfall: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(game_started());
    }
    EXPECT_FALSE(fs::exists(tmp.path / "relative"));
    EXPECT_FALSE(fs::exists(tmp.path / "play"));
    EXPECT_FALSE(fs::exists(tmp.path / "pl\nay"));
}

// The settings lines of a file: neither blank nor a comment.
std::vector<std::string> setting_lines(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') found.push_back(line);
    return found;
}

const std::vector<std::string> LATER_DEFAULTS = {"pointer = on", "menu = on",   "question = on",
                                                 "win_word = on", "hold = keep", "repeat = on",
                                                 "controls = keyboard", "key_help = on"};

// The first run writes a commented default with every switch on; the
// player's own settings are never replaced, nor a file of theirs in the way.
TEST_P(LauncherSafety, TheSettingsDefaultIsWrittenOnceAndNeverReplaced)
{
    const fs::path play = home / ".local/share/twinfall", settings = play / "twinfall.ini";
    Outcome r = launch();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string written = read_file(settings);
    EXPECT_NE(written.find("\"#\" starts a comment"), std::string::npos) << written;
    std::vector<std::string> want = {"hud = on", "records = on", "stuck = on"};
    want.insert(want.end(), LATER_DEFAULTS.begin(), LATER_DEFAULTS.end());
    EXPECT_EQ(setting_lines(written), want) << written;
    EXPECT_NE(written.find("# The display in the picture: stage, pushes, best and par; on or off."), std::string::npos)
        << written;

    // A file with every key is kept byte for byte, however its lines read.
    const std::string mine = "hud = off\npointer = off\n# menu = on\nquestion=off\n win_word = off\nhold = drop\n"
                             "repeat = off\ncontrols = pad\nkey_help = off\n";
    write_file(settings, mine);
    for (int run = 0; run < 2; run++) {
        r = launch();
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(read_file(settings), mine);
    }
    // Not even when the save is made afresh.
    fs::remove(play / "data/save.sav");
    r = launch();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(read_file(settings), mine);
    EXPECT_EQ(names_starting(play, "twinfall.ini"), std::vector<std::string>{"twinfall.ini"});
}

// A file an earlier launcher wrote (or the player's own) gets the switches
// added since, with their defaults and comments, after every line it has;
// a key it mentions, even in a comment, is left to it. Once only.
TEST_P(LauncherSafety, AnEarlierSettingsFileGetsTheNewSwitches)
{
    const fs::path play = home / ".local/share/twinfall", settings = play / "twinfall.ini";
    const struct {
        const char* what;
        std::string mine;
        std::vector<std::string> added;
    } cases[] = {
        {"the first launcher's default", "# old\nhud = on\n\nrecords = on\n\nstuck = on\n", LATER_DEFAULTS},
        {"no last newline, keys of the player's own", "hud = off\nspeed = 3", LATER_DEFAULTS},
        {"some mentioned, one in a comment", "menu = off\n#repeat = on\n  controls = touch # tablet\n",
         {"pointer = on", "question = on", "win_word = on", "hold = keep", "key_help = on"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(settings, c.mine);
        Outcome r = launch();
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string now = read_file(settings);
        const std::string kept = c.mine.back() == '\n' ? c.mine : c.mine + "\n";
        ASSERT_EQ(now.substr(0, kept.size()), kept) << "every line of the player's first, as it was";
        std::vector<std::string> want = setting_lines(c.mine);
        want.insert(want.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(setting_lines(now), want) << now;
        const bool adds_repeat = std::find(c.added.begin(), c.added.end(), "repeat = on") != c.added.end();
        EXPECT_EQ(now.find("# A held arrow key or direction button repeats") != std::string::npos, adds_repeat)
            << "each added key with its comment";
        r = launch();
        EXPECT_EQ(read_file(settings), now) << "added once";
        EXPECT_EQ(names_starting(play, "twinfall.ini"), std::vector<std::string>{"twinfall.ini"});
    }
    // A link in its place is the player's: left alone.
    write_file(tmp.path / "elsewhere.ini", "hud = on\n");
    fs::remove(settings);
    fs::create_symlink(tmp.path / "elsewhere.ini", settings);
    Outcome r = launch();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(read_file(tmp.path / "elsewhere.ini"), "hud = on\n");
    EXPECT_TRUE(fs::is_symlink(settings));
}

// TWINFALL_CONTROLS names the controls in the default (the handheld port
// asks for the pad's); without it the default names the keyboard's, and a
// value the launcher does not know is reported and left out. A file that
// already names them is never changed by it; one that does not gets the
// asked names with the other switches added since.
TEST_P(LauncherSafety, TheSettingsDefaultNamesTheControlsWhenAsked)
{
    const fs::path play = home / ".local/share/twinfall", settings = play / "twinfall.ini";
    auto settings_lines = [&]() {
        std::vector<std::string> lines;
        std::istringstream in(read_file(settings));
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#')
                lines.push_back(line);
        return lines;
    };
    // The default's lines with the controls named `controls`.
    auto with = [](const std::string& controls) {
        std::vector<std::string> lines = {"hud = on", "records = on", "stuck = on"};
        for (const std::string& line : LATER_DEFAULTS)
            lines.push_back(line == "controls = keyboard" ? "controls = " + controls : line);
        return lines;
    };
    const struct {
        const char* value;
        std::vector<std::string> lines;
        const char* said;
    } cases[] = {
        {"pad", with("pad"), ""},
        {"keyboard", with("keyboard"), ""},
        {"", with("keyboard"), ""},
        {"joystick", with("keyboard"), "twinfall: TWINFALL_CONTROLS is neither keyboard nor pad (joystick); ignored\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        fs::remove(settings);
        Outcome r = launch({std::string("TWINFALL_CONTROLS=") + c.value});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, c.said);
        EXPECT_EQ(settings_lines(), c.lines) << read_file(settings);
    }
    const std::string written = read_file(settings);
    Outcome r = launch({"TWINFALL_CONTROLS=pad"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(read_file(settings), written);
    write_file(settings, "hud = on\n");
    r = launch({"TWINFALL_CONTROLS=pad"});
    EXPECT_EQ(r.status, 1) << r.err;
    std::vector<std::string> added = with("pad");
    added.erase(added.begin() + 1, added.begin() + 3);  // records and stuck are the file's to have
    EXPECT_EQ(settings_lines(), added) << read_file(settings);
}

// A link the player made to stages or an image of their own stays as it is;
// the launcher's own links follow the installation.
TEST_P(LauncherSafety, ThePlayersOwnLinksAreKept)
{
    const fs::path play = home / ".local/share/twinfall", mine = tmp.path / "my stages/stage";
    write_file(mine / "classic.ini", "my stages");
    write_file(tmp.path / "my title.bmp", "my title");
    launch();
    fs::remove(play / "stage");
    fs::create_symlink(mine, play / "stage");
    fs::remove(play / "data/title.bmp");
    fs::create_symlink(tmp.path / "my title.bmp", play / "data/title.bmp");

    const fs::path other = tmp.path / "other files";
    make_game_files(other);
    Outcome r = launch({"TWINFALL_DATA=" + other.string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(fs::read_symlink(play / "stage"), mine);
    EXPECT_EQ(fs::read_symlink(play / "data/title.bmp"), tmp.path / "my title.bmp");
    EXPECT_EQ(fs::read_symlink(play / "data/block1.bmp"), fs::canonical(other) / "data/block1.bmp");
    EXPECT_EQ(listing(tmp.path / "my stages"), "stage/\nstage/classic.ini = my stages\n");
}

// A folder for PATH with the commands the launcher and the stand-in game
// use, less those not named in `without`.
fs::path tools_without(const fs::path& bin, const std::vector<std::string>& without)
{
    fs::create_directories(bin);
    for (const char* tool : {"sh", "dirname", "readlink", "mkdir", "rm", "ln", "mv", "wc", "cat", "tail", "flock"}) {
        if (std::find(without.begin(), without.end(), tool) != without.end())
            continue;
        const fs::path found = fs::path("/usr/bin") / tool;
        fs::create_symlink(fs::exists(found) ? found : fs::path("/bin") / tool, bin / tool);
    }
    return bin;
}

// A system without a flock command (a busybox built without it, no
// util-linux): the game still starts, and the launcher says that the folder
// is not guarded.
TEST_P(LauncherSafety, WithoutFlockTheGameStartsWithAWarning)
{
    const fs::path bin = tools_without(tmp.path / "bin", {"flock"});
    Outcome r = launch({"PATH=" + bin.string()});
    EXPECT_EQ(r.status, 1) << r.err;
    const fs::path play = home / ".local/share/twinfall";
    EXPECT_EQ(r.err, "twinfall: no flock command: two games could share the play folder " +
                         fs::canonical(play).string() + "\n");
    expect_play_folder(play, files, DEFAULT_SAVE);
    EXPECT_TRUE(game_started());
}

// An mv without -T (an older busybox): the play folder is prepared all the
// same, and a link to the stage folder is replaced, never moved into the
// folder it points to.
TEST_P(LauncherSafety, AnMvWithoutDashTStillNeverWritesIntoTheShippedFiles)
{
    const fs::path bin = tools_without(tmp.path / "bin", {"mv"});
    write_file(bin / "mv",
               "#!/bin/sh\n"
               "for a; do [ \"$a\" = -T ] && { echo \"mv: invalid option -- 'T'\" >&2; exit 1; }; done\n"
               "exec /usr/bin/mv \"$@\"\n");
    fs::permissions(bin / "mv", fs::perms::owner_all);
    const fs::path other = tmp.path / "other files", play = home / ".local/share/twinfall";
    make_game_files(other);
    const std::string before = listing(files), other_before = listing(other);
    for (const fs::path& root : {files, other, files}) {
        SCOPED_TRACE(root);
        Outcome r = launch({"PATH=" + bin.string(), "TWINFALL_DATA=" + root.string()});
        EXPECT_EQ(r.status, 1) << r.err;
        expect_play_folder(play, root, DEFAULT_SAVE);
    }
    // A short save is completed too.
    write_file(play / "data/save.sav", std::string("\x07", 1));
    Outcome r = launch({"PATH=" + bin.string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(read_file(play / "data/save.sav"), "\x07" + DEFAULT_SAVE.substr(1));
    EXPECT_EQ(listing(files), before);
    EXPECT_EQ(listing(other), other_before);
}

// Every file and link the launcher writes is made under a temporary name
// that carries the mark the game's writer uses too (NAME.twinfall-tmp.N),
// then renamed into place.
TEST_P(LauncherSafety, TemporaryNamesCarryTheMark)
{
    const fs::path bin = tools_without(tmp.path / "bin", {"mv"});
    const fs::path log = tmp.path / "mv.log";
    write_file(bin / "mv", "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\" >> '" + log.string() +
                               "'; done\nexec /usr/bin/mv \"$@\"\n");
    fs::permissions(bin / "mv", fs::perms::owner_all);
    Outcome r = launch({"PATH=" + bin.string()});
    EXPECT_EQ(r.status, 1) << r.err;
    int temporary = 0;
    std::istringstream args(read_file(log));
    for (std::string arg; std::getline(args, arg);) {
        if (arg.empty() || arg[0] == '-' || arg.find("/twinfall/") == std::string::npos) continue;
        const std::string name = fs::path(arg).filename().string();
        const bool in_place = name == "save.sav" || name == "twinfall.ini" || name == "stage" ||
                              (name.size() > 4 && name.substr(name.size() - 4) == ".bmp");
        if (!in_place) {
            EXPECT_NE(name.find(".twinfall-tmp."), std::string::npos) << name;
            temporary++;
        }
    }
    EXPECT_EQ(temporary, int(std::size(IMAGES)) + 3) << "the images, the stages, the save and the settings";
}

// Leftovers of a launcher or a game stopped while writing: holding the play
// folder's lock, the launcher removes every file or link that carries the
// mark in the play folder and its data/, and nothing else. Without a flock
// command there is no lock: they may be another game's, and stay.
TEST_P(LauncherSafety, StaleTemporaryFilesAreRemovedUnderTheLock)
{
    const fs::path play = home / ".local/share/twinfall";
    const std::vector<fs::path> stale = {
        play / "records.txt.twinfall-tmp.a1B2c3", play / "twinfall.ini.twinfall-tmp.4711",
        play / "data/save.sav.twinfall-tmp.4242", play / "data/.write-test.twinfall-tmp.17",
        play / "data/block1.bmp.twinfall-tmp.99", play / "stage.twinfall-tmp.98"};
    const std::vector<fs::path> kept = {play / "records.txt", play / "notes.txt.new.123",
                                        play / "data/save.sav.backup"};
    for (bool with_flock : {false, true}) {
        SCOPED_TRACE(with_flock ? "with flock" : "without flock");
        ASSERT_EQ(launch().status, 1);
        for (const fs::path& p : kept) write_file(p, "mine");
        for (size_t i = 0; i < stale.size(); i++) {
            if (i < 4) {
                write_file(stale[i], "half");
            } else {
                fs::remove(stale[i]);
                fs::create_symlink(i == 4 ? files / "data/block1.bmp" : files / "stage", stale[i]);
            }
        }
        const fs::path bin = tools_without(tmp.path / (with_flock ? "bin-flock" : "bin"), with_flock ? std::vector<std::string>{} : std::vector<std::string>{"flock"});
        Outcome r = launch({"PATH=" + bin.string()});
        EXPECT_EQ(r.status, 1) << r.err;
        for (const fs::path& p : stale)
            EXPECT_EQ(fs::exists(fs::symlink_status(p)), !with_flock) << p;
        for (const fs::path& p : kept) EXPECT_EQ(read_file(p), "mine") << p;
        expect_play_folder(play, files, DEFAULT_SAVE);
        EXPECT_EQ(read_file(files / "data/block1.bmp"), "image block1.bmp");
    }
}

// The game never writes through a link, so a save that is a link would
// never keep progress: the launcher says so (and starts the game).
TEST_P(LauncherSafety, ASaveThatIsALinkGetsAWarning)
{
    const fs::path play = home / ".local/share/twinfall";
    ASSERT_EQ(launch().status, 1);
    write_file(tmp.path / "elsewhere.sav", DEFAULT_SAVE);
    fs::remove(play / "data/save.sav");
    fs::create_symlink(tmp.path / "elsewhere.sav", play / "data/save.sav");
    Outcome r = launch();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("is a link: the game never writes through a link"), std::string::npos) << r.err;
    EXPECT_TRUE(game_started());
}

INSTANTIATE_TEST_SUITE_P(Shells, LauncherSafety, testing::Values("dash", "busybox", "bash"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace dist
