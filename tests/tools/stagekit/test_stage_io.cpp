// The stage file writer and checker: what the writer emits loads back
// through the game's own scanner to the same layouts; any other file the game
// loads completely is loaded too, its texts read where they can be; files the
// game would not load are reported instead of ending the program.
#include <gtest/gtest.h>

#include <filesystem>

#include "boards.h"
#include "generator.h"
#include "stage_io.h"
#include "test_screen.h"

using namespace stagekit;

namespace {

std::vector<StageRecord> sample_records(size_t count)
{
    std::vector<StageRecord> out;
    GenParams p;
    for (size_t i = 0; i < count; i++) {
        StageRecord r;
        std::string shape;
        EXPECT_TRUE(draw_board(100 + i, p, &r.layout, &shape));
        r.name = "Sample " + std::to_string(i) + " = t";  // "=" and "t" in a text are allowed
        r.pushes = static_cast<int>(i % 17);
        out.push_back(r);
    }
    return out;
}

TEST(StageFile, WrittenFileLoadsBackThroughTheGame)
{
    testscreen::WorkDir dir;
    std::vector<StageRecord> records = sample_records(STAGE_COUNT);
    const std::string bytes = format_stage_file(records);
    dir.write(STAGE_FILE, bytes);

    GameStages st;
    std::string error;
    ASSERT_TRUE(load_game_stages(dir.dir.string(), &st, &error)) << error;
    ASSERT_EQ(st.layouts.size(), static_cast<size_t>(STAGE_COUNT));
    ASSERT_EQ(st.records.size(), static_cast<size_t>(STAGE_COUNT));
    EXPECT_TRUE(st.warnings.empty()) << st.warnings.front();
    for (int s = 0; s < STAGE_COUNT; s++) {
        EXPECT_EQ(st.layouts[s], records[s].layout) << "stage " << s;
        EXPECT_EQ(st.records[s].layout, records[s].layout);
        EXPECT_EQ(st.records[s].name, records[s].name);
        EXPECT_EQ(st.records[s].pushes, records[s].pushes);
    }
    EXPECT_EQ(format_stage_file(st.records), bytes);
    EXPECT_EQ(bytes.find('|'), std::string::npos);
}

TEST(StageFile, RecordLayout)
{
    StageRecord r;
    r.layout = board_of("1111111111" "1~~~~~~~~1" "1~~~~~~~~1" "1~~~~~~~~1"
                        "1~~~~~~~~1" "1~~a~a~~~1" "1111111111" "1111111111");
    r.name = "First push";
    r.pushes = 1;
    EXPECT_EQ(format_record(0, r), "\nstage 0 =\n"
                                   "1111111111\n1~~~~~~~~1\n1~~~~~~~~1\n1~~~~~~~~1\n"
                                   "1~~~~~~~~1\n1~~a~a~~~1\n1111111111\n1111111111\n"
                                   "=t= Stage 0: First push (pushes 1);\n");
}

TEST(StageFile, BrokenFilesAreReported)
{
    const std::string good = format_stage_file(sample_records(STAGE_COUNT));
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* error_part;
    } cases[] = {
        {"59 records", good.substr(0, good.find("\nstage 59 =")), "record 59: missing"},
        {"a bar", replaced("Sample 3 = t (pushes 3);", "Sample 3 = t (pushes 3)|"), "\"|\""},
        {"no header", good.substr(good.find(';') + 1), "record"},
        {"numbering", replaced("stage 7 =", "stage 8 ="), "record 7: lead-in"},
        {"short row", replaced("\nstage 4 =\n1111111111", "\nstage 4 =\n111111111"), "record 4: row 0"},
        {"bad cell", replaced("\nstage 5 =\n1111111111", "\nstage 5 =\n111111111x"), "record 5: row 0 holds"},
        {"no pushes", replaced("Sample 9 = t (pushes 9)", "Sample 9 = t"), "record 9: text"},
        {"text names another", replaced("Stage 11: Sample 11", "Stage 12: Sample 11"), "names stage 12"},
        {"trailing bytes", good + "x", "after the last record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<StageRecord> out;
        std::string error;
        EXPECT_FALSE(parse_stage_file(c.bytes, STAGE_COUNT, &out, &error));
        EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
    }
}

// What the game would not load completely is reported, and the program goes
// on: a missing file, a directory in its place, a file that ends early.
TEST(StageFile, FilesTheGameDoesNotLoadAreReportedWithoutEndingTheProgram)
{
    testscreen::WorkDir dir;
    GameStages st;
    std::string error;
    EXPECT_FALSE(load_game_stages(dir.dir.string(), &st, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;

    std::filesystem::create_directory(dir.dir / STAGE_FILE);
    EXPECT_FALSE(load_game_stages(dir.dir.string(), &st, &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    std::filesystem::remove(dir.dir / STAGE_FILE);

    const std::string full = format_stage_file(sample_records(STAGE_COUNT));
    for (const std::string& cut : {format_stage_file(sample_records(3)), full.substr(0, full.size() - 2)}) {
        dir.write(STAGE_FILE, cut);
        EXPECT_FALSE(load_game_stages(dir.dir.string(), &st, &error));
        EXPECT_NE(error.find("does not load"), std::string::npos) << error;
    }
}

// How many records the game read: all 60, or fewer where a "|" in a text
// ended loading. A run of walls that spills past a stage's last cell does
// not make the next stage count as read.
TEST(StageFile, LoadingCountsTheRecordsTheGameRead)
{
    const std::string full = format_stage_file(sample_records(STAGE_COUNT));
    // The full file with the ";" that closes stage `s`'s text made a "|".
    auto bar_after = [&](int s) {
        size_t at = 0;
        for (int i = 0; i <= s + 1; i++)  // the header ends with one too
            at = full.find(";\n", at + 1);
        return full.substr(0, at) + "|" + full.substr(at + 1);
    };
    // 72 walls, 3 empty cells, then a run of 9 walls: 4 spill into stage 1.
    const std::string spill = "header;\n=\n99999999~~~9\n=t= Spilled|\n";
    const struct {
        const char* what;
        std::string file;
        int loaded;
    } cases[] = {
        {"the whole file", full, STAGE_COUNT},
        {"a bar in stage 0's text", bar_after(0), 1},
        {"a bar in stage 2's text", bar_after(2), 3},
        {"a bar in stage 58's text", bar_after(58), 59},
        {"a bar closing stage 59", bar_after(59), STAGE_COUNT},
        {"a spill and a bar in stage 0", spill, 1},
    };
    testscreen::WorkDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write(STAGE_FILE, c.file);
        GameStages st;
        std::string error;
        ASSERT_TRUE(load_game_stages(dir.dir.string(), &st, &error)) << error;
        EXPECT_EQ(st.loaded, c.loaded);
        // The stages the game never reached are empty, as in the game.
        for (int s = c.loaded + 1; s < STAGE_COUNT; s++)
            EXPECT_EQ(st.layouts[s], Cells{}) << "stage " << s;
    }
    // The spilled walls stand at the start of stage 1, which is not read.
    dir.write(STAGE_FILE, spill);
    GameStages st;
    std::string error;
    ASSERT_TRUE(load_game_stages(dir.dir.string(), &st, &error)) << error;
    Cells want{};
    for (int c = 0; c < 4; c++)
        want[c] = CELL_WALL;
    EXPECT_EQ(st.layouts[1], want);
}

TEST(StageFile, DesignFileTakesAnyCountAndNumbering)
{
    std::vector<StageRecord> records = sample_records(3);
    std::string bytes = format_record(4, records[0]) + format_record(9, records[1]) + format_record(2, records[2]);
    std::vector<StageRecord> out;
    std::string error;
    ASSERT_TRUE(parse_design_file("any header;" + bytes, &out, &error)) << error;
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].layout, records[1].layout);
    EXPECT_FALSE(parse_stage_file("any header;" + bytes, 3, &out, &error));
}

TEST(StageText, Parts)
{
    struct Case {
        const char* text;
        bool ok;
        int index;
        const char* name;
        int pushes;
    } cases[] = {
        {" Stage 12: First chain (pushes 5)", true, 12, "First chain", 5},
        {" Stage 0: Two (words) here (pushes 17)", true, 0, "Two (words) here", 17},
        {" Stage 3: No count", false, 0, "", 0},
        {" Stage 3:  (pushes 4)", false, 0, "", 0},
        {" Stage 3: Name (pushes x)", false, 0, "", 0},
        {" Stage 3: Name (pushes 4) ", false, 0, "", 0},
        {" Level 3: Name (pushes 4)", false, 0, "", 0},
    };
    for (const Case& c : cases) {
        int index = -1, pushes = -1;
        std::string name;
        ASSERT_EQ(parse_stage_text(c.text, &index, &name, &pushes), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(index, c.index);
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(pushes, c.pushes);
        }
    }
}

// Files the game loads completely but the kit did not write: the layouts are
// the game's, the texts are read where they can be, and each departure from
// the written form is a warning, not a failure.
TEST(StageFile, AnyFileTheGameLoadsCompletelyIsLoaded)
{
    const std::vector<StageRecord> records = sample_records(STAGE_COUNT);
    const std::string good = format_stage_file(records);
    auto all_replaced = [](std::string s, const std::string& from, const std::string& to) {
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
        return s;
    };
    std::string three_bar = format_stage_file({records[0], records[1], records[2]});
    three_bar[three_bar.rfind(';')] = '|';
    std::string one_line = "stages of another kind;";
    for (const StageRecord& r : records)
        one_line += "=" + board_text(r.layout, "") + "=t=" + r.name + ";";
    std::string no_count = good;
    no_count.replace(no_count.find("Stage 5: Sample 5 = t (pushes 5)"), 32, "Sample five");

    struct Case {
        const char* what;
        std::string bytes;
        size_t layouts_from_samples;  // stages 0.. that hold the samples; the rest are empty
        size_t records;               // texts read
        size_t warnings;
        const char* warning_part;
        int raw_text = -1;            // the record whose text is not "Stage N: Name (pushes P)"
    } cases[] = {
        {"a | ends loading after three records", three_bar, 3, 3, 0, ""},
        {"other lead-ins", all_replaced(good, "\nstage ", "\nlevel "), 60, 60, 60, "lead-in is \"level 0 =\""},
        {"a name without its push count", no_count, 60, 60, 1, "record 5: text \" Sample five\"", 5},
        {"line ends of two bytes", all_replaced(good, "\n", "\r\n"), 60, 60, 0, ""},
        {"one record a line, no lead-in text", one_line, 60, 0, 1, "record 0: lead-in"},
    };
    testscreen::WorkDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write(STAGE_FILE, c.bytes);
        GameStages st;
        std::string error;
        ASSERT_TRUE(load_game_stages(dir.dir.string(), &st, &error)) << error;
        for (int s = 0; s < STAGE_COUNT; s++) {
            const Cells want = static_cast<size_t>(s) < c.layouts_from_samples ? records[s].layout : Cells{};
            EXPECT_EQ(st.layouts[s], want) << "stage " << s;
        }
        ASSERT_EQ(st.records.size(), c.records);
        for (size_t s = 0; s < st.records.size(); s++) {
            EXPECT_EQ(st.records[s].layout, records[s].layout);
            const bool raw = static_cast<int>(s) == c.raw_text;
            EXPECT_EQ(st.records[s].name, raw ? "Sample five" : records[s].name) << "record " << s;
            EXPECT_EQ(st.records[s].pushes, raw ? -1 : records[s].pushes) << "record " << s;
        }
        ASSERT_EQ(st.warnings.size(), c.warnings);
        if (c.warnings > 0) {
            EXPECT_NE(st.warnings.front().find(c.warning_part), std::string::npos) << st.warnings.front();
        }
    }
}

// The strict forms stay strict: what the lenient reading warns about fails
// the parse of our own stage file and of a design file.
TEST(StageFile, StrictFormsRefuseWhatTheLenientReadingWarnsAbout)
{
    const std::string good = format_stage_file(sample_records(STAGE_COUNT));
    std::string lead = good;
    lead.replace(lead.find("\nstage 2 ="), 10, "\nlevel 2 =");
    std::vector<StageRecord> out;
    std::string error;
    EXPECT_FALSE(parse_stage_file(lead, STAGE_COUNT, &out, &error));
    EXPECT_FALSE(parse_design_file(lead, &out, &error));
    std::vector<std::string> warnings;
    EXPECT_EQ(read_records_leniently(lead, &warnings).size(), static_cast<size_t>(STAGE_COUNT));
    EXPECT_EQ(warnings.size(), 1u);
}

// A push count too long for a number is no push count (it once threw).
TEST(StageText, OverlongPushCountIsNoCount)
{
    int index = -1, pushes = -1;
    std::string name;
    EXPECT_FALSE(parse_stage_text(" Stage 1: Name (pushes 99999999999999999999999)", &index, &name, &pushes));
    EXPECT_TRUE(parse_stage_text(" Stage 1: Name (pushes 999999)", &index, &name, &pushes));
}

}  // namespace
