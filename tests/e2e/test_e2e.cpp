// End-to-end scenarios of the real game binary: start-up, play, progress and
// exit as the player and the files see them. The scripts are in scenarios/;
// every test runs once under each SDL 1.2 implementation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "fixtures.h"
#include "show_me.h"

namespace e2e {
namespace {

std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

const std::string START_SAVE = bytes({0, 0, 2, 0, 0});

// Stage 0 after the push of push_fall_vanish.script has come to rest.
const Cells PUSH_STAGE_AFTER = board({
    "##########",
    "#........#",
    "#........#",
    "#........#",
    "#...#....#",
    "#.....f.c#",
    "##########",
    "##########",
});

Cells with(Cells cells, std::initializer_list<std::pair<int, uint32_t>> changes)
{
    for (auto [cell, code] : changes)
        cells[cell] = code;
    return cells;
}

// The log line of the n-th step (counting from 0) written as `text`.
const LogLine& step(const RunResult& run, const std::string& text, size_t n = 0)
{
    static const LogLine none;
    for (const LogLine& line : run.log) {
        if (line.text == text && n-- == 0)
            return line;
    }
    ADD_FAILURE() << "no step \"" << text << "\" in the log\n" << run.summary();
    return none;
}

TEST(Startup, TitleThenFirstBoardOnAScreenThatNeedsNoLock)
{
    PlayFolder play("startup", test_stages(), START_SAVE);
    RunResult run = play.run(scenario("first_board"));
    expect_ended_through_hook(run);

    const LogLine* video = run.find("video ");
    ASSERT_NE(video, nullptr) << run.summary();
    EXPECT_EQ(video->words[1], "320x240x16");
    EXPECT_EQ(video->words[2], "asked=0x80000000");  // SDL_FULLSCREEN alone
    EXPECT_EQ(video->words[4], "bpp=16");
    EXPECT_EQ(video->words[6], "mustlock=0") << "the lock bracket would lock this screen";

    Canvas title(play.images);
    title.title();
    EXPECT_EQ(frame_diff(run, "title.bmp", title.pic), "");
    EXPECT_EQ(frame_diff(run, "board.bmp", board_picture(play.images, PUSH_STAGE, 128, 96)), "");
    EXPECT_EQ(play.save_bytes(), START_SAVE);
}

// The one line on standard output tells whether SDL's audio subsystem
// started; the game goes on either way. Classic SDL 1.2 never fails its audio
// start (it reports a missing device only when a sound is opened), so there
// the line is always "1"; the SDL2-based library reports "0".
TEST(Startup, StandardOutputLine)
{
    const bool classic = implementation() == "classic";
    const struct {
        const char* audio_driver;
        const char* line;
    } cases[] = {{"dummy", "1\n"}, {"no-such-driver", classic ? "1\n" : "0\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.audio_driver);
        PlayFolder play("stdout", test_stages(), START_SAVE);
        RunOptions options;
        options.env = {std::string("SDL_AUDIODRIVER=") + c.audio_driver};
        RunResult run = play.run(scenario("first_board"), options);
        expect_ended_through_hook(run);
        EXPECT_EQ(run.out, c.line);
        EXPECT_EQ(frame_diff(run, "board.bmp", board_picture(play.images, PUSH_STAGE, 128, 96)), "");
    }
}

TEST(Play, GrabPushFallAndVanish)
{
    PlayFolder play("push", test_stages(), START_SAVE);
    RunResult run = play.run(scenario("push_fall_vanish"));
    expect_ended_through_hook(run);
    const Images& im = play.images;

    EXPECT_EQ(frame_diff(run, "board.bmp", board_picture(im, PUSH_STAGE, 128, 96)), "");

    Canvas grab(im);
    grab.pic = board_picture(im, PUSH_STAGE, 128, 96);
    grab.cursor(128, 96, true);
    EXPECT_EQ(frame_diff(run, "grab.bmp", grab.pic), "");

    // The pushed block and the cursor half way into the next cell; the cell it
    // left is empty.
    Canvas push(im);
    push.pic = board_picture(im, with(PUSH_STAGE, {{34, 0}}), 128, 96);
    push.tile(0, 0, 128, 96);
    push.tile(2, 0, 144, 96);
    push.cursor(144, 96);
    EXPECT_EQ(frame_diff(run, "push-half.bmp", push.pic), "");

    // Falling from cell 35 to 45, 16 pixels down; the empty tile painted over
    // the cell it leaves has taken the cursor with it.
    Canvas fall(im);
    fall.pic = board_picture(im, with(PUSH_STAGE, {{34, 0}}), 160, 96);
    fall.tile(0, 0, 160, 96);
    fall.tile(2, 0, 160, 112);
    EXPECT_EQ(frame_diff(run, "fall-half.bmp", fall.pic), "");

    // Landed in cell 55 beside its twin; the left block of the pair shows
    // vanish frame 10 (sheet row 9).
    Canvas vanish(im);
    vanish.pic = board_picture(im, with(PUSH_STAGE, {{34, 0}, {55, 2}}), 160, 96);
    vanish.tile(2, 9, 160, 160);
    EXPECT_EQ(frame_diff(run, "vanish-10.bmp", vanish.pic), "");

    EXPECT_EQ(frame_diff(run, "settled.bmp", board_picture(im, PUSH_STAGE_AFTER, 160, 96)), "");

    // Virtual time from the grab to rest: the push (16 frames of 5 ms), three
    // falls of one cell (16 x 5 ms each), two vanishing cells (18 x 35 ms
    // each); nothing else waited.
    EXPECT_EQ(step(run, "settle").clock - step(run, "press GRAB").clock, 80 + 3 * 80 + 2 * 630);
    const LogLine* end = run.find("end ");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->words.back(), "delays=5x64,35x36");
    EXPECT_EQ(play.save_bytes(), START_SAVE);
}

TEST(Play, StageButtons)
{
    const std::string save = bytes({2, 0, 2, 0, 0});
    PlayFolder play("stages", test_stages(), save);
    RunResult run = play.run(scenario("stage_buttons"));
    expect_ended_through_hook(run);
    const Images& im = play.images;
    const struct {
        const char* frame;
        const Cells& cells;
        int x;
    } frames[] = {
        {"s2.bmp", OTHER_STAGE, 128},         {"s2-next.bmp", OTHER_STAGE, 128},
        {"s1.bmp", WIN_STAGE, 128},           {"s0-right.bmp", PUSH_STAGE, 160},
        {"s0-played.bmp", PUSH_STAGE_AFTER, 160}, {"s0.bmp", PUSH_STAGE, 128},
        {"s2-again.bmp", OTHER_STAGE, 128},
    };
    for (const auto& f : frames)
        EXPECT_EQ(frame_diff(run, f.frame, board_picture(im, f.cells, f.x, 96)), "");
    EXPECT_EQ(play.save_bytes(), save);
}

TEST(Play, PanelAndRestartConfirmation)
{
    PlayFolder play("restart", test_stages(), START_SAVE);
    RunResult run = play.run(scenario("restart"));
    expect_ended_through_hook(run);
    const Images& im = play.images;

    Canvas panel(im);
    panel.pic = board_picture(im, PUSH_STAGE, 128, 96);
    panel.panel();
    EXPECT_EQ(frame_diff(run, "panel.bmp", panel.pic), "");
    panel.tile(PUSH_STAGE[34], 0, 128, 96);
    panel.tile(PUSH_STAGE[35], 0, 160, 96);
    panel.cursor(160, 96);
    EXPECT_EQ(frame_diff(run, "panel-moved.bmp", panel.pic), "");

    // While the confirmation waits nothing is drawn and no time passes.
    EXPECT_EQ(frame_diff(run, "asking.bmp", panel.pic), "");
    const LogLine& asked = step(run, "press RESTART");
    const LogLine& answered = step(run, "press PANEL", 1);
    EXPECT_EQ(answered.flip, asked.flip);
    EXPECT_EQ(answered.clock, asked.clock);

    EXPECT_EQ(frame_diff(run, "resumed.bmp", board_picture(im, PUSH_STAGE, 160, 96)), "");
    EXPECT_EQ(frame_diff(run, "restarted.bmp", board_picture(im, PUSH_STAGE, 128, 128)), "");
    // The quit during the last confirmation: the pass ends with its clearing
    // flip, showing the board unchanged, and the game ends.
    EXPECT_EQ(frame_diff(run, "last.bmp", board_picture(im, PUSH_STAGE, 128, 128)), "");
    EXPECT_EQ(run.find("end ")->flip, step(run, "quit").flip + 1);
}

// Every file of the play folder, by content.
std::map<std::string, std::string> folder_files(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = read_file(entry.path());
    }
    return files;
}

TEST(Progress, WonStageWritesByteZeroAndNothingElse)
{
    // Bytes 1, 3 and 4 in range but not 0, and a sixth byte the game never reads.
    const std::string save = bytes({1, 2, 2, 1, 1, 0xAB});
    PlayFolder play("won", test_stages(), save);
    auto before = folder_files(play.dir);
    RunResult run = play.run(scenario("won_stage"));
    expect_ended_through_hook(run);

    EXPECT_EQ(frame_diff(run, "s1.bmp", board_picture(play.images, WIN_STAGE, 128, 96)), "");
    EXPECT_EQ(saved(run, "won"), "2 2 2 1 1 171");
    EXPECT_EQ(frame_diff(run, "s2.bmp", board_picture(play.images, OTHER_STAGE, 128, 128)), "");
    // Winning a stage below the highest reached again writes nothing.
    EXPECT_EQ(saved(run, "won-again"), "2 2 2 1 1 171");
    EXPECT_EQ(frame_diff(run, "s2-again.bmp", board_picture(play.images, OTHER_STAGE, 128, 128)), "");

    auto after = folder_files(play.dir);
    before["data/save.sav"][0] = 2;
    EXPECT_TRUE(after == before) << "a file of the play folder changed beyond byte 0 of data/save.sav";
}

// With "records = on" in the settings, the best result of the stage won
// (one push) goes to a file of its own.
TEST(Progress, WonStageWithRecordsOnWritesItsRecord)
{
    PlayFolder play("won-records", test_stages(), bytes({1, 2, 2, 1, 1, 0xAB}));
    write_file(play.dir / "twinfall.ini", "records = on\n");
    auto before = folder_files(play.dir);
    RunResult run = play.run(scenario("won_stage"));
    expect_ended_through_hook(run);
    EXPECT_EQ(saved(run, "won"), "2 2 2 1 1 171");

    auto after = folder_files(play.dir);
    before["data/save.sav"][0] = 2;
    char record[32];
    std::snprintf(record, sizeof record, "%08x 1\n", stage_checksum(WIN_STAGE.data()));
    ASSERT_EQ(after.count("records.txt"), 1u);
    EXPECT_EQ(after["records.txt"].substr(after["records.txt"].find('\n') + 1), record);
    after.erase("records.txt");
    EXPECT_TRUE(after == before) << "a file of the play folder changed beyond byte 0 of data/save.sav";
}

TEST(Progress, LastStageRecordsSixtyAndPlayGoesOnAtStageZero)
{
    std::vector<Cells> stages(60, OTHER_STAGE);
    stages[0] = PUSH_STAGE;
    stages[1] = WIN_STAGE;
    stages[59] = WIN_STAGE;
    PlayFolder play("last", stages, bytes({59, 0, 2, 0, 0}));
    RunResult run = play.run(scenario("last_stage"));
    expect_ended_through_hook(run);
    EXPECT_EQ(frame_diff(run, "s59.bmp", board_picture(play.images, WIN_STAGE, 128, 96)), "");
    EXPECT_EQ(saved(run, "won"), "60 0 2 0 0");
    EXPECT_EQ(frame_diff(run, "s0.bmp", board_picture(play.images, PUSH_STAGE, 128, 128)), "");
    EXPECT_EQ(frame_diff(run, "s1.bmp", board_picture(play.images, WIN_STAGE, 128, 96)), "");

    // The next run reads 60 as stage 0, with no stage above it reached.
    RunResult next = play.run(scenario("next_run"));
    expect_ended_through_hook(next);
    EXPECT_EQ(frame_diff(next, "s0.bmp", board_picture(play.images, PUSH_STAGE, 128, 96)), "");
    EXPECT_EQ(frame_diff(next, "s0-next.bmp", board_picture(play.images, PUSH_STAGE, 128, 96)), "");
    EXPECT_EQ(play.save_bytes(), bytes({60, 0, 2, 0, 0}));
}

TEST(Exit, QuitByScriptAndBySigterm)
{
    const struct {
        const char* how;
        const char* script;
        bool term;
    } cases[] = {{"quit event", "first_board", false}, {"SIGTERM", "idle", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        PlayFolder play("quit", test_stages(), START_SAVE);
        RunOptions options;
        options.term_when_idle = c.term;
        RunResult run = play.run(scenario(c.script), options);
        expect_ended_through_hook(run);
        EXPECT_EQ(run.sent_term, c.term);
        EXPECT_EQ(run.out, "1\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(frame_diff(run, "board.bmp", board_picture(play.images, PUSH_STAGE, 128, 96)), "");
    }
}

// SDL turns SIGTERM into a quit event from inside its signal handler. Classic
// SDL 1.2 takes the event queue's lock there, so a signal that arrived while
// the game polled could hang it for good (about one run in twenty before the
// game held the signal back during its polls). Many runs, each signalled at
// another moment of its loop, must all end.
TEST(Exit, SigtermAtAnyMomentOfTheLoop)
{
    PlayFolder play("sigterm", test_stages(), START_SAVE);
    for (int i = 0; i < 30; i++) {
        SCOPED_TRACE("run " + std::to_string(i));
        RunOptions options;
        options.term_when_idle = true;
        options.timeout_seconds = 30;
        RunResult run = play.run(scenario("idle"), options);
        ASSERT_FALSE(run.timed_out) << "the game hung after SIGTERM\n" << run.summary();
        expect_ended_through_hook(run);
        EXPECT_NE(run.find("event 12"), nullptr) << "no SDL_QUIT from the signal\n" << run.summary();
    }
}

// A data file that cannot be read ends the game after 3000 ms on the title;
// a missing title or tile sheet does not.
TEST(Exit, MissingDataFiles)
{
    const struct {
        const char* file;
        bool fatal;
    } cases[] = {
        {"data/save.sav", true},     {"stage/classic.ini", true}, {"data/stagetxt.bmp", true},
        {"data/cursor1.bmp", true},  {"data/cursor2.bmp", true},  {"data/title.bmp", false},
        {"data/block1.bmp", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        PlayFolder play("missing", test_stages(), START_SAVE);
        Images images = play.images;
        fs::remove(play.dir / c.file);
        RunResult run = play.run(scenario("first_board"));
        expect_ended_through_hook(run);
        const LogLine* end = run.find("end ");
        ASSERT_NE(end, nullptr);
        Canvas first(images);
        if (c.fatal) {
            EXPECT_EQ(end->clock, 3000);
            EXPECT_EQ(end->words.back(), "delays=3000x1");
            EXPECT_EQ(end->poll, 0) << "the main loop ran";
            first.title();
            EXPECT_EQ(frame_diff(run, "title.bmp", first.pic), "");
            continue;
        }
        EXPECT_EQ(end->clock, 0);
        EXPECT_NE(run.find("frame board.bmp"), nullptr);
        if (std::string(c.file) == "data/title.bmp") {
            EXPECT_EQ(frame_diff(run, "title.bmp", first.pic), "") << "a black screen";
            EXPECT_EQ(frame_diff(run, "board.bmp", board_picture(images, PUSH_STAGE, 128, 96)), "");
        } else {
            first.title();
            EXPECT_EQ(frame_diff(run, "title.bmp", first.pic), "");
            Canvas no_tiles(images);
            no_tiles.fill_white();
            no_tiles.cursor(128, 96);
            no_tiles.overlay();
            EXPECT_EQ(frame_diff(run, "board.bmp", no_tiles.pic), "");
        }
    }
}

}  // namespace
}  // namespace e2e
