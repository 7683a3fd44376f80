// Stage sets (menu = on) through the real game binary: the Sets page
// switches at once and back, each set keeps its own progress, the classic
// save is not touched by play in another set, the next start plays the set
// chosen last, and the display and the window title name a set other than
// classic. Small stage files and the fast animation keep the runs short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "doc_promises.h"
#include "fixtures.h"
#include "hud_layout.h"
#include "menu.h"
#include "pictures.h"
#include "text_layout.h"

namespace e2e {
namespace {

// Byte 0 the stage reached, byte 2 the animation step (32: one frame a
// move).
std::string save_at(int highest) { return std::string(1, char(highest)) + std::string("\x00\x20\x00\x00", 4); }

std::string presses(const char* button, int n)
{
    std::string s;
    for (int i = 0; i < n; i++) s += std::string("press ") + button + "\nrelease " + button + "\n";
    return s;
}

// The menu opened, the Sets page (its selection on the set in play), the
// set `moves` rows down (up when negative) chosen.
std::string choose_set(int moves)
{
    return presses("PANEL", 1) + presses("DOWN", PAGE_SETS) + presses("GRAB", 1) +
           presses(moves < 0 ? "UP" : "DOWN", moves < 0 ? -moves : moves) + presses("GRAB", 1) + "settle\n";
}

std::vector<std::string> titles(const RunResult& run)
{
    std::vector<std::string> all;
    for (const LogLine* line : run.find_all("caption "))
        all.push_back(line->text.substr(std::string("caption ").size()));
    return all;
}

// The test stages as classic; the expert set begins with the stage won by
// one push, then the stage with two lone blocks.
const std::size_t STAGE_COUNT_E2E = 60;

// (made when asked: the stages it copies are another file's globals)
std::vector<Cells> expert_stages() { return {WIN_STAGE, OTHER_STAGE, PUSH_STAGE}; }

PlayFolder sets_folder(const std::string& name, const std::string& settings)
{
    PlayFolder folder(name, test_stages(), save_at(0));
    fs::copy_file(source_root() / "data/font.bmp", folder.dir / "data/font.bmp");
    write_file(folder.dir / "stage/expert.ini", stage_file(expert_stages()));
    write_file(folder.dir / "twinfall.ini", settings);
    return folder;
}

// Classic at stage 1, expert chosen and its first stage won, classic again
// (where it was), expert again (where it was): each set's own board and
// progress; the save file never changes; the next start plays expert.
TEST(Sets, SwitchingKeepsEachSetsProgressAndLeavesTheSaveAlone)
{
    PlayFolder play = sets_folder("sets-switch", "menu = on\n");
    const std::string before = play.save_bytes();
    const std::string win = presses("GRAB", 1) + presses("RIGHT", 1) + "settle\n";
    const RunResult run = play.run("frame classic.bmp\n" + choose_set(1) + "frame expert.bmp\n" + win +
                                   "frame expert-won.bmp\nsavefile won\n" + choose_set(-1) +
                                   "frame classic-again.bmp\n" + choose_set(1) +
                                   "frame expert-again.bmp\npress 9\nrelease 9\nwait 2\nframe undone.bmp\nquit\n");
    expect_ended_through_hook(run);
    const struct {
        const char* frame;
        Cells cells;
        int cursor_y;
    } frames[] = {
        {"classic.bmp", PUSH_STAGE, 96},      {"expert.bmp", WIN_STAGE, 96},
        {"expert-won.bmp", OTHER_STAGE, 128}, {"classic-again.bmp", PUSH_STAGE, 96},
        {"expert-again.bmp", OTHER_STAGE, 96}, {"undone.bmp", OTHER_STAGE, 96},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.frame);
        EXPECT_EQ(frame_diff(run, f.frame, board_picture(play.images, f.cells, 128, f.cursor_y)), "");
    }
    EXPECT_EQ(saved(run, "won"), "0 0 32 0 0");
    EXPECT_EQ(play.save_bytes(), before) << "the classic save, byte for byte";
    EXPECT_EQ(read_file(play.dir / "progress/expert.txt"), "1\n");
    EXPECT_EQ(read_file(play.dir / "twinfall.ini"), "menu = on\nset = expert\n");
    const std::vector<std::string> shown = titles(run);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Twinfall \xE2\x80\x94 EXPERT 2/60"), shown.end());
    EXPECT_EQ(shown.back(), "Twinfall \xE2\x80\x94 EXPERT 2/60");

