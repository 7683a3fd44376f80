// Play folders and test stages for the end-to-end runs.
#include "fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "emulator.h"

namespace e2e {

// Builds the folder a game run works in and reads back what the run left there. A PlayFolder fills
// a temporary folder with images, stages and a save file, then loads the same images so that
// expected frames are drawn from what the game sees. Its run hands the folder to the runner, and
// the free functions turn the result's log lines and frames into strings or gtest failures. The
// folder lasts as long as the PlayFolder's TempDir.
const Cells PUSH_STAGE = board({
    "##########",
    "#........#",
    "#........#",
    "#...a....#",
    "#...#.f..#",
    "#.....a.c#",
    "##########",
    "##########",
});

const Cells WIN_STAGE = board({
    "##########",
    "#........#",
    "#........#",
    "#...d.d..#",
    "#...###..#",
    "#........#",
    "##########",
    "##########",
});

const Cells OTHER_STAGE = board({
    "##########",
    "#........#",
    "#........#",
    "#.e....e.#",
    "#.#....#.#",
    "#........#",
    "##########",
    "##########",
});

// The position in the list is the stage number in the file, so a new stage goes at the end or the
// scenarios' numbers shift.
std::vector<Cells> test_stages() { return {PUSH_STAGE, WIN_STAGE, OTHER_STAGE}; }

fs::path source_root() { return TWINFALL_SOURCE_DIR; }

std::string scenario(const std::string& name)
{
    fs::path path = source_root() / "tests/e2e/scenarios" / (name + ".script");
    std::string text = read_file(path);
    if (text.empty())
        throw std::runtime_error("no scenario " + path.string());
    return text;
}

// dir is built from tmp->path, which works because tmp is declared before dir in the struct;
// members are initialized in that order.
PlayFolder::PlayFolder(const std::string& name, const std::vector<Cells>& stages, const std::string& save)
    : tmp(std::make_unique<TempDir>(name)), dir(tmp->path / "play")
{
    write_test_images(dir / "data");
    write_file(dir / "stage/classic.ini", stage_file(stages));
    if (!save.empty())
        write_file(dir / "data/save.sav", save);
    // This must come after the images are written: load_images reports no missing file, it just
    // leaves an empty picture.
    images = load_images(dir / "data");
}

PlayFolder::PlayFolder(const std::string& name, const std::string& save)
    : tmp(std::make_unique<TempDir>(name)), dir(tmp->path / "play")
{
    // copy_file does not create folders, so both must exist before the copying starts.
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "stage");
    for (const char* image : {"title", "block1", "stagetxt", "cursor1", "cursor2", "hud", "font"}) {
        fs::path file = fs::path("data") / (std::string(image) + ".bmp");
        fs::copy_file(source_root() / file, dir / file);
    }
    for (const char* file : {"stage/classic.ini", "stage/classic.sol"})
        fs::copy_file(source_root() / file, dir / file);
    // Unlike the other constructor, this one writes the save file even when `save` is empty.
    write_file(dir / "data/save.sav", save);
    images = load_images(dir / "data");
}

std::string frame_diff(const RunResult& run, const std::string& file, const Picture& want)
{
    std::string diff = compare(load_bmp(run.out_dir / file), want);
    if (diff.empty())
        return diff;
    if (std::getenv("TWINFALL_E2E_KEEP") != nullptr)
        save_bmp(want, run.out_dir / ("expected-" + file));
    return file + ": " + diff + " (frames in " + run.out_dir.string() + ")";
}

// The bytes of data/save.sav that the step "savefile LABEL" logged.
std::string saved(const RunResult& run, const std::string& label)
{
    // The " =" closes the label, so "stage 1" cannot match the line of "stage 10".
    const LogLine* line = run.find("savefile " + label + " =");
    if (line == nullptr) {
        ADD_FAILURE() << "no savefile " << label << " in the log\n" << run.summary();
        return "";
    }
    // Skips the "=" and the space after it: "savefile stage 3 = 3 0 2 0 0" gives "3 0 2 0 0".
    return line->text.substr(line->text.find('=') + 2);
}

// What every run that ends shows: the implementation asked for was the one
// loaded, and the game ended through exit(1) and the exit hook, which
// changed to the menu's directory and then started the menu program.
void expect_ended_through_hook(const RunResult& run)
{
    ASSERT_TRUE(run.exited) << run.summary();
    EXPECT_EQ(run.status, 1) << run.summary();
    const LogLine* lib = run.find("lib ");
    // This has to be an ASSERT, since the lines below use lib and its second word.
    ASSERT_TRUE(lib != nullptr && lib->words.size() == 2) << run.summary();
    // Under an emulator the game names its libraries by their paths in the
    // sysroot; compare the files there.
    EXPECT_TRUE(fs::equivalent(emulator::host_path(lib->words[1]), emulator::host_path(library_path(implementation()))))
        << lib->text;
    std::vector<std::string> hook;
    for (const LogLine& line : run.log) {
        if (line.starts_with("chdir") || line.starts_with("execl"))
            hook.push_back(line.text);
    }
    // Comparing the whole list checks order and number too: one more chdir anywhere in the run
    // fails it. The program appears twice because execl logs its path and then its arguments, the
    // first of which is the name again.
    EXPECT_EQ(hook, (std::vector<std::string>{"chdir /usr/gp2x", "execl /usr/gp2x/gp2xmenu /usr/gp2x/gp2xmenu"}));
    // The preload library logs this line when its static objects are destroyed, which is after the
    // exit hook.
    EXPECT_NE(run.find("end "), nullptr) << "the run did not reach the end of exit()\n" << run.summary();
}

std::string PlayFolder::save_bytes() const { return read_file(dir / "data/save.sav"); }

RunResult PlayFolder::run(const std::string& script, RunOptions options) const
{
    // These two are set last, so a dir or script in the caller's options has no effect.
    options.dir = dir;
    options.script = script;
    return run_game(options);
}

}  // namespace e2e
