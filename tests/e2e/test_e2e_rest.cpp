// The game at rest: with nothing left to fall or vanish it waits for the next
// event, sleeping in short idle pauses, instead of running pass after pass.
// While anything moves, the passes follow each other without a pause. Read
// from the preload library's log: "pause" marks where a run of idle pauses
// begins, "rest MS cpu_ms=C" the processor time used over MS real ms.
#include <gtest/gtest.h>

#include "doc_promises.h"
#include "fixtures.h"

namespace e2e {
namespace {

const std::string START_SAVE("\x00\x00\x02\x00\x00", 5);

// Pushed right, the block under the start cursor falls three rows beside its
// twin; the pair vanishes, the block above the twin drops beside its own twin
// and that pair vanishes too. The stage is then won.
const Cells CHAIN_STAGE = board({
    "##########",
    "#........#",
    "#........#",
    "#...a....#",
    "#...#....#",
    "#.....b..#",
    "#.....ab.#",
    "##########",
});

// The next stage starts with a block that falls four rows beside its twin;
// the pair vanishes and a lone block stays.
const Cells FALLING_STAGE = board({
    "##########",
    "#.e......#",
    "#........#",
    "#........#",
    "#........#",
    "#..e...g.#",
    "#.########",
    "##########",
});

std::vector<const LogLine*> lines_after(const RunResult& run, const std::string& from, const std::string& prefix)
{
    std::vector<const LogLine*> found;
    bool after = false;
    for (const LogLine& line : run.log) {
        after = after || line.text == from;
        if (after && line.starts_with(prefix))
            found.push_back(&line);
    }
    return found;
}

TEST(AtRest, TheGameSleepsUntilTheNextEvent)
{
    PlayFolder play("rest", test_stages(), START_SAVE);
    RunResult run = play.run("frame board.bmp\nrest 1500\npress RIGHT\nsettle\nframe moved.bmp\nquit\n");
    expect_ended_through_hook(run);

    const LogLine* board = run.find("frame board.bmp");
    const LogLine* rest = run.find("rest 1500");
    ASSERT_NE(board, nullptr);
    ASSERT_NE(rest, nullptr) << run.summary();
    EXPECT_EQ(rest->flip, board->flip) << "the screen was flipped at rest";
    EXPECT_EQ(rest->clock, board->clock) << "a frame delay at rest";
    EXPECT_GT(rest->poll, board->poll);
    EXPECT_FALSE(lines_after(run, "frame board.bmp", "pause").empty());

    // The promise of docs/performance.md, the game's share of a core at
    // rest (a busy loop takes the whole 1500 ms).
    const double percent = docs::promised_at_most(read_file(source_root() / "docs/performance.md"),
                                                  "the game's share of a core at rest", "%");
    ASSERT_GT(percent, 0) << "docs/performance.md states no promise of the game at rest";
    long cpu_ms = std::stol(rest->words.back().substr(std::string("cpu_ms=").size()));
    EXPECT_LE(cpu_ms, 1500 * percent / 100) << "processor time used at rest, against the promise in docs/performance.md";

    // The event after the rest is taken as usual: the cursor steps right.
    EXPECT_EQ(frame_diff(run, "moved.bmp", board_picture(play.images, PUSH_STAGE, 160, 96)), "");
}

TEST(AtRest, FallsAndAVanishChainRunWithoutAPauseIntoTheNextStage)
{
    PlayFolder play("chain", {CHAIN_STAGE, FALLING_STAGE}, START_SAVE);
    RunResult run = play.run("press GRAB\nrelease GRAB\npress RIGHT\nrelease RIGHT\nsettle\n"
                             "frame end.bmp\nsavefile won\nquit\n");
    expect_ended_through_hook(run);

    const LogLine* push = run.find("press RIGHT");
    const LogLine* end = run.find("frame end.bmp");
    ASSERT_NE(push, nullptr);
    ASSERT_NE(end, nullptr) << run.summary();
    // From the push to rest: the push (16 frames of 5 ms); three falls of one
    // cell (16 x 5 ms each) and a vanishing pair (2 x 18 x 35 ms); one fall and
    // a pair; the next stage's four falls and a pair.
    const long push_ms = 80, fall_ms = 80, pair_ms = 2 * 630;
    EXPECT_EQ(end->clock - push->clock, push_ms + 3 * fall_ms + pair_ms + fall_ms + pair_ms + 4 * fall_ms + pair_ms);

    // The first idle pause after the push comes only once everything has
    // come to rest in the next stage.
    std::vector<const LogLine*> pauses = lines_after(run, "press RIGHT", "pause");
    ASSERT_FALSE(pauses.empty()) << run.summary();
    EXPECT_EQ(pauses.front()->clock, end->clock) << "a pause while blocks were still moving";
    EXPECT_EQ(pauses.front()->flip, end->flip);
    EXPECT_EQ(saved(run, "won"), "1 0 2 0 0");

    Cells rest = FALLING_STAGE;
    rest[12] = rest[53] = 0;
    EXPECT_EQ(frame_diff(run, "end.bmp", board_picture(play.images, rest, 128, 128)), "");
}

}  // namespace
}  // namespace e2e
