// The stage file scanner: cell characters, skipped bytes, spills, seek marks,
// "|" in every place, files that end before loading has finished (every cut
// of the committed file), and paths that are not regular files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "exit_probe.h"
#include "fake_sdl.h"
#include "test_screen.h"
#include "twinfall.h"

namespace {

using testscreen::WorkDir;
using Layout = std::array<CellCode, BOARD_CELLS>;

// Expected layouts are written as 80 characters, row by row: "." empty,
// "#" wall, "2" to "9" the block codes. Spaces are ignored.
Layout layout(const std::string& text)
{
    Layout l{};
    size_t i = 0;
    for (char ch : text) {
        if (ch == ' ') continue;
        EXPECT_LT(i, l.size()) << "layout longer than 80 cells: " << text;
        if (i >= l.size()) break;
        l[i++] = ch == '.' ? CELL_EMPTY : ch == '#' ? CELL_WALL : static_cast<CellCode>(ch - '0');
    }
    EXPECT_EQ(i, l.size()) << "layout shorter than 80 cells: " << text;
    return l;
}

// The same layout in the stage file's own cell characters, one per cell.
std::string field(const Layout& l, bool line_per_row = false)
{
    static const char LETTER[] = "~1afgecdbh";  // index = cell code
    std::string s;
    for (int i = 0; i < BOARD_CELLS; i++) {
        s += LETTER[l[i]];
        if (line_per_row && i % BOARD_COLS == BOARD_COLS - 1) s += '\n';
    }
    return s;
}

std::string record(const std::string& cells, const std::string& text = "", char end = ';')
{
    return "=" + cells + "=t=" + text + end;
}

// A distinct layout per stage: walls round the edge, block code 2 + s % 8 in
// play cell 10 + s, a wall in the bottom row at column s % 10.
Layout numbered_layout(int s)
{
    Layout l{};
    for (int i = 0; i < BOARD_COLS; i++) l[i] = CELL_WALL;
    l[10 + s] = static_cast<CellCode>(2 + s % 8);
    l[70 + s % 10] = CELL_WALL;
    return l;
}

std::string sixty_records(const std::string& last_cells, char last_end = ';')
{
    std::string f = "stages;\n";
    for (int s = 0; s < STAGE_COUNT - 1; s++) f += record(field(numbered_layout(s), true), "Stage " + std::to_string(s)) + "\n";
    return f + record(last_cells, "Last", last_end);
}

const std::string EMPTY80(80, '.');

class StageFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        testscreen::reset_game();
        fake::reset();
    }

    // Load `file` with every field outside the stage table set to a pattern,
    // and check that nothing but the stage table changed.
    void load(const std::string& file)
    {
        wd.write("stage/classic.ini", file);
        std::memset(&game, 0xA5, sizeof game);
        std::memset(game.stages, 0, sizeof game.stages);
        GameState before;
        std::memcpy(&before, &game, sizeof game);
        load_stages(STAGE_FILE);
        std::memcpy(before.stages, game.stages, sizeof game.stages);
        EXPECT_EQ(std::memcmp(&before, &game, sizeof game), 0) << "load_stages changed more than the stage table";
        EXPECT_TRUE(fake::rec.delays.empty());
    }

    // Stages named in `expected` hold those layouts; every other stage is empty.
    static void expect_stages(const std::map<int, Layout>& expected)
    {
        Layout empty{};
        for (int s = 0; s < STAGE_COUNT; s++) {
            auto it = expected.find(s);
            const Layout& want = it == expected.end() ? empty : it->second;
            EXPECT_EQ(testscreen::board_text(game.stages[s]), testscreen::board_text(want.data())) << "stage " << s;
        }
    }

    WorkDir wd;
};

struct ScanCase {
    const char* name;
    std::string file;
    std::map<int, Layout> stages;
};

