// The settings file: what each line does, and that a bad line says so on
// stderr and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls.h"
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

// The switches of the menu and its company: each read as its own words
// say, a bad value named with the words it may take.
TEST(Settings, TheMenusSwitchesAndTheirWords)
{
    const struct {
        const char* what;
        std::string text;
        Settings want;
        std::string said;
    } cases[] = {
        {"the launcher's new lines",
         "menu = on\nquestion = on\nwin_word = on\nhold = keep\nrepeat = on\ncontrols = keyboard\nkey_help = on\n",
         {0, 0, 0, 0, 1, 1, 1, HOLD_KEEP, 1, CONTROLS_KEYBOARD, 1}, ""},
        {"none: every default", "", {0, 0, 0, 0, 0, 0, 0, HOLD_DROP, 0, CONTROLS_KEYBOARD, 0}, ""},
        {"the pad, the hold dropped", "controls = pad\nhold = drop\n",
         {0, 0, 0, 0, 0, 0, 0, HOLD_DROP, 0, CONTROLS_PAD, 0}, ""},
        {"touch", "controls=touch", {0, 0, 0, 0, 0, 0, 0, HOLD_DROP, 0, CONTROLS_TOUCH, 0}, ""},
        {"hold is keep or drop", "hold = on\n", {0, 0, 0, 0, 0, 0, 0, HOLD_DROP, 0, CONTROLS_KEYBOARD, 0},
         "twinfall: twinfall.ini:1: hold is \"keep\" or \"drop\", not \"on\"; ignored\n"},
        {"controls has three words", "controls = mouse\n", {0, 0, 0, 0, 0, 0, 0, HOLD_DROP, 0, CONTROLS_KEYBOARD, 0},
         "twinfall: twinfall.ini:1: controls is \"keyboard\", \"pad\" or \"touch\", not \"mouse\"; ignored\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings into = Settings();
        testing::internal::CaptureStderr();
        parse_settings(c.text.data(), long(c.text.size()), &into);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        for (int i = 0; i < SETTING_KEY_COUNT; i++)
            EXPECT_EQ(into.*SETTING_KEYS[i].field, c.want.*SETTING_KEYS[i].field) << SETTING_KEYS[i].key;
    }
}

// One value changed in place: the rest of the file as it was, the line's
// blanks and comment kept; a key the file lacks goes at its end.
TEST(Settings, ARewriteChangesOneValueAndKeepsEveryOtherLine)
{
    const struct {
        const char* what;
        std::string text;
        const char* key;
        const char* value;
        std::string want;
    } cases[] = {
        {"in place", "# mine\nhud = off\nspeed = 3\n", "hud", "on", "# mine\nhud = on\nspeed = 3\n"},
        {"blanks and a comment kept", "\thud\t=  off   # the display\r\n", "hud", "on",
         "\thud\t=  on   # the display\r\n"},
        {"a commented-out line left alone", "# hud = on\n", "hud", "off", "# hud = on\nhud = off\n"},
        {"every line of the key", "hud = on\nstuck = on\nhud = on\n", "hud", "off",
         "hud = off\nstuck = on\nhud = off\n"},
        {"an empty value", "hud =\n", "hud", "on", "hud = on\n"},
        {"a bad value replaced", "controls = mouse # mine\n", "controls", "pad", "controls = pad # mine\n"},
        {"appended, after a last line without a newline", "hud = on", "menu", "off", "hud = on\nmenu = off\n"},
        {"a key within a longer one is not it", "hudson = on\n", "hud", "on", "hudson = on\nhud = on\n"},
        {"an empty file", "", "repeat", "on", "repeat = on\n"},
        {"no last newline kept as it was", "hud = off", "hud", "on", "hud = on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char out[256];
        long n = rewrite_setting(c.text.data(), long(c.text.size()), c.key, c.value, out, sizeof out);
        ASSERT_GE(n, 0);
        EXPECT_EQ(std::string(out, size_t(n)), c.want);
    }
    char small[12];
    EXPECT_EQ(rewrite_setting("hud = off\n", 10, "hud", "on", small, 8), -1) << "no room";
    EXPECT_EQ(rewrite_setting("hud = off\n", 10, "hud", "on", small, 9), 9);
}

// In the play folder: the file rewritten through the game's writer with the
// value the settings hold; a file that is not a regular file, or one too
// long to be read whole, is left alone with a line on stderr.
TEST(Settings, SavedIntoThePlayFolder)
{
    testscreen::WorkDir dir;
    int hold = -1;
    for (int i = 0; i < SETTING_KEY_COUNT; i++)
        if (std::string(SETTING_KEYS[i].key) == "hold") hold = i;
    ASSERT_GE(hold, 0);
    dir.write(SETTINGS_FILE, "# mine\nhold = drop  # for now\nspeed = 3\n");
    settings.hold = HOLD_KEEP;
    EXPECT_EQ(save_setting(hold), 1);
    EXPECT_EQ(dir.read(SETTINGS_FILE), "# mine\nhold = keep  # for now\nspeed = 3\n");
    testing::internal::CaptureStderr();
    load_settings();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.hold, HOLD_KEEP);

    std::filesystem::remove(SETTINGS_FILE);
    EXPECT_EQ(save_setting(hold), 1) << "no file: one with the line";
    EXPECT_EQ(dir.read(SETTINGS_FILE), "hold = keep\n");

    dir.write(SETTINGS_FILE, std::string(9000, '#'));
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_setting(hold), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("longer than"), std::string::npos);
    EXPECT_EQ(dir.read(SETTINGS_FILE), std::string(9000, '#'));

    std::filesystem::remove(SETTINGS_FILE);
    testscreen::put_non_file(dir.dir / SETTINGS_FILE, testscreen::NonFile::Fifo);
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_setting(hold), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write twinfall.ini"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_fifo(dir.dir / SETTINGS_FILE));
}

