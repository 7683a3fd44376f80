// "Show me" and the stage number, through the real game binary: a replay
// plays a stage as a player pressing the same buttons would, a press of the
// player's stops it, show me needs no solutions file and plays a player's
// own stages, and the window title follows the stage.
#include <gtest/gtest.h>

#include "autoplay.h"
#include "show_me.h"

namespace e2e {
namespace {

std::string save_at(int stage) { return std::string(1, char(stage)) + std::string("\x00\x02\x00\x00", 4); }

// Show me at the start of stages 0, 1, 30 and the last, against a player's
// run of the stage kit's buttons from the start cursor: the same delays, the
// same picture at the end, the same save; the flips differ only by the pass
// that the release of button 8 takes. No restart: show me plays from where
// the player stands. (On the SDL2-based library, whose flips cost
// milliseconds even headless, the first and the last stage.)
TEST(ShowMe, ReplayPlaysTheStageAsAPlayerPressingItsButtons)
{
    const std::vector<int> stages =
        implementation() == "classic" ? std::vector<int>{0, 1, 30, 59} : std::vector<int>{0, 59};
    for (int stage : stages) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        PlayFolder replay_play("show-me", save_at(stage));
        RunResult replay = replay_play.run("press 8\nrelease 8\nwait 5000\nsavefile end\nframe end.bmp\nquit\n");
        expect_ended_through_hook(replay);

        std::string error;
        const std::string lines = solution_lines(source_root(), stage, stage, error);
        ASSERT_FALSE(lines.empty()) << error;
        PlayFolder player_play("player", save_at(stage));
        write_file(player_play.dir / "solution.txt", lines);
        RunResult player = player_play.run("play " + (player_play.dir / "solution.txt").string() +
                                           "\nsavefile end\nframe end.bmp\nquit\n");
        expect_ended_through_hook(player);

        const int next = (stage + 1) % STAGE_COUNT;
        const std::string won = std::to_string(stage + 1) + " 0 2 0 0";
        EXPECT_EQ(saved(replay, "end"), won) << replay.summary();
        EXPECT_EQ(saved(player, "end"), won) << player.summary();
        const LogLine* replay_end = replay.find("end ");
        const LogLine* player_end = player.find("end ");
        ASSERT_NE(replay_end, nullptr);
        ASSERT_NE(player_end, nullptr);
        EXPECT_EQ(replay_end->words.back(), player_end->words.back()) << "the delays asked for";
        EXPECT_EQ(replay_end->clock, player_end->clock);
        EXPECT_EQ(replay_end->flip, player_end->flip + 2);
        std::vector<Cells> layouts = stage_layouts(source_root() / "stage/classic.ini");
        EXPECT_EQ(frame_diff(replay, "end.bmp", board_picture(replay_play.images, layouts[next], 128, 128)), "");
        EXPECT_EQ(frame_diff(player, "end.bmp", board_picture(player_play.images, layouts[next], 128, 128)), "");
    }
}

// A press of the player's stops the replay: long after it, the stage is not
// won and the save is as it was; the game goes on taking the player's
// buttons.
TEST(ShowMe, APressOfThePlayersStopsTheReplay)
{
    PlayFolder play("show-me-stop", save_at(12));
    RunResult run = play.run("press 8\nrelease 8\nwait 6\npress PANEL\nrelease PANEL\nwait 3000\n"
                             "savefile stopped\nframe stopped.bmp\nwait 3000\nframe still.bmp\nquit\n");
    expect_ended_through_hook(run);
    EXPECT_EQ(saved(run, "stopped"), "12 0 2 0 0");
    const LogLine* stopped = run.find("frame stopped.bmp");
    const LogLine* still = run.find("frame still.bmp");
    ASSERT_NE(stopped, nullptr);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->clock, stopped->clock) << "something moved long after the stop";
    EXPECT_EQ(still->flip, stopped->flip);
    EXPECT_EQ(frame_diff(run, "still.bmp", load_bmp(run.out_dir / "stopped.bmp")), "");
}

// Show me needs no solutions file: the game's own solver wins a shipped
// stage without it, and a player's own stage (whose cells match no
// solution) alike: the save reaches the next stage and the screen shows its
// first board.
TEST(ShowMe, PlaysWithoutASolutionsFileAndOnAPlayersOwnStages)
{
    const struct {
        const char* what;
        bool own_stages;
        int stage;
    } cases[] = {
        {"no solutions file", false, 0},
        {"the player's own stages", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<PlayFolder> play =
            c.own_stages ? std::make_unique<PlayFolder>("own", test_stages(), save_at(c.stage))
                         : std::make_unique<PlayFolder>("shipped", save_at(c.stage));
        fs::path sol = play->dir / SOLUTIONS_FILE;
        if (c.own_stages)
            fs::copy_file(source_root() / SOLUTIONS_FILE, sol, fs::copy_options::overwrite_existing);
        else
            fs::remove(sol);
        RunResult run = play->run("press 8\nrelease 8\nwait 2000\nsavefile end\nframe end.bmp\nquit\n");
        expect_ended_through_hook(run);
        EXPECT_EQ(saved(run, "end"), std::to_string(c.stage + 1) + " 0 2 0 0") << run.summary();
        std::vector<Cells> layouts = stage_layouts(play->dir / "stage/classic.ini");
        EXPECT_EQ(frame_diff(run, "end.bmp", board_picture(play->images, layouts[c.stage + 1], 128, 128)), "");
    }
}

// The window title names the stage in play, counted from 1: at start, after
// the stage buttons, after a won stage, and unchanged by a restart.
TEST(StageNumber, WindowTitleFollowsTheStage)
{
    PlayFolder play("title", test_stages(), save_at(1));
    RunResult run = play.run("frame s1.bmp\npress PREV\nrelease PREV\npress NEXT\nrelease NEXT\n"
                             "press GRAB\nrelease GRAB\npress RIGHT\nrelease RIGHT\nsettle\n"
                             "press RESTART\nrelease RESTART\npress RESTART\nrelease RESTART\nsettle\nquit\n");
    expect_ended_through_hook(run);
    std::vector<std::string> titles;
    for (const LogLine* line : run.find_all("caption "))
        titles.push_back(line->text.substr(std::string("caption ").size()));
    const std::string dash = "\xE2\x80\x94";
    EXPECT_EQ(titles, (std::vector<std::string>{"Twinfall " + dash + " stage 2 of 60", "Twinfall " + dash + " stage 1 of 60",
                                                 "Twinfall " + dash + " stage 2 of 60", "Twinfall " + dash + " stage 3 of 60"}));
}

}  // namespace
}  // namespace e2e
