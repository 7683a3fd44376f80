// Pointer play through the real game binary: with "pointer = on" in the play
// folder's settings, mouse events alone win a stage, as the keys do; without
// settings, the same mouse events change nothing at all.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "pictures.h"

namespace e2e {
namespace {

std::string save_at(int stage) { return std::string(1, char(stage)) + std::string("\x00\x02\x00\x00", 4); }

// Stage 1 of the test stages: the block under the start cursor (column 4,
// row 3; its centre is pixel 144, 112) pushed right wins; pushed left, it
// falls two rows.
const char* const WON = "savefile won\nframe next.bmp\nquit\n";

struct WinCase {
    const char* what;
    std::string script;
    std::vector<std::pair<std::string, Picture>> frames;  // checked on the way
};

std::vector<WinCase> win_cases(const Images& images)
{
    Cells wrong = WIN_STAGE;
    std::swap(wrong[34], wrong[53]);  // the block pushed left, fallen two rows
    Canvas held(images);
    held.fill_white();
    for (int i = 0; i < 80; i++) held.tile(WIN_STAGE[i], 0, i % 10 * 32, i / 10 * 32);
    held.cursor(128, 96, true);
    held.overlay();
    return {
        {"a drag of the block under the cursor", "drag 144 112 160 114\nstill\n", {}},
        {"a click grabs it, a click on the free cell beside it pushes", "click 140 100\nstill\nclick 176 112\nstill\n",
         {}},
        // A walk: two steps left along the row, two down the column, no
        // grab on an empty cell; back, and a grab; then the drag.
        {"a walk away and back, then a drag",
         "click 80 176\nstill\nframe away.bmp\nclick 144 112\nstill\nframe back.bmp\ndrag 150 110 190 110\nstill\n",
         {{"away.bmp", board_picture(images, WIN_STAGE, 64, 160)}, {"back.bmp", held.pic}}},
        // A wrong push (a click on the free cell left of the held block),
        // undone with the right button: the block is held again; a click
        // beside it on the right then wins.
        {"a wrong push undone with the right button",
         "click 144 112\nstill\nclick 112 112\nstill\nframe wrong.bmp\nrclick 300 10\nstill\nframe undone.bmp\n"
         "click 176 112\nstill\n",
         {{"wrong.bmp", board_picture(images, wrong, 96, 96)}, {"undone.bmp", held.pic}}},
    };
}

TEST(Pointer, MouseEventsWinTheStageAsTheKeysDo)
{
    PlayFolder keys_play("pointer-keys", test_stages(), save_at(1));
    write_file(keys_play.dir / "twinfall.ini", "records = on\n");
    RunResult keys = keys_play.run(std::string("press GRAB\nrelease GRAB\npress RIGHT\nrelease RIGHT\nsettle\n") + WON);
    expect_ended_through_hook(keys);
    ASSERT_EQ(saved(keys, "won"), "2 0 2 0 0");

    for (const WinCase& c : win_cases(keys_play.images)) {
        SCOPED_TRACE(c.what);
        PlayFolder play("pointer", test_stages(), save_at(1));
        write_file(play.dir / "twinfall.ini", "records = on\npointer = on\n");
        RunResult run = play.run(c.script + WON);
        expect_ended_through_hook(run);
        for (const auto& [file, want] : c.frames)
            EXPECT_EQ(frame_diff(run, file, want), "") << file;
        EXPECT_EQ(saved(run, "won"), saved(keys, "won"));
        EXPECT_EQ(frame_diff(run, "next.bmp", board_picture(play.images, OTHER_STAGE, 128, 128)), "");
        // One push counted: the record is the keys' own.
        EXPECT_EQ(read_file(play.dir / "records.txt"), read_file(keys_play.dir / "records.txt"));
    }
}

// What a run's log says the game did: each step's line with its flip and
// clock counts, and at the end the delays asked for. Left out: the scripted
// events themselves (mouse events, or the button releases standing in for
// them) and the idle pauses between them.
std::vector<std::string> drawn(const RunResult& run)
{
    std::vector<std::string> out;
    for (const LogLine& line : run.log) {
        if (line.starts_with("click") || line.starts_with("rclick") || line.starts_with("drag")
            || line.starts_with("release") || line.starts_with("pause") || line.starts_with("woke")
            || line.starts_with("longest_gap"))  // a processor time: a measure, not a drawing
            continue;
        std::string text = line.text;
        if (line.starts_with("end")) {
            text = "end";
            for (const std::string& word : line.words)
                if (word.rfind("mode_flips=", 0) == 0 || word.rfind("delays=", 0) == 0)
                    text += " " + word;
        }
        out.push_back(text + " flip=" + std::to_string(line.flip) + " clock=" + std::to_string(line.clock));
    }
    return out;
}

// Without settings the game gets mouse events as it always has: each is a
// main-loop pass that changes nothing (it flips the unchanged screen, as any
// pass does). The same run with a button release (which the game ignores
// too) in place of each mouse event draws the same, to the flip, and the
// stage stays as it was.
TEST(Pointer, WithoutSettingsMouseEventsChangeNothing)
{
    const std::string mouse = "click 144 112\nsettle\ndrag 144 112 176 112\nsettle\nclick 176 112\nsettle\n"
                              "rclick 10 10\nsettle\n";
    std::string ignored;  // (a click is two events, a drag six)
    for (int events : {2, 6, 2, 2}) {
        for (int i = 0; i < events; i++)
            ignored += "release 13\n";
        ignored += "settle\n";
    }
    const std::string end = "frame after.bmp\nsavefile after\nquit\n";
    PlayFolder mouse_play("mouse", test_stages(), save_at(1));
    RunResult with_mouse = mouse_play.run(mouse + end);
    PlayFolder ignored_play("ignored", test_stages(), save_at(1));
    RunResult with_ignored = ignored_play.run(ignored + end);
    expect_ended_through_hook(with_mouse);
    expect_ended_through_hook(with_ignored);

    EXPECT_EQ(drawn(with_mouse), drawn(with_ignored));
    EXPECT_EQ(frame_diff(with_mouse, "after.bmp", board_picture(mouse_play.images, WIN_STAGE, 128, 96)), "");
    EXPECT_EQ(saved(with_mouse, "after"), "1 0 2 0 0");
    EXPECT_EQ(mouse_play.save_bytes(), ignored_play.save_bytes());
    EXPECT_FALSE(fs::exists(mouse_play.dir / "records.txt"));
}

}  // namespace
}  // namespace e2e
