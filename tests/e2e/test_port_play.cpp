// The PortMaster port played through its own launcher (label port), as an
// aarch64 device under qemu-aarch64 and as an armhf one under qemu-arm, each
// on a Debian 12 system (glibc 2.36, SDL 2.26) and on a Debian 11 one (glibc
// 2.31, SDL 2.0.14), in a stand-in of the port manager's environment that
// this test builds in a temporary folder:
//   home/.local/share/PortMaster/  the control folder: a control.txt whose
//       variables and functions (get_controls, pm_platform_helper, pm_finish)
//       are simple stand-ins that write down their calls, the firmware's
//       mod_TestOS.txt, and a gptokeyb that writes down how it was called;
//   roms/ports/  the zip unpacked, as a player installs it by hand.
// The device's system, its C library and SDL 2 included, is a sysroot: the
// architecture's Debian 12 one of its cross build (build-ARCH/sysroot) or the
// Debian 11 one the port's game is linked against (build-port/sysroot-ARCH).
// The game must load the port's own SDL 1.2, show the first board in the
// port's images with the display on (the launcher's default settings), the
// port's screenshot and cover being its first frames, win stage 0, save under
// the port's conf/ and end with its own exit status, and nothing outside the
// game folder may change.
//
// This machine has no binfmt_misc to start an ARM program, so in the
// unpacked copy twinfall.ARCH is a script that writes down its environment
// and starts the real program (twinfall.ARCH.elf beside it) under an
// emulator with the preload library: on Debian 12, for aarch64 this build's,
// for armhf the armhf cross build's (build-armhf/emulator and its preload
// library); on Debian 11, qemu with that sysroot and the preload library of
// the port's own build (build-port/ARCH), linked against Debian 11's C
// library. scripts/port.sh --test builds them all. Everything else is the
// port's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>

#include "autoplay.h"
#include "emulator.h"
#include "fixtures.h"
#include "hud_layout.h"
#include "pictures.h"
#include "port_files.h"

namespace e2e::port {
namespace {

const char kMapping[] = "19000000010000000100000000010000,Stand-in pad,a:b0,b:b1,x:b2,y:b3,platform:Linux,";

std::string environment_value(const std::string& env, const std::string& name)
{
    for (const std::string& line : lines(env))
        if (line.rfind(name + "=", 0) == 0)
            return line.substr(name.size() + 1);
    return "<unset>";
}

// The system of a stand-in device: Debian 12's or Debian 11's.
enum class System { Bookworm, Bullseye };

// Debian's name for the architecture of a device of `arch` (DEVICE_ARCH).
std::string debian_arch(const std::string& arch) { return arch == "aarch64" ? "arm64" : "armhf"; }

// The preload library a run on `system` takes.
fs::path preload_for(const std::string& arch, System system)
{
    if (system == System::Bullseye)
        return fs::path(TWINFALL_PORT_OUT) / debian_arch(arch) / "libtwinfall_e2e_preload.so";
    if (arch == "aarch64")
        return preload_library();
    return fs::path(TWINFALL_PORT_ARMHF_BUILD) / "tests/e2e/libtwinfall_e2e_preload.so";
}

// The shell command that starts the ARM program `elf` of a device of `arch`
// with `system` under its emulator, with the preload library.
std::string start_command(const std::string& arch, System system, const fs::path& elf)
{
    const std::string preload = "LD_PRELOAD=" + preload_for(arch, system).string();
    if (system == System::Bullseye)
        return std::string(arch == "aarch64" ? "qemu-aarch64" : "qemu-arm") + " -L " +
               quoted(fs::path(TWINFALL_PORT_OUT) / ("sysroot-" + debian_arch(arch))) + " -E " + quoted(fs::path(preload)) + " " +
               quoted(elf);
    if (arch == "aarch64")
        return emulator::shell_command({elf.string()}, {preload});
    return quoted(fs::path(TWINFALL_PORT_ARMHF_BUILD) / "emulator") + " -E " + quoted(fs::path(preload)) + " " + quoted(elf);
}

struct StandIn {
    TempDir tmp{"port-play"};
    fs::path root = tmp.path / "device";  // everything the launcher may see
    fs::path record = tmp.path / "record";  // what the stand-ins write down
    fs::path control = root / "home/.local/share/PortMaster";
    fs::path ports = root / "roms/ports";
    fs::path gamedir = ports / "twinfall";
    std::string arch;

