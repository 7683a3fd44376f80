// A real window under Xvfb: the game started the way the README's run
// command starts it (scripts/play.sh, from a temporary home), played with
// keys typed by xdotool and checked on screenshots, then ended by SIGTERM,
// by Escape and by a window manager's close request, always with status 1.
// The shipped images and stages are used; the push is found on stage 0 with
// the game's own rules.
#include <gtest/gtest.h>
#include <signal.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "autoplay.h"
#include "twinfall.h"
#include "window.h"

namespace e2e {
namespace {

class Window : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(x.display.empty()) << x.error;
        layouts = stage_layouts(source_root() / "stage/classic.ini");
        images = load_images(source_root() / "data");
        game = std::make_unique<WindowGame>(x, tmp.path / "home", implementation() == "classic");
        // The title, then stage 0 with the cursor at (128, 96).
        ASSERT_EQ(wait_for_screen(x, board_picture(images, layouts[0], 128, 96), 120), "") << game->output();
    }

    Xvfb x;
    TempDir tmp{"window"};
    std::vector<Cells> layouts;
    Images images;
    std::unique_ptr<WindowGame> game;
};

TEST_F(Window, MoveGrabPushAndVanishThenSigterm)
{
    Push push = find_vanishing_push(layouts[0]);
    ASSERT_GE(push.cell, 0) << "stage 0 has no push after which blocks vanish";
    int x0 = push.cell % 10 * 32, y0 = push.cell / 10 * 32;

    ASSERT_TRUE(type_keys(x, keys_to(push.cell)));
    EXPECT_EQ(wait_for_screen(x, board_picture(images, layouts[0], x0, y0), 60), "") << "the cursor did not move";

    ASSERT_TRUE(type_keys(x, {"space"}));
    Canvas held(images);
    held.pic = board_picture(images, layouts[0], x0, y0);
    held.cursor(x0, y0, true);
    EXPECT_EQ(wait_for_screen(x, held.pic, 60), "") << "no held cursor";

    ASSERT_TRUE(type_keys(x, {push.delta < 0 ? "Left" : "Right"}));
    Picture after = push.won ? board_picture(images, layouts[1], 128, 128)
                             : board_picture(images, push.after, x0 + 32 * push.delta, y0);
    EXPECT_EQ(wait_for_screen(x, after, 60), "") << "the block was not pushed, or nothing vanished";
    const std::string stage = push.won ? "2" : "1";
    EXPECT_EQ(wait_for_title(x, "Twinfall \xE2\x80\x94 stage " + stage + " of 60", 30), "");
    std::string save = read_file(game->play_dir() / "data/save.sav");
    ASSERT_EQ(save.size(), 5u);
    EXPECT_EQ(save[0], push.won ? 1 : 0);

    EXPECT_EQ(game->end(SIGTERM, 60), 1) << game->output();
}

TEST_F(Window, EscapeEndsTheGame)
{
    ASSERT_TRUE(type_keys(x, {"Escape"}));
    EXPECT_EQ(game->end(0, 60), 1) << game->output();
}

TEST_F(Window, CloseRequestEndsTheGame)
{
    EXPECT_GE(send_close_request(x), 1) << "no window takes WM_DELETE_WINDOW";
    EXPECT_EQ(game->end(0, 60), 1) << game->output();
}

// At rest under X the game sleeps on its X connection (with the end-to-end
// library preloaded to log its pauses, and no script): a typed key wakes it
// and is played at once.
TEST(AtRestUnderX, TheGameSleepsOnTheXConnectionUntilAKeyComes)
{
    Xvfb x;
    ASSERT_FALSE(x.display.empty()) << x.error;
    TempDir tmp("rest-x");
    fs::path out = tmp.path / "out";
    fs::create_directories(out);
    std::vector<Cells> layouts = stage_layouts(source_root() / "stage/classic.ini");
    Images images = load_images(source_root() / "data");
    WindowGame game(x, tmp.path / "home", implementation() == "classic",
                    {"LD_PRELOAD=" + preload_library(), "TWINFALL_E2E_OUT=" + out.string()});
    ASSERT_EQ(wait_for_screen(x, board_picture(images, layouts[0], 128, 96), 120), "") << game.output();

    auto count = [&](const std::string& text) {
        int n = 0;
        for (const LogLine& line : read_log(out / "log.txt"))
            n += line.text == text;
        return n;
    };
    for (int i = 0; i < 600 && count("pause fds=1 timeout=1000") == 0; i++)
        usleep(100 * 1000);
    ASSERT_GT(count("pause fds=1 timeout=1000"), 0) << read_file(out / "log.txt");
    const int wakes = count("woke fds=1");

    ASSERT_TRUE(type_keys(x, {"Right"}));
    EXPECT_EQ(wait_for_screen(x, board_picture(images, layouts[0], 160, 96), 60), "") << "the cursor did not move";
    EXPECT_GT(count("woke fds=1"), wakes) << read_file(out / "log.txt");
    EXPECT_EQ(game.end(SIGTERM, 60), 1) << game.output();
}

// A player's desktop: a 1280x960 screen with a window manager. The run
// command's full-screen picture fills it four times as large with sharp
// pixels on the compatibility library; classic SDL 1.2 shows the 320x240
// picture alone in the middle.
TEST(Desktop, FullScreenPicture)
{
    const bool classic = implementation() == "classic";
    Xvfb x("1280x960x24");
    ASSERT_FALSE(x.display.empty()) << x.error;
    WindowManager manager(x);
    ASSERT_TRUE(manager.ready) << "no window manager (is the openbox package installed?)";
    TempDir tmp("desktop");
    std::vector<Cells> layouts = stage_layouts(source_root() / "stage/classic.ini");
    Images images = load_images(source_root() / "data");
    WindowGame game(x, tmp.path / "home", classic);
    Picture board = board_picture(images, layouts[0], 128, 96);
    EXPECT_EQ(wait_for_screen(x, scaled_on_screen(board, classic ? 1 : 4, 1280, 960), 120), "") << game.output();
    EXPECT_EQ(game.end(SIGTERM, 60), 1) << game.output();
}

}  // namespace
}  // namespace e2e
