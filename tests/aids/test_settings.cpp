// The settings file: what each line does, and that a bad line says so on
// stderr and changes nothing.
#include <gtest/gtest.h>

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

}  // namespace
