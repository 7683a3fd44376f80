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
        {"CR LF and no last line end", "0a1b2c3d 7\r\n22222222 3", {{0x0a1b2c3d, 7}, {0x22222222, 3}}, 0},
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
