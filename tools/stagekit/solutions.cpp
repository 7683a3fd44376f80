// Writing the solutions file, whose push counts the game's display shows as
// each stage's par.
#include "solutions.h"

#include <cstdio>
#include <sstream>

#include "buttons.h"
#include "show_me.h"

namespace stagekit {

namespace {

char letter_of(const std::string& button)
{
    if (button == "UP") return 'U';
    if (button == "DOWN") return 'D';
    if (button == "LEFT") return 'L';
    if (button == "RIGHT") return 'R';
    if (button == "GRAB") return 'G';
    return '?';
}

}  // namespace

bool solve_stages(const std::vector<Cells>& layouts, const SolveOptions& options, std::vector<StageSolution>* out,
                  std::string* error)
{
    out->assign(layouts.size(), StageSolution());
    for (size_t s = 0; s < layouts.size(); s++) {
        Playable p = playable(layouts[s]);
        if (p.won_at_once) {
            (*out)[s].won_at_once = true;
            continue;
        }
        SolveResult r = solve(p.board, options);
        if (r.status != SolveStatus::Solved) {
            *error = "stage " + std::to_string(s) + ": " + status_name(r.status);
            return false;
        }
        CursorPos from;
        from.x = CURSOR_RESET_X;
        from.y = CURSOR_RESET_Y;
        (*out)[s].button_lines = button_lines(r.solution, from);
    }
    return true;
}

std::string solutions_path_for(const std::string& stage_path)
{
    const std::string ini = ".ini";
    const size_t slash = stage_path.rfind('/');
    const size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    if (stage_path.size() >= name_at + ini.size() + 1 && stage_path.compare(stage_path.size() - ini.size(), ini.size(), ini) == 0)
        return stage_path.substr(0, stage_path.size() - ini.size()) + ".sol";
    return stage_path + ".sol";
}

std::string format_solutions(const std::vector<Cells>& layouts, const std::vector<StageSolution>& solutions,
                             const std::string& stage_file)
{
    std::string text =
        "# Twinfall: the fewest-push solution of each stage of " + stage_file + "; the\n"
        "# game's display takes its par from it. Written by `stagekit solutions`;\n"
        "# do not edit.\n"
        "# STAGE CHECKSUM BUTTONS: the checksum of the stage's cells, then the buttons\n"
        "# pressed after a restart (U D L R steps, G grab; - for none).\n";
    for (size_t s = 0; s < layouts.size() && s < solutions.size(); s++) {
        char head[32];
        std::snprintf(head, sizeof head, "%zu %08x ", s, stage_checksum(layouts[s].data()));
        std::string buttons;
        for (const std::string& line : solutions[s].button_lines) {
            std::istringstream words(line);
            for (std::string w; words >> w;)
                buttons += letter_of(w);
        }
        text += head + (buttons.empty() ? std::string("-") : buttons) + "\n";
    }
    return text;
}

}  // namespace stagekit
