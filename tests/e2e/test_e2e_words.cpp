// The display's words through the real game binary, on the shipped images
// and stages: the restart question shows while the game waits and is gone
// when it is answered either way; a win's word shows in the frames the game
// flips anyway, adds no delay and no flip to them, and is taken off by one
// flip of the aids' own once its time is up; the key help shows at the
// first start only. Every word against the same run without its switch.
#include <gtest/gtest.h>

#include "autoplay.h"
#include "fixtures.h"
#include "hud_layout.h"
#include "pictures.h"
#include "text_layout.h"

namespace e2e {
namespace {

const uint16_t WORD_GROUND = 0x10A5;  // the overlay's panel colour in RGB 565

bool in_hud(int x, int y) { return x >= HUD_X && x < HUD_X + HUD_W && y >= HUD_Y && y < HUD_Y + HUD_H; }

int differing_outside_hud(const Picture& a, const Picture& b)
{
    if (a.w != b.w || a.h != b.h) return -1;
    int n = 0;
    for (int y = 0; y < a.h; y++)
        for (int x = 0; x < a.w; x++) n += !in_hud(x, y) && a.at(x, y) != b.at(x, y);
    return n;
}

Picture crop_hud(const Picture& frame)
{
    Picture p;
    if (frame.w != 320 || frame.h != 240) return p;
    p.w = HUD_W;
    p.h = HUD_H;
    for (int y = 0; y < HUD_H; y++)
        for (int x = 0; x < HUD_W; x++) p.px.push_back(frame.at(HUD_X + x, HUD_Y + y));
    return p;
}

// The display's rectangle with two lines of words, drawn from the font's
// image as the game draws them: the ground, each line centred.
Picture words_picture(const std::string& first, int first_ink, const std::string& second, int second_ink)
{
    const Picture font = load_bmp(source_root() / "data/font.bmp");
    EXPECT_EQ(font.w, TEXT_IMAGE_W);
    Picture p;
    p.w = HUD_W;
    p.h = HUD_H;
    p.px.assign(HUD_W * HUD_H, WORD_GROUND);
    const std::string chars = TEXT_CHARS;
    auto line = [&](const std::string& text, int ink, int y0) {
        const int x0 = (HUD_W - int(text.size()) * TEXT_CELL_W) / 2;
        for (std::size_t i = 0; i < text.size(); i++) {
            const int cell = int(chars.find(text[i]));
            for (int y = 0; y < TEXT_CELL_H; y++)
                for (int x = 0; x < TEXT_CELL_W; x++) {
                    const int fx = cell * TEXT_CELL_W + x, fy = ink * TEXT_CELL_H + y;
                    if (!font.key[fy * font.w + fx])
                        p.px[(y0 + y) * HUD_W + x0 + int(i) * TEXT_CELL_W + x] = font.at(fx, fy);
                }
        }
    };
    line(first, first_ink, HUD_LINE1_Y);
    line(second, second_ink, HUD_LINE2_Y);
    return p;
}

std::string presses(const char* button, int n = 1)
{
    std::string s;
    for (int i = 0; i < n; i++) s += std::string("press ") + button + "\nrelease " + button + "\n";
    return s;
}

const LogLine* line_of(const RunResult& run, const std::string& text)
{
    const LogLine* line = run.find(text);
    if (line == nullptr) ADD_FAILURE() << "no " << text << " in the log\n" << run.summary();
    return line;
}

// A run in a play folder of its own with these settings; the folder (and
// the frames in it) stays until the test program ends.
RunResult play_with(const std::string& name, const std::string& settings, const std::string& script,
                    const std::string& save = std::string("\x00\x00\x02\x00\x00", 5))
{
    static std::vector<std::unique_ptr<PlayFolder>> folders;
    folders.push_back(std::make_unique<PlayFolder>(name, save));
    write_file(folders.back()->dir / "twinfall.ini", settings);
    RunResult run = folders.back()->run(script);
    expect_ended_through_hook(run);
    return run;
}

// The question, per device: shown by the aids' one flip while the game
// waits; "no" (the panel button) and "yes" (restart again) both end it with
// the game's own redraw, as without the switch.
TEST(Words, TheRestartQuestionShowsUntilItIsAnswered)
{
    const struct {
        const char* controls;
        const char* answers;
    } cases[] = {
        {"keyboard", "R AGAIN \xB7 TAB NO"},
        {"pad", "Y AGAIN \xB7 X NO"},
        {"touch", "RESTART YES \xB7 MENU NO"},
    };
    const std::string script = "frame before.bmp\n" + presses("RESTART") + "wait 2\nframe asking.bmp\n" +
                               presses("PANEL") + "wait 2\nframe no.bmp\n" + presses("DOWN") + "settle\n" +
                               presses("RESTART") + "wait 2\nframe asking-again.bmp\n" + presses("RESTART") +
                               "settle\nframe yes.bmp\nquit\n";
    const RunResult off = play_with("question-off", "hud = on\n", script);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controls);
        const RunResult on =
            play_with("question-on", std::string("hud = on\nquestion = on\ncontrols = ") + c.controls + "\n", script);
        const Picture before = load_bmp(on.out_dir / "before.bmp");
        for (const char* asking : {"asking.bmp", "asking-again.bmp"}) {
            const Picture frame = load_bmp(on.out_dir / asking);
            EXPECT_EQ(differing_outside_hud(frame, load_bmp(off.out_dir / asking)), 0) << asking;
            EXPECT_EQ(compare(crop_hud(frame), words_picture("RESTART THE STAGE?", INK_WARM, c.answers, INK_BRIGHT)),
                      "")
                << asking;
        }
        for (const char* answered : {"before.bmp", "no.bmp", "yes.bmp"})
            EXPECT_EQ(compare(load_bmp(on.out_dir / answered), load_bmp(off.out_dir / answered)), "") << answered;
        EXPECT_EQ(compare(load_bmp(on.out_dir / "no.bmp"), before), "");
        // One flip of the aids' while the game asks; the same delays.
        EXPECT_EQ(line_of(on, "frame asking.bmp")->flip, line_of(off, "frame asking.bmp")->flip + 1);
        EXPECT_EQ(line_of(on, "frame yes.bmp")->flip, line_of(off, "frame yes.bmp")->flip + 2);
        EXPECT_EQ(line_of(on, "frame yes.bmp")->clock, line_of(off, "frame yes.bmp")->clock);
    }
}