    // The next start: expert, at its stage reached.
    const RunResult next = play.run("frame start.bmp\nquit\n");
    expect_ended_through_hook(next);
    EXPECT_EQ(frame_diff(next, "start.bmp", board_picture(play.images, OTHER_STAGE, 128, 96)), "");
    EXPECT_EQ(play.save_bytes(), before);
    EXPECT_EQ(next.err, "");
}

// A progress file that is damaged or hostile reads as the first stage; one
// that is a link is never written through (the game plays on).
TEST(Sets, ADamagedProgressFileReadsAsTheFirstStage)
{
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"garbage", "x1\n"}, {"too many", "61\n"}, {"too long", "1                 \n"}, {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayFolder play = sets_folder("sets-damaged", "menu = on\nset = expert\n");
        write_file(play.dir / "progress/expert.txt", c.text);
        const RunResult run = play.run("frame start.bmp\nquit\n");
        expect_ended_through_hook(run);
        EXPECT_EQ(frame_diff(run, "start.bmp", board_picture(play.images, WIN_STAGE, 128, 96)), "");
    }
    // A link to a file elsewhere: read as nothing, and a win replaces
    // neither the link nor what it points at.
    PlayFolder play = sets_folder("sets-link", "menu = on\nset = expert\n");
    write_file(play.dir / "elsewhere.txt", "2\n");
    fs::create_directories(play.dir / "progress");
    fs::create_symlink("../elsewhere.txt", play.dir / "progress/expert.txt");
    const RunResult run = play.run("frame start.bmp\n" + presses("GRAB", 1) + presses("RIGHT", 1) +
                                   "settle\nframe won.bmp\nquit\n");
    expect_ended_through_hook(run);
    EXPECT_EQ(frame_diff(run, "start.bmp", board_picture(play.images, WIN_STAGE, 128, 96)), "");
    EXPECT_EQ(frame_diff(run, "won.bmp", board_picture(play.images, OTHER_STAGE, 128, 128)), "");
    EXPECT_TRUE(fs::is_symlink(play.dir / "progress/expert.txt"));
    EXPECT_EQ(read_file(play.dir / "elsewhere.txt"), "2\n");
}

// The display and the title name the set in play: "EXPERT 12/60", drawn
// in the text font where "STAGE 12" is drawn for classic.
TEST(Sets, TheDisplayAndTheTitleNameTheSet)
{
    PlayFolder play("sets-display", save_at(0));
    for (const char* file : {"stage/expert.ini", "stage/expert.sol"})
        fs::copy_file(source_root() / file, play.dir / file);
    write_file(play.dir / "twinfall.ini", "menu = on\nhud = on\nset = expert\n");
    fs::create_directories(play.dir / "progress");
    write_file(play.dir / "progress/expert.txt", "11\n");
    const RunResult run = play.run("frame start.bmp\nquit\n");
    expect_ended_through_hook(run);
    const std::vector<std::string> shown = titles(run);
    ASSERT_FALSE(shown.empty()) << run.summary();
    EXPECT_EQ(shown.front(), "Twinfall \xE2\x80\x94 EXPERT 12/60");

    const Picture frame = load_bmp(run.out_dir / "start.bmp");
    const Picture font = load_bmp(play.dir / "data/font.bmp");
    ASSERT_EQ(frame.w, 320) << run.summary();
    ASSERT_EQ(font.h, TEXT_IMAGE_H);
    const std::string text = "EXPERT 12/60";
    int strokes = 0, wrong = 0;
    for (std::size_t i = 0; i < text.size(); i++) {
        const int glyph = int(std::strchr(TEXT_CHARS, text[i]) - TEXT_CHARS);
        for (int dy = 0; dy < TEXT_CELL_H; dy++)
            for (int dx = 0; dx < TEXT_CELL_W; dx++) {
                const int fx = glyph * TEXT_CELL_W + dx, fy = INK_BRIGHT * TEXT_CELL_H + dy;
                if (font.key[fy * font.w + fx]) continue;
                strokes++;
                wrong += frame.at(HUD_X + HUD_TEXT_X + int(i) * TEXT_CELL_W + dx, HUD_Y + HUD_LINE1_Y + dy) !=
                         font.at(fx, fy);
            }
    }
    EXPECT_GT(strokes, 100);
    EXPECT_EQ(wrong, 0) << "\"" << text << "\" in the display";
}

// Wrong pixels of `text` drawn at (x, y) of `frame` in `ink` of the font
// (lower case drawn as capitals, as the game draws it); `strokes` counts
// the pixels looked at.
int text_wrong(const Picture& frame, const Picture& font, int x, int y, const std::string& text, int ink,
               int* strokes)
{
    int wrong = 0;
    for (std::size_t i = 0; i < text.size(); i++) {
        const char c = char(std::toupper(static_cast<unsigned char>(text[i])));
        const int glyph = int(std::strchr(TEXT_CHARS, c) - TEXT_CHARS);
        for (int dy = 0; dy < TEXT_CELL_H; dy++)
            for (int dx = 0; dx < TEXT_CELL_W; dx++) {
                const int fx = glyph * TEXT_CELL_W + dx, fy = ink * TEXT_CELL_H + dy;
                if (font.key[fy * font.w + fx]) continue;
                (*strokes)++;
                wrong += frame.at(x + int(i) * TEXT_CELL_W + dx, y + dy) != font.at(fx, fy);
            }
    }
    return wrong;
}

// One push left wins it: the mirror of WIN_STAGE.
const Cells MIRROR_WIN = board({
    "##########",
    "#........#",
    "#........#",
    "#.d.d....#",
    "#.###....#",
    "#........#",
    "##########",
    "##########",
});

