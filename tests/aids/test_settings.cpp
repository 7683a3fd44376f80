// The settings file: what each line does, and that a bad line says so on
// stderr and changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        // A byte-order mark, as some editors write it, is not part of the
        // first key; anywhere else it is no blank.
        {"a byte-order mark", "\xEF\xBB\xBFhud = on\n", 0, 1, 0, {}},
        {"a byte-order mark alone", "\xEF\xBB\xBF", 0, 0, 0, {}},
        {"a byte-order mark on line 2", "\n\xEF\xBB\xBFhud = on\n", 0, 0, 1,
         {"twinfall: twinfall.ini:2: unknown key \"\xEF\xBB\xBFhud\"; ignored"}},
        // A NUL ends the line: what comes before it is read.
        {"a NUL after the value", std::string("hud = on\0 junk\nstuck = on\n", 26), 0, 1, 1,
         {"twinfall: twinfall.ini:1: a NUL byte at column 9 ends the line; the rest is ignored"}},
        {"a NUL inside the value", std::string("hud = o\0n\n", 10), 0, 0, 1,
         {"twinfall: twinfall.ini:1: a NUL byte at column 8 ends the line; the rest is ignored",
          "twinfall: twinfall.ini:1: hud is \"on\" or \"off\", not \"o\"; ignored"}},
        {"a NUL alone", std::string("\0", 1), 1, 1, 1,
         {"twinfall: twinfall.ini:1: a NUL byte at column 1 ends the line; the rest is ignored"}},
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

// A file full of bad lines says so for the first 20 of them, then once
// more with how many others there were: 6,000 bad lines take 21 lines of
// stderr, not thousands.
TEST(Settings, MessagesStopAfterTwentyWithACount)
{
    const struct {
        int bad;
        int lines_said;
        const char* last;
    } cases[] = {
        {20, 20, "twinfall: twinfall.ini:20: unknown key \"speed\"; ignored"},
        {21, 21, "twinfall: twinfall.ini: 1 more line ignored without a message"},
        {6000, 21, "twinfall: twinfall.ini: 5980 more lines ignored without a message"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bad) + " bad lines");
        std::string text;
        for (int i = 0; i < c.bad; i++) text += "speed = 3\n";
        text += "hud = on\n";
        Settings into = Settings();
        testing::internal::CaptureStderr();
        EXPECT_EQ(parse_settings(text.data(), long(text.size()), &into), c.bad);
        const std::string said = testing::internal::GetCapturedStderr();
        std::vector<std::string> lines;
        for (size_t at = 0, nl; (nl = said.find('\n', at)) != std::string::npos; at = nl + 1)
            lines.push_back(said.substr(at, nl - at));
        ASSERT_EQ(int(lines.size()), c.lines_said) << said.substr(0, 400);
        EXPECT_EQ(lines.back(), c.last);
        EXPECT_EQ(into.hud, 1) << "the good line after them";
    }
}

// The switches of the warning and the records read as the display's does,
// each on its own; a missing file or key leaves them off.
TEST(Settings, StuckAndRecordsSwitches)
{
    const struct {
        const char* what;
        std::string text;
        int hud, stuck, records, ignored;
    } cases[] = {
        {"the launcher's lines", "hud = on\nrecords = on\nstuck = on\n", 1, 1, 1, 0},
        {"only the warning", "stuck=on\n", 0, 1, 0, 0},
        {"records on, then off", "records = on\nrecords = off\n", 0, 0, 0, 0},
        {"a bad value keeps what was", "records = on\nrecords = maybe\nstuck = 1\n", 0, 0, 1, 2},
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
        if (c.ignored == 2) {
            EXPECT_NE(said.find("records is \"on\" or \"off\", not \"maybe\""), std::string::npos) << said;
            EXPECT_NE(said.find("stuck is \"on\" or \"off\", not \"1\""), std::string::npos) << said;
        }
    }
    testscreen::WorkDir dir;
    settings.stuck = settings.records = 1;
    load_settings();
    EXPECT_EQ(settings.stuck, 0) << "no file";
    EXPECT_EQ(settings.records, 0) << "no file";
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