// Stage 1 won in one push, at par: the word in the frames the game shows
// anyway (the same flips, the same delays as without it), still there a
// moment later, gone after WIN_WORD_MS with one flip of the aids'. A press
// ends it sooner, in the frames the game draws for that press.
TEST(Words, AWinSaysSoWithoutAddingADelay)
{
    const std::string win = presses("DOWN") + presses("LEFT") + presses("GRAB") + presses("RIGHT") + "settle\n";
    const std::string script = win + "frame won.bmp\ntick 1000\nwait 3\nframe later.bmp\ntick 1000\nwait 3\n"
                                     "frame gone.bmp\nquit\n";
    const RunResult off = play_with("win-off", "hud = on\nrecords = on\n", script);
    const RunResult on = play_with("win-on", "hud = on\nrecords = on\nwin_word = on\n", script);
    const Picture won = load_bmp(on.out_dir / "won.bmp");
    EXPECT_EQ(differing_outside_hud(won, load_bmp(off.out_dir / "won.bmp")), 0);
    EXPECT_EQ(compare(crop_hud(won), words_picture("STAGE 1 CLEAR!", INK_GOLD, "1 PUSH \xB7 PAR!", INK_GOLD)), "");
    // Up to the win's last frame both runs flipped and waited alike.
    for (std::size_t i = 0; i < on.log.size() && on.log[i].text != "frame won.bmp"; i++) {
        ASSERT_LT(i, off.log.size());
        EXPECT_EQ(on.log[i].text, off.log[i].text);
        EXPECT_EQ(on.log[i].flip, off.log[i].flip) << on.log[i].text;
        EXPECT_EQ(on.log[i].clock, off.log[i].clock) << on.log[i].text;
    }
    // The next stage began without a fall: the word began at that frame.
    EXPECT_LT(line_of(on, "frame won.bmp")->clock - line_of(on, "press RIGHT")->clock, 2000);
    EXPECT_EQ(compare(load_bmp(on.out_dir / "later.bmp"), won), "");
    EXPECT_EQ(compare(load_bmp(on.out_dir / "gone.bmp"), load_bmp(off.out_dir / "won.bmp")), "");
    EXPECT_EQ(line_of(on, "frame later.bmp")->flip, line_of(on, "frame won.bmp")->flip);
    EXPECT_EQ(line_of(on, "frame gone.bmp")->flip, line_of(on, "frame won.bmp")->flip + 1) << "one flip to clear";

    // A press ends it: the release redraws the cursor, and the display with
    // it, as without the word.
    const std::string pressed = win + presses("RELEASE") + "wait 3\nframe pressed.bmp\nquit\n";
    const RunResult press_off = play_with("win-press-off", "hud = on\n", pressed);
    const RunResult press_on = play_with("win-press-on", "hud = on\nwin_word = on\n", pressed);
    EXPECT_EQ(compare(load_bmp(press_on.out_dir / "pressed.bmp"), load_bmp(press_off.out_dir / "pressed.bmp")), "");
    EXPECT_EQ(line_of(press_on, "frame pressed.bmp")->flip, line_of(press_off, "frame pressed.bmp")->flip);
}

