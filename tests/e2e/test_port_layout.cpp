// The PortMaster port as scripts/port.sh leaves it (label port): the folder
// against the ports repository's rules (names, required files, no stray
// ones, port.json's fields and items, a 4:3 screenshot of at least 640x480,
// one launcher that bash can read), every shipped ELF file (architecture,
// GLIBC versions against port.json's min_glibc and against 2.30), the
// shipped SDL 1.2 against Debian's, and the zip as the release tooling packs
// it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>

#include "port_files.h"
#include "readelf_text.h"

namespace e2e::port {
namespace {

// The genres the port manager knows.
const std::set<std::string> kGenres = {"action", "adventure",  "arcade", "casino/card", "fps",
                                       "platformer", "puzzle",  "racing", "rhythm",      "rpg",
                                       "simulation", "sports",  "strategy", "visual novel", "other"};

TEST(PortLayout, NamesAndFilesFollowThePortsRepository)
{
    const fs::path dir = port_dir();
    ASSERT_TRUE(fs::is_directory(dir)) << dir << ": run scripts/port.sh first";
    const std::string name = dir.filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex("[a-z0-9][a-z0-9._]*"))) << name;

    std::set<std::string> top;
    std::vector<std::string> launchers;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string file = entry.path().filename().string();
        top.insert(file);
        if (entry.path().extension() == ".sh")
            launchers.push_back(file);
    }
    for (const char* required : {"port.json", "README.md", "gameinfo.xml", "screenshot.png", "cover.png"})
        EXPECT_EQ(top.count(required), 1u) << required << " is missing";
    EXPECT_TRUE(fs::is_directory(dir / name)) << "the game folder is named as the port";
    ASSERT_EQ(launchers.size(), 1u) << "exactly one launcher";
    const std::set<std::string> allowed = {"port.json", "README.md", "gameinfo.xml", "screenshot.png",
                                           "cover.png", name,        launchers[0]};
    for (const std::string& file : top)
        EXPECT_EQ(allowed.count(file), 1u) << "stray file " << file;

    // The launcher: bash reads it, shellcheck finds nothing, it is executable.
    const fs::path launcher = dir / launchers[0];
    EXPECT_EQ(output_of("bash -n " + quoted(launcher) + " && echo readable"), "readable\n");
    EXPECT_EQ(output_of("shellcheck -s bash " + quoted(launcher) + " && echo clean"), "clean\n");
    EXPECT_EQ(read_file(launcher).rfind("#!/bin/bash\n", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(launcher.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IXUSR, 0u);

    // Inside the game folder: no .sh file, licences, nothing of 90 MB or more.
    for (const auto& entry : fs::recursive_directory_iterator(dir / name)) {
        EXPECT_NE(entry.path().extension(), ".sh") << entry.path();
        if (entry.is_regular_file()) {
            EXPECT_LT(entry.file_size(), 90u << 20) << entry.path();
        }
    }
    for (const char* licence : {"LICENSE.twinfall", "LICENSE.sdl12-compat"})
        EXPECT_GT(fs::file_size(dir / name / "licenses" / licence), 0u) << licence;
}

TEST(PortLayout, ManifestNamesThePortItsItemsAndItsAttributes)
{
    const fs::path dir = port_dir();
    EXPECT_EQ(manifest(".version"), "2");
    EXPECT_EQ(manifest(".name"), dir.filename().string() + ".zip");
    std::vector<std::string> items = lines(manifest(".items[]"));
    EXPECT_EQ(items, (std::vector<std::string>{"Twinfall.sh", "twinfall"}));
    for (const std::string& item : items)
        EXPECT_TRUE(fs::exists(dir / item)) << item;

    for (const char* field : {".attr.title", ".attr.desc", ".attr.inst", ".attr.porter[0]"})
        EXPECT_NE(manifest(field + std::string(" // \"\"")), "") << field;
    std::vector<std::string> genres = lines(manifest(".attr.genres[]"));
    EXPECT_EQ(genres, std::vector<std::string>{"puzzle"});
    for (const std::string& genre : genres)
        EXPECT_EQ(kGenres.count(genre), 1u) << genre;
    EXPECT_EQ(lines(manifest(".attr.arch[]")), (std::vector<std::string>{"aarch64", "armhf"}));
    EXPECT_EQ(manifest(".attr.rtr"), "true");
    // The store's pictures, as the release tooling lists them.
    EXPECT_EQ(manifest(".attr.image.screenshot"), "screenshot.png");
    EXPECT_EQ(lines(manifest(".attr.image.covers[]")), std::vector<std::string>{"cover.png"});
    for (const std::string& picture : {manifest(".attr.image.screenshot"), manifest(".attr.image.covers[0]")})
        EXPECT_TRUE(fs::is_regular_file(dir / picture)) << picture;
    EXPECT_TRUE(std::regex_match(manifest(".attr.min_glibc"), std::regex("2\\.[0-9]+")));
}

// What the store and the firmware's menu say about the game names its aids:
// undo, the hint, show me, the menu and the records.
TEST(PortLayout, DescriptionsNameTheAids)
{
    const std::string xml = read_file(port_dir() / "gameinfo.xml");
    std::smatch desc;
    ASSERT_TRUE(std::regex_search(xml, desc, std::regex("<desc>([^<]+)</desc>"))) << xml;
    const struct {
        const char* where;
        std::string text;
    } texts[] = {{"port.json", manifest(".attr.desc")}, {"gameinfo.xml", desc[1].str()},
                 {"README.md", read_file(port_dir() / "README.md")}};
    for (const auto& t : texts)
        for (const char* aid : {"undo", "hint", "show me", "menu", "record"}) {
            std::string lower = t.text;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            EXPECT_NE(lower.find(aid), std::string::npos) << t.where << " does not say " << aid;
        }
}

// gameinfo.xml: the firmware's menu entry names the launcher, and its picture,
// the cover, lies in the game folder once the zip is unpacked (the release
// tooling puts the screenshot and the cover there).
TEST(PortLayout, GameInfoNamesTheLauncherAndAPictureInTheGameFolder)
{
    const std::string xml = read_file(port_dir() / "gameinfo.xml");
    std::smatch path, image, name;
    ASSERT_TRUE(std::regex_search(xml, path, std::regex("<path>\\./([^<]+)</path>"))) << xml;
    EXPECT_TRUE(fs::is_regular_file(port_dir() / path[1].str())) << path[1];
    EXPECT_EQ(path[1].str(), "Twinfall.sh");
    ASSERT_TRUE(std::regex_search(xml, image, std::regex("<image>\\./twinfall/([^<]+)</image>"))) << xml;
    EXPECT_EQ(image[1].str(), "cover.png");
    EXPECT_TRUE(fs::is_regular_file(port_dir() / image[1].str())) << image[1];
    ASSERT_TRUE(std::regex_search(xml, name, std::regex("<name>([^<]+)</name>"))) << xml;
    EXPECT_EQ(name[1].str(), manifest(".attr.title"));
}

// The screenshot and the cover: PNG files, 4:3, at least 640x480 (the
// screenshot's rule; the cover follows it).
TEST(PortLayout, ScreenshotAndCoverAreFourToThreeAndAtLeast640x480)
{
    for (const char* file : {"screenshot.png", "cover.png"}) {
        SCOPED_TRACE(file);
        std::string png = read_file(port_dir() / file);
        ASSERT_GE(png.size(), 24u);
        ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
        auto number = [&](size_t at) {
            return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
                   (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
        };
        unsigned width = number(16), height = number(20);
        EXPECT_EQ(width * 3, height * 4) << width << "x" << height;
        EXPECT_GE(width, 640u);
        EXPECT_GE(height, 480u);
    }
}

// Each shipped ELF file: its machine, and the GLIBC versions it needs.
// port.json's min_glibc is the highest any of them needs, and every one of
// them stays within 2.30, the oldest C library the port manager assumes.
TEST(PortElf, ArchitecturesAndGlibcVersionsAgreeWithTheManifest)
{
    const fs::path game = port_dir() / "twinfall";
    struct Elf {
        fs::path file;
        const char* machine;
        bool program;
    };
    const Elf elves[] = {
        {game / "twinfall.aarch64", "AArch64", true},
        {game / "twinfall.armhf", "ARM", true},
        {game / "libs.aarch64/libSDL-1.2.so.0", "AArch64", false},
        {game / "libs.armhf/libSDL-1.2.so.0", "ARM", false},
    };
    std::vector<std::string> all;
    for (const Elf& elf : elves) {
        SCOPED_TRACE(elf.file.string());
        std::string header = output_of("readelf -h " + quoted(elf.file));
        EXPECT_TRUE(std::regex_search(header, std::regex(std::string("Machine: +") + elf.machine + "\n"))) << header;
        if (std::string(elf.machine) == "ARM") {
            EXPECT_NE(header.find("hard-float ABI"), std::string::npos) << header;
        }
        std::vector<std::string> versions = glibc_versions(elf.file);
        ASSERT_FALSE(versions.empty());
        all.insert(all.end(), versions.begin(), versions.end());
        EXPECT_LE(compare_versions(highest(versions), "2.30"), 0) << highest(versions);
        if (elf.program) {
            // The C++ run-time is linked in: the device's may be older.
            std::string dynamic = output_of("readelf -d " + quoted(elf.file));
            EXPECT_EQ(dynamic.find("libstdc++"), std::string::npos) << dynamic;
            EXPECT_EQ(dynamic.find("libgcc_s"), std::string::npos) << dynamic;
            EXPECT_NE(dynamic.find("[libSDL-1.2.so.0]"), std::string::npos) << dynamic;
            EXPECT_EQ(dynamic.find("RPATH"), std::string::npos) << dynamic;
            EXPECT_EQ(dynamic.find("RUNPATH"), std::string::npos) << dynamic;
        }
    }
    EXPECT_EQ(manifest(".attr.min_glibc"), highest(all));
    EXPECT_LE(compare_versions(manifest(".attr.min_glibc"), "2.30"), 0);
}

// The shipped SDL 1.2 is Debian 12's libsdl1.2-compat of each architecture
// (in the sysroot of its cross build) with what scripts/port.sh changed and
// nothing more: libdl.so.2 among its needed libraries, and dlopen, dlsym and
// dlclose asked for at the architecture's first GLIBC version instead of
// GLIBC_2.34, libc.so.6's need of which is gone. Every other symbol, needed
// or defined, is as Debian built it.
TEST(PortElf, SdlIsDebiansAskingForDlopenAtItsVersionBefore234)
{
    const struct {
        const char* arch;
        fs::path debian;
        const char* first;
    } libraries[] = {
        {"aarch64", fs::path(TWINFALL_PORT_ARM64_BUILD) / "sysroot/usr/lib/aarch64-linux-gnu/sdl12-compat/libSDL-1.2.so.0",
         "GLIBC_2.17"},
        {"armhf", fs::path(TWINFALL_PORT_ARMHF_BUILD) / "sysroot/usr/lib/arm-linux-gnueabihf/sdl12-compat/libSDL-1.2.so.0",
         "GLIBC_2.4"},
    };
    auto needed = [](const fs::path& elf) {
        std::set<std::string> files;
        std::smatch m;
        for (const std::string& line : lines(output_of("readelf -d " + quoted(elf))))
            if (std::regex_search(line, m, std::regex("\\((NEEDED|SONAME)\\) .*\\[(.*)\\]")))
                files.insert(m[1].str() + " " + m[2].str());
        return files;
    };
    auto defined = [](const fs::path& elf) {
        std::set<std::string> names;
        std::smatch m;
        for (const std::string& line : lines(output_of("readelf --dyn-syms --wide " + quoted(elf))))
            if (std::regex_search(line, m, std::regex("(FUNC|OBJECT) +(GLOBAL|WEAK) +DEFAULT +[0-9]+ (\\S+)")))
                names.insert(m[3]);
        return names;
    };
    for (const auto& library : libraries) {
        SCOPED_TRACE(library.arch);
        const fs::path shipped = port_dir() / "twinfall" / ("libs." + std::string(library.arch)) / "libSDL-1.2.so.0";
        ASSERT_TRUE(fs::is_regular_file(library.debian)) << library.debian;

        std::set<std::string> files = needed(library.debian);
        files.insert("NEEDED libdl.so.2");
        EXPECT_EQ(needed(shipped), files);

        auto needs = readelf_text::version_needs(output_of("readelf --version-info --wide " + quoted(library.debian)));
        ASSERT_EQ(needs["libc.so.6"].count("GLIBC_2.34"), 1u) << "Debian's library no longer needs GLIBC_2.34";
        needs["libc.so.6"].erase("GLIBC_2.34");
        EXPECT_EQ(readelf_text::version_needs(output_of("readelf --version-info --wide " + quoted(shipped))), needs);

        auto symbols = readelf_text::undefined_versions(output_of("readelf --dyn-syms --wide " + quoted(library.debian)));
        for (const char* name : {"dlopen", "dlsym", "dlclose"}) {
            EXPECT_EQ(symbols[name], "GLIBC_2.34") << name;
            symbols[name] = library.first;
        }
        EXPECT_EQ(readelf_text::undefined_versions(output_of("readelf --dyn-syms --wide " + quoted(shipped))), symbols);
        std::set<std::string> exports = defined(library.debian);
        EXPECT_GT(exports.size(), 100u);
        EXPECT_EQ(defined(shipped), exports);
    }
}

TEST(PortElf, VersionsCompareAsNumbers)
{
    const struct {
        const char *a, *b;
        int sign;
    } cases[] = {{"2.30", "2.30", 0}, {"2.4", "2.30", -1}, {"2.34", "2.30", 1}, {"2.17", "2.4", 1}, {"3.0", "2.99", 1}};
    for (const auto& c : cases) {
        int got = compare_versions(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(highest({"2.17", "2.4", "2.34", "2.28"}), "2.34");
}

// The zip: the launcher and the game folder at the top, the port manager's
// files (port.json, README.md, gameinfo.xml, the screenshot, the cover)
// inside the game folder, every file as in the port's folder, the programs
// executable.
TEST(PortZip, HoldsTheLauncherAndTheGameFolderWithThePortFiles)
{
    const fs::path dir = port_dir();
    std::vector<std::string> entries = lines(output_of("unzip -Z1 " + quoted(zip_file())));
    ASSERT_FALSE(entries.empty());
    std::set<std::string> tops;
    for (const std::string& entry : entries)
        tops.insert(entry.substr(0, entry.find('/')));
    EXPECT_EQ(tops, (std::set<std::string>{"Twinfall.sh", "twinfall"}));
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));

    TempDir tmp("port-zip");
    ASSERT_EQ(output_of("unzip -q " + quoted(zip_file()) + " -d " + quoted(tmp.path)), "");
    Snapshot want = snapshot(dir / "twinfall");
    for (const char* file : {"port.json", "README.md", "gameinfo.xml", "screenshot.png", "cover.png"})
        want.emplace_back(file, read_file(dir / file));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(differences(want, snapshot(tmp.path / "twinfall")), "") << "the game folder differs from the port's";
    EXPECT_EQ(read_file(tmp.path / "Twinfall.sh"), read_file(dir / "Twinfall.sh"));
    for (const char* program : {"Twinfall.sh", "twinfall/twinfall", "twinfall/twinfall.aarch64", "twinfall/twinfall.armhf"}) {
        struct stat st;
        ASSERT_EQ(stat((tmp.path / program).c_str(), &st), 0) << program;
        EXPECT_NE(st.st_mode & S_IXUSR, 0u) << program;
    }
}

}  // namespace
}  // namespace e2e::port
