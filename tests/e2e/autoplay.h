// Autoplay: the stage kit's solutions, replayed as button presses through the
// real game binary, with the save file and the screen checked at every stage.
#pragma once

#include <string>
#include <vector>

#include "fixtures.h"

namespace e2e {

// The 60 layouts of a stage file, read by the game's own stage reader.
std::vector<Cells> stage_layouts(const fs::path& stage_file);

// Button lines (a "stage N" line, then one push per line) for stages
// first..last of stage/classic.ini under `root`, solved by the stage kit:
// stage 0 from the start cursor (128, 96), later stages from (128, 128), where
// a won stage leaves the cursor. Empty when the stage kit fails; `error` says why.
std::string solution_lines(const fs::path& root, int first, int last, std::string& error);

// Checks a run of "play" over stages first..last, begun at stage `first` with
// byte 0 of the save file at `first` and bytes 1..4 as `rest` ("0 2 0 0"):
// at every "stage N" the save file holds N (the stages before were won and
// recorded) and the screen shows stage N's layout with the cursor where the
// stage begins; at the end, the save file holds last + 1 and the screen the
// stage after `last` (stage 0 after the last stage).
void expect_stages_played(const RunResult& run, const std::vector<Cells>& layouts, const Images& images, int first,
                          int last, const std::string& rest);

}  // namespace e2e