std::vector<ScanCase> scan_cases()
{
    const Layout letters = layout("#.2345678# #9.......# " + std::string(60, '.'));
    const Layout runs = layout("#. ##. ###. ####. #####. ######. #######. ########. #########. #########. " +
                               std::string(16, '.'));
    const Layout eighteen = layout(std::string(18, '#') + std::string(62, '.'));
    const Layout tail_walls = layout(std::string(75, '.') + "#####");
    const Layout spilled = layout("####" + std::string(76, '.'));
    const Layout sample = layout(
        "########## #........# #...2....# #..3.8...# "
        "#.99.4...# #.##.5.6.# #..7#####. ##########");
    const Layout other = layout(
        "########## #........# #........# #........# "
        "#........# #...22...# #..####..# ##########");

    std::string junk_field;  // the sample's cells, each after bytes that fill no cell
    const std::string junk[] = {" ", "\n", "\r\n", "\t", "A", "B", "C", "D", "E", "F", "G", "H",
                                "=", ";", "t", "|", "i", "z", "-", "#", "\x7f", "\x80", "\xff",
                                std::string(1, '\0'), "xyz", "T"};
    {
        std::string clean = field(sample);
        for (size_t i = 0; i < clean.size(); i++) {
            const std::string& j = junk[i % (sizeof junk / sizeof junk[0])];
            junk_field += j + clean[i];
        }
    }

    std::vector<ScanCase> cases;
    cases.push_back({"the block letters, ~ and a wall digit",
                     ";=1~afgecdb1\n1h~~~~~~~1\n" + std::string(60, '~') + "=t=|",
                     {{0, letters}}});
    cases.push_back({"a digit fills its value in walls, 0 fills nine",
                     ";=1~2~3~4~5~6~7~8~9~0~" + std::string(16, '~') + "=t=|",
                     {{0, runs}}});
    cases.push_back({"09 fills eighteen", ";=09~" + std::string(61, '~') + "=t=|", {{0, eighteen}}});
    cases.push_back({"upper case, line ends, marks and other bytes take no cell",
                     ";" + record(junk_field, "", '|'),
                     {{0, sample}}});
    cases.push_back({"eight lines of ten give the same stage as one line",
                     ";" + record(field(sample, true)) + record(field(sample), "", '|'),
                     {{0, sample}, {1, sample}}});
    cases.push_back({"a run past cell 79 spills walls into the next stage; the next byte is gap",
                     ";=" + std::string(75, '~') + "9ag1=t=|",
                     {{0, tail_walls}, {1, spilled}}});
    cases.push_back({"the next record overwrites the spill",
                     ";=" + std::string(75, '~') + "9=t=;" + record(field(letters), "", '|'),
                     {{0, tail_walls}, {1, letters}}});
    cases.push_back({"seek marks: anything but the mark is passed over",
                     "a header = t | 0123 abc\n;"                        // header: all but ";"
                     "\nStage one: |tt 9 ~a;;\n=" + field(sample) +      // lead-in
                         "\n|;a9 ==|;a9 t|t;t=" +                     // gap: "=", "t", "="
                         "text with = and t and 9 a;" +                // text
                         "|\n=" + field(other) + "=t==t=|",
                     {{0, sample}, {1, other}}});
    cases.push_back({"an empty header and empty texts",
                     ";" + record(field(sample)) + record(field(other), "", '|'),
                     {{0, sample}, {1, other}}});
    cases.push_back({"| in the header, the lead-in and the gap has no effect; in a text it ends loading",
                     "|head|er|;|lead|in|=" + field(sample) + "|=|t|=text|" + record(field(other)) + record(field(other)),
                     {{0, sample}}});
    cases.push_back({"a gap without t before its third = shifts the record boundaries",
                     ";=" + field(sample) + "==hi;=" + field(other) + "=t=|" + record(field(sample), "", '|'),
                     {{0, sample}}});

    std::map<int, Layout> all;
    for (int s = 0; s < STAGE_COUNT - 1; s++) all[s] = numbered_layout(s);
    all[STAGE_COUNT - 1] = other;
    cases.push_back({"60 records fill every stage; bytes after the 60th ; are never read",
                     sixty_records(field(other)) + "=0000000000000 and no end", all});
    cases.push_back({"the 60th record may end with |", sixty_records(field(other), '|'), all});
    all[STAGE_COUNT - 1] = tail_walls;
    cases.push_back({"the spill of stage 59 is dropped", sixty_records(std::string(75, '~') + "9"), all});
    return cases;
}

TEST_F(StageFile, ScansTheTableOfFiles)
{
    for (const ScanCase& c : scan_cases()) {
        SCOPED_TRACE(c.name);
        load(c.file);
        expect_stages(c.stages);
    }
}

TEST_F(StageFile, LeavesNoFileOpen)
{
    namespace fs = std::filesystem;
    auto open_files = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}); };
    long before = open_files();
    load(sixty_records(field(numbered_layout(0))));
    load(";" + record(field(numbered_layout(0)), "", '|'));
    EXPECT_EQ(open_files(), before);
}