// Whatever holds the settings' name and is not a regular file (a link to
// the save, a FIFO, a device, a folder) is never written through, never
// blocks, and is left as it was with one line on stderr; the file it
// points at keeps its bytes. A byte-order mark stays and the key after it
// is rewritten in place.
TEST(Settings, ARewriteNeverWritesThroughWhatHoldsTheName)
{
    testscreen::WorkDir dir;
    int hud = -1;
    for (int i = 0; i < SETTING_KEY_COUNT; i++)
        if (std::string(SETTING_KEYS[i].key) == "hud") hud = i;
    ASSERT_GE(hud, 0);
    settings.hud = 1;
    const std::string save("\x03\x00\x01\x02\x03", 5);
    dir.write("save.sav", save);
    std::filesystem::create_symlink("save.sav", dir.dir / SETTINGS_FILE);
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_setting(hud), 0) << "a link to the save";
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("cannot write twinfall.ini"), std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.dir / SETTINGS_FILE));
    EXPECT_EQ(dir.read("save.sav"), save);
    std::filesystem::remove(dir.dir / SETTINGS_FILE);
    for (testscreen::NonFile kind : testscreen::NON_FILES) {
        SCOPED_TRACE(testscreen::non_file_name(kind));
        testscreen::put_non_file(dir.dir / SETTINGS_FILE, kind);
        const auto type = std::filesystem::symlink_status(dir.dir / SETTINGS_FILE).type();
        testing::internal::CaptureStderr();
        EXPECT_EQ(save_setting(hud), 0);
        said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(std::filesystem::symlink_status(dir.dir / SETTINGS_FILE).type(), type);
        std::filesystem::remove(dir.dir / SETTINGS_FILE);
    }
    dir.write(SETTINGS_FILE, "\xEF\xBB\xBFhud = off\n");
    EXPECT_EQ(save_setting(hud), 1);
    EXPECT_EQ(dir.read(SETTINGS_FILE), "\xEF\xBB\xBFhud = on\n");
}

}  // namespace
