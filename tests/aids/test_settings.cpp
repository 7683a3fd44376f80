// The settings file: what each line does, and that a bad line says so on
// stderr and changes nothing.
#include <gtest/gtest.h>

#include "settings.h"
#include "test_screen.h"

namespace {

TEST(Settings, LinesTakenOrIgnoredWithOneMessageEach)
{
    const struct {
        const char* what;
        std::string text;
        int start_hud;
        int hud;
        int ignored;
        std::vector<std::string> said;  // one stderr line each
    } cases[] = {
        {"on", "hud = on\n", 0, 1, 0, {}},
        {"off over on", "hud=off", 1, 0, 0, {}},
        {"comments, blanks, tabs and CR LF", "# the display\n\n\thud\t=  on  # shown\r\n", 0, 1, 0, {}},
        {"a commented-out line", "# hud = on\n", 0, 0, 0, {}},
        {"the last line wins", "hud = on\nhud = off\n", 0, 0, 0, {}},
        {"a bad value", "hud = yes\n", 0, 0, 1, {"twinfall: twinfall.ini:1: hud is \"on\" or \"off\", not \"yes\"; ignored"}},
        {"an empty value", "\nhud =\n", 1, 1, 1, {"twinfall: twinfall.ini:2: hud is \"on\" or \"off\", not \"\"; ignored"}},
        {"an unknown key", "speed = 3\nhud = on\n", 0, 1, 1, {"twinfall: twinfall.ini:1: unknown key \"speed\"; ignored"}},
        {"no equals sign", "hud on\n", 0, 0, 1, {"twinfall: twinfall.ini:1: not a \"key = value\" line; ignored"}},
        {"upper case", "HUD = ON\n", 0, 0, 1, {"twinfall: twinfall.ini:1: unknown key \"HUD\"; ignored"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings into = Settings();
        into.hud = c.start_hud;
        testing::internal::CaptureStderr();
        EXPECT_EQ(parse_settings(c.text.data(), long(c.text.size()), &into), c.ignored);
        std::string said = testing::internal::GetCapturedStderr();
        std::string want;
        for (const std::string& line : c.said) want += line + "\n";
        EXPECT_EQ(said, want);
        EXPECT_EQ(into.hud, c.hud);
    }
}

// At start-up: no file leaves the display off, a file turns it on, and a
// file that is not a regular file counts as none.
TEST(Settings, LoadedFromThePlayFolder)
{
    testscreen::WorkDir dir;
    settings.hud = 1;
    load_settings();
    EXPECT_EQ(settings.hud, 0) << "no file";
    dir.write(SETTINGS_FILE, "# written by the launcher\nhud = on\n");
    load_settings();
    EXPECT_EQ(settings.hud, 1);
    std::filesystem::remove(SETTINGS_FILE);
    testscreen::put_non_file(dir.dir / SETTINGS_FILE, testscreen::NonFile::Fifo);
    load_settings();
    EXPECT_EQ(settings.hud, 0) << "a FIFO";
}

}  // namespace
