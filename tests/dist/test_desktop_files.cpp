// The files that make Twinfall a desktop game, checked with the tools the
// desktops and Debian check them with: the menu entry, the AppStream
// metainfo, the manual page and the launcher's shell code; and what they say
// must agree with each other and with the launcher.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "command.h"

namespace dist {
namespace {

const fs::path SOURCE = TWINFALL_SOURCE_DIR;
const fs::path DESKTOP = SOURCE / "dist/twinfall.desktop";
const fs::path METAINFO = SOURCE / "dist/org.example.twinfall.metainfo.xml";
const fs::path MANPAGE = SOURCE / "dist/twinfall.6";
const fs::path LAUNCHER = SOURCE / "dist/twinfall";

std::vector<std::string> plain_environment() { return environment_without({"LANG=", "LC_", "MAN"}); }

std::string first_match(const std::string& text, const std::string& pattern)
{
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? m[1].str() : "";
}

TEST(DesktopEntry, PassesDesktopFileValidate)
{
    Outcome r = run({"desktop-file-validate", DESKTOP.string()}, plain_environment());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out + r.err, "") << "hints and warnings count too";
}

TEST(DesktopEntry, StartsTheInstalledCommandWithTheIconInTheGameMenus)
{
    const std::string entry = read_file(DESKTOP);
    EXPECT_EQ(first_match(entry, "\nExec=([^\n]*)"), "twinfall");
    EXPECT_EQ(first_match(entry, "\nIcon=([^\n]*)"), "twinfall");
    EXPECT_EQ(first_match(entry, "\nCategories=([^\n]*)"), "Game;LogicGame;");
    EXPECT_EQ(first_match(entry, "\nTerminal=([^\n]*)"), "false");
}

TEST(Metainfo, PassesAppstreamValidation)
{
    Outcome r = run({"appstreamcli", "validate", "--no-net", "--pedantic", METAINFO.string()}, plain_environment());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("I:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("P:"), std::string::npos) << r.out;
}

TEST(Metainfo, NamesTheMenuEntryTheLicenceARatingAndScreenshots)
{
    const std::string xml = read_file(METAINFO);
    const std::string id = first_match(xml, "<id>([^<]*)</id>");
    EXPECT_EQ(METAINFO.filename().string(), id + ".metainfo.xml");
    EXPECT_EQ(first_match(xml, "<launchable type=\"desktop-id\">([^<]*)<"), DESKTOP.filename().string());
    EXPECT_NE(first_match(xml, "<project_license>([^<]+)<"), "");
    EXPECT_NE(xml.find("<content_rating type=\"oars-1.1\""), std::string::npos);
    // Each screenshot is a picture committed in the repository, at its path.
    std::set<std::string> shots;
    const std::regex image("<image[^>]*>https://[^/]+/([^<]+)</image>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), image); it != std::sregex_iterator(); ++it)
        shots.insert((*it)[1].str());
    EXPECT_GE(shots.size(), 1u);
    for (const std::string& shot : shots)
        EXPECT_TRUE(fs::exists(SOURCE / shot)) << shot;
}

TEST(ManPage, RendersWithoutWarnings)
{
    std::vector<std::string> env = plain_environment();
    env.push_back("MANWIDTH=80");
    env.push_back("LC_ALL=C.UTF-8");
    Outcome r = run({"man", "--warnings", "-l", MANPAGE.string()}, env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* section : {"SYNOPSIS", "KEYS", "ENVIRONMENT", "FILES", "EXIT STATUS", "SEE ALSO"})
        EXPECT_NE(r.out.find(std::string("\n") + section + "\n"), std::string::npos) << section;
}

// The manual page names the players' guide, which the Debian package
// installs (debian/twinfall.docs) and dh_compress compresses.
TEST(ManPage, NamesThePlayersGuideThePackageInstalls)
{
    const std::string man = read_file(MANPAGE);
    EXPECT_NE(man.find("/usr/share/doc/twinfall/playing.md.gz"), std::string::npos);
    EXPECT_NE(man.find("docs/playing.md"), std::string::npos);
    std::set<std::string> installed;
    std::istringstream docs(read_file(SOURCE / "debian/twinfall.docs"));
    for (std::string line; std::getline(docs, line);) {
        EXPECT_TRUE(fs::is_regular_file(SOURCE / line)) << line;
        installed.insert(fs::path(line).filename().string());
    }
    EXPECT_TRUE(installed.count("playing.md"));
}

// Every variable the launcher reads is documented in the manual page and
// the players' guide.
TEST(ManPage, DocumentsEveryVariableTheLauncherReads)
{
    const std::string launcher = read_file(LAUNCHER);
    std::set<std::string> names;
    const std::regex use("\\$\\{?([A-Z][A-Z0-9_]*)");
    for (auto it = std::sregex_iterator(launcher.begin(), launcher.end(), use); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1].str());
    // Set by the launcher for the game, not read from the player.
    for (const char* set_here :
         {"SDL12COMPAT_SCALE_METHOD", "SDL12COMPAT_SYNC_TO_VBLANK", "SDL_FRAMEBUFFER_ACCELERATION"})
        names.erase(set_here);
    EXPECT_TRUE(names.count("XDG_DATA_HOME") && names.count("TWINFALL_CLASSIC_SDL"));
    const std::string man = read_file(MANPAGE), guide = read_file(SOURCE / "docs/playing.md");
    for (const std::string& name : names) {
        if (name == "LD_LIBRARY_PATH")
            continue;  // only extended
        EXPECT_NE(man.find(".B " + name + "\n"), std::string::npos) << name << " is not in the manual page";
        EXPECT_NE(guide.find("`" + name + "`"), std::string::npos) << name << " is not in docs/playing.md";
    }
}

TEST(Launcher, PassesShellcheckAsPosixSh)
{
    Outcome r = run({"shellcheck", "-s", "sh", LAUNCHER.string()}, plain_environment());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// One version in the package's changelog, the newest release of the
// metainfo and the manual page.
TEST(Version, IsTheSameEverywhere)
{
    const std::string version = first_match(read_file(SOURCE / "debian/changelog"), "^twinfall \\(([^)]+)\\)");
    ASSERT_NE(version, "");
    EXPECT_EQ(first_match(read_file(METAINFO), "<release version=\"([^\"]+)\""), version);
    EXPECT_EQ(first_match(read_file(MANPAGE), "\n\\.TH TWINFALL 6 \\S+ \"Twinfall ([^\"]+)\""), version);
}

}  // namespace
}  // namespace dist
