// The committed "stage/classic.ini": 60 complete records read by the game's
// own loader, every stage proven solvable with the push count in its text,
// and the set's design rules (floor and ceiling, rising difficulty, variety);
// and "stage/classic.sol", their solutions (the display's par).
// Reads the file of the source tree this test was built from.
#include <gtest/gtest.h>

#include <set>

#include "file_io.h"
#include "generator.h"
#include "show_me.h"
#include "solutions.h"
#include "solver.h"
#include "stage_io.h"

using namespace stagekit;

namespace {

class CommittedStages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        GameStages stages;
        loaded_ = load_game_stages(TWINFALL_SOURCE_DIR, &stages, &error);
        error_ = error;
        if (!loaded_)
            return;
        layouts_ = stages.layouts;
        std::string bytes;
        loaded_ = read_regular_file(std::string(TWINFALL_SOURCE_DIR) + "/" + STAGE_FILE, DESIGN_FILE_MAX, &bytes, &error);
        loaded_ = loaded_ && parse_stage_file(bytes, STAGE_COUNT, &records_, &error);  // our own file: the strict form
        error_ = error;
        if (!loaded_)
            return;
        for (const Cells& b : layouts_)
            results_.push_back(solve(b));
    }

    static bool loaded_;
    static std::string error_;
    static std::vector<Cells> layouts_;
    static std::vector<StageRecord> records_;
    static std::vector<SolveResult> results_;
};

bool CommittedStages::loaded_ = false;
std::string CommittedStages::error_;
std::vector<Cells> CommittedStages::layouts_;
std::vector<StageRecord> CommittedStages::records_;
std::vector<SolveResult> CommittedStages::results_;

int kinds_of(const Cells& b)
{
    std::set<CellCode> kinds;
    for (CellCode c : b) {
        if (is_block(c))
            kinds.insert(c);
    }
    return static_cast<int>(kinds.size());
}

TEST_F(CommittedStages, SixtyCompleteRecordsInTheWrittenForm)
{
    ASSERT_TRUE(loaded_) << error_;
    ASSERT_EQ(records_.size(), static_cast<size_t>(STAGE_COUNT));
    std::string bytes, error;
    ASSERT_TRUE(read_regular_file(std::string(TWINFALL_SOURCE_DIR) + "/" + STAGE_FILE, DESIGN_FILE_MAX, &bytes, &error)) << error;
    EXPECT_EQ(bytes, format_stage_file(records_)) << "the file is not as the writer writes it";
    for (int s = 0; s < STAGE_COUNT; s++)
        EXPECT_EQ(layouts_[s], records_[s].layout) << "the game reads stage " << s << " differently";
}

TEST_F(CommittedStages, EveryStageIsProvenWithItsRecordedPushes)
{
    ASSERT_TRUE(loaded_) << error_;
    for (int s = 0; s < STAGE_COUNT; s++) {
        const SolveResult& r = results_[s];
        EXPECT_EQ(r.status, SolveStatus::Solved) << "stage " << s << ": " << status_name(r.status) << " " << r.why;
        EXPECT_EQ(r.pushes, records_[s].pushes) << "stage " << s << " (" << records_[s].name << ")";
        bool won = false;
        EXPECT_TRUE(replay(layouts_[s], r.solution, &won) && won) << "stage " << s;
    }
}

TEST_F(CommittedStages, FloorCeilingAndShapingWalls)
{
    ASSERT_TRUE(loaded_) << error_;
    for (int s = 0; s < STAGE_COUNT; s++) {
        const Cells& b = layouts_[s];
        bool inner_wall = false;
        for (int c = 0; c < BOARD_COLS; c++) {
            EXPECT_EQ(b[c], CELL_WALL) << "stage " << s << ": row 0 column " << c;
            EXPECT_EQ(b[7 * BOARD_COLS + c], CELL_WALL) << "stage " << s << ": row 7 column " << c;
        }
        for (int c = PLAY_FIRST_CELL; c <= PLAY_LAST_CELL; c++) {
            if (b[c] == CELL_WALL && col_of(c) >= 1 && col_of(c) <= 8 && row_of(c) <= 5)
                inner_wall = true;
        }
        EXPECT_TRUE(inner_wall) << "stage " << s << " has walls only at its border";
    }
}

TEST_F(CommittedStages, DifficultyRisesAndStagesDiffer)
{
    ASSERT_TRUE(loaded_) << error_;
    ASSERT_EQ(results_.size(), static_cast<size_t>(STAGE_COUNT));
    for (int s = 0; s < 6; s++)
        EXPECT_LE(results_[s].pushes, 3) << "stage " << s << " teaches one idea";
    for (int s = STAGE_COUNT - 10; s < STAGE_COUNT; s++) {
        EXPECT_GE(results_[s].pushes, 15) << "stage " << s;
        EXPECT_GE(results_[s].moves, 10) << "stage " << s;
    }
    // Mean pushes per ten stages rise from each ten to the next.
    double last_mean = -1;
    for (int t = 0; t < STAGE_COUNT; t += 10) {
        double sum = 0;
        for (int s = t; s < t + 10; s++)
            sum += results_[s].pushes;
        EXPECT_GT(sum / 10, last_mean) << "stages " << t << " to " << t + 9;
        last_mean = sum / 10;
    }
    int four_kinds = 0;
    std::set<std::string> likeness, names;
    for (int s = 0; s < STAGE_COUNT; s++) {
        four_kinds += kinds_of(layouts_[s]) >= 4;
        EXPECT_TRUE(likeness.insert(likeness_key(layouts_[s])).second) << "stage " << s << " is like an earlier one";
        EXPECT_TRUE(names.insert(records_[s].name).second) << "stage " << s << " name used twice";
    }
    EXPECT_GE(four_kinds, STAGE_COUNT / 3);
}

// The committed solutions file is what the stage kit writes for these
// stages now, and the game reads it with a matching checksum for every
// stage: a change to the stages without new solutions fails here.
TEST_F(CommittedStages, SolutionsFileIsUpToDate)
{
    ASSERT_TRUE(loaded_) << error_;
    std::vector<StageSolution> solutions;
    std::string error;
    ASSERT_TRUE(solve_stages(layouts_, SolveOptions(), &solutions, &error)) << error;
    std::string committed;
    ASSERT_TRUE(read_regular_file(std::string(TWINFALL_SOURCE_DIR) + "/" + SOLUTIONS_FILE, DESIGN_FILE_MAX, &committed, &error))
        << error << ": run stagekit solutions";
    EXPECT_EQ(committed, format_solutions(layouts_, solutions)) << "run stagekit solutions";

    static ShowMe read;
    ASSERT_EQ(parse_solutions(committed.data(), long(committed.size()), &read), 1);
    for (int s = 0; s < STAGE_COUNT; s++)
        EXPECT_EQ(read.checksum[s], stage_checksum(layouts_[s].data())) << "stage " << s;
}

}  // namespace
