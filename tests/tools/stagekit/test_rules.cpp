// One push played by the game's rules: the clearing pass of the push's own
// main-loop pass, the settling passes, the win test after every clearing
// pass; start boards; moves; the text form of boards.
#include <gtest/gtest.h>

#include "boards.h"
#include "rules.h"

using namespace stagekit;

namespace {

// A run of four forms in row 6: the group takes the pair and the third cell
// (which stands over an empty row-7 cell) and leaves the fourth.
const char* const RUN_OF_FOUR =
    "1111111111"
    "1111111111"
    "1111111111"
    "1111111111"
    "1111111111"
    "1a~1111111"
    "11~aaa~~~1"
    "1111~~1111";

TEST(PlayPush, RunOfFourClearsThreeIncludingTheThirdOverAHole)
{
    Cells b = board_of(RUN_OF_FOUR);
    ASSERT_TRUE(is_start_board(b));
    EXPECT_EQ(play_push(b, {at(1, 5), 1}), Outcome::Settled);
    EXPECT_EQ(board_text(b, ""), std::string("1111111111"
                                             "1111111111"
                                             "1111111111"
                                             "1111111111"
                                             "1111111111"
                                             "1~~1111111"
                                             "11~~~a~~~1"
                                             "1111~~1111"));
}

TEST(PlayPush, PushedBlockPairsInTheSamePass)
{
    Cells b = board_of("1111111111"
                       "1111111111"
                       "1111111111"
                       "1111111111"
                       "1111111111"
                       "1a~a~f~f~1"
                       "1111111111"
                       "1111111111");
    EXPECT_EQ(play_push(b, {at(1, 5), 1}), Outcome::Settled);
    EXPECT_EQ(b[at(2, 5)], CELL_EMPTY);
    EXPECT_EQ(b[at(3, 5)], CELL_EMPTY);
    EXPECT_EQ(play_push(b, {at(5, 5), 1}), Outcome::Won);
}

TEST(PlayPush, BlockInRowSixOverAHoleStaysThere)
{
    Cells b = board_of("1111111111"
                       "1111111111"
                       "1111111111"
                       "1a~1111111"
                       "11~1111111"
                       "1a~1111111"
                       "11~1111111"
                       "11~1111111");
    EXPECT_EQ(play_push(b, {at(1, 5), 1}), Outcome::Settled);
    EXPECT_TRUE(is_block(b[at(2, 6)]));
    EXPECT_EQ(b[at(2, 7)], CELL_EMPTY);
    // The second block falls onto it and the two vanish as a vertical pair.
    EXPECT_EQ(play_push(b, {at(1, 3), 1}), Outcome::Won);
}

TEST(PlayPush, RowZeroBlockFallsIntoPlay)
{
    Cells b = board_of("1111f11111"
                       "1111a~1111"
                       "11111~1111"
                       "11111~1111"
                       "11111~1111"
                       "11~~~~~~11"
                       "11~~a~~f11"
                       "1111111111");
    ASSERT_TRUE(is_start_board(b));
    EXPECT_EQ(play_push(b, {at(4, 1), 1}), Outcome::Settled);
    EXPECT_EQ(b[at(4, 0)], CELL_EMPTY);
    EXPECT_EQ(b[at(4, 1)], b[at(7, 6)]) << "the f of row 0 is now in play";
    EXPECT_EQ(b[at(4, 6)], CELL_EMPTY);
}

TEST(PlayPush, WinIsTakenAfterTheClearingPassEvenWithARowZeroBlockAboutToFall)
{
    // The pair vanishes in the push's own pass; rows 1..6 are then free of
    // blocks and the stage is won before a gravity pass brings the f of row 0
    // down into play.
    Cells b = board_of("11111f1111"
                       "111a~a1111"
                       "1111111111"
                       "1111111111"
                       "1111111111"
                       "1111111111"
                       "1111111111"
                       "1111111111");
    ASSERT_TRUE(is_start_board(b));
    EXPECT_EQ(play_push(b, {at(3, 1), 1}), Outcome::Won);
    EXPECT_TRUE(is_block(b[at(5, 0)]));
    EXPECT_EQ(b[at(5, 1)], CELL_EMPTY);
}

TEST(PlayPush, TracedPushEndsLikeThePlainOneAndSeesChains)
{
    // b stands on the a pair; when the pair vanishes b falls onto the other
    // b and they vanish: a chain.
    const char* chain = "1111111111"
                        "1111111111"
                        "1111111111"
                        "1111b~1111"
                        "111~a~a111"
                        "1111b11111"
                        "1111111111"
                        "1111111111";
    Cells plain = board_of(chain), traced = plain;
    PushTrace t;
    EXPECT_EQ(play_push(plain, {at(6, 4), -1}), Outcome::Won);
    EXPECT_EQ(play_push_traced(traced, {at(6, 4), -1}, t), Outcome::Won);
    EXPECT_EQ(plain, traced);
    EXPECT_TRUE(t.chain);
    EXPECT_EQ(t.cleared, 4);

    // A pushed block that falls and then pairs is no chain.
    Cells drop = board_of("1111111111"
                          "1111111111"
                          "1111111111"
                          "1111111111"
                          "1a~1111111"
                          "11~a111111"
                          "1111111111"
                          "1111111111");
    PushTrace d;
    EXPECT_EQ(play_push_traced(drop, {at(1, 4), 1}, d), Outcome::Won);
    EXPECT_FALSE(d.chain);
    EXPECT_EQ(d.cleared, 2);
}

TEST(StartBoard, SettledAndNotWon)
{
    struct Case {
        const char* rows;
        bool start;
    } cases[] = {
        {"1111111111" "1111111111" "1111111111" "1111111111"
         "1111111111" "1a~a~11111" "1111111111" "1111111111", true},
        // a block over an empty cell falls
        {"1111111111" "1111111111" "1111111111" "1111111111"
         "1a~a~11111" "1~~~~11111" "1111111111" "1111111111", false},
        // a supported pair vanishes at once
        {"1111111111" "1111111111" "1111111111" "1111111111"
         "1111111111" "1aa~~11111" "1111111111" "1111111111", false},
        // no block in rows 1..6: already won (row 0 and row 7 do not count)
        {"1a11111111" "1111111111" "1111111111" "1111111111"
         "1111111111" "1~~~~11111" "1111111111" "111a111111", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_start_board(board_of(c.rows)), c.start) << c.rows;
}

TEST(Moves, SlidesOfOneBlockOneWayAreOneMove)
{
    struct Case {
        std::vector<Push> pushes;
        int moves;
    } cases[] = {
        {{}, 0},
        {{{at(3, 2), 1}}, 1},
        {{{at(3, 2), 1}, {at(4, 2), 1}, {at(5, 2), 1}}, 1},
        {{{at(3, 2), 1}, {at(4, 2), -1}}, 2},      // back again
        {{{at(3, 2), 1}, {at(4, 3), 1}}, 2},       // it fell: a new move
        {{{at(3, 2), 1}, {at(7, 5), 1}, {at(8, 5), 1}}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(count_moves(c.pushes), c.moves);
}

TEST(BoardText, RoundTripsAndRejectsWrongSizes)
{
    Cells b = board_of(RUN_OF_FOUR);
    Cells back{};
    ASSERT_TRUE(parse_board(board_text(b), &back));
    EXPECT_EQ(back, b);
    EXPECT_FALSE(parse_board("1111", &back));
    EXPECT_FALSE(parse_board(board_text(b) + "1", &back));
    for (CellCode k = 0; k <= CELL_LAST_BLOCK; k++) {
        CellCode out;
        ASSERT_TRUE(char_cell(cell_char(k), &out));
        EXPECT_EQ(out, k);
    }
    EXPECT_EQ(cell_char(2), 'a');
    EXPECT_EQ(cell_char(3), 'f');
    EXPECT_EQ(cell_char(8), 'b');
}

}  // namespace
