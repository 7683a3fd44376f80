// Play folders for end-to-end runs: the game's working directory with
// data/ (images and save file) and stage/classic.ini, plus the small test
// stages the scenarios play.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pictures.h"
#include "runner.h"

namespace e2e {

// Stage 0: the block under the start cursor, pushed right, falls two rows
// beside its twin; the pair vanishes and the block above the twin drops.
extern const Cells PUSH_STAGE;
// Stage 1: one push makes the only pair vanish; the stage is won.
extern const Cells WIN_STAGE;
// Stage 2: two lone blocks on walls.
extern const Cells OTHER_STAGE;
// The three stages above, then "|": stages 3..59 are empty.
std::vector<Cells> test_stages();

struct PlayFolder {
    std::unique_ptr<TempDir> tmp;
    fs::path dir;  // the working directory of the game
    Images images;

    // Test images, the stage file made from `stages`, and `save` as
    // data/save.sav (not written when empty).
    PlayFolder(const std::string& name, const std::vector<Cells>& stages, const std::string& save);
    // The shipped images and stage file of the repository.
    PlayFolder(const std::string& name, const std::string& save);

    std::string save_bytes() const;
    RunResult run(const std::string& script, RunOptions options = {}) const;
};

// The saved frame `file` of a run against `want`: empty when equal, else
// what differs (with TWINFALL_E2E_KEEP set, the expected picture is saved
// beside the frame as expected-FILE).
std::string frame_diff(const RunResult& run, const std::string& file, const Picture& want);

// The bytes of data/save.sav that the step "savefile LABEL" logged, as
// decimal numbers ("2 0 2 0 0").
std::string saved(const RunResult& run, const std::string& label);

// What every run that ends shows: the implementation asked for was the one
// loaded, and the game ended through exit(1) and the exit hook, which changed
// to the menu's directory and then started the menu program (gtest checks).
void expect_ended_through_hook(const RunResult& run);

// A scenario script from tests/e2e/scenarios.
std::string scenario(const std::string& name);
// The repository's root.
fs::path source_root();

}  // namespace e2e
