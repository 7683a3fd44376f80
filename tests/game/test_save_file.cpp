// The save file: the range rule of every byte, short and long files, the
// animation step of byte 2, progress written into byte 0 alone, and paths
// that are not regular files.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "exit_probe.h"
#include "fake_sdl.h"
#include "test_screen.h"
#include "twinfall.h"

namespace {

namespace fs = std::filesystem;
using testscreen::WorkDir;
using Bytes = std::vector<unsigned char>;

std::string as_string(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes as_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

long open_files() { return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}); }

class SaveFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        testscreen::reset_game();
        fake::reset();
    }

    struct Result {
        uint32_t stage;
        int32_t anim_step;
    };

    // Read `bytes` as the save file. Everything but the stage pair and the
    // animation step must stay as it was, and the file itself unchanged.
    Result read(const Bytes& bytes)
    {
        wd.write(SAVE_FILE, as_string(bytes));
        std::memset(&game, 0x5A, sizeof game);
        GameState before;
        std::memcpy(&before, &game, sizeof game);
        read_save();
        Result r = {game.current_stage, game.anim_step};
        EXPECT_EQ(game.highest_stage, game.current_stage);
        before.current_stage = game.current_stage;
        before.highest_stage = game.highest_stage;
        before.anim_step = game.anim_step;
        EXPECT_EQ(std::memcmp(&before, &game, sizeof game), 0) << "read_save changed another field";
        EXPECT_EQ(as_bytes(wd.read(SAVE_FILE)), bytes) << "read_save changed the file";
        return r;
    }

    WorkDir wd;
};

std::string describe(const Bytes& b)
{
    std::string s = "file {";
    for (size_t i = 0; i < b.size(); i++) s += (i ? ", " : "") + std::to_string(b[i]);
    return s + "}";
}

TEST_F(SaveFile, ReadsTheTableOfFiles)
{
    const struct {
        Bytes bytes;
        uint32_t stage;
        int32_t anim_step;
    } cases[] = {
        {{0, 0, 2, 0, 0}, 0, 2},
        {{59, 2, 1, 1, 1}, 59, 1},
        {{60, 0, 2, 0, 0}, 0, 2},               // 60 (after the last stage) starts over
        {{255, 255, 4, 255, 255}, 0, 4},
        {{12, 1, 32, 0, 0}, 12, 32},
        {{7, 3, 8, 2, 9}, 7, 8},
        // Empty file: byte 0 reads as 0, the rest follows from it.
        {{}, 0, 1},
        // One byte: byte 1 is byte 0 after its rule, byte 2 is byte 1 after its own.
        {{2}, 2, 2},
        {{1}, 1, 1},
        {{5}, 5, 1},                            // 5 -> byte 1 makes it 0 -> byte 2 makes that 1
        {{59}, 59, 1},
        {{60}, 0, 1},
        {{200}, 0, 1},
        // Two bytes: byte 2 is byte 1 after its rule.
        {{3, 2}, 3, 2},
        {{3, 1}, 3, 1},
        {{3, 0}, 3, 1},
        {{9, 16}, 9, 1},                        // 16 is out of byte 1's range: 0, then 1
        {{3, 200}, 3, 1},
        {{80, 2}, 0, 2},
        // Three and four bytes, and bytes past the fifth.
        {{4, 2, 16}, 4, 16},
        {{4, 2, 16, 7}, 4, 16},
        {{4, 2, 16, 1, 1, 99, 200, 59}, 4, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.bytes));
        Result r = read(c.bytes);
        EXPECT_EQ(r.stage, c.stage);
        EXPECT_EQ(r.anim_step, c.anim_step);
    }
}

// Ruling: 0 and 3 give 1; 1, 2, 4, 8, 16 and 32 stand; any other value gives
// the largest of them below it.
TEST_F(SaveFile, Byte2GivesAStepThatDivides32ForAll256Values)
{
    const struct {
        int from, to;
        int32_t step;
    } ranges[] = {
        {0, 0, 1}, {1, 1, 1}, {2, 2, 2}, {3, 3, 1}, {4, 7, 4}, {8, 15, 8}, {16, 31, 16}, {32, 255, 32},
    };
    for (const auto& range : ranges) {
        for (int v = range.from; v <= range.to; v++) {
            SCOPED_TRACE("byte 2 = " + std::to_string(v));
            EXPECT_EQ(read({10, 0, static_cast<unsigned char>(v), 0, 0}).anim_step, range.step);
            EXPECT_EQ(read({10, 0, static_cast<unsigned char>(v)}).anim_step, range.step) << "three-byte file";
        }
    }
}

TEST_F(SaveFile, Byte0RangeForAll256ValuesInFullAndOneByteFiles)
{
    for (int v = 0; v < 256; v++) {
        SCOPED_TRACE("byte 0 = " + std::to_string(v));
        uint32_t stage = v <= 59 ? static_cast<uint32_t>(v) : 0;
        Result full = read({static_cast<unsigned char>(v), 0, 2, 0, 0});
        EXPECT_EQ(full.stage, stage);
        EXPECT_EQ(full.anim_step, 2);
        Result one = read({static_cast<unsigned char>(v)});
        EXPECT_EQ(one.stage, stage);
        EXPECT_EQ(one.anim_step, v == 2 ? 2 : 1);  // only a stage of 2 passes bytes 1 and 2 as 2
    }
}