// What a win is worth, as the word says it: on a stage file of the player's
// own (no par), the first win is a new best and the same win again only
// equals it; on the shipped stage 1, the hint's help costs the record.
TEST(Words, AWinSaysWhatItIsWorth)
{
    PlayFolder own("win-own", test_stages(), std::string("\x01\x00\x02\x00\x00", 5));
    for (const char* image : {"hud.bmp", "font.bmp"})
        fs::copy_file(source_root() / "data" / image, own.dir / "data" / image);
    write_file(own.dir / "twinfall.ini", "hud = on\nrecords = on\nwin_word = on\n");
    // WIN_STAGE: the block under the start cursor pushed right meets its twin.
    const std::string win = presses("GRAB") + presses("RIGHT") + "settle\n";
    const RunResult twice = own.run(win + "frame first.bmp\n" + presses("PREV") + "settle\n" + win +
                                    "frame again.bmp\nquit\n");
    expect_ended_through_hook(twice);
    EXPECT_EQ(compare(crop_hud(load_bmp(twice.out_dir / "first.bmp")),
                      words_picture("STAGE 2 CLEAR!", INK_GOLD, "1 PUSH \xB7 NEW BEST", INK_GREEN)),
              "");
    EXPECT_EQ(compare(crop_hud(load_bmp(twice.out_dir / "again.bmp")),
                      words_picture("STAGE 2 CLEAR!", INK_GOLD, "1 PUSH \xB7 BEST 1", INK_BRIGHT)),
              "");
    // The hint plays stage 1's one push.
    const RunResult hinted =
        play_with("win-hint", "hud = on\nrecords = on\nwin_word = on\n", presses("17") + "wait 400\nframe won.bmp\nquit\n");
    EXPECT_EQ(compare(crop_hud(load_bmp(hinted.out_dir / "won.bmp")),
                      words_picture("STAGE 1 CLEAR!", INK_GOLD, "HELPED: NO RECORD", INK_WARM)),
              "");
}

// The key help: at the first start with the display on, until the first
// press; the file then says it was shown, and the next start shows none.
TEST(Words, TheKeyHelpShowsOnceAtTheFirstStart)
{
    PlayFolder folder("key-help", std::string("\x00\x00\x02\x00\x00", 5));
    write_file(folder.dir / "twinfall.ini", "# mine\nhud = on\nmenu = on\nkey_help = on\n");
    const std::string script = "frame first.bmp\n" + presses("RIGHT") + "settle\nframe moved.bmp\nquit\n";
    const RunResult first = folder.run(script);
    expect_ended_through_hook(first);
    EXPECT_EQ(compare(crop_hud(load_bmp(first.out_dir / "first.bmp")),
                      words_picture("TAB: MENU \xB7 U UNDO", INK_BRIGHT, "N HINT \xB7 Y REDO", INK_BRIGHT)),
              "");
    EXPECT_EQ(read_file(folder.dir / "twinfall.ini"), "# mine\nhud = on\nmenu = on\nkey_help = off\n");
    const RunResult second = folder.run(script);
    expect_ended_through_hook(second);
    EXPECT_EQ(compare(crop_hud(load_bmp(second.out_dir / "first.bmp")), crop_hud(load_bmp(first.out_dir / "moved.bmp"))),
              "")
        << "no key help: the display as after the first press";
    EXPECT_EQ(differing_outside_hud(load_bmp(second.out_dir / "first.bmp"), load_bmp(first.out_dir / "first.bmp")), 0);
}

}  // namespace
}  // namespace e2e
