// The committed stage sets, "stage/classic.ini" and "stage/expert.ini": 60
// complete records each, read by the game's own loader, every stage proven
// solvable with the push count in its text; each set's solutions file (the
// display's par) and rating (stagekit rate --tsv) as the kit writes them now;
// and each set's design rules: classic rises from one push, expert is harder
// than classic as measured by the rating.
// Reads the files of the source tree this test was built from.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "file_io.h"
#include "generator.h"
#include "rating.h"
#include "show_me.h"
#include "solutions.h"
#include "solver.h"
#include "stage_io.h"

using namespace stagekit;

namespace {

struct SetFiles {
    const char* stages;     // the stage file
    const char* solutions;  // its solutions, written by stagekit solutions
    const char* rating;     // its rating, written by stagekit rate --tsv --out
    bool rated_in_full;     // every stage's whole space explored within the kit's limit
};

// Six classic stages have a whole space over the kit's 2,000,000 positions
// (rated in pushes and search only); every expert stage is rated in full.
const SetFiles CLASSIC = {"stage/classic.ini", "stage/classic.sol", "stage/classic.rate", false};
const SetFiles EXPERT = {"stage/expert.ini", "stage/expert.sol", "stage/expert.rate", true};

std::string source_path(const std::string& relative) { return std::string(TWINFALL_SOURCE_DIR) + "/" + relative; }

// One set as loaded, solved and rated, once per test program.
struct LoadedSet {
    bool loaded = false;
    std::string error;
    std::string bytes, header;
    std::vector<Cells> layouts;
    std::vector<StageRecord> records;
    std::vector<SolveResult> results;
    std::vector<StageRating> ratings;  // read from the committed rating file
    std::string rating_error;
};

const LoadedSet& set_of(const SetFiles& files)
{
    static std::map<std::string, LoadedSet> sets;
    auto found = sets.find(files.stages);
    if (found != sets.end())
        return found->second;
    LoadedSet& s = sets[files.stages];
    GameStages stages;
    s.loaded = load_stage_file(source_path(files.stages), &stages, &s.error) &&
               read_regular_file(source_path(files.stages), DESIGN_FILE_MAX, &s.bytes, &s.error) &&
               parse_stage_file(s.bytes, STAGE_COUNT, &s.records, &s.error, &s.header);  // our own file: the strict form
    if (!s.loaded)
        return s;
    s.layouts = stages.layouts;
    for (const Cells& b : s.layouts)
        s.results.push_back(solve(b));
    std::string text;
    if (read_regular_file(source_path(files.rating), DESIGN_FILE_MAX, &text, &s.rating_error))
        parse_ratings(text, &s.ratings, &s.rating_error);
    return s;
}

int kinds_of(const Cells& b)
{
    std::set<CellCode> kinds;
    for (CellCode c : b) {
        if (is_block(c))
            kinds.insert(c);
    }
    return static_cast<int>(kinds.size());
}

std::string base_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

class CommittedSet : public ::testing::TestWithParam<SetFiles> {};

TEST_P(CommittedSet, SixtyCompleteRecordsInTheWrittenForm)
{
    const LoadedSet& s = set_of(GetParam());
    ASSERT_TRUE(s.loaded) << s.error;
    ASSERT_EQ(s.records.size(), static_cast<size_t>(STAGE_COUNT));
    EXPECT_EQ(s.bytes, format_stage_file(s.records, s.header)) << "the file is not as the writer writes it";
    for (int st = 0; st < STAGE_COUNT; st++)
        EXPECT_EQ(s.layouts[st], s.records[st].layout) << "the game reads stage " << st << " differently";
}

TEST_P(CommittedSet, EveryStageIsProvenWithItsRecordedPushes)
{
    const LoadedSet& s = set_of(GetParam());
    ASSERT_TRUE(s.loaded) << s.error;
    for (int st = 0; st < STAGE_COUNT; st++) {
        const SolveResult& r = s.results[st];
        EXPECT_EQ(r.status, SolveStatus::Solved) << "stage " << st << ": " << status_name(r.status) << " " << r.why;
        EXPECT_EQ(r.pushes, s.records[st].pushes) << "stage " << st << " (" << s.records[st].name << ")";
        EXPECT_LE(r.pushes, int(SOLVER_MAX_PUSHES)) << "stage " << st;
        bool won = false;
        EXPECT_TRUE(replay(s.layouts[st], r.solution, &won) && won) << "stage " << st;
    }
}

TEST_P(CommittedSet, FloorCeilingAndShapingWalls)
{
    const LoadedSet& s = set_of(GetParam());
    ASSERT_TRUE(s.loaded) << s.error;
    std::set<std::string> likeness, names;
    for (int st = 0; st < STAGE_COUNT; st++) {
        const Cells& b = s.layouts[st];
        bool inner_wall = false;
        for (int c = 0; c < BOARD_COLS; c++) {
            EXPECT_EQ(b[c], CELL_WALL) << "stage " << st << ": row 0 column " << c;
            EXPECT_EQ(b[7 * BOARD_COLS + c], CELL_WALL) << "stage " << st << ": row 7 column " << c;
        }
        for (int c = PLAY_FIRST_CELL; c <= PLAY_LAST_CELL; c++) {
            if (b[c] == CELL_WALL && col_of(c) >= 1 && col_of(c) <= 8 && row_of(c) <= 5)
                inner_wall = true;
        }
        EXPECT_TRUE(inner_wall) << "stage " << st << " has walls only at its border";
        EXPECT_TRUE(likeness.insert(likeness_key(b)).second) << "stage " << st << " is like an earlier one";
        EXPECT_TRUE(names.insert(s.records[st].name).second) << "stage " << st << " name used twice";
    }
}

// The committed solutions file is what the stage kit writes for these
// stages now, and the game reads it with a matching checksum for every
// stage, and as many grabs as the stage's pushes: a change to the stages
// without new solutions fails here. Every solution fits the game's table of
// buttons (the reader takes SOLUTION_MAX a stage).
TEST_P(CommittedSet, SolutionsFileIsUpToDate)
{
    const LoadedSet& s = set_of(GetParam());
    ASSERT_TRUE(s.loaded) << s.error;
    std::vector<StageSolution> solutions;
    std::string error, committed;
    ASSERT_TRUE(solve_stages(s.layouts, SolveOptions(), &solutions, &error)) << error;
    ASSERT_TRUE(read_regular_file(source_path(GetParam().solutions), DESIGN_FILE_MAX, &committed, &error))
        << error << ": run stagekit solutions --file " << GetParam().stages;
    EXPECT_EQ(committed, format_solutions(s.layouts, solutions, base_name(GetParam().stages)))
        << "run stagekit solutions --file " << GetParam().stages;

    static ShowMe read;
    ASSERT_EQ(parse_solutions(committed.data(), long(committed.size()), &read), 1);
    for (int st = 0; st < STAGE_COUNT; st++) {
        EXPECT_EQ(read.checksum[st], stage_checksum(s.layouts[st].data())) << "stage " << st;
        // The par: one grab a push.
        EXPECT_EQ(std::count(read.buttons[st], read.buttons[st] + read.length[st], 'G'), s.results[st].pushes)
            << "stage " << st;
    }
}

// The committed rating is the kit's rating of these stages: a row per
// stage with its checksum and proven pushes, and three stages rated again
// here (the three of smallest whole space: the test stays quick) give the
// same rows.
TEST_P(CommittedSet, RatingFileIsCurrent)
{
    const LoadedSet& s = set_of(GetParam());
    ASSERT_TRUE(s.loaded) << s.error;
    const std::string again = std::string("run stagekit rate --file ") + GetParam().stages + " --tsv --out " +
                              GetParam().rating;
    ASSERT_EQ(s.ratings.size(), static_cast<size_t>(STAGE_COUNT)) << s.rating_error << ": " << again;
    std::vector<int> by_space;
    for (int st = 0; st < STAGE_COUNT; st++) {
        const StageRating& r = s.ratings[st];
        EXPECT_EQ(r.stage, st);
        EXPECT_EQ(r.checksum, stage_checksum(s.layouts[st].data())) << "stage " << st << ": " << again;
        EXPECT_EQ(r.pushes, s.results[st].pushes) << "stage " << st << ": " << again;
        EXPECT_EQ(r.moves, s.results[st].moves) << "stage " << st << ": " << again;
        EXPECT_EQ(r.name, s.records[st].name) << "stage " << st << ": " << again;
        if (GetParam().rated_in_full) {
            EXPECT_TRUE(r.complete) << "stage " << st << ": its whole space was not explored";
        }
        by_space.push_back(st);
    }
    std::sort(by_space.begin(), by_space.end(),
              [&](int a, int b) { return s.ratings[a].space < s.ratings[b].space; });
    for (int k = 0; k < 3; k++) {
        const int st = by_space[k];
        const StageRating r = rate_stage(st, s.layouts[st], s.records[st].name, 2000000, 2000000);
        EXPECT_EQ(format_ratings({r}, true, ""), format_ratings({s.ratings[st]}, true, "")) << again;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, CommittedSet, ::testing::Values(CLASSIC, EXPERT),
                         [](const ::testing::TestParamInfo<SetFiles>& info) {
                             return std::string(info.param.stages) == CLASSIC.stages ? "classic" : "expert";
                         });

TEST(ClassicSet, DifficultyRisesFromOnePush)
{
    const LoadedSet& s = set_of(CLASSIC);
    ASSERT_TRUE(s.loaded) << s.error;
    ASSERT_EQ(s.results.size(), static_cast<size_t>(STAGE_COUNT));
    for (int st = 0; st < 6; st++)
        EXPECT_LE(s.results[st].pushes, 3) << "stage " << st << " teaches one idea";
    for (int st = STAGE_COUNT - 10; st < STAGE_COUNT; st++) {
        EXPECT_GE(s.results[st].pushes, 15) << "stage " << st;
        EXPECT_GE(s.results[st].moves, 10) << "stage " << st;
    }
    // Mean pushes per ten stages rise from each ten to the next.
    double last_mean = -1;
    for (int t = 0; t < STAGE_COUNT; t += 10) {
        double sum = 0;
        for (int st = t; st < t + 10; st++)
            sum += s.results[st].pushes;
        EXPECT_GT(sum / 10, last_mean) << "stages " << t << " to " << t + 9;
        last_mean = sum / 10;
    }
    int four_kinds = 0;
    for (int st = 0; st < STAGE_COUNT; st++)
        four_kinds += kinds_of(s.layouts[st]) >= 4;
    EXPECT_GE(four_kinds, STAGE_COUNT / 3);
}

// The expert set's measured properties, read from the committed ratings
// (checked to be current above): fewest pushes rising from about 10 to 30
// or more, its median above classic's; traps throughout (at least 15 % of
// the pushes along the best solution lose, from stage 10 on; each ten
// stages from stage 10 on lose a quarter of them on the mean, and the second
// half of the set more than the first); no stage like a classic one,
// mirrored or not.
TEST(ExpertSet, HarderThanClassicAsRated)
{
    const LoadedSet& expert = set_of(EXPERT);
    const LoadedSet& classic = set_of(CLASSIC);
    ASSERT_TRUE(expert.loaded) << expert.error;
    ASSERT_TRUE(classic.loaded) << classic.error;
    ASSERT_EQ(expert.ratings.size(), static_cast<size_t>(STAGE_COUNT)) << expert.rating_error;
    ASSERT_EQ(classic.ratings.size(), static_cast<size_t>(STAGE_COUNT)) << classic.rating_error;
    const std::vector<StageRating>& r = expert.ratings;

    EXPECT_GE(r[0].pushes, 8);
    EXPECT_LE(r[0].pushes, 12);
    EXPECT_GE(r[STAGE_COUNT - 1].pushes, 30);
    int thirty = 0;
    for (const StageRating& x : r)
        thirty += x.pushes >= 30;
    EXPECT_GE(thirty, 3) << "stages of 30 pushes or more";
    EXPECT_GT(median_pushes(r), median_pushes(classic.ratings));

    // Pushes rise: the mean of each ten stages over the ten before. Traps
    // throughout: from stage 10 on, each ten stages' mean at least 25 %.
    double last_pushes = -1;
    for (int t = 0; t < STAGE_COUNT; t += 10) {
        double pushes = 0, traps = 0;
        for (int st = t; st < t + 10; st++) {
            pushes += r[st].pushes;
            traps += r[st].trap_share();
        }
        EXPECT_GT(pushes / 10, last_pushes) << "stages " << t << " to " << t + 9;
        last_pushes = pushes / 10;
        if (t >= 10) {
            EXPECT_GE(traps / 10, 0.25) << "stages " << t << " to " << t + 9;
        }
    }
    double first_half = 0, second_half = 0;
    for (int st = 0; st < STAGE_COUNT; st++)
        (st < STAGE_COUNT / 2 ? first_half : second_half) += r[st].trap_share();
    EXPECT_GT(second_half, first_half) << "traps rise overall";
    for (int st = 10; st < STAGE_COUNT; st++) {
        EXPECT_GE(r[st].trap_share(), 0.15) << "stage " << st << ": traps along the solution";
        EXPECT_GE(r[st].lost_share(), 0.15) << "stage " << st << ": lost share of the whole space";
    }

    std::map<std::string, int> classic_like;
    for (int st = 0; st < STAGE_COUNT; st++)
        classic_like[likeness_key(classic.layouts[st])] = st;
    for (int st = 0; st < STAGE_COUNT; st++) {
        auto like = classic_like.find(likeness_key(expert.layouts[st]));
        EXPECT_TRUE(like == classic_like.end()) << "expert stage " << st << " is classic stage " << like->second
                                                << ", or its mirror";
    }
}

// The header names the stages that teach an idea, one line each:
// "  stage N, NAME: the idea"; each names a stage of the set by its name.
TEST(ExpertSet, HeaderNamesTheIdeaStages)
{
    const LoadedSet& s = set_of(EXPERT);
    ASSERT_TRUE(s.loaded) << s.error;
    std::istringstream in(s.header);
    int ideas = 0;
    for (std::string line; std::getline(in, line);) {
        int stage = -1, name_at = 0;
        if (std::sscanf(line.c_str(), "  stage %d, %n", &stage, &name_at) != 1 || name_at == 0)
            continue;
        const size_t colon = line.find(':', size_t(name_at));
        ASSERT_NE(colon, std::string::npos) << line;
        ASSERT_TRUE(stage >= 0 && stage < STAGE_COUNT) << line;
        EXPECT_EQ(line.substr(size_t(name_at), colon - size_t(name_at)), s.records[stage].name) << line;
        ideas++;
    }
    EXPECT_GE(ideas, 6);
}

}  // namespace
