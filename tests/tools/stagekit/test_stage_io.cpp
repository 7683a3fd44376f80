// The stage file writer and checker: what the writer emits loads back
// through the game's own load_stages to the same layouts; broken files are
// reported instead of ending the program.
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
        r.layout = draw_board(100 + i, p, &shape);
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

    std::vector<Cells> layouts;
    std::vector<StageRecord> read;
    std::string error;
    ASSERT_TRUE(load_game_stages(dir.dir.string(), &layouts, &read, &error)) << error;
    ASSERT_EQ(layouts.size(), static_cast<size_t>(STAGE_COUNT));
    for (int s = 0; s < STAGE_COUNT; s++) {
        EXPECT_EQ(layouts[s], records[s].layout) << "stage " << s;
        EXPECT_EQ(read[s].layout, records[s].layout);
        EXPECT_EQ(read[s].name, records[s].name);
        EXPECT_EQ(read[s].pushes, records[s].pushes);
    }
    EXPECT_EQ(format_stage_file(read), bytes);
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

TEST(StageFile, MissingOrShortFileIsReportedWithoutEndingTheProgram)
{
    testscreen::WorkDir dir;
    std::vector<Cells> layouts;
    std::string error;
    EXPECT_FALSE(load_game_stages(dir.dir.string(), &layouts, nullptr, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);

    std::string short_file = format_stage_file(sample_records(3));
    dir.write(STAGE_FILE, short_file);
    EXPECT_FALSE(load_game_stages(dir.dir.string(), &layouts, nullptr, &error));
    EXPECT_NE(error.find("record 3: missing"), std::string::npos) << error;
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

}  // namespace
