// The menu (menu = on) through the real game binary, on the shipped images
// and stages: it opens and closes without changing a pixel outside the
// panel, it goes to a stage as the stage buttons do and only to a reached
// one, it restarts and quits as the buttons do, its settings are written
// into the player's file in place, and it opens only at rest. The game
// without the switch keeps its panel (test_e2e.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "autoplay.h"
#include "doc_promises.h"
#include "fixtures.h"
#include "hud_layout.h"
#include "menu.h"
#include "pictures.h"

namespace e2e {
namespace {

std::string save_at(int highest) { return std::string(1, char(highest)) + std::string("\x00\x02\x00\x00", 4); }

bool in_panel(int x, int y) { return x >= PANEL_X && x < PANEL_X + PANEL_W && y >= PANEL_Y && y < PANEL_Y + PANEL_H; }
bool in_hud(int x, int y) { return x >= HUD_X && x < HUD_X + HUD_W && y >= HUD_Y && y < HUD_Y + HUD_H; }

// Pixels where `where` holds and the two pictures differ.
int differing(const Picture& a, const Picture& b, const std::function<bool(int, int)>& where)
{
    if (a.w != b.w || a.h != b.h) return -1;
    int n = 0;
    for (int y = 0; y < a.h; y++)
        for (int x = 0; x < a.w; x++) n += where(x, y) && a.at(x, y) != b.at(x, y);
    return n;
}

const LogLine* line_of(const RunResult& run, const std::string& text, int nth = 1)
{
    for (const LogLine& line : run.log)
        if (line.text == text && --nth == 0) return &line;
    ADD_FAILURE() << "no " << text << " in the log\n" << run.summary();
    return nullptr;
}

// The screen's point on the first page's entry `i`, and on the stage grid's
// cell of stage `s` (0-based).
std::string tap_entry(int i)
{
    return "click 160 " + std::to_string(PANEL_Y + MENU_ENTRY_Y + i * MENU_ENTRY_H + 3) + "\n";
}
std::string tap_stage(int s)
{
    return "click " + std::to_string(PANEL_X + MENU_GRID_X + (s % MENU_GRID_COLS) * MENU_CELL_W + 11) + " " +
           std::to_string(PANEL_Y + MENU_GRID_Y + (s / MENU_GRID_COLS) * MENU_CELL_H + 8) + "\n";
}

std::string presses(const char* button, int n)
{
    std::string s;
    for (int i = 0; i < n; i++) s += std::string("press ") + button + "\nrelease " + button + "\n";
    return s;
}

PlayFolder menu_folder(const std::string& name, int highest, const std::string& settings = "menu = on\n")
{
    PlayFolder folder(name, save_at(highest));
    write_file(folder.dir / "twinfall.ini", settings);
    return folder;
}

// Every page, by buttons and by taps, and back: outside the panel nothing
// ever changes, inside each page is drawn; the board comes back whole; no
// frame delay passes while the menu is open, and the wait there costs no
// processor time to speak of.
TEST(Menu, OpensAndClosesWithoutTouchingAPixelOutsideThePanel)
{
    PlayFolder play = menu_folder("menu-pages", 5);
    const std::string script = "frame before.bmp\n"
                               "press PANEL\nframe main.bmp\n"
                               "rest 1500\n" +
                               presses("DOWN", 1) + "frame main-down.bmp\n" + presses("GRAB", 1) +
                               "frame stages.bmp\n" + presses("RIGHT", 1) + "frame stages-right.bmp\n" +
                               presses("RELEASE", 1) + "frame back.bmp\n" + presses("DOWN", 3) +
                               presses("GRAB", 1) + "frame help.bmp\n" + presses("GRAB", 1) + presses("DOWN", 1) +
                               "key RETURN\nframe settings.bmp\n" + tap_entry(0) + "frame display-tapped.bmp\n" +
                               "click 5 5\nframe tapped-back.bmp\n" + tap_entry(4) + "frame help-tapped.bmp\n" +
                               "click 160 120\n" + tap_entry(0) + "frame after.bmp\nquit\n";
    const RunResult run = play.run(script);
    expect_ended_through_hook(run);
    const Picture before = load_bmp(run.out_dir / "before.bmp");
    ASSERT_EQ(before.w, 320) << run.summary();
    const std::vector<Cells> layouts = stage_layouts(source_root() / "stage/classic.ini");
    EXPECT_EQ(frame_diff(run, "before.bmp", board_picture(play.images, layouts[5], 128, 96)), "");

    auto outside = [](int x, int y) { return !in_panel(x, y); };
    auto inside = [](int x, int y) { return in_panel(x, y); };
    const char* const pages[] = {"main.bmp",  "main-down.bmp", "stages.bmp",       "stages-right.bmp",
                                 "back.bmp",  "help.bmp",      "settings.bmp",     "display-tapped.bmp",
                                 "help-tapped.bmp"};
    for (const char* page : pages) {
        SCOPED_TRACE(page);
        const Picture shown = load_bmp(run.out_dir / page);
        EXPECT_EQ(differing(shown, before, outside), 0);
        EXPECT_GT(differing(shown, before, inside), 5000) << "the page is drawn";
    }
    // Every page its own picture; back is the first page again.
    EXPECT_NE(compare(load_bmp(run.out_dir / "main.bmp"), load_bmp(run.out_dir / "main-down.bmp")), "");
    EXPECT_NE(compare(load_bmp(run.out_dir / "stages.bmp"), load_bmp(run.out_dir / "stages-right.bmp")), "");
    EXPECT_EQ(compare(load_bmp(run.out_dir / "back.bmp"), load_bmp(run.out_dir / "main-down.bmp")), "");
    EXPECT_NE(compare(load_bmp(run.out_dir / "help.bmp"), load_bmp(run.out_dir / "settings.bmp")), "");
    // Settings' first entry tapped: the display switched on at once; a tap
    // outside goes back to the first page, a tap on HELP opens it.
    EXPECT_NE(compare(load_bmp(run.out_dir / "display-tapped.bmp"), load_bmp(run.out_dir / "settings.bmp")), "");
    auto title = [](int x, int y) { return in_panel(x, y) && y < PANEL_Y + MENU_ENTRY_Y - 4; };
    EXPECT_EQ(differing(load_bmp(run.out_dir / "tapped-back.bmp"), load_bmp(run.out_dir / "main.bmp"), title), 0)
        << "the first page's title";
    EXPECT_GT(differing(load_bmp(run.out_dir / "tapped-back.bmp"), load_bmp(run.out_dir / "main.bmp"), inside), 0)
        << "SETTINGS selected";
    EXPECT_EQ(compare(load_bmp(run.out_dir / "help-tapped.bmp"), load_bmp(run.out_dir / "help.bmp")), "");
    // Closed (CONTINUE tapped): the board as it was, now with the display
    // the settings switched on: only the display's rectangle differs.
    const Picture after = load_bmp(run.out_dir / "after.bmp");
    EXPECT_EQ(differing(after, before, [](int x, int y) { return !in_hud(x, y); }), 0);
    EXPECT_GT(differing(after, before, [](int x, int y) { return in_hud(x, y); }), 100);
    EXPECT_EQ(read_file(play.dir / "twinfall.ini"), "menu = on\nhud = on\n");

    // No frame delay while the menu was open; one flip per page drawn.
    const LogLine* open = line_of(run, "press PANEL");
    const LogLine* closed = line_of(run, "frame after.bmp");
    ASSERT_TRUE(open && closed);
    EXPECT_EQ(closed->clock, open->clock);
    const LogLine* rest = run.find("rest 1500");
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->flip, line_of(run, "frame main.bmp")->flip) << "no flip while the menu waits";
    // The promise of docs/performance.md for the game at rest holds with the
    // menu open.
    const double percent = docs::promised_at_most(read_file(source_root() / "docs/performance.md"),
                                                  "the game's share of a core at rest", "%");
    ASSERT_GT(percent, 0);
    const long cpu_ms = std::stol(rest->words.back().substr(std::string("cpu_ms=").size()));
    EXPECT_LE(cpu_ms, 1500 * percent / 100) << "processor time with the menu open, over 1.5 s";
}

// Going to stage k from the grid is the stage buttons' way there: the same
// board, cursor, save and frames from the press on, and no history to undo.
TEST(Menu, ChoosingAStageIsWhatTheStageButtonsDo)
{
    const struct {
        int stage;
        std::string buttons;  // from stage 6 (index 5)
    } cases[] = {
        {3, presses("PREV", 2)},
        {0, presses("PREV", 5)},
        {5, presses("PREV", 1) + presses("NEXT", 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stage index " + std::to_string(c.stage));
        const std::string tail = "settle\nframe end.bmp\nsavefile end\npress 9\nrelease 9\nwait 2\n"
                                 "frame undone.bmp\nquit\n";
        PlayFolder by_menu = menu_folder("menu-stage", 5);
        const RunResult menu = by_menu.run(presses("PANEL", 1) + presses("DOWN", 1) + presses("GRAB", 1) +
                                           presses("LEFT", 5 - c.stage) + "press GRAB\nrelease GRAB\n" + tail);
        PlayFolder by_buttons = menu_folder("button-stage", 5);
        const RunResult buttons = by_buttons.run(c.buttons + tail);
        expect_ended_through_hook(menu);
        expect_ended_through_hook(buttons);
        EXPECT_EQ(compare(load_bmp(menu.out_dir / "end.bmp"), load_bmp(buttons.out_dir / "end.bmp")), "");
        const std::vector<Cells> layouts = stage_layouts(source_root() / "stage/classic.ini");
        EXPECT_EQ(frame_diff(menu, "end.bmp", board_picture(by_menu.images, layouts[c.stage], 128, 96)), "");
        EXPECT_EQ(compare(load_bmp(menu.out_dir / "undone.bmp"), load_bmp(menu.out_dir / "end.bmp")), "")
            << "nothing to undo";
        EXPECT_EQ(saved(menu, "end"), saved(buttons, "end"));
        EXPECT_EQ(saved(menu, "end"), "5 0 2 0 0");
        // From the choosing press (the last button press) to rest.
        auto from_press = [](const RunResult& run) {
            const LogLine* last = nullptr;
            for (const LogLine& line : run.log)
                if (line.starts_with("press ") && line.text != "press 9") last = &line;
            const LogLine* end = run.find("frame end.bmp");
            return std::make_pair(end->flip - last->flip, end->clock - last->clock);
        };
        EXPECT_EQ(from_press(menu), from_press(buttons));
    }
}

// A stage not yet reached can be selected but not chosen, by button or tap;
// a reached one can be tapped.
TEST(Menu, UnreachedStagesCannotBeChosen)
{
    PlayFolder play = menu_folder("menu-unreached", 2);
    const RunResult run =
        play.run("frame before.bmp\n" + presses("PANEL", 1) + presses("DOWN", 1) + presses("GRAB", 1) +
                 presses("RIGHT", 1) + "frame selected.bmp\npress GRAB\nrelease GRAB\nframe chosen.bmp\n" +
                 tap_stage(27) + "frame tapped.bmp\n" + tap_stage(27) + "frame tapped-again.bmp\n" +
                 presses("PANEL", 1) + "frame closed.bmp\nsavefile closed\n" + presses("PANEL", 1) +
                 presses("DOWN", 1) + presses("GRAB", 1) + tap_stage(1) + "settle\nframe second.bmp\nquit\n");
    expect_ended_through_hook(run);
    EXPECT_EQ(compare(load_bmp(run.out_dir / "chosen.bmp"), load_bmp(run.out_dir / "selected.bmp")), "");
    EXPECT_EQ(line_of(run, "frame chosen.bmp")->flip, line_of(run, "frame selected.bmp")->flip)
        << "the menu did not even redraw";
    EXPECT_NE(compare(load_bmp(run.out_dir / "tapped.bmp"), load_bmp(run.out_dir / "selected.bmp")), "")
        << "the tapped cell is selected";
    EXPECT_EQ(compare(load_bmp(run.out_dir / "tapped-again.bmp"), load_bmp(run.out_dir / "tapped.bmp")), "");
    EXPECT_EQ(compare(load_bmp(run.out_dir / "closed.bmp"), load_bmp(run.out_dir / "before.bmp")), "");
    EXPECT_EQ(saved(run, "closed"), "2 0 2 0 0");
    const std::vector<Cells> layouts = stage_layouts(source_root() / "stage/classic.ini");
    EXPECT_EQ(frame_diff(run, "second.bmp", board_picture(play.images, layouts[1], 128, 96)), "");
}

// The menu's RESTART is the confirmed restart (the same board as R R, and
// undoable); its QUIT ends the game as Escape does.
TEST(Menu, RestartAndQuitAreTheButtonsOwn)
{
    // Stage 1: down, left, grab and a push right wins; down and a push left
    // only moves a block.
    const std::string push = presses("DOWN", 1) + presses("GRAB", 1) + presses("LEFT", 1) + "settle\n";
    const std::string tail = "settle\nframe restarted.bmp\npress 9\nrelease 9\nwait 2\nframe undone.bmp\nquit\n";
    PlayFolder a = menu_folder("menu-restart", 0);
    const RunResult menu = a.run(push + "frame pushed.bmp\n" + presses("PANEL", 1) + presses("DOWN", 3) +
                                 presses("GRAB", 1) + tail);
    PlayFolder b = menu_folder("button-restart", 0);
    const RunResult buttons = b.run(push + "frame pushed.bmp\n" + presses("RESTART", 2) + tail);
    expect_ended_through_hook(menu);
    expect_ended_through_hook(buttons);
    for (const char* frame : {"pushed.bmp", "restarted.bmp", "undone.bmp"}) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(compare(load_bmp(menu.out_dir / frame), load_bmp(buttons.out_dir / frame)), "");
    }
    EXPECT_NE(compare(load_bmp(menu.out_dir / "restarted.bmp"), load_bmp(menu.out_dir / "pushed.bmp")), "");
    EXPECT_EQ(compare(load_bmp(menu.out_dir / "undone.bmp"), load_bmp(menu.out_dir / "pushed.bmp")), "");

    PlayFolder c = menu_folder("menu-quit", 0);
    const RunResult quit = c.run(presses("PANEL", 1) + presses("UP", 1) + presses("GRAB", 1) + "frame never.bmp\n");
    expect_ended_through_hook(quit);
    EXPECT_EQ(quit.find("frame never.bmp"), nullptr) << "the game ended at QUIT";
}

// A setting changed in the menu takes effect at once and is written into
// the player's file with every other line, comment and unknown key kept.
TEST(Menu, SettingsAreWrittenKeepingThePlayersLines)
{
    PlayFolder play = menu_folder("menu-settings", 0, "# my settings\nmenu = on   # the menu\nspeed = 3\n\nhud = off\n");
    const RunResult run = play.run("frame before.bmp\n" + presses("PANEL", 1) + presses("DOWN", 5) +
                                   presses("GRAB", 1) + presses("GRAB", 1) + presses("DOWN", 1) +
                                   presses("RIGHT", 1) + presses("DOWN", 8) + presses("LEFT", 1) +
                                   presses("LEFT", 1) + presses("PANEL", 1) + "frame after.bmp\nquit\n");
    expect_ended_through_hook(run);
    EXPECT_EQ(read_file(play.dir / "twinfall.ini"),
              "# my settings\nmenu = on   # the menu\nspeed = 3\n\nhud = on\nstuck = on\ncontrols = pad\n");
    EXPECT_EQ(run.err, "twinfall: twinfall.ini:3: unknown key \"speed\"; ignored\n") << "said once, at start-up";
    const Picture before = load_bmp(run.out_dir / "before.bmp");
    const Picture after = load_bmp(run.out_dir / "after.bmp");
    EXPECT_EQ(differing(after, before, [](int x, int y) { return !in_hud(x, y); }), 0);
    EXPECT_GT(differing(after, before, [](int x, int y) { return in_hud(x, y); }), 100) << "the display is on";
}

// The panel button while blocks fall and vanish opens the menu once all is
// at rest; while the game asks to confirm a restart it answers "no".
TEST(Menu, OpensOnlyAtRestAndNotAsTheRestartsAnswer)
{
    // PUSH_STAGE: the block under the start cursor, pushed right, falls two
    // rows beside its twin; they vanish and the block above the twin drops.
    PlayFolder play("menu-rest", test_stages(), save_at(0));
    fs::copy_file(source_root() / "data/font.bmp", play.dir / "data/font.bmp");
    write_file(play.dir / "twinfall.ini", "menu = on\n");
    const RunResult run = play.run(presses("GRAB", 1) + "press RIGHT\nrelease RIGHT\npress PANEL\nrelease PANEL\n"
                                   "settle\nframe menu.bmp\n" + presses("PANEL", 1) + "frame board.bmp\n" +
                                   presses("RESTART", 1) + presses("PANEL", 1) + "wait 2\nframe answered.bmp\nquit\n");
    expect_ended_through_hook(run);
    Cells rest = PUSH_STAGE;
    rest[34] = rest[56] = rest[46] = 0;  // the pushed block and its twin gone, the block above the twin dropped
    rest[56] = PUSH_STAGE[46];
    const Picture board = board_picture(play.images, rest, 160, 96);
    EXPECT_EQ(differing(load_bmp(run.out_dir / "menu.bmp"), board, [](int x, int y) { return !in_panel(x, y); }), 0);
    EXPECT_GT(differing(load_bmp(run.out_dir / "menu.bmp"), board, [](int x, int y) { return in_panel(x, y); }), 5000);
    EXPECT_EQ(frame_diff(run, "board.bmp", board), "");
    EXPECT_EQ(frame_diff(run, "answered.bmp", board), "") << "no menu: the answer redraws the board";
    // The press came while blocks still fell; the menu's flip after them.
    const LogLine* pressed = line_of(run, "press PANEL");
    const LogLine* shown = line_of(run, "frame menu.bmp");
    ASSERT_TRUE(shown && pressed);
    EXPECT_GT(shown->clock, pressed->clock) << "frame delays after the press: it waited";
}

// With pointer play on, the pointer hands the menu its taps (a click's
// press and release make one tap): an entry, a stage's cell; the board is
// not walked on meanwhile.
TEST(Menu, ThePointersTapsChoose)
{
    PlayFolder play = menu_folder("menu-pointer", 5, "menu = on\npointer = on\n");
    PlayFolder keys = menu_folder("menu-keys", 5, "menu = on\npointer = on\n");
    const RunResult tapped = play.run(presses("PANEL", 1) + "still\n" + tap_entry(1) + "still\nframe stages.bmp\n" +
                                      tap_stage(2) + "still\nframe chosen.bmp\nsavefile chosen\nquit\n");
    const RunResult pressed = keys.run(presses("PANEL", 1) + presses("DOWN", 1) + presses("GRAB", 1) +
                                       "frame stages.bmp\n" + presses("PANEL", 1) + presses("PREV", 3) +
                                       "settle\nframe chosen.bmp\nquit\n");
    expect_ended_through_hook(tapped);
    expect_ended_through_hook(pressed);
    EXPECT_EQ(compare(load_bmp(tapped.out_dir / "stages.bmp"), load_bmp(pressed.out_dir / "stages.bmp")), "");
    const std::vector<Cells> layouts = stage_layouts(source_root() / "stage/classic.ini");
    EXPECT_EQ(frame_diff(tapped, "chosen.bmp", board_picture(play.images, layouts[2], 128, 96)), "");
    EXPECT_EQ(compare(load_bmp(tapped.out_dir / "chosen.bmp"), load_bmp(pressed.out_dir / "chosen.bmp")), "");
    EXPECT_EQ(saved(tapped, "chosen"), "5 0 2 0 0");
}

// The guide's pictures (docs/menu-*.png, the win word, the restart question
// and the key help, at the handheld's 1x) are these runs' frames, on each
// SDL 1.2, pixel for pixel. With TWINFALL_WRITE_DOCS set the frames are
// written there instead (from the repository's root:
// TWINFALL_WRITE_DOCS=1 build/tests/e2e/test_e2e_menu --gtest_filter=*Pictures*).
TEST(Menu, PicturesOfTheGuide)
{
    // A player on stage 7 with stages 1 to 5 won, three of them at par.
    PlayFolder pages("pictures-menu", save_at(6));
    write_file(pages.dir / "twinfall.ini",
               "hud = on\nrecords = on\nstuck = on\nmenu = on\nquestion = on\nwin_word = on\nhold = keep\n"
               "repeat = on\ncontrols = keyboard\n");
    std::string records;
    for (const std::string& line : lines(read_file(source_root() / "stage/classic.sol"))) {
        int stage = -1;
        char checksum[16] = "", buttons[256] = "";
        if (line.empty() || line[0] == '#' || std::sscanf(line.c_str(), "%d %15s %255s", &stage, checksum, buttons) != 3 ||
            stage > 4)
            continue;
        const int par = int(std::count(buttons, buttons + std::strlen(buttons), 'G'));
        records += std::string(checksum) + " " + std::to_string(par + (stage == 2 ? 2 : stage == 4 ? 1 : 0)) + "\n";
    }
    write_file(pages.dir / "records.txt", records);
    // The sets: expert with 11 stages won, a player's own set (60 stages
    // won by one push each, checked while the page waits) and a broken
    // one.
    for (const char* file : {"stage/expert.ini", "stage/expert.sol"})
        fs::copy_file(source_root() / file, pages.dir / file);
    write_file(pages.dir / "progress/expert.txt", "11\n");
    write_file(pages.dir / "stages/weekend.ini", stage_file(std::vector<Cells>(STAGE_COUNT, WIN_STAGE)));
    write_file(pages.dir / "stages/draft.ini", stage_file(test_stages()));
    const RunResult menu = pages.run(presses("PANEL", 1) + "frame menu-main.bmp\n" + presses("DOWN", 1) +
                                     presses("GRAB", 1) + "frame menu-stages.bmp\n" + presses("RELEASE", 1) +
                                     presses("DOWN", 3) + presses("GRAB", 1) + "frame menu-help.bmp\n" +
                                     presses("RELEASE", 1) + presses("DOWN", 1) + presses("GRAB", 1) +
                                     "frame menu-settings.bmp\n" + presses("RELEASE", 1) + presses("UP", 3) +
                                     presses("GRAB", 1) + presses("DOWN", 2) + "rest 1000\nframe menu-sets.bmp\nquit\n");
    expect_ended_through_hook(menu);
    // A new player: the key help, the first win, a restart asked.
    PlayFolder fresh("pictures-words", save_at(0));
    write_file(fresh.dir / "twinfall.ini", "hud = on\nrecords = on\nmenu = on\nquestion = on\nwin_word = on\n"
                                           "key_help = on\n");
    const RunResult words = fresh.run("frame key-help.bmp\n" + presses("DOWN", 1) + presses("LEFT", 1) +
                                      presses("GRAB", 1) + presses("RIGHT", 1) + "settle\nframe win-word.bmp\n" +
                                      presses("RESTART", 1) + "wait 2\nframe restart-question.bmp\nquit\n");
    expect_ended_through_hook(words);
    const char* const pictures[] = {"menu-main", "menu-stages", "menu-sets", "menu-help", "menu-settings", "key-help",
                                    "win-word", "restart-question"};
    const bool write = std::getenv("TWINFALL_WRITE_DOCS") != nullptr;
    for (const char* name : pictures) {
        SCOPED_TRACE(name);
        const fs::path frame = (fs::exists(menu.out_dir / (std::string(name) + ".bmp")) ? menu.out_dir : words.out_dir) /
                               (std::string(name) + ".bmp");
        const fs::path doc = source_root() / "docs" / (std::string(name) + ".png");
        ASSERT_TRUE(fs::exists(frame)) << menu.summary() << words.summary();
        if (write) {
            EXPECT_EQ(output_of("convert " + quoted(frame) + " -strip " + quoted(doc)), "");
            continue;
        }
        ASSERT_TRUE(fs::exists(doc)) << "write it with TWINFALL_WRITE_DOCS=1";
        // The picture's 8-bit channels cut back to the screen's 565.
        const fs::path rgb = menu.out_dir / (std::string(name) + ".rgb");
        EXPECT_EQ(output_of("convert " + quoted(doc) + " -depth 8 rgb:" + quoted(rgb)), "");
        const std::string bytes = read_file(rgb);
        ASSERT_EQ(bytes.size(), 320u * 240u * 3u);
        Picture shown;
        shown.w = 320;
        shown.h = 240;
        for (std::size_t i = 0; i < bytes.size(); i += 3) {
            const auto c = [&](std::size_t k) { return unsigned(static_cast<unsigned char>(bytes[i + k])); };
            shown.px.push_back(uint16_t((c(0) >> 3) << 11 | (c(1) >> 2) << 5 | (c(2) >> 3)));
        }
        EXPECT_EQ(compare(load_bmp(frame), shown), "");
    }
}

}  // namespace
}  // namespace e2e
