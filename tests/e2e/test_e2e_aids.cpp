// The player aids through the real game binary: a wrong push undone leaves
// the stage and the save as if it had never been made. (Show me's restart,
// and a press between its two restart presses: test_e2e_hint.cpp.)
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace e2e