TEST_F(SaveFile, Byte1RangeForAll256ValuesAndBytes3And4ChangeNothing)
{
    for (int v = 0; v < 256; v++) {
        SCOPED_TRACE("byte value " + std::to_string(v));
        const unsigned char b = static_cast<unsigned char>(v);
        // Byte 1 shows only in a two-byte file, where byte 2 repeats it.
        EXPECT_EQ(read({20, b}).anim_step, v == 2 ? 2 : 1);
        Result r = read({20, b, 8, 0, 0});
        EXPECT_EQ(r.stage, 20u);
        EXPECT_EQ(r.anim_step, 8);
        r = read({20, 0, 8, b, 0});
        EXPECT_EQ(r.stage, 20u);
        EXPECT_EQ(r.anim_step, 8);
        r = read({20, 0, 8, 0, b, b});
        EXPECT_EQ(r.stage, 20u);
        EXPECT_EQ(r.anim_step, 8);
    }
}

TEST_F(SaveFile, ReadLeavesNoFileOpen)
{
    long before = open_files();
    read({1, 0, 2, 0, 0});
    read({});
    EXPECT_EQ(open_files(), before);
}

// A save path that is missing or is not a regular file ends the game after
// the pause, both at start (read) and when progress is written (update),
// without waiting on a FIFO or reading /dev/zero for good (the probe's alarm
// fails a child that hangs). Nothing is created in its place.
TEST_F(SaveFile, MissingFileOrNoRegularFileEndsTheGameAfterThePause)
{
    std::vector<std::pair<std::string, std::function<void()>>> places = {
        {"missing", [&] { fs::remove_all(wd.dir / SAVE_FILE); }}};
    for (testscreen::NonFile kind : testscreen::NON_FILES)
        places.push_back({testscreen::non_file_name(kind), [&, kind] { testscreen::put_non_file(wd.dir / SAVE_FILE, kind); }});
    for (bool writing : {false, true}) {
        for (const auto& place : places) {
            SCOPED_TRACE(place.first + (writing ? ", writing progress" : ", reading at start"));
            place.second();
            game.highest_stage = 2;
            game.current_stage = 3;
            exitprobe::Report r;
            EXPECT_EXIT(
                {
                    exitprobe::watch_exit(5);
                    exitprobe::remove_at_exit(wd.dir);
                    if (writing)
                        save_progress();
                    else
                        read_save();
                },
                testing::ExitedWithCode(1), exitprobe::capture(&r));
            EXPECT_TRUE(r.found) << r.err;
            EXPECT_EQ(r.delays, std::vector<Uint32>{FATAL_DELAY_MS});
            EXPECT_FALSE(fs::is_regular_file(wd.dir / SAVE_FILE));
        }
    }
}

TEST_F(SaveFile, ProgressRewritesByte0Only)
{
    const struct {
        Bytes before;
        uint32_t highest, current;
        Bytes after;
    } cases[] = {
        {{0, 1, 2, 1, 1}, 0, 1, {1, 1, 2, 1, 1}},
        {{6, 255, 0, 255, 7, 9, 8, 0}, 6, 7, {7, 255, 0, 255, 7, 9, 8, 0}},
        {{59, 0, 2, 0, 0}, 59, 60, {60, 0, 2, 0, 0}},  // past the last stage
        {{3}, 3, 4, {4}},
        {{10, 0, 2, 0, 0}, 10, 300, {44, 0, 2, 0, 0}},  // the low 8 bits
        {{200, 200, 200, 200, 200}, 4, 5, {5, 200, 200, 200, 200}},  // the file's old byte 0 is not consulted
    };
    long files = open_files();
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.before) + ", stage " + std::to_string(c.highest) + " -> " + std::to_string(c.current));
        wd.write(SAVE_FILE, as_string(c.before));
        game.highest_stage = c.highest;
        game.current_stage = c.current;
        save_progress();
        EXPECT_EQ(as_bytes(wd.read(SAVE_FILE)), c.after);
        EXPECT_EQ(game.highest_stage, c.current);
        EXPECT_EQ(game.current_stage, c.current);
    }
    EXPECT_EQ(open_files(), files);
    EXPECT_TRUE(fake::rec.delays.empty());
}