    StandIn(const std::string& device_arch, System system) : arch(device_arch)
    {
        fs::create_directories(control);
        fs::create_directories(ports);
        fs::create_directories(record);
        const std::string rec = record.string();
        write_file(control / "control.txt",
                   "# Stand-in of the port manager's control.txt.\n"
                   "directory=\"" + (root / "roms").string().substr(1) + "\"\n"
                   "CFW_NAME=TestOS\nDEVICE_NAME=TestDevice\nDEVICE_ARCH=" + arch + "\n"
                   "DISPLAY_WIDTH=640\nDISPLAY_HEIGHT=480\nESUDO=\"\"\nESUDOKILL=\"-1\"\n"
                   "GPTOKEYB=\"$ESUDO $controlfolder/gptokeyb $ESUDOKILL\"\n"
                   "get_controls() { echo get_controls >>'" + rec + "/calls'; sdl_controllerconfig='" + kMapping + "'; }\n"
                   "pm_platform_helper() { echo \"pm_platform_helper $*\" >>'" + rec + "/calls'; }\n"
                   "pm_finish() { echo pm_finish >>'" + rec + "/calls'; }\n");
        write_file(control / "mod_TestOS.txt", "echo mod_TestOS >>'" + rec + "/calls'\n");
        write_file(control / "gptokeyb", "#!/bin/sh\necho \"$@\" >'" + rec + "/gptokeyb.args'\nenv >'" + rec +
                                             "/gptokeyb.env'\n");
        fs::permissions(control / "gptokeyb", fs::perms::owner_all);
        EXPECT_EQ(output_of("unzip -q " + quoted(zip_file()) + " -d " + quoted(ports)), "");
        fs::create_directories(root / "home");

        const fs::path game = gamedir / ("twinfall." + arch), elf = gamedir / ("twinfall." + arch + ".elf");
        fs::rename(game, elf);
        // The stand-in writes down the game's environment and exit status.
        write_file(game, "#!/bin/sh\nenv >'" + rec + "/game.env'\n" + start_command(arch, system, elf) + " \"$@\"\necho $? >'" +
                             rec + "/game.status'\n");
        fs::permissions(game, fs::perms::owner_all);
    }
};

// A device: its DEVICE_ARCH, its system, and whether its card holds
// symbolic links (FAT and exFAT do not: there a stand-in ln refuses -s).
struct Device {
    std::string arch;
    System system;
    bool links;
    std::string name() const
    {
        return arch + (system == System::Bullseye ? "_glibc_2_31" : "") + (links ? "" : "_without_links");
    }
    friend void PrintTo(const Device& device, std::ostream* out) { *out << device.name(); }
};

// A frame of the port's game: outside the display's rectangle (top right)
// it is `board`, the game's own picture; inside, the display covers it.
void expect_board_with_display(const fs::path& frame, Picture board)
{
    SCOPED_TRACE(frame.filename().string());
    const Picture got = load_bmp(frame);
    ASSERT_EQ(got.w, board.w);
    ASSERT_EQ(got.h, board.h);
    int covered = 0;
    for (int y = HUD_Y; y < HUD_Y + HUD_H; y++)
        for (int x = HUD_X; x < HUD_X + HUD_W; x++) {
            covered += got.at(x, y) != board.at(x, y);
            board.px[y * board.w + x] = got.at(x, y);
        }
    EXPECT_EQ(compare(got, board), "");
    EXPECT_GT(covered, 100) << "no display in the picture";
}

class PortPlay : public ::testing::TestWithParam<Device> {};

TEST_P(PortPlay, LauncherStartsTheGameWithThePortsSdlWinsStageZeroAndSavesUnderConf)
{
    StandIn device(GetParam().arch, GetParam().system);
    const std::string arch = device.arch;
    ASSERT_TRUE(fs::exists(preload_for(arch, GetParam().system)))
        << preload_for(arch, GetParam().system) << " is missing: scripts/port.sh --test builds it";
    const bool links = GetParam().links;
    std::string path = "PATH=" + std::string(std::getenv("PATH"));
    if (!links) {
        fs::create_directories(device.tmp.path / "no-links");
        write_file(device.tmp.path / "no-links/ln",
                   "#!/bin/sh\nfor a; do [ \"$a\" = -s ] && { echo 'ln: Operation not permitted' >&2; exit 1; }; done\n"
                   "exec /bin/ln \"$@\"\n");
        fs::permissions(device.tmp.path / "no-links/ln", fs::perms::owner_all);
        path = "PATH=" + (device.tmp.path / "no-links").string() + ":" + std::getenv("PATH");
    }
    ASSERT_TRUE(fs::exists(device.ports / "Twinfall.sh"));
    std::string error;
    std::string solution = solution_lines(device.gamedir, 0, 0, error);
    ASSERT_FALSE(solution.empty()) << error;
    write_file(device.tmp.path / "stage0.buttons", solution);
    const auto outside_before = snapshot(device.root, "roms/ports/twinfall");
    const auto game_files_before = snapshot(device.gamedir);

    RunOptions options;
    options.dir = device.tmp.path / "start";
    fs::create_directories(options.dir);
    options.script = "flip 1 title.bmp\nplay " + (device.tmp.path / "stage0.buttons").string() + "\nquit\n";
    options.host_command = {"/bin/bash", (device.ports / "Twinfall.sh").string()};
    options.env = {"LD_PRELOAD=", "TWINFALL_GAME=", "TWINFALL_DATA=", "TWINFALL_PLAY_DIR=", "XDG_DATA_HOME=",
                   "HOME=" + (device.root / "home").string(), path};
    RunResult run = run_game(options);

    ASSERT_TRUE(run.exited) << run.summary();
    EXPECT_EQ(run.status, 0) << "pm_finish ends the launcher\n" << run.summary();
    // The port's own SDL 1.2 was the one loaded.
    const LogLine* lib = run.find("lib ");
    ASSERT_TRUE(lib != nullptr && lib->words.size() == 2) << run.summary();
    EXPECT_TRUE(fs::equivalent(emulator::host_path(lib->words[1]), device.gamedir / ("libs." + arch) / "libSDL-1.2.so.0"))
        << lib->text;
    // The first board, then stage 0 won from the stage kit's solution, as
    // the port shows them: in the game folder's images (the pad's names) and
    // with the display that the launcher's default settings switch on
    // (tests/hud checks what it reads).
    const std::vector<Cells> layouts = stage_layouts(device.gamedir / "stage/classic.ini");
    const Images images = load_images(device.gamedir / "data");
    EXPECT_EQ(saved(run, "stage 0"), "0 0 2 0 0");
    EXPECT_EQ(saved(run, "end"), "1 0 2 0 0");
    expect_board_with_display(run.out_dir / "stage00.bmp", board_picture(images, layouts[0], 128, 96));
    expect_board_with_display(run.out_dir / "end.bmp", board_picture(images, layouts[1], 128, 128));
    EXPECT_NE(run.find("end "), nullptr) << run.summary();
    // The game ended as it always does, through exit(1), and did not crash
    // on its way out.
    EXPECT_EQ(read_file(device.record / "game.status"), "1\n") << run.summary();
    // The port's screenshot is that first board and its cover the title
    // before it, each twice its size, pixel for pixel (ImageMagick counts
    // the pixels that differ).
    for (const auto& [frame, picture] : {std::pair<const char*, const char*>{"stage00.bmp", "screenshot.png"},
                                         {"title.bmp", "cover.png"}}) {
        EXPECT_EQ(output_of("convert " + quoted(run.out_dir / frame) + " -scale 200% png:- | compare -metric AE " +
                            quoted(port_dir() / picture) + " - null: 2>&1"),
                  "0")
            << picture;
    }
    // The launcher's default settings, with the pad's names for the texts.
    const std::string settings = read_file(device.gamedir / "conf/twinfall/twinfall.ini");
    for (const char* line : {"\nhud = on\n", "\ncontrols = pad\n"})
        EXPECT_NE(settings.find(line), std::string::npos) << line << settings;

    // The save is in the port's conf/; the shipped default stays as it was.
    EXPECT_EQ(read_file(device.gamedir / "conf/twinfall/data/save.sav"), std::string("\1\0\2\0\0", 5));
    EXPECT_EQ(read_file(device.gamedir / "data/save.sav.default"), read_file(port_dir() / "twinfall/data/save.sav.default"));
    EXPECT_TRUE(fs::is_regular_file(device.gamedir / "log.txt"));
    // The play folder's images and stages: links to the game folder's, or
    // on a card without links copies of them.
    const fs::path play = device.gamedir / "conf/twinfall";
    for (const char* file : {"data/block1.bmp", "stage"})
        EXPECT_EQ(fs::is_symlink(play / file), links) << file;
    EXPECT_EQ(read_file(play / "stage/classic.ini"), read_file(device.gamedir / "stage/classic.ini"));
    EXPECT_EQ(read_file(play / "data/block1.bmp"), read_file(device.gamedir / "data/block1.bmp"));
    EXPECT_FALSE(fs::exists(play / ".link-test"));
    // Nothing outside the game folder changed, and inside it only conf/ and
    // the log are new.
    EXPECT_EQ(differences(outside_before, snapshot(device.root, "roms/ports/twinfall")), "");
    auto game_files_after = snapshot(device.gamedir);
    game_files_after.erase(std::remove_if(game_files_after.begin(), game_files_after.end(),
                                          [](const auto& file) {
                                              return file.first == "log.txt" || file.first == "conf" ||
                                                     file.first.rfind("conf/", 0) == 0;
                                          }),
                           game_files_after.end());
    EXPECT_EQ(differences(game_files_before, game_files_after), "");

    // The port manager's functions, in the order of its conventions.
    EXPECT_EQ(lines(read_file(device.record / "calls")),
              (std::vector<std::string>{"mod_TestOS", "get_controls",
                                        "pm_platform_helper " + (device.gamedir / ("twinfall." + arch)).string(),
                                        "pm_finish"}));
    // gptokeyb: the game's process name and our mapping, with the device's
    // pad mapping and nothing that hides the pad from it.
    EXPECT_EQ(read_file(device.record / "gptokeyb.args"),
              "-1 twinfall." + arch + " -c " + (device.gamedir / "twinfall.gptk").string() + "\n");
    const std::string keys_env = read_file(device.record / "gptokeyb.env");
    EXPECT_EQ(environment_value(keys_env, "SDL_GAMECONTROLLERCONFIG"), kMapping);
    EXPECT_EQ(environment_value(keys_env, "SDL_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT"), "<unset>");
    // The game: its SDL 1.2 first on the library path, sharp scaling, the
    // pad left out of its joysticks, the save under conf/.
    const std::string game_env = read_file(device.record / "game.env");
    EXPECT_EQ(environment_value(game_env, "LD_LIBRARY_PATH").rfind((device.gamedir / ("libs." + arch + ":")).string(), 0), 0u)
        << environment_value(game_env, "LD_LIBRARY_PATH");
    EXPECT_EQ(environment_value(game_env, "SDL12COMPAT_SCALE_METHOD"), "nearest");
    EXPECT_EQ(environment_value(game_env, "SDL12COMPAT_SYNC_TO_VBLANK"), "0");
    EXPECT_EQ(environment_value(game_env, "SDL_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT"), "0x0000/0x0000");
    EXPECT_EQ(environment_value(game_env, "SDL_JOYSTICK_DISABLE_UDEV"), "1");
    EXPECT_EQ(environment_value(keys_env, "SDL_JOYSTICK_DISABLE_UDEV"), "<unset>");
    EXPECT_EQ(environment_value(game_env, "SDL_GAMECONTROLLERCONFIG"), kMapping);
    EXPECT_EQ(environment_value(game_env, "XDG_DATA_HOME"), (device.gamedir / "conf").string());
}

INSTANTIATE_TEST_SUITE_P(Devices, PortPlay,
                         ::testing::Values(Device{"aarch64", System::Bookworm, true}, Device{"armhf", System::Bookworm, true},
                                           Device{"aarch64", System::Bookworm, false},
                                           Device{"aarch64", System::Bullseye, true}, Device{"armhf", System::Bullseye, true}),
                         [](const ::testing::TestParamInfo<Device>& info) { return info.param.name(); });

// The game folder's launcher is the game's one launcher, unchanged, and the
// pad's mapping gives every key the game knows.
TEST(PortFiles, GameFolderCarriesTheOneLauncherAndMapsThePadToTheGamesKeys)
{
    EXPECT_EQ(read_file(port_dir() / "twinfall/twinfall"), read_file(source_root() / "dist/twinfall"));
    std::map<std::string, std::string> mapping;
    for (const std::string& line : lines(read_file(port_dir() / "twinfall/twinfall.gptk"))) {
        size_t eq = line.find(" = ");
        ASSERT_NE(eq, std::string::npos) << line;
        EXPECT_TRUE(mapping.emplace(line.substr(0, eq), line.substr(eq + 3)).second) << "twice: " << line;
    }
    std::set<std::string> keys;
    for (const auto& [button, key] : mapping)
        keys.insert(key);
    for (const char* key : {"up", "down", "left", "right", "space", "backspace", "r", "pageup", "pagedown", "tab", "h",
                            "u", "y", "n", "esc"})
        EXPECT_EQ(keys.count(key), 1u) << key << " has no button";
}

}  // namespace
}  // namespace e2e::port
