// The player aids through the real game binary: a wrong push undone leaves
// the stage and the save as if it had never been made. (Show me's restart,
// and a press between its two restart presses: test_e2e_hint.cpp.)
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "autoplay.h"
#include "fixtures.h"
#include "pictures.h"

namespace e2e {
namespace {

std::string save_at(int stage) { return std::string(1, char(stage)) + std::string("\x00\x02\x00\x00", 4); }

// Stage 1 of the test stages is won by one push right from the start
// cursor. The same stage with a wrong push first (left: the block falls two
// rows), undone with button 9: the block is held again where it was, the
// push right wins, and the save, the next stage's picture and the record
// (one push) are those of the run without the wrong push.
TEST(Undo, WrongPushUndoneEndsAsWithoutIt)
{
    PlayFolder straight_play("straight", test_stages(), save_at(1));
    write_file(straight_play.dir / "twinfall.ini", "records = on\n");
    RunResult straight = straight_play.run("press GRAB\nrelease GRAB\npress RIGHT\nrelease RIGHT\nsettle\n"
                                           "savefile won\nframe next.bmp\nquit\n");
    expect_ended_through_hook(straight);

    PlayFolder undo_play("undo", test_stages(), save_at(1));
    write_file(undo_play.dir / "twinfall.ini", "records = on\n");
    RunResult undo = undo_play.run("press GRAB\nrelease GRAB\npress LEFT\nrelease LEFT\nsettle\nframe wrong.bmp\n"
                                   "press 9\nrelease 9\nwait 2\nframe undone.bmp\n"
                                   "press RIGHT\nrelease RIGHT\nsettle\nsavefile won\nframe next.bmp\nquit\n");
    expect_ended_through_hook(undo);

    Cells wrong = WIN_STAGE;
    std::swap(wrong[34], wrong[53]);  // the block at column 4, row 3 pushed left and fallen two rows
    EXPECT_EQ(frame_diff(undo, "wrong.bmp", board_picture(undo_play.images, wrong, 96, 96)), "");

    Canvas held(undo_play.images);
    held.fill_white();
    for (int i = 0; i < 80; i++) held.tile(WIN_STAGE[i], 0, i % 10 * 32, i / 10 * 32);
    held.cursor(128, 96, true);
    held.overlay();
    EXPECT_EQ(frame_diff(undo, "undone.bmp", held.pic), "");

    EXPECT_EQ(saved(straight, "won"), "2 0 2 0 0");
    EXPECT_EQ(saved(undo, "won"), saved(straight, "won"));
    EXPECT_EQ(undo_play.save_bytes(), straight_play.save_bytes());
    // The win counts one push either way: the undone push is not counted.
    ASSERT_TRUE(fs::exists(straight_play.dir / "records.txt"));
    EXPECT_EQ(read_file(undo_play.dir / "records.txt"), read_file(straight_play.dir / "records.txt"));
    EXPECT_NE(read_file(undo_play.dir / "records.txt").find(" 1\n"), std::string::npos);
    EXPECT_EQ(frame_diff(straight, "next.bmp", board_picture(straight_play.images, OTHER_STAGE, 128, 128)), "");
    EXPECT_EQ(frame_diff(undo, "next.bmp", board_picture(undo_play.images, OTHER_STAGE, 128, 128)), "");
}

// A block on a shelf: three pushes right along it, then a fourth off its
// end, where it falls four rows. Three undos pressed while it falls each
// take a step back once it has come to rest, in order: the block is held
// at the place of the first push, and the display (on) counts that one
// push, as in the run of a player who made only that push and grabbed the
// block again. (Before, only the last undo pressed counted, and the
// display showed the old count until the next key.)
TEST(Undo, EveryPressDuringAFallCountsAndTheDisplayIsRightAtRest)
{
    const Cells shelf = board({
        "##########",
        "#........#",
        "#...a....#",
        "#.######.#",
        "#........#",
        "#........#",
        "#a.......#",
        "##########",
    });
    const std::string up_and_grab = "press UP\nrelease UP\npress GRAB\nrelease GRAB\n";
    const std::string push = "press RIGHT\nrelease RIGHT\nsettle\npress GRAB\nrelease GRAB\n";
    struct Run {
        const char* name;
        std::string script;
    } runs[] = {
        {"during-fall", up_and_grab + push + push + push + "press RIGHT\nrelease RIGHT\npress 9\npress 9\npress 9\n"
                                                      "settle\nframe end.bmp\nquit\n"},
        {"one-push", up_and_grab + push + "settle\nframe end.bmp\nquit\n"},
    };
    std::vector<RunResult> results;
    std::vector<std::unique_ptr<PlayFolder>> folders;
    for (const Run& r : runs) {
        folders.push_back(std::make_unique<PlayFolder>(r.name, std::vector<Cells>{shelf, OTHER_STAGE}, save_at(0)));
        PlayFolder& play = *folders.back();
        write_file(play.dir / "twinfall.ini", "hud = on\n");
        fs::copy_file(source_root() / "data/hud.bmp", play.dir / "data/hud.bmp", fs::copy_options::overwrite_existing);
        results.push_back(play.run(r.script));
        expect_ended_through_hook(results.back());
    }
    // The undos came while the block fell: the fall's frames went on after
    // them (the virtual clock moved on before the board was at rest).
    const std::vector<const LogLine*> settles = results[0].find_all("settle");
    ASSERT_FALSE(settles.empty());
    int presses_while_falling = 0;
    for (const LogLine* p : results[0].find_all("press 9"))
        presses_while_falling += p->clock < settles.back()->clock;
    EXPECT_EQ(presses_while_falling, 3) << results[0].summary();
    const Picture during = load_bmp(results[0].out_dir / "end.bmp");
    const Picture one = load_bmp(results[1].out_dir / "end.bmp");
    ASSERT_EQ(during.w, 320) << results[0].summary();
    EXPECT_EQ(compare(during, one), "") << "frames in " << results[0].out_dir << " and " << results[1].out_dir;
}

// A write cut short leaves a file under a temporary name beside the one it
// would have replaced. Started in a play folder no other game holds, the
// game removes its own (the save's, the records' and the settings'), and
// only those: a player's file of a like name stays.
TEST(Files, TheGameRemovesItsOwnStaleTemporaryFiles)
{
    PlayFolder play("stale", test_stages(), save_at(0));
    const std::vector<std::string> stale = {"data/save.sav.twinfall-tmp.Ab12Cd", "records.txt.twinfall-tmp.000000",
                                            "twinfall.ini.twinfall-tmp.zZzZzZ"};
    const std::vector<std::string> kept = {"records.txt.twinfall-tmp.mine", "notes.twinfall-tmp.abcdef", "records.txt"};
    for (const std::string& name : stale) write_file(play.dir / name, "half");
    for (const std::string& name : kept) write_file(play.dir / name, "mine");
    RunResult run = play.run("quit\n");
    expect_ended_through_hook(run);
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(play.dir / name)) << name;
    for (const std::string& name : kept) EXPECT_EQ(read_file(play.dir / name), "mine") << name;
}

// A stage whose layout is not at rest: an "a" in the air over a standing
// pair of "a"s. At its first load the three vanish together and the two
// "f"s can still be won; after a confirmed restart the pair vanishes first
// and the third "a" lands alone: lost. The game keeps doing so; the aids
// look at the board the restart leaves: with "stuck = on" the title warns
// after the restart, and show me, asked there with nothing to take back,
// does not restart into a board it cannot win: it leaves the player's
// board and cursor as they are.
TEST(AfterARestart, TheAidsLookAtTheBoardTheRestartLeaves)
{
    const Cells stage = board({
        "##########",
        "#........#",
        "#........#",
        "#....a...#",
        "#...a....#",
        "#f.fa#...#",
        "##########",
        "##########",
    });
    Cells reloaded = stage;
    reloaded[35] = reloaded[44] = reloaded[54] = 0;
    reloaded[45] = stage[35];
    PlayFolder play("restart-board", {stage, OTHER_STAGE}, save_at(0));
    write_file(play.dir / "twinfall.ini", "stuck = on\n");
    RunResult run = play.run("settle\npress RESTART\nrelease RESTART\npress RESTART\nrelease RESTART\nsettle\n"
                             "frame restarted.bmp\npress UP\nrelease UP\nsettle\npress 8\nrelease 8\nwait 300\n"
                             "frame end.bmp\nsavefile end\nquit\n");
    expect_ended_through_hook(run);
    EXPECT_EQ(frame_diff(run, "restarted.bmp", board_picture(play.images, reloaded, 128, 128)), "");
    std::vector<std::string> titles;
    for (const LogLine* line : run.find_all("caption ")) titles.push_back(line->text.substr(8));
    const std::string one = "Twinfall \xE2\x80\x94 stage 1 of 60";
    EXPECT_EQ(titles, (std::vector<std::string>{one, one + " \xE2\x80\x94 stuck: undo or restart"}));
    EXPECT_EQ(frame_diff(run, "end.bmp", board_picture(play.images, reloaded, 128, 96)), "") << "show me restarted";
    EXPECT_EQ(saved(run, "end"), "0 0 2 0 0");
}

}  // namespace
}  // namespace e2e
