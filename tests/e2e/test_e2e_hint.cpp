// Show me from where the player stands, the hint and the stuck warning,
// through the real game binary on a small stage of our own: a block on a
// shelf whose partner sits in a niche. Two pushes right win; a push left
// drops the block off the shelf, and the stage can no longer be won.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "hud_layout.h"
#include "pictures.h"

namespace e2e {
namespace {

const Cells NICHE_STAGE = board({
    "##########",
    "#........#",
    "#..a.....#",
    "#..##a#..#",
    "#....#...#",
    "#........#",
    "##########",
    "##########",
});

// NICHE_STAGE after one push right: one push from the win.
const Cells NICHE_PUSHED = board({
    "##########",
    "#........#",
    "#...a....#",
    "#..##a#..#",
    "#....#...#",
    "#........#",
    "##########",
    "##########",
});

// NICHE_STAGE after the push left: the block fell to the floor.
const Cells NICHE_LOST = board({
    "##########",
    "#........#",
    "#........#",
    "#..##a#..#",
    "#....#...#",
    "#.a......#",
    "##########",
    "##########",
});

// After a win: the shared fixtures' stage of another make.
const Cells& AFTER_WIN = OTHER_STAGE;

std::vector<Cells> niche_stages() { return {NICHE_STAGE, AFTER_WIN, AFTER_WIN}; }

const std::string START = std::string("\x00\x00\x02\x00\x00", 5);

// From the start cursor (column 4, row 3): up, left, grab, then the push.
const char* const FIRST_PUSH_RIGHT = "press UP\nrelease UP\npress LEFT\nrelease LEFT\npress GRAB\nrelease GRAB\n"
                                     "press RIGHT\nrelease RIGHT\nsettle\n";
const char* const FIRST_PUSH_LEFT = "press UP\nrelease UP\npress LEFT\nrelease LEFT\npress GRAB\nrelease GRAB\n"
                                    "press LEFT\nrelease LEFT\nsettle\n";

std::vector<std::string> titles(const RunResult& run)
{
    std::vector<std::string> all;
    for (const LogLine* line : run.find_all("caption "))
        all.push_back(line->text.substr(std::string("caption ").size()));
    return all;
}

const std::string DASH = "\xE2\x80\x94";

// After the best first push, show me plays the one push left from where the
// cursor stands: the run ends as the player's run of the same buttons does,
// with the same delays (a restart would walk both pushes again), the same
// flips but the two of the pass that takes the release of button 8 (a
// restart would add its question and its first board), the same picture
// and the same save.
TEST(ShowMeFromHere, AfterAnOptimalPushItWinsWithoutARestart)
{
    PlayFolder shown("shown", niche_stages(), START);
    RunResult show = shown.run(std::string(FIRST_PUSH_RIGHT) + "frame pushed.bmp\npress 8\nrelease 8\nwait 400\n"
                               "savefile end\nframe end.bmp\nquit\n");
    expect_ended_through_hook(show);

    PlayFolder played("played", niche_stages(), START);
    RunResult player = played.run(std::string(FIRST_PUSH_RIGHT) + "press GRAB\nrelease GRAB\npress RIGHT\n"
                                  "release RIGHT\nsettle\nsavefile end\nframe end.bmp\nquit\n");
    expect_ended_through_hook(player);

    EXPECT_EQ(frame_diff(show, "pushed.bmp", board_picture(shown.images, NICHE_PUSHED, 128, 64)), "");
    EXPECT_EQ(saved(show, "end"), "1 0 2 0 0") << show.summary();
    EXPECT_EQ(saved(player, "end"), "1 0 2 0 0");
    const LogLine* show_end = show.find("end ");
    const LogLine* player_end = player.find("end ");
    ASSERT_NE(show_end, nullptr);
    ASSERT_NE(player_end, nullptr);
    EXPECT_EQ(show_end->words.back(), player_end->words.back()) << "the delays asked for";
    EXPECT_EQ(show_end->clock, player_end->clock);
    EXPECT_EQ(show_end->flip, player_end->flip + 2) << "only the pass that takes the release of 8";
    EXPECT_EQ(frame_diff(show, "end.bmp", board_picture(shown.images, AFTER_WIN, 128, 128)), "");
}

// After the push that loses, show me takes it back (the block held again on
// its shelf, a pause so the player sees it) and then plays both pushes.
TEST(ShowMeFromHere, AfterALosingPushItUndoesAndWins)
{
    PlayFolder play("undo", niche_stages(), START);
    RunResult run = play.run(std::string(FIRST_PUSH_LEFT) + "frame lost.bmp\npress 8\nrelease 8\nflip 3 undone.bmp\n"
                             "wait 400\nsavefile end\nframe end.bmp\nquit\n");
    expect_ended_through_hook(run);
    EXPECT_EQ(frame_diff(run, "lost.bmp", board_picture(play.images, NICHE_LOST, 64, 64)), "");

    Canvas held(play.images);
    held.fill_white();
    for (int i = 0; i < 80; i++) held.tile(NICHE_STAGE[i], 0, i % 10 * 32, i / 10 * 32);
    held.cursor(96, 64, true);
    held.overlay();
    EXPECT_EQ(frame_diff(run, "undone.bmp", held.pic), "") << "the undone step, after the two flips of the pass that takes the release of 8";

    EXPECT_EQ(saved(run, "end"), "1 0 2 0 0") << run.summary();
    EXPECT_EQ(frame_diff(run, "end.bmp", board_picture(play.images, AFTER_WIN, 128, 128)), "");
    const LogLine* end = run.find("end ");
    ASSERT_NE(end, nullptr);
    EXPECT_NE(end->words.back().find("200x1"), std::string::npos) << "the pause after the undone step";
}

// Boards that can be won, then the push that loses and four more pushes of
// the fallen block to and fro: show me takes back every lost step to the
// last board that can be won (not further), one pause each, and wins from
// there. A confirmed restart in the history is as far back as it looks.
TEST(ShowMeFromHere, AfterSeveralLostStepsItUndoesToTheLastBoardThatCanBeWon)
{
    std::string fallen_to_and_fro = "press DOWN\nrelease DOWN\npress DOWN\nrelease DOWN\npress DOWN\nrelease DOWN\n";
    for (int i = 0; i < 4; i++)
        fallen_to_and_fro += std::string("press GRAB\nrelease GRAB\npress ") +
                             (i % 2 == 0 ? "RIGHT\nrelease RIGHT" : "LEFT\nrelease LEFT") + "\nsettle\n";
    // Right (can be won), left (back at the start), left again (lost).
    const std::string there_and_back = std::string(FIRST_PUSH_RIGHT) +
                                       "press GRAB\nrelease GRAB\npress LEFT\nrelease LEFT\nsettle\n"
                                       "press GRAB\nrelease GRAB\npress LEFT\nrelease LEFT\nsettle\n" +
                                       fallen_to_and_fro;
    // Lost, restarted (its cursor is a row lower), lost again.
    const std::string restarted = std::string(FIRST_PUSH_LEFT) +
                                  "press RESTART\nrelease RESTART\npress RESTART\nrelease RESTART\nsettle\n"
                                  "press UP\nrelease UP\n" + FIRST_PUSH_LEFT + fallen_to_and_fro;
    struct Case {
        const char* what;
        std::string script;
        int undos;
    } cases[] = {
        {"two pushes that can be won, then five lost steps", there_and_back, 5},
        {"a restart, then five lost steps", restarted, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayFolder play("undo-several", niche_stages(), START);
        RunResult run = play.run(c.script + "frame lost.bmp\npress 8\nrelease 8\nwait 3000\nsavefile end\nquit\n");
        expect_ended_through_hook(run);
        EXPECT_EQ(frame_diff(run, "lost.bmp", board_picture(play.images, NICHE_LOST, 64, 160)), "");
        EXPECT_EQ(saved(run, "end"), "1 0 2 0 0") << run.summary();
        const LogLine* end = run.find("end ");
        ASSERT_NE(end, nullptr);
        EXPECT_NE(end->words.back().find("200x" + std::to_string(c.undos)), std::string::npos)
            << "one pause per undone step: " << end->words.back();
    }
}

// The losing push, then 1,030 pushes of the fallen block to and fro: the
// history (1,024 steps) no longer reaches a position that can be won.
std::string beyond_the_history()
{
    std::string script = std::string(FIRST_PUSH_LEFT) + "press DOWN\nrelease DOWN\npress DOWN\nrelease DOWN\n"
                                                         "press DOWN\nrelease DOWN\n";
    for (int i = 0; i < 1030; i++)
        script += std::string("press GRAB\nrelease GRAB\npress ") + (i % 2 == 0 ? "RIGHT\nrelease RIGHT" : "LEFT\nrelease LEFT") +
                  "\nsettle\n";
    return script + "frame lost.bmp\n";
}

// When the history does not reach back to a position that can be won, show
// me restarts the stage (a confirmed restart) and wins it from its start.
// When the player's press comes between its two restart presses (a poll
// without a scripted event lets the first through), the replay stops, the
// restart is cancelled as the panel button cancels it, and the player's
// next step moves the cursor at once. (Classic SDL only: the run flips
// 16,000 times, which takes the SDL2-based library close to three minutes.)
TEST(ShowMeRestart, BeyondTheHistoryItRestartsAndAStopCancelsTheRestart)
{
    if (implementation() != "classic")
        GTEST_SKIP() << "a long run on the SDL2-based library";
    PlayFolder restarted("restart", niche_stages(), START);
    RunResult won = restarted.run(beyond_the_history() + "press 8\nrelease 8\nwait 2000\nsavefile end\nquit\n");
    expect_ended_through_hook(won);
    EXPECT_EQ(frame_diff(won, "lost.bmp", board_picture(restarted.images, NICHE_LOST, 64, 160)), "");
    EXPECT_EQ(saved(won, "end"), "1 0 2 0 0") << won.summary();

    PlayFolder stopped("restart-stop", niche_stages(), START);
    RunResult run = stopped.run(beyond_the_history() + "press 8\nrelease 8\nwait 1\npress UP\nrelease UP\nwait 20\n"
                                "frame before.bmp\npress LEFT\nrelease LEFT\nsettle\nframe end.bmp\nsavefile end\nquit\n");
    expect_ended_through_hook(run);
    const LogLine* before = run.find("frame before.bmp");
    const LogLine* end = run.find("end ");
    ASSERT_NE(before, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->clock - before->clock, 80) << "only the player's step left";
    EXPECT_EQ(frame_diff(run, "end.bmp", board_picture(stopped.images, NICHE_LOST, 32, 160)), "");
    EXPECT_EQ(saved(run, "end"), "0 0 2 0 0");
}

// The hint makes one push of the best solution, walked from the start
// cursor, and leaves the board to the player: long after it nothing moves.
TEST(Hint, MakesExactlyOnePush)
{
    PlayFolder play("hint", niche_stages(), START);
    RunResult run = play.run("press 17\nrelease 17\nwait 400\nframe hinted.bmp\nwait 3000\nframe later.bmp\n"
                             "savefile end\nquit\n");
    expect_ended_through_hook(run);
    EXPECT_EQ(frame_diff(run, "hinted.bmp", board_picture(play.images, NICHE_PUSHED, 128, 64)), "");
    EXPECT_EQ(frame_diff(run, "later.bmp", board_picture(play.images, NICHE_PUSHED, 128, 64)), "");
    const LogLine* hinted = run.find("frame hinted.bmp");
    const LogLine* later = run.find("frame later.bmp");
    ASSERT_NE(hinted, nullptr);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->flip, hinted->flip) << "something moved after the hint's push";
    EXPECT_EQ(saved(run, "end"), "0 0 2 0 0");
    const LogLine* end = run.find("end ");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->words.back(), "delays=5x48") << "up, left and one push";
}

// With "stuck = on", the push that loses puts the warning in the window
// title and the display; the undo that brings back a winnable board takes it
// away. Without the setting the title never shows it.
TEST(StuckWarning, AppearsAfterALosingPushAndClearsOnUndo)
{
    const std::string script = std::string(FIRST_PUSH_LEFT) + "frame stuck.bmp\npress 9\nrelease 9\nwait 2\n"
                               "frame undone.bmp\nquit\n";
    const std::string one = "Twinfall " + DASH + " stage 1 of 60";
    const std::string stuck = one + " " + DASH + " stuck: undo or restart";

    PlayFolder on("stuck-on", niche_stages(), START);
    write_file(on.dir / "twinfall.ini", "stuck = on\nhud = on\n");
    fs::copy_file(source_root() / "data/hud.bmp", on.dir / "data/hud.bmp", fs::copy_options::overwrite_existing);
    RunResult with = on.run(script);
    expect_ended_through_hook(with);
    EXPECT_EQ(titles(with), (std::vector<std::string>{one, stuck, one}));

    // The display's second line: the warning's own background while stuck,
    // the counters again after the undo.
    const Picture image = load_bmp(source_root() / "data/hud.bmp");
    const Picture stuck_frame = load_bmp(with.out_dir / "stuck.bmp");
    const Picture undone_frame = load_bmp(with.out_dir / "undone.bmp");
    ASSERT_GT(stuck_frame.w, 0);
    ASSERT_GT(undone_frame.w, 0);
    // (Only the image's own pixels: its colour key lets the board show.)
    int opaque = 0, warning_off = 0, warning_after_undo = 0;
    for (int y = HUD_LINE2_Y; y < HUD_LINE2_Y + HUD_CELL_H; y++)
        for (int x = 0; x < HUD_W; x++) {
            if (image.key[(HUD_STUCK_Y + y) * image.w + x])
                continue;
            opaque++;
            warning_off += stuck_frame.at(HUD_X + x, HUD_Y + y) != image.at(x, HUD_STUCK_Y + y);
            warning_after_undo += undone_frame.at(HUD_X + x, HUD_Y + y) == image.at(x, HUD_STUCK_Y + y);
        }
    ASSERT_GT(opaque, 0);
    EXPECT_EQ(warning_off, 0) << "pixels of the warning line not as the warning draws them";
    EXPECT_LT(warning_after_undo, opaque) << "the warning still shows after the undo";

    PlayFolder off("stuck-off", niche_stages(), START);
    RunResult without = off.run(script);
    expect_ended_through_hook(without);
    EXPECT_EQ(titles(without), (std::vector<std::string>{one}));
}

// Records are written only with "records = on": without a settings file a
// win writes the save and nothing else (Progress.WonStageWritesByteZero...);
// with it, the win's pushes go to records.txt, and a win after a hint is
// progress, not a record.
TEST(Records, OnlyWithTheSettingAndNotAfterAHint)
{
    PlayFolder straight("records", niche_stages(), START);
    write_file(straight.dir / "twinfall.ini", "records = on\n");
    RunResult won = straight.run(std::string(FIRST_PUSH_RIGHT) + "press GRAB\nrelease GRAB\npress RIGHT\n"
                                 "release RIGHT\nsettle\nquit\n");
    expect_ended_through_hook(won);
    ASSERT_TRUE(fs::exists(straight.dir / "records.txt"));
    EXPECT_NE(read_file(straight.dir / "records.txt").find(" 2\n"), std::string::npos);

    PlayFolder hinted("records-hint", niche_stages(), START);
    write_file(hinted.dir / "twinfall.ini", "records = on\n");
    RunResult helped = hinted.run("press 17\nrelease 17\nwait 400\npress GRAB\nrelease GRAB\npress RIGHT\n"
                                  "release RIGHT\nsettle\nsavefile end\nquit\n");
    expect_ended_through_hook(helped);
    EXPECT_EQ(saved(helped, "end"), "1 0 2 0 0");
    EXPECT_FALSE(fs::exists(hinted.dir / "records.txt"));
}

}  // namespace
}  // namespace e2e