// A player's set dropped in stages/ is listed, checked while the Sets page
// waits, and played, with its own progress; a broken one is listed with
// its reason and cannot be chosen.
TEST(Sets, APlayersSetIsListedCheckedAndPlayable)
{
    PlayFolder play = sets_folder("sets-player", "menu = on\n");
    std::vector<Cells> easy(STAGE_COUNT_E2E, WIN_STAGE);
    easy[0] = MIRROR_WIN;
    write_file(play.dir / "stages/easy.ini", stage_file(easy));
    write_file(play.dir / "stages/short.ini", stage_file(test_stages()));
    const std::string open = presses("PANEL", 1) + presses("DOWN", PAGE_SETS) + presses("GRAB", 1);
    const RunResult run = play.run(open + "rest 3000\nframe checked.bmp\n" + presses("DOWN", 3) +
                                   "frame broken.bmp\n" + presses("GRAB", 1) + "frame broken-chosen.bmp\n" +
                                   presses("UP", 1) + presses("GRAB", 1) + "settle\nframe easy.bmp\n" +
                                   presses("GRAB", 1) + presses("LEFT", 1) + "settle\nframe easy-won.bmp\nquit\n");
    expect_ended_through_hook(run);
    EXPECT_EQ(compare(load_bmp(run.out_dir / "broken-chosen.bmp"), load_bmp(run.out_dir / "broken.bmp")), "")
        << "a broken set cannot be chosen";
    EXPECT_EQ(frame_diff(run, "easy.bmp", board_picture(play.images, MIRROR_WIN, 128, 96)), "");
    EXPECT_EQ(frame_diff(run, "easy-won.bmp", board_picture(play.images, WIN_STAGE, 128, 128)), "");
    EXPECT_EQ(read_file(play.dir / "progress/stages-easy.txt"), "1\n");
    EXPECT_EQ(read_file(play.dir / "twinfall.ini"), "menu = on\nset = stages/easy.ini\n");
    EXPECT_NE(read_file(play.dir / "stages/.verdicts"), "") << "the verdicts are kept";

    // The Sets page: EASY proven with nothing won, SHORT with its reason.
    const Picture checked = load_bmp(run.out_dir / "checked.bmp");
    const Picture font = load_bmp(play.dir / "data/font.bmp");
    ASSERT_EQ(checked.w, 320) << run.summary();
    const struct {
        int row;
        std::string text;
        int ink;
    } rows[] = {{2, "0/60 PROVEN", INK_DIM}, {3, "ends at stage 3", INK_WARM}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        int strokes = 0;
        const int x = PANEL_X + PANEL_W - 10 - int(r.text.size()) * TEXT_CELL_W;
        EXPECT_EQ(text_wrong(checked, font, x, PANEL_Y + MENU_LIST_Y + r.row * MENU_LIST_H, r.text, r.ink, &strokes),
                  0);
        EXPECT_GT(strokes, 50);
    }

    // The next start plays it, from its kept verdicts, at its stage reached.
    const RunResult next = play.run("frame start.bmp\nquit\n");
    expect_ended_through_hook(next);
    EXPECT_EQ(frame_diff(next, "start.bmp", board_picture(play.images, WIN_STAGE, 128, 96)), "");
    const std::vector<std::string> shown = titles(next);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Twinfall \xE2\x80\x94 EASY 2/60");
}

// While the Sets page waits, the players' sets are checked a stage at a
// time; once every verdict is in, the page waits as the game does at rest:
// no flip, no frame delay, no more than the processor time the promise of
// docs/performance.md allows the game at rest.
TEST(Sets, TheSetsPageRestsOnceEverySetIsChecked)
{
    PlayFolder play = sets_folder("sets-rest", "menu = on\n");
    write_file(play.dir / "stages/easy.ini", stage_file(std::vector<Cells>(STAGE_COUNT_E2E, WIN_STAGE)));
    const std::string open = presses("PANEL", 1) + presses("DOWN", PAGE_SETS) + presses("GRAB", 1);
    const RunResult run = play.run(open + "rest 3000\nframe checked.bmp\nrest 1500\nquit\n");
    expect_ended_through_hook(run);
    EXPECT_NE(read_file(play.dir / "stages/.verdicts"), "") << "the checks are done";

    const LogLine* checked = run.find("frame checked.bmp");
    const LogLine* rest = run.find("rest 1500");
    ASSERT_NE(checked, nullptr);
    ASSERT_NE(rest, nullptr) << run.summary();
    EXPECT_EQ(rest->flip, checked->flip) << "the screen was flipped at rest";
    EXPECT_EQ(rest->clock, checked->clock) << "a frame delay at rest";
    const double percent = docs::promised_at_most(read_file(source_root() / "docs/performance.md"),
                                                  "the game's share of a core at rest", "%");
    ASSERT_GT(percent, 0);
    long cpu_ms = std::stol(rest->words.back().substr(std::string("cpu_ms=").size()));
    EXPECT_LE(cpu_ms, 1500 * percent / 100) << "processor time used on the Sets page at rest";
}

}  // namespace
}  // namespace e2e
