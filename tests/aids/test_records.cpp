// Best results: the records file read and written safely, and which wins
// count (played ones, not shown ones), through the main-loop pass.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "aids.h"
#include "outside.h"
#include "twinfall.h"
#include "play_support.h"
#include "records.h"
#include "settings.h"
#include "show_me.h"

using namespace play;
namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_text(const fs::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

const std::string OLD_RECORDS = "# kept\n0a1b2c3d 7\n11111111 12\n";

TEST(Records, ReadingTakesGoodLinesOnly)
{
    const struct {
        const char* what;
        std::string text;
        std::vector<std::pair<uint32_t, int>> want;
        int bad;
    } cases[] = {
        {"comments and records", OLD_RECORDS, {{0x0a1b2c3d, 7}, {0x11111111, 12}}, 0},
        {"empty", "", {}, 0},
        {"garbage", std::string("\x00\xff\x01zz\n\n", 6), {}, 1},
        {"a bad line among good ones", "0a1b2c3d 7\nnot a record\n22222222 3\n", {{0x0a1b2c3d, 7}, {0x22222222, 3}}, 1},
        {"the same stage twice: the fewer pushes", "0a1b2c3d 7\n0A1B2C3D 5\n", {{0x0a1b2c3d, 5}}, 0},
        {"seven hex digits", "a1b2c3d 7\n", {}, 1},
        {"no pushes", "0a1b2c3d \n", {}, 1},
        {"a huge number", "0a1b2c3d 99999999999\n", {}, 1},
        {"CR LF", "0a1b2c3d 7\r\n22222222 3\r\n", {{0x0a1b2c3d, 7}, {0x22222222, 3}}, 0},
        // Only a complete line counts: the last one, without its newline,
        // may have been cut anywhere ("250" read as "2").
        {"no last line end", "0a1b2c3d 7\n22222222 3", {{0x0a1b2c3d, 7}}, 1},
        {"a count of 0", "0a1b2c3d 0\n22222222 3\n", {{0x22222222, 3}}, 1},
        {"a third field", "0a1b2c3d 7 9\n", {}, 1},
        {"a sign", "0a1b2c3d -7\n0a1b2c3d +7\n", {}, 2},
        {"a NUL inside", std::string("0a1b2c3d 7\0\n", 12), {}, 1},
        {"blanks and an indented comment", "   \n\t# note\n0a1b2c3d 7\n", {{0x0a1b2c3d, 7}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Records into = Records();
        EXPECT_EQ(parse_records(c.text.data(), long(c.text.size()), &into), c.bad);
        std::vector<std::pair<uint32_t, int>> got;
        for (int i = 0; i < into.count; i++) got.push_back({into.checksum[i], into.pushes[i]});
        EXPECT_EQ(got, c.want);
    }
}

// Every prefix of a good file, as a crash or a full disk may leave one,
// reads no better best than the whole file: a line cut inside its number
// ("250" to "2" or "25") is not complete, so it does not count.
TEST(Records, EveryPrefixOfAFileReadsNoBetterBest)
{
    const std::string file = "# Twinfall's best results\n0badc0de 250\n12345678 17\n0a1b2c3d 9\r\nfedcba98 100\n"
                             "0badc0de 300\n";
    Records whole = Records();
    ASSERT_EQ(parse_records(file.data(), long(file.size()), &whole), 0);
    ASSERT_EQ(whole.count, 4);
    int truncations = 0, read_less = 0;
    for (size_t n = 0; n <= file.size(); n++) {
        SCOPED_TRACE("the first " + std::to_string(n) + " bytes");
        Records part = Records();
        parse_records(file.data(), long(n), &part);
        for (int i = 0; i < part.count; i++) {
            int j = 0;
            while (j < whole.count && whole.checksum[j] != part.checksum[i]) j++;
            ASSERT_LT(j, whole.count) << "a stage the file does not have";
            EXPECT_GE(part.pushes[i], whole.pushes[j]) << std::hex << part.checksum[i];
        }
        truncations++;
        read_less += part.count < whole.count;
    }
    EXPECT_EQ(truncations, int(file.size()) + 1);
    EXPECT_GT(read_less, 0);
}

// Temporary files of the writer left in the working folder.
int temp_files()
{
    int n = 0;
    for (const auto& entry : fs::directory_iterator("."))
        n += entry.path().filename().string().find(TEMP_FILE_MARK) != std::string::npos;
    return n;
}

class RecordsFile : public testing::Test {
protected:
    testscreen::WorkDir dir;
    void SetUp() override { records = Records(); }
    void TearDown() override { records = Records(); }
};

// Missing, corrupt or another stage set's file: no records for our stages,
// the game goes on, and the first win writes a file that keeps what was
// there (the other set's records, the readable lines).
TEST_F(RecordsFile, MissingCorruptOrForeignFilesReadAsNoRecords)
{
    const struct {
        const char* what;
        const char* file;  // null: none
        const char* kept;  // what a rewrite keeps besides our record
    } cases[] = {
        {"missing", nullptr, ""},
        {"corrupt", "\x7f" "ELF garbage\n\n\n", ""},
        {"a foreign stage set", "# theirs\n99999999 4\n", "99999999 4\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(RECORDS_FILE);
        if (c.file) write_text(RECORDS_FILE, c.file);
        load_records();
        EXPECT_EQ(record_best(0x0a1b2c3d), -1);
        EXPECT_EQ(note_win(0x0a1b2c3d, 9), 1);
        EXPECT_EQ(note_win(0x0a1b2c3d, 10), 0) << "not better";
        EXPECT_EQ(note_win(0x0a1b2c3d, 8), 1);
        records = Records();
        load_records();
        EXPECT_EQ(record_best(0x0a1b2c3d), 8) << read_text(RECORDS_FILE);
        std::string text = read_text(RECORDS_FILE);
        EXPECT_NE(text.find(std::string(c.kept) + "0a1b2c3d 8\n"), std::string::npos) << text;
        EXPECT_EQ(temp_files(), 0);
    }
}

// A write left half done by a crash (the new file never renamed) does not
// count, and the next write goes under a name of its own.
TEST_F(RecordsFile, AnUnfinishedNewFileIsIgnored)
{
    const std::string leftover = std::string(RECORDS_FILE) + TEMP_FILE_MARK + "a1b2c3";
    write_text(RECORDS_FILE, OLD_RECORDS);
    write_text(leftover, "0a1b2c3d 1\n1111");
    load_records();
    EXPECT_EQ(record_best(0x0a1b2c3d), 7);
    EXPECT_EQ(note_win(0x11111111, 11), 1);
    EXPECT_EQ(read_text(leftover), "0a1b2c3d 1\n1111");
    fs::remove(leftover);
    records = Records();
    load_records();
    EXPECT_EQ(record_best(0x11111111), 11);
    EXPECT_EQ(record_best(0x0a1b2c3d), 7);
}

std::string record_line(uint32_t checksum, int pushes)
{
    char line[32];
    std::snprintf(line, sizeof line, "%08x %d\n", checksum, pushes);
    return line;
}

// No record is lost: a file of any length up to the limit is read whole
// and written back whole, every line the game does not understand or
// cannot hold kept as it was, only the line of the stage won changed.
TEST_F(RecordsFile, LongFilesAreReadWholeAndRewrittenWithEveryLine)
{
    struct Case {
        const char* what;
        int records;        // lines of distinct stages
        std::string extra;  // appended
    };
    const Case cases[] = {
        {"12,544 bytes and more: a line across that point", 1000, ""},
        {"601 records, more than the old table's 512", 601, ""},
        {"more stages than the table holds", RECORD_MAX + 200, ""},
        {"damaged lines, and a last line cut short", 700, "# a note\nnot a record\n0badc0de 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "# mine\n";
        for (int i = 0; i < c.records; i++) text += record_line(0x10000000u + uint32_t(i) * 7919u, 100 + i % 50);
        text += c.extra;
        if (c.records == 1000) {
            ASSERT_GT(text.size(), 12544u);
        }
        write_text(RECORDS_FILE, text);
        testing::internal::CaptureStderr();
        load_records();
        const std::string said = testing::internal::GetCapturedStderr();
        const int held = std::min(c.records, int(RECORD_MAX));
        EXPECT_EQ(records.count, held);
        const uint32_t last = 0x10000000u + uint32_t(held - 1) * 7919u;
        EXPECT_EQ(record_best(last), 100 + (held - 1) % 50);
        EXPECT_EQ(said.find("more than 4096 stages") != std::string::npos, c.records > RECORD_MAX) << said;

        // A better result for a stage in the middle, then a new stage: the
        // file is the old one with that line changed and one line added.
        testing::internal::CaptureStderr();
        const uint32_t middle = 0x10000000u + uint32_t(c.records / 2) * 7919u;
        EXPECT_EQ(note_win(middle, 3), 1);
        EXPECT_EQ(note_win(0x0a1b2c3d, 5), 1);
        const std::string said_on_win = testing::internal::GetCapturedStderr();
        std::string want = text;
        const std::string old_line = record_line(middle, 100 + (c.records / 2) % 50);
        want.replace(want.find(old_line), old_line.size(), record_line(middle, 3));
        // before the last line when it has no newline: it stays incomplete
        size_t at = want.back() == '\n' ? want.size() : want.rfind('\n') + 1;
        want.insert(at, record_line(0x0a1b2c3d, 5));
        EXPECT_EQ(read_text(RECORDS_FILE), want);
        EXPECT_EQ(said_on_win.find("more than 4096 stages") != std::string::npos, false) << "said once, at start";
        EXPECT_EQ(record_best(0x0a1b2c3d), c.records >= RECORD_MAX ? -1 : 5);
        EXPECT_EQ(temp_files(), 0);
        records = Records();
    }
}

// When the table is full, a new stage's record still goes to the file (the
// file, not the table, is the truth), stderr says so once, and the file's
// own best still counts: a worse result changes nothing.
TEST_F(RecordsFile, AFullTableStillWritesTheFile)
{
    std::string text;
    for (int i = 0; i < RECORD_MAX; i++) text += record_line(0x20000000u + uint32_t(i), 40);
    text += record_line(0x0a1b2c3d, 6);  // beyond the table
    write_text(RECORDS_FILE, text);
    testing::internal::CaptureStderr();
    load_records();
    EXPECT_EQ(note_win(0x0a1b2c3d, 7), 0) << "the file's 6 is better";
    EXPECT_EQ(note_win(0x0a1b2c3d, 4), 1);
    EXPECT_EQ(note_win(0x0b1b2c3d, 9), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    size_t first = said.find("more than 4096 stages");
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find("more than 4096 stages", first + 1), std::string::npos) << said;
    const std::string now = read_text(RECORDS_FILE);
    EXPECT_NE(now.find(record_line(0x0a1b2c3d, 4)), std::string::npos);
    EXPECT_EQ(now.find(record_line(0x0a1b2c3d, 6)), std::string::npos);
    EXPECT_NE(now.find(record_line(0x0b1b2c3d, 9)), std::string::npos);
    EXPECT_EQ(now.size(), text.size() + record_line(0x0b1b2c3d, 9).size());
}

// A win with no push (a stage won as it loads) is no record; a damaged
// line of the stage is kept as it is and never read as its best.
TEST_F(RecordsFile, NoRecordOfNoPushAndDamagedLinesStay)
{
    write_text(RECORDS_FILE, "0a1b2c3d 0\n0a1b2c3d 2x\n");
    testing::internal::CaptureStderr();
    load_records();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("2 lines are not a record"), std::string::npos) << said;
    EXPECT_EQ(record_best(0x0a1b2c3d), -1);
    EXPECT_EQ(note_win(0x0a1b2c3d, 0), 0);
    EXPECT_EQ(read_text(RECORDS_FILE), "0a1b2c3d 0\n0a1b2c3d 2x\n");
    EXPECT_EQ(note_win(0x0a1b2c3d, 8), 1);
    EXPECT_EQ(read_text(RECORDS_FILE), "0a1b2c3d 0\n0a1b2c3d 2x\n0a1b2c3d 8\n");
    fs::remove(RECORDS_FILE);
    load_records();
    EXPECT_EQ(note_win(0x0a1b2c3d, 0), 0);
    EXPECT_FALSE(fs::exists(RECORDS_FILE));
}

// Whatever holds the records' name and cannot be read whole (a FIFO, a
// folder, a link to a device, a file past the limit) is never written over:
// the game reads no records, says so once, plays on, and keeps a win's
// record for the session only. Nothing waits.
TEST_F(RecordsFile, WhatCannotBeReadIsNeverWrittenOver)
{
    const std::string huge(RECORDS_FILE_MAX + 1, '#');
    for (int kind = 0; kind < 5; kind++) {
        fs::remove_all(RECORDS_FILE);
        std::string what;
        if (kind < 4) {
            const testscreen::NonFile non_file = testscreen::NON_FILES[kind];
            what = testscreen::non_file_name(non_file);
            testscreen::put_non_file(RECORDS_FILE, non_file);
        } else {
            what = "a file past the limit";
            write_text(RECORDS_FILE, huge);
        }
        SCOPED_TRACE(what);
        const fs::file_status before = fs::symlink_status(RECORDS_FILE);
        testing::internal::CaptureStderr();
        load_records();
        EXPECT_EQ(note_win(0x0a1b2c3d, 5), 1);
        EXPECT_EQ(note_win(0x0a1b2c3d, 4), 1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(kind < 4 ? "cannot be read" : "is larger than"), std::string::npos) << said;
        size_t first = said.find("new records are not kept");
        ASSERT_NE(first, std::string::npos) << said;
        EXPECT_EQ(said.find("new records are not kept", first + 1), std::string::npos) << said;
        EXPECT_EQ(record_best(0x0a1b2c3d), 4);
        EXPECT_EQ(fs::symlink_status(RECORDS_FILE).type(), before.type());
        if (kind == 4) {
            EXPECT_EQ(read_text(RECORDS_FILE), huge);
        }
        EXPECT_EQ(temp_files(), 0);
    }
    fs::remove_all(RECORDS_FILE);
}

// A link planted in the records' place, to the save: the save is never
// written through it (it used to turn into 88 bytes of text), and the link
// is left alone.
TEST_F(RecordsFile, ALinkToTheSaveIsNeverWrittenThrough)
{
    const std::string save("\x05\x00\x02\x00\x00", 5);
    dir.write(SAVE_FILE, save);
    fs::create_symlink(SAVE_FILE, RECORDS_FILE);
    testing::internal::CaptureStderr();
    load_records();
    EXPECT_EQ(note_win(0x0a1b2c3d, 5), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot write records.txt"), std::string::npos) << said;
    EXPECT_EQ(dir.read(SAVE_FILE), save);
    EXPECT_TRUE(fs::is_symlink(RECORDS_FILE));
}

// A folder of its own for the write failures: a small tmpfs (root), so the
// folder can be made read-only or full. Without root a read-only folder is
// made with its mode, and a full disk cannot be made.
class FailingFolder : public RecordsFile {
protected:
    fs::path mnt;
    bool mounted = false;

    void SetUp() override
    {
        RecordsFile::SetUp();
        mnt = dir.dir / "play";
        fs::create_directory(mnt);
        if (geteuid() == 0) mounted = mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=16k") == 0;
        ASSERT_EQ(chdir(mnt.c_str()), 0);
        write_text(RECORDS_FILE, OLD_RECORDS);
        load_records();
        ASSERT_EQ(record_best(0x0a1b2c3d), 7);
    }

    void TearDown() override
    {
        chmod(mnt.c_str(), 0755);
        ASSERT_EQ(chdir(dir.dir.c_str()), 0);
        if (mounted) umount(mnt.c_str());
        RecordsFile::TearDown();
    }

    // A better result that cannot be written: the old file stays as it was,
    // no new file is left, the record stands for this run, and a line on
    // stderr says why.
    void expect_old_records_survive()
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ(note_win(0x0a1b2c3d, 3), 1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cannot write records.txt"), std::string::npos) << said;
        EXPECT_EQ(read_text(RECORDS_FILE), OLD_RECORDS);
        EXPECT_EQ(temp_files(), 0);
        EXPECT_EQ(record_best(0x0a1b2c3d), 3);
    }
};

TEST_F(FailingFolder, UnwritableFolderKeepsTheOldRecords)
{
    if (mounted)
        ASSERT_EQ(mount("tmpfs", mnt.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=16k"), 0) << std::strerror(errno);
    else
        ASSERT_EQ(chmod(mnt.c_str(), 0555), 0);
    expect_old_records_survive();
}

TEST_F(FailingFolder, FullDiskKeepsTheOldRecords)
{
    if (!mounted) GTEST_SKIP() << "a full disk needs a tmpfs, and mounting one needs root";
    int fd = open("filler", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    char block[512] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    close(fd);
    expect_old_records_survive();
}

// Stage 3: from the restart cursor step left, grab, push right: the block
// falls beside its twin, both vanish, the stage is won with one push.
const Cells PAIR_STAGE = board({"##########", "", "", "", "...2......", "...#.2....", "##########", "##########"});

class WinTest : public PlayTest {
protected:
    testscreen::WorkDir dir;

    void SetUp() override
    {
        PlayTest::SetUp();
        fill_stages();
        std::copy(PAIR_STAGE.begin(), PAIR_STAGE.end(), game.stages[3]);
        dir.write("data/save.sav", std::string("\x03\x00\x02\x00\x00", 5));
        std::string sol = "# test\n";
        for (int s = 0; s < STAGE_COUNT; s++) {
            char head[32];
            std::snprintf(head, sizeof head, "%d %08x ", s, stage_checksum(game.stages[s]));
            sol += head + std::string(s == 3 ? "LGR" : "-") + "\n";
        }
        dir.write(SOLUTIONS_FILE, sol);
        dir.write(SETTINGS_FILE, "records = on\n");
        game.current_stage = game.highest_stage = 3;
        start_aids();
        load_board();
        draw_board(screen, CURSOR_RESET_X, CURSOR_RESET_Y);
        fake::reset();
    }

    void play_until_won(std::initializer_list<SDL_Event> events)
    {
        for (const SDL_Event& e : events) fake::push(e);
        fake::rec.nudge_when_idle = true;
        for (int guard = 0; guard < 200 && game.current_stage == 3; guard++) run_pass(screen);
        run_pass(screen);
        fake::rec.nudge_when_idle = false;
        ASSERT_EQ(game.current_stage, 4u);
    }
};

// What the display shows: the stage, the pushes, the par from the solution
// (one push), and the best once a win has made one.
TEST_F(WinTest, PlayedWinIsARecordWithItsPushes)
{
    HudLine line;
    hud_line(&line);
    EXPECT_EQ(line.stage, 3u);
    EXPECT_EQ(line.pushes, 0);
    EXPECT_EQ(line.par, 1);
    EXPECT_EQ(line.best, -1);
    // A wrong push, its undo, then the right one: one push counted.
    std::vector<int> shown;
    fake::rec.on_flip = [&](SDL_Surface*) {
        HudLine now;
        hud_line(&now);
        shown.push_back(now.pushes);
    };
    play_until_won({down(BUTTON_LEFT), down(BUTTON_GRAB), down(BUTTON_LEFT), down(BUTTON_UNDO), down(BUTTON_RIGHT)});
    fake::rec.on_flip = nullptr;
    EXPECT_EQ(record_best(stage_checksum(game.stages[3])), 1);
    // The next stage's first picture (the full redraw after the vanish)
    // shows no pushes.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 0);
    EXPECT_NE(std::find(shown.begin(), shown.end(), 1), shown.end());
    EXPECT_NE(dir.read(RECORDS_FILE).find("1\n"), std::string::npos);
    hud_line(&line);
    EXPECT_EQ(line.stage, 4u);
    EXPECT_EQ(line.pushes, 0);
    EXPECT_EQ(line.par, 0);
}

TEST_F(WinTest, WinShownByShowMeIsProgressButNoRecord)
{
    play_until_won({down(BUTTON_SHOW_ME)});
    EXPECT_EQ(dir.read("data/save.sav")[0], 4);
    EXPECT_EQ(record_best(stage_checksum(game.stages[3])), -1);
    EXPECT_FALSE(fs::exists(RECORDS_FILE));
}

// A hint is help too: the stage's one push, played by the hint, wins it
// without a record.
TEST_F(WinTest, WinByAHintIsProgressButNoRecord)
{
    play_until_won({down(BUTTON_HINT)});
    EXPECT_EQ(dir.read("data/save.sav")[0], 4);
    EXPECT_FALSE(fs::exists(RECORDS_FILE));
}

// Without "records = on" a played win writes no records file.
TEST_F(WinTest, WithoutTheSettingNoRecordIsWritten)
{
    settings.records = 0;
    play_until_won({down(BUTTON_LEFT), down(BUTTON_GRAB), down(BUTTON_RIGHT)});
    EXPECT_EQ(dir.read("data/save.sav")[0], 4);
    EXPECT_FALSE(fs::exists(RECORDS_FILE));
}

// Stopped early, then finished by the player: still helped, no record.
TEST_F(WinTest, WinAfterHelpInTheSameAttemptIsNoRecord)
{
    fake::push(down(BUTTON_SHOW_ME));
    fake::rec.nudge_when_idle = true;
    for (int guard = 0; guard < 50 && !(show_me.next == 1 && show_me.release_due < 0); guard++) run_pass(screen);
    ASSERT_EQ(game.cursor_rect.x, 96);
    play_until_won({down(BUTTON_PANEL), down(BUTTON_GRAB), down(BUTTON_RIGHT)});
    EXPECT_EQ(record_best(stage_checksum(game.stages[3])), -1);
}

}  // namespace
