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

// The switches of the warning, the records and the pointer read as the
// display's does, each on its own; a missing file or key leaves them off.
TEST(Settings, StuckRecordsAndPointerSwitches)
{
    const struct {
        const char* what;
        std::string text;
        int hud, stuck, records, pointer, ignored;
    } cases[] = {
        {"the launcher's lines", "hud = on\nrecords = on\nstuck = on\npointer = on\n", 1, 1, 1, 1, 0},
        {"only the warning", "stuck=on\n", 0, 1, 0, 0, 0},
        {"only the pointer", " pointer\t=  on # the mouse\n", 0, 0, 0, 1, 0},
        {"records on, then off", "records = on\nrecords = off\n", 0, 0, 0, 0, 0},
        {"a bad value keeps what was", "records = on\nrecords = maybe\nstuck = 1\n", 0, 0, 1, 0, 2},
        {"the pointer's bad value", "pointer = yes\n", 0, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings into = Settings();
        testing::internal::CaptureStderr();
        EXPECT_EQ(parse_settings(c.text.data(), long(c.text.size()), &into), c.ignored);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(into.hud, c.hud);
        EXPECT_EQ(into.stuck, c.stuck);
        EXPECT_EQ(into.records, c.records);
        EXPECT_EQ(into.pointer, c.pointer);
        if (c.ignored == 2) {
            EXPECT_NE(said.find("records is \"on\" or \"off\", not \"maybe\""), std::string::npos) << said;
            EXPECT_NE(said.find("stuck is \"on\" or \"off\", not \"1\""), std::string::npos) << said;
        }
        if (c.pointer == 0 && c.ignored == 1) {
            EXPECT_NE(said.find("pointer is \"on\" or \"off\", not \"yes\""), std::string::npos) << said;
        }
    }
    testscreen::WorkDir dir;
    settings.stuck = settings.records = settings.pointer = 1;
    load_settings();
    EXPECT_EQ(settings.stuck, 0) << "no file";
    EXPECT_EQ(settings.records, 0) << "no file";
    EXPECT_EQ(settings.pointer, 0) << "no file";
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
