// The solutions file whose push counts the game's display shows as each
// stage's par (stage/classic.sol beside stage/classic.ini): for each stage, the checksum of its cells as the game loads them and the
// buttons of its fewest-push solution, pressed after a restart (the cursor
// then stands on column 4, row 4). Read by the game (aids/show_me.h).
#pragma once

#include <string>
#include <vector>

#include "rules.h"
#include "solver.h"

namespace stagekit {

struct StageSolution {
    bool won_at_once = false;                 // no button needed
    std::vector<std::string> button_lines;    // one push per line, "UP LEFT GRAB RIGHT"
};

// Solves every layout as the player meets it after a restart (the cursor
// on column 4, row 4); false with a reason when a stage has no solution
// within the options' limits.
bool solve_stages(const std::vector<Cells>& layouts, const SolveOptions& options, std::vector<StageSolution>* out,
                  std::string* error);

// The file's text for these layouts and their solutions; `stage_file` is
// the name of the stage file they come from, for its first line.
std::string format_solutions(const std::vector<Cells>& layouts, const std::vector<StageSolution>& solutions,
                             const std::string& stage_file = "classic.ini");

// Where the solutions of the stage file at `stage_path` go by default:
// beside it, its name ending in ".sol" instead of ".ini".
std::string solutions_path_for(const std::string& stage_path);

}  // namespace stagekit
