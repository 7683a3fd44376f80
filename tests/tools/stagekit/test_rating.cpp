// The rating that picks stages: a stage rated from its layout (pushes, whole
// space, lost share, traps along the solution, the chain and group it
// shows), written as tab-separated values and read back the same, and
// damaged lines refused.
#include <gtest/gtest.h>

#include "boards.h"
#include "explore.h"
#include "rating.h"

using namespace stagekit;

namespace {

// Two pushes: the f on the floor steps left, the f on the ledge steps right.
const char* const LEDGE = "1111111111" "1111111111" "1111111111" "1111111111"
                          "1~~~f~~~~1" "1~~~1~~f~1" "1111111111" "1111111111";
// One push: the a pair vanishes, the f on it drops beside the other f and
// vanishes too: a chain of two clearing passes.
const char* const CHAIN = "1111111111" "1111111111" "1111111111" "1111111111"
                          "11111f1111" "111a~af111" "1111111111" "1111111111";
// A lone a: lost from the start.
const char* const LONE = "1111111111" "1111111111" "1111111111" "1111111111"
                         "1111111111" "1~~~a~~~~1" "1111111111" "1111111111";
// Two a's that meet at once: won before the first push.
const char* const GONE = "1111111111" "1111111111" "1111111111" "1111111111"
                         "1111111111" "1~~~aa~~~1" "1111111111" "1111111111";

TEST(Rating, AStageFromItsLayout)
{
    const Cells ledge = board_of(LEDGE);
    StageRating r = rate_stage(7, ledge, "Ledge", 100000, 100000);
    SolveResult s = solve(ledge);
    Exploration e = explore(ledge, s.solution, 100000);
    EXPECT_EQ(r.stage, 7);
    EXPECT_TRUE(r.solved);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.pushes, 2);
    EXPECT_EQ(r.moves, 2);
    EXPECT_EQ(r.space, e.states);
    EXPECT_EQ(r.lost, e.lost);
    EXPECT_EQ(r.path_pushes, e.path_pushes);
    EXPECT_EQ(r.path_traps, e.path_traps);
    EXPECT_EQ(r.chain, 1);
    EXPECT_EQ(r.group, 2);
    EXPECT_GT(r.path_kib, 0);

    StageRating chain = rate_stage(0, board_of(CHAIN), "Chain", 100000, 100000);
    EXPECT_EQ(chain.pushes, 1);
    EXPECT_EQ(chain.chain, 2);

    StageRating lone = rate_stage(1, board_of(LONE), "Lone", 100000, 100000);
    EXPECT_FALSE(lone.solved);
    EXPECT_FALSE(lone.won_at_once);
    StageRating gone = rate_stage(2, board_of(GONE), "Gone", 100000, 100000);
    EXPECT_TRUE(gone.won_at_once);

    // A whole space larger than the limit leaves the shares unrated.
    StageRating cut = rate_stage(3, ledge, "Ledge", 100000, 2);
    EXPECT_TRUE(cut.solved);
    EXPECT_FALSE(cut.complete);
}

TEST(Rating, TabSeparatedValuesReadBackTheSame)
{
    std::vector<StageRating> ratings = {rate_stage(0, board_of(LEDGE), "Ledge one", 100000, 100000),
                                        rate_stage(1, board_of(CHAIN), "Chain", 100000, 100000),
                                        rate_stage(2, board_of(LONE), "Lone", 100000, 100000),
                                        rate_stage(3, board_of(GONE), "Gone", 100000, 100000),
                                        rate_stage(4, board_of(LEDGE), "Cut short", 100000, 2)};
    const std::string text = format_ratings(ratings, true, "test");
    std::vector<StageRating> back;
    std::string error;
    ASSERT_TRUE(parse_ratings(text, &back, &error)) << error << "\n" << text;
    ASSERT_EQ(back.size(), ratings.size());
    EXPECT_EQ(format_ratings(back, true, "test"), text);
    EXPECT_EQ(back[0].name, "Ledge one");
    EXPECT_EQ(back[2].name, "Lone");
    EXPECT_FALSE(back[2].solved);
    EXPECT_TRUE(back[3].won_at_once);
    EXPECT_FALSE(back[4].complete);
    EXPECT_EQ(back[4].space, ratings[4].space);
    EXPECT_DOUBLE_EQ(median_pushes(back), 2);
}

TEST(Rating, DamagedLinesAreRefused)
{
    const std::string good = format_rating(rate_stage(0, board_of(LEDGE), "Ledge", 100000, 100000), true);
    auto field = [&](int n) {
        size_t at = 0;
        for (int k = 0; k < n; k++)
            at = good.find('\t', at) + 1;
        return at;
    };
    const struct {
        const char* what;
        std::string line;
    } cases[] = {
        {"a field short", good.substr(field(1))},
        {"no name", good.substr(0, field(15) - 1) + "\n"},
        {"a checksum of seven digits", good.substr(0, field(1)) + "1234567" + good.substr(field(2) - 1)},
        {"a count that is not a number", good.substr(0, field(2)) + "2x" + good.substr(field(3) - 1)},
        {"a share that does not match its counts", good.substr(0, field(6)) + "99.9" + good.substr(field(7) - 1)},
    };
    std::vector<StageRating> out;
    std::string error;
    ASSERT_TRUE(parse_ratings(good, &out, &error)) << error;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(parse_ratings("# a comment\n" + c.line, &out, &error)) << c.line;
        EXPECT_NE(error.find("line 2: "), std::string::npos) << error;
    }
}

}  // namespace
