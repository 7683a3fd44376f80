// The Debian package as a player meets it: apt-get install ./twinfall_*.deb,
// the game started from the menu entry's Exec line under Xvfb with a fresh
// HOME, a stage won with the keyboard, the package reinstalled and upgraded,
// then removed. It changes the machine, so it needs root; it refuses to run when
// twinfall is already installed, and leaves the machine's packages as it
// found them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "autoplay.h"
#include "command.h"
#include "window.h"

namespace dist {
namespace {

const fs::path SHARE = "/usr/share/games/twinfall";
const fs::path MENU_ENTRY = "/usr/share/applications/twinfall.desktop";
// The PATH of a Debian desktop session, where /usr/games is.
const char* const SESSION_PATH = "PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games";

std::vector<std::string> apt_environment()
{
    std::vector<std::string> env = environment_without({"DEBIAN_FRONTEND="});
    env.push_back("DEBIAN_FRONTEND=noninteractive");
    return env;
}

Outcome apt_get(std::vector<std::string> args)
{
    args.insert(args.begin(), {"apt-get", "-o", "DPkg::Lock::Timeout=600", "-y", "-q"});
    return run(args, apt_environment(), {}, 1200);
}

// Installed packages, as dpkg names them (name, or name:arch for those that
// may be installed for several architectures).
std::set<std::string> installed_packages()
{
    Outcome r = run({"dpkg-query", "-W", "-f=${binary:Package} ${db:Status-Status}\\n"}, apt_environment());
    std::set<std::string> names;
    std::istringstream in(r.out);
    for (std::string name, status; in >> name >> status;)
        if (status == "installed")
            names.insert(name);
    return names;
}

bool twinfall_installed()
{
    for (const std::string& p : installed_packages())
        if (p == "twinfall" || p.rfind("twinfall:", 0) == 0)
            return true;
    return false;
}

fs::path the_deb()
{
    std::vector<fs::path> debs;
    for (const auto& e : fs::directory_iterator(TWINFALL_DEB_DIR))
        if (std::regex_match(e.path().filename().string(), std::regex("twinfall_[^_]+_[^_]+\\.deb")))
            debs.push_back(e.path());
    return debs.size() == 1 ? debs[0] : fs::path();
}

// The same package as a newer version: unpacked, its version raised, packed
// again with dpkg-deb.
fs::path newer_package(const fs::path& deb, const fs::path& dir, std::string& version)
{
    const fs::path tree = dir / "tree";
    Outcome r = run({"dpkg-deb", "-R", deb.string(), tree.string()}, apt_environment());
    if (r.status != 0)
        return {};
    std::string control = read_file(tree / "DEBIAN/control");
    std::smatch m;
    if (!std::regex_search(control, m, std::regex("\nVersion: ([^\n]+)")))
        return {};
    version = m[1].str() + "+1";
    control.replace(static_cast<size_t>(m.position(1)), static_cast<size_t>(m.length(1)), version);
    write_file(tree / "DEBIAN/control", control);
    const fs::path newer = dir / "twinfall_newer.deb";
    r = run({"dpkg-deb", "--root-owner-group", "-b", tree.string(), newer.string()}, apt_environment());
    return r.status == 0 ? newer : fs::path();
}

std::string installed_version()
{
    return run({"dpkg-query", "-W", "-f=${Version}", "twinfall"}, apt_environment()).out;
}

std::string exec_line()
{
    std::smatch m;
    const std::string entry = read_file(MENU_ENTRY);
    return std::regex_search(entry, m, std::regex("\nExec=([^\n]*)")) ? m[1].str() : "";
}

class InstalledGame : public testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "installing the package needs root";
        deb = the_deb();
        ASSERT_FALSE(deb.empty()) << "no single twinfall_*.deb in " << TWINFALL_DEB_DIR
                                  << " (scripts/package.sh makes it)";
        ASSERT_FALSE(twinfall_installed()) << "twinfall is installed already; this test would remove it";
        before = installed_packages();
    }

    // Whatever happened, the package and what it pulled in go again.
    void TearDown() override
    {
        if (before.empty())
            return;
        std::vector<std::string> added = {"purge"};
        for (const std::string& p : installed_packages())
            if (!before.count(p))
                added.push_back(p);
        if (added.size() > 1) {
            Outcome r = apt_get(added);
            EXPECT_EQ(r.status, 0) << r.out << r.err;
        }
        EXPECT_EQ(installed_packages(), before) << "the machine's packages are not as they were";
    }

    // The game as the menu starts it: the Exec line run by a shell with the
    // session's PATH, HOME and XDG_DATA_HOME (home/data) set.
    std::unique_ptr<e2e::WindowGame> start_from_menu(const e2e::Xvfb& x, const fs::path& home)
    {
        const std::string exec = exec_line();
        EXPECT_NE(exec, "");
        return std::make_unique<e2e::WindowGame>(x, home, std::vector<std::string>{"sh", "-c", exec},
                                                 std::vector<std::string>{SESSION_PATH});
    }

    fs::path deb;
    std::set<std::string> before;
};

