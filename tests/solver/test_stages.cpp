// Every position on the best solution of each stage of both committed sets
// (classic and expert), solved in the storage the game gives the solver:
// won, in as many pushes as remain of that solution, and the start of each
// stage in the pushes its name records. Show me, the hint and the stuck
// warning solve from such positions.
#include <gtest/gtest.h>

#include <vector>

#include "positions.h"
#include "search.h"

namespace {

class SetPaths : public ::testing::TestWithParam<const char*> {};

TEST_P(SetPaths, EveryPositionOnTheBestSolutionsFitsTheGamesStorage)
{
    stagekit::GameStages st;
    std::string error;
    ASSERT_TRUE(stagekit::load_stage_file(std::string(TWINFALL_SOURCE_DIR) + "/" + GetParam(), &st, &error)) << error;
    ASSERT_EQ(st.records.size(), static_cast<size_t>(STAGE_COUNT));
    std::vector<unsigned char> storage(SOLVER_GAME_STORAGE);
    const SolverOptions o = solver_default_options();
    SolverPush pushes[SOLVER_MAX_PUSHES], rest[SOLVER_MAX_PUSHES];
    for (int s = 0; s < STAGE_COUNT; s++) {
        SCOPED_TRACE(testing::Message() << GetParam() << " stage " << s);
        reference::Board b = stagekit::playable(st.layouts[s]).board;
        SolverReport r;
        ASSERT_EQ(solver_solve(b.data(), &o, storage.data(), storage.size(), pushes, SOLVER_MAX_PUSHES, &r),
                  SOLVER_WON);
        ASSERT_EQ(r.pushes, st.records.at(s).pushes);
        const int total = r.pushes;
        for (int k = 0; k + 1 < total; k++) {
            ASSERT_FALSE(reference::play(b, pushes[k].cell, pushes[k].delta));
            SolverReport from_here;
            ASSERT_EQ(solver_solve(b.data(), &o, storage.data(), storage.size(), rest, SOLVER_MAX_PUSHES,
                                   &from_here),
                      SOLVER_WON) << "after push " << k + 1;
            EXPECT_EQ(from_here.pushes, total - k - 1) << "after push " << k + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, SetPaths, ::testing::Values("stage/classic.ini", "stage/expert.ini"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "stage/classic.ini" ? "classic" : "expert";
                         });

}  // namespace
