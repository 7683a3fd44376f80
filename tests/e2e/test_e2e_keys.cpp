// The kept hold (hold = keep) and held directions (repeat = on) through the
// real game binary, on small stages of our own: a block pushed along a
// floor needs one press a push and ends as the same pushes with a grab
// before each; a block that fell is not grabbed again; a held direction
// repeats only at rest, one press however long the animation before it
// ran, and never after its release.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "pictures.h"

namespace e2e {
namespace {

const std::string START = std::string("\x00\x00\x02\x00\x00", 5);

// The start cursor (column 4, row 3) on a block on a ledge that ends after
// column 7; past its end the block falls to the floor.
const Cells LEDGE_STAGE = board({
    "##########",
    "#........#",
    "#........#",
    "#...a....#",
    "########.#",
    "#........#",
    "#........#",
    "##########",
});

std::string presses(const std::string& buttons)
{
    std::string s;
    for (std::size_t at = 0; at < buttons.size();) {
        std::size_t end = buttons.find(' ', at);
        if (end == std::string::npos) end = buttons.size();
        const std::string b = buttons.substr(at, end - at);
        s += "press " + b + "\nrelease " + b + "\nsettle\n";
        at = end + 1;
    }
    return s;
}

RunResult run_with(const std::string& name, const std::vector<Cells>& stages, const std::string& settings,
                   const std::string& script, PlayFolder** kept = nullptr)
{
    static std::vector<std::unique_ptr<PlayFolder>> folders;
    folders.push_back(std::make_unique<PlayFolder>(name, stages, START));
    if (!settings.empty()) write_file(folders.back()->dir / "twinfall.ini", settings);
    if (kept != nullptr) *kept = folders.back().get();
    RunResult run = folders.back()->run(script);
    expect_ended_through_hook(run);
    return run;
}

// Three pushes right: one press each with the hold kept, and the same
// board, pictures and delays as a grab before each without it. Off the
// ledge's end the block falls: the next right moves the cursor alone.
TEST(KeptHold, EachPushIsOnePressUntilTheBlockFalls)
{
    const Cells& ledge = LEDGE_STAGE;
    const std::vector<Cells> stages = {ledge, ledge, ledge};
    PlayFolder* folder = nullptr;
    const RunResult keep = run_with("hold-keep", stages, "hold = keep\n",
                                    presses("GRAB RIGHT RIGHT RIGHT") + "frame three.bmp\n" + presses("RIGHT") +
                                        "frame fell.bmp\n" + presses("RIGHT") + "frame moved.bmp\nquit\n",
                                    &folder);
    const RunResult drop = run_with("hold-drop", stages, "",
                                    presses("GRAB RIGHT GRAB RIGHT GRAB RIGHT GRAB") + "frame three.bmp\n" +
                                        presses("RIGHT") + "frame fell.bmp\n" + presses("RIGHT") +
                                        "frame moved.bmp\nquit\n");
    for (const char* frame : {"three.bmp", "fell.bmp", "moved.bmp"}) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(compare(load_bmp(keep.out_dir / frame), load_bmp(drop.out_dir / frame)), "");
        const LogLine* a = keep.find("frame " + std::string(frame));
        const LogLine* b = drop.find("frame " + std::string(frame));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->clock, b->clock) << "the same frame delays";
    }
    Cells three = ledge;
    three[34] = 0;
    three[37] = ledge[34];
    Canvas held(folder->images);
    held.pic = board_picture(folder->images, three, 7 * 32, 96);
    held.cursor(7 * 32, 96, true);
    EXPECT_EQ(frame_diff(keep, "three.bmp", held.pic), "") << "the block held after the third push";
    Cells fell = ledge;
    fell[34] = 0;
    fell[68] = ledge[34];
    EXPECT_EQ(frame_diff(keep, "fell.bmp", board_picture(folder->images, fell, 8 * 32, 96)), "")
        << "it fell: not grabbed again";
    EXPECT_EQ(frame_diff(keep, "moved.bmp", board_picture(folder->images, fell, 9 * 32, 96)), "");
}

// Held right: the first repeat 250 ms after the press, the next 90 ms after
// it was taken, each a step of the cursor; after the release, none.
TEST(Repeat, AHeldDirectionRepeatsAtRestUntilItsRelease)
{
    // The ledge's block moved out of the cursor's way, to the floor (a stage
    // without a block would be won at once).
    Cells open = LEDGE_STAGE;
    open[34] = 0;
    open[61] = LEDGE_STAGE[34];
    const std::vector<Cells> stages = {open, open, open};
    // Each step is 16 frames of 5 ms: the clock stands 80 ms on when the
    // step has come to rest.
    PlayFolder* folder = nullptr;
    const RunResult run = run_with("repeat", stages, "repeat = on\n",
                                   "press RIGHT\nsettle\nframe step1.bmp\n"
                                   "tick 169\nwait 3\nframe early.bmp\n"
                                   "tick 1\nwait 3\nsettle\nframe step2.bmp\n"
                                   "tick 9\nwait 3\nframe early2.bmp\n"
                                   "tick 1\nwait 3\nsettle\nframe step3.bmp\n"
                                   "release RIGHT\ntick 1000\nwait 5\nframe released.bmp\nquit\n",
                                   &folder);
    const struct {
        const char* frame;
        int col;
    } frames[] = {{"step1.bmp", 5}, {"early.bmp", 5}, {"step2.bmp", 6}, {"early2.bmp", 6}, {"step3.bmp", 7},
                  {"released.bmp", 7}};
    for (const auto& f : frames)
        EXPECT_EQ(frame_diff(run, f.frame, board_picture(folder->images, open, f.col * 32, 96)), "") << f.frame;

    // Off, the same script steps once.
    const RunResult off = run_with("no-repeat", stages, "",
                                   "press RIGHT\nsettle\ntick 1000\nwait 5\nframe held.bmp\nquit\n", &folder);
    EXPECT_EQ(frame_diff(off, "held.bmp", board_picture(folder->images, open, 5 * 32, 96)), "");
}

// A push whose falls and vanish run for over a second with the direction
// held: no repeat waits behind the animation. At rest one repeat is due at
// once and taken (one step, 80 ms of frames), and the next only 90 ms after
// it was taken.
TEST(Repeat, NoRepeatIsQueuedBehindAnAnimation)
{
    PlayFolder* folder = nullptr;
    const RunResult run = run_with("repeat-busy", test_stages(), "repeat = on\n",
                                   "press GRAB\nrelease GRAB\npress RIGHT\nsettle\nframe rest.bmp\n"
                                   "tick 9\nwait 3\nframe still.bmp\nrelease RIGHT\nquit\n",
                                   &folder);
    // PUSH_STAGE after the push: the pair gone, the block above the twin
    // dropped; the cursor one step further than the push left it.
    Cells rest = PUSH_STAGE;
    rest[34] = rest[46] = 0;
    rest[56] = PUSH_STAGE[46];
    EXPECT_EQ(frame_diff(run, "rest.bmp", board_picture(folder->images, rest, 6 * 32, 96)), "");
    EXPECT_EQ(frame_diff(run, "still.bmp", board_picture(folder->images, rest, 6 * 32, 96)), "");
    const LogLine* push = run.find("press RIGHT");
    const LogLine* at_rest = run.find("frame rest.bmp");
    ASSERT_TRUE(push && at_rest);
    // The push (80 ms), two falls (160 ms), the pair (1260 ms), the drop
    // (80 ms), then the one repeated step (80 ms).
    EXPECT_EQ(at_rest->clock - push->clock, 80 + 160 + 1260 + 80 + 80);
}

}  // namespace
}  // namespace e2e