// The save is replaced whole, never written into: a second name of the old
// file (a hard link) keeps the old bytes, so a crash in the middle of a
// write could never leave a torn save. The new file keeps the old one's
// mode, and no temporary file is left.
TEST_F(SaveFile, ProgressReplacesTheFileAndNeverWritesIntoIt)
{
    const Bytes old = {6, 1, 8, 0, 1, 77};
    wd.write(SAVE_FILE, as_string(old));
    fs::create_hard_link(wd.dir / SAVE_FILE, wd.dir / "old-save");
    fs::permissions(wd.dir / SAVE_FILE, fs::perms::owner_read | fs::perms::owner_write);
    game.highest_stage = 6;
    game.current_stage = 7;
    save_progress();
    EXPECT_EQ(as_bytes(wd.read(SAVE_FILE)), (Bytes{7, 1, 8, 0, 1, 77}));
    EXPECT_EQ(as_bytes(wd.read("old-save")), old) << "written into the old file";
    EXPECT_EQ(fs::status(wd.dir / SAVE_FILE).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    int temps = 0;
    for (const auto& entry : fs::directory_iterator(wd.dir / "data"))
        temps += entry.path().filename().string().find(TEMP_FILE_MARK) != std::string::npos;
    EXPECT_EQ(temps, 0);
    EXPECT_TRUE(fake::rec.delays.empty());
}

// A link in the save's place that leads to a regular file is read through
// (the game starts), but never written through: what it points to stays as
// it was, the link stays a link, and the game plays on without a word, as
// after any write that fails.
TEST_F(SaveFile, ProgressIsNeverWrittenThroughALink)
{
    const Bytes target = {3, 0, 2, 0, 0};
    wd.write("elsewhere", as_string(target));
    fs::create_symlink(wd.dir / "elsewhere", wd.dir / SAVE_FILE);
    game.highest_stage = 3;
    game.current_stage = 4;
    testing::internal::CaptureStderr();
    save_progress();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(as_bytes(wd.read("elsewhere")), target);
    EXPECT_TRUE(fs::is_symlink(wd.dir / SAVE_FILE));
    EXPECT_EQ(game.highest_stage, 4u);
    EXPECT_TRUE(fake::rec.delays.empty());
}

TEST_F(SaveFile, ProgressAtOrBelowTheHighestStageDoesNotOpenTheFile)
{
    const struct {
        uint32_t highest, current;
    } cases[] = {{5, 5}, {5, 0}, {59, 3}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("highest " + std::to_string(c.highest) + ", current " + std::to_string(c.current));
        // Without a file, opening it would end the test program.
        fs::remove(wd.dir / SAVE_FILE);
        game.highest_stage = c.highest;
        game.current_stage = c.current;
        save_progress();
        EXPECT_FALSE(fs::exists(wd.dir / SAVE_FILE));
        EXPECT_EQ(game.highest_stage, c.highest);
        EXPECT_EQ(game.current_stage, c.current);
        // With a read-only file, nothing is written either.
        wd.write(SAVE_FILE, std::string("\x05\x00\x02\x00\x00", 5));
        fs::permissions(wd.dir / SAVE_FILE, fs::perms::owner_read);
        save_progress();
        EXPECT_EQ(wd.read(SAVE_FILE), std::string("\x05\x00\x02\x00\x00", 5));
        fs::permissions(wd.dir / SAVE_FILE, fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_TRUE(fake::rec.delays.empty());
}

// A write that fails goes unnoticed: the stage counts as recorded.
// The write is made to fail by a file size limit of 0 bytes (with SIGXFSZ
// ignored, the write then returns EFBIG): the file keeps its byte 0 and the
// game goes on with the highest stage raised.
TEST_F(SaveFile, ProgressWhoseWriteFailsRaisesTheHighestStageAllTheSame)
{
    const Bytes file = {8, 0, 2, 0, 0};
    wd.write(SAVE_FILE, as_string(file));
    game.highest_stage = 8;
    game.current_stage = 9;
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct rlimit no_bytes = old_limit;
    no_bytes.rlim_cur = 0;
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &no_bytes), 0);
    save_progress();
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(game.highest_stage, 9u);
    EXPECT_TRUE(fake::rec.delays.empty());
    EXPECT_EQ(as_bytes(wd.read(SAVE_FILE)), file) << "the write went through after all";
}

TEST_F(SaveFile, ProgressToARemovedFileEndsTheGameAfterThePause)
{
    wd.write(SAVE_FILE, std::string("\x02\x00\x02\x00\x00", 5));
    game.highest_stage = 2;
    game.current_stage = 3;
    fs::remove(wd.dir / SAVE_FILE);
    exitprobe::Report r;
    EXPECT_EXIT(
        {
            exitprobe::watch_exit();
            exitprobe::on_exit([] {
                exitprobe::note("file_exists", fs::exists(SAVE_FILE) ? 1 : 0);
                exitprobe::note("highest", game.highest_stage);
            });
            exitprobe::remove_at_exit(wd.dir);
            save_progress();
        },
        testing::ExitedWithCode(1), exitprobe::capture(&r));
    EXPECT_TRUE(r.found) << r.err;
    EXPECT_EQ(r.delays, std::vector<Uint32>{FATAL_DELAY_MS});
    EXPECT_EQ(r.note("file_exists"), "0") << "the save file must never be created";
    EXPECT_EQ(r.note("highest"), "2");
}

}  // namespace