TEST_F(InstalledGame, InstallPlayWinReinstallAndRemove)
{
    Outcome r = apt_get({"install", deb.string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    ASSERT_TRUE(twinfall_installed());
    const std::string default_save = read_file(fs::path(TWINFALL_SOURCE_DIR) / "data/save.sav.default");
    ASSERT_EQ(read_file(SHARE / "data/save.sav.default"), default_save);
    // The players' guide that the manual page names.
    EXPECT_TRUE(fs::is_regular_file("/usr/share/doc/twinfall/playing.md.gz"));

    const std::vector<e2e::Cells> layouts = e2e::stage_layouts(SHARE / "stage/classic.ini");
    const e2e::Images images = e2e::load_images(SHARE / "data");
    e2e::Xvfb x;
    ASSERT_FALSE(x.display.empty()) << x.error;
    Scratch tmp("package");
    const fs::path home = tmp.path / "home", play = home / "data/twinfall";

    {
        SCOPED_TRACE("first start from the menu entry, a stage won");
        auto game = start_from_menu(x, home);
        ASSERT_EQ(e2e::wait_for_screen(x, e2e::board_picture(images, layouts[0], 128, 96), 120), "")
            << game->output();

        // The play folder under $XDG_DATA_HOME: links to the installed files
        // and the player's own save, made from the default.
        EXPECT_EQ(fs::read_symlink(play / "data/block1.bmp"), SHARE / "data/block1.bmp");
        EXPECT_EQ(fs::read_symlink(play / "stage"), SHARE / "stage");
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(play / "data/save.sav")));
        EXPECT_EQ(read_file(play / "data/save.sav"), default_save);

        const e2e::Push push = e2e::find_vanishing_push(layouts[0]);
        ASSERT_TRUE(push.won) << "stage 0 is not won by one push";
        const int x0 = push.cell % 10 * 32, y0 = push.cell / 10 * 32;
        ASSERT_TRUE(e2e::type_keys(x, e2e::keys_to(push.cell)));
        ASSERT_EQ(e2e::wait_for_screen(x, e2e::board_picture(images, layouts[0], x0, y0), 60), "");
        ASSERT_TRUE(e2e::type_keys(x, {"space"}));
        e2e::Canvas held(images);
        held.pic = e2e::board_picture(images, layouts[0], x0, y0);
        held.cursor(x0, y0, true);
        ASSERT_EQ(e2e::wait_for_screen(x, held.pic, 60), "");
        ASSERT_TRUE(e2e::type_keys(x, {push.delta < 0 ? "Left" : "Right"}));
        ASSERT_EQ(e2e::wait_for_screen(x, e2e::board_picture(images, layouts[1], 128, 128), 60), "")
            << "stage 1 did not come";

        // The progress went to the player's save, not to the installed files.
        const std::string save = read_file(play / "data/save.sav");
        ASSERT_EQ(save.size(), 5u);
        EXPECT_EQ(save[0], 1);
        EXPECT_EQ(save.substr(1), default_save.substr(1));
        EXPECT_FALSE(fs::exists(SHARE / "data/save.sav"));
        EXPECT_EQ(read_file(SHARE / "data/save.sav.default"), default_save);

        ASSERT_TRUE(e2e::type_keys(x, {"Escape"}));
        EXPECT_EQ(game->end(0, 60), 1) << game->output();
    }
    const std::string progress = read_file(play / "data/save.sav");

    r = apt_get({"install", "--reinstall", deb.string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(read_file(play / "data/save.sav"), progress) << "reinstalling changed the save";
    {
        SCOPED_TRACE("after reinstalling, the game starts at the stage reached");
        auto game = start_from_menu(x, home);
        EXPECT_EQ(e2e::wait_for_screen(x, e2e::board_picture(images, layouts[1], 128, 96), 120), "")
            << game->output();
        ASSERT_TRUE(e2e::type_keys(x, {"Escape"}));
        EXPECT_EQ(game->end(0, 60), 1) << game->output();
        EXPECT_EQ(read_file(play / "data/save.sav"), progress);
    }

    std::string version;
    const fs::path newer = newer_package(deb, tmp.path, version);
    ASSERT_FALSE(newer.empty()) << "cannot make a newer version of the package";
    r = apt_get({"install", newer.string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(installed_version(), version);
    EXPECT_EQ(read_file(play / "data/save.sav"), progress) << "upgrading changed the save";

    r = apt_get({"purge", "twinfall"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_FALSE(twinfall_installed());
    for (const char* path : {"/usr/games/twinfall", "/usr/lib/games/twinfall", "/usr/share/games/twinfall",
                             "/usr/share/applications/twinfall.desktop",
                             "/usr/share/metainfo/org.example.twinfall.metainfo.xml",
                             "/usr/share/icons/hicolor/48x48/apps/twinfall.png", "/usr/share/man/man6/twinfall.6.gz",
                             "/usr/share/doc/twinfall"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path << " is left";
    // The player's progress is theirs: removing the package leaves it.
    EXPECT_EQ(read_file(play / "data/save.sav"), progress);
}

}  // namespace
}  // namespace dist