// Ruling: a file that ends before loading has finished ends the game like a
// missing file: a 3000 ms pause with the title up, then exit(1).
TEST_F(StageFile, EndsTheGameWhenTheFileEndsEarly)
{
    const std::string cells = field(numbered_layout(3));
    std::string fifty_nine = ";";
    for (int s = 0; s < STAGE_COUNT - 1; s++) fifty_nine += record(field(numbered_layout(s)));
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty file", ""},
        {"in the header", "header without its end"},
        {"right after the header", ";"},
        {"in the lead-in", ";lead-in |"},
        {"in the cell field", ";=" + cells.substr(0, 40)},
        {"one cell short of a full cell field", ";=" + std::string(70, '~') + "9"},
        {"after the cell field", ";=" + cells},
        {"after the gap's first =", ";=" + cells + "="},
        {"after the gap's t", ";=" + cells + "=t"},
        {"at the start of the text", ";=" + cells + "=t="},
        {"in the text", ";=" + cells + "=t=Some text = t"},
        {"after the first record", ";" + record(cells)},
        {"after 59 records", fifty_nine},
        {"in the 60th record's text", fifty_nine + "=" + cells + "=t=The end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wd.write("stage/classic.ini", c.file);
        exitprobe::Report r;
        EXPECT_EXIT(
            {
                exitprobe::watch_exit();
                exitprobe::remove_at_exit(wd.dir);
                load_stages(STAGE_FILE);
            },
            testing::ExitedWithCode(1), exitprobe::capture(&r));
        EXPECT_TRUE(r.found) << r.err;
        EXPECT_EQ(r.delays, std::vector<Uint32>{FATAL_DELAY_MS});
    }
}

// A stage path that is missing or is not a regular file ends the game after
// the pause, without waiting on it: a FIFO without a writer would block the
// open, /dev/zero would never end (the probe's alarm fails a child that
// hangs).
TEST_F(StageFile, MissingFileOrNoRegularFileEndsTheGameAfterThePause)
{
    std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"missing", [&] { std::filesystem::remove_all(wd.dir / STAGE_FILE); }}};
    for (testscreen::NonFile kind : testscreen::NON_FILES)
        cases.push_back({testscreen::non_file_name(kind), [&, kind] { testscreen::put_non_file(wd.dir / STAGE_FILE, kind); }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        c.second();
        exitprobe::Report r;
        EXPECT_EXIT(
            {
                exitprobe::watch_exit(5);
                exitprobe::remove_at_exit(wd.dir);
                load_stages(STAGE_FILE);
            },
            testing::ExitedWithCode(1), exitprobe::capture(&r));
        EXPECT_TRUE(r.found) << r.err;
        EXPECT_EQ(r.delays, std::vector<Uint32>{FATAL_DELAY_MS});
    }
}

// The committed stage file cut at every byte offset: each cut either loads
// all 60 stages exactly as the whole file does, or the scanner reports that
// the file ended early, on which load_stages takes the data-file failure
// path (EndsTheGameWhenTheFileEndsEarly). Nothing in between.
TEST_F(StageFile, EveryCutOfTheCommittedFileLoadsAllOrNothing)
{
    std::ifstream in(std::string(TWINFALL_SOURCE_DIR) + "/" + STAGE_FILE, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);

    auto scan = [&](size_t length, long* consumed) {
        std::memset(game.stages, 0, sizeof game.stages);
        FILE* fp = length > 0 ? fmemopen(const_cast<char*>(bytes.data()), length, "r") : std::fopen("/dev/null", "r");
        if (fp == nullptr) {
            ADD_FAILURE() << "cannot open a cut of " << length << " bytes";
            return -1;
        }
        int loaded = scan_stages(fp, game.stages);
        if (consumed != nullptr) *consumed = std::ftell(fp);
        std::fclose(fp);
        return loaded;
    };
    long end = 0;
    ASSERT_EQ(scan(bytes.size(), &end), 1);
    std::vector<CellCode> whole(&game.stages[0][0], &game.stages[0][0] + STAGE_COUNT * BOARD_CELLS);
    EXPECT_EQ(bytes.find_first_not_of(" \r\n", end), std::string::npos) << "loading ends before the file's end";

    size_t loaded_cuts = 0, failed_cuts = 0;
    for (size_t length = 0; length <= bytes.size(); length++) {
        const int loaded = scan(length, nullptr);
        const bool complete = static_cast<long>(length) >= end;
        if (loaded != (complete ? 1 : 0)) {
            ADD_FAILURE() << "a cut of " << length << " bytes: " << (loaded ? "loaded" : "ended early");
            return;
        }
        if (complete && !std::equal(whole.begin(), whole.end(), &game.stages[0][0])) {
            ADD_FAILURE() << "a cut of " << length << " bytes loads other stages";
            return;
        }
        (complete ? loaded_cuts : failed_cuts)++;
    }
    EXPECT_EQ(loaded_cuts + failed_cuts, bytes.size() + 1);
    EXPECT_EQ(failed_cuts, static_cast<size_t>(end));
}

}  // namespace
