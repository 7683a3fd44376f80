// The rating that picks stages, for a whole file: per stage the fewest
// pushes, the whole space (every position reachable by pushes), the share of
// it that is lost, the traps along the best solution (of the pushes
// allowed in the positions that solution passes, the share that lose the
// stage) and the most solver storage a search from one of those positions
// takes (show me and the hint solve from there in the game's storage); then
// a summary. Printed as a table or as tab-separated values,
// and read back from the latter (a committed rating is checked with it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules.h"

namespace stagekit {

struct StageRating {
    int stage = 0;
    uint32_t checksum = 0;   // the game's stage_checksum of the layout
    bool won_at_once = false;
    bool solved = false;     // false: not solved within the limit (pushes -1)
    int pushes = -1, moves = -1;
    bool complete = false;   // the whole space was explored within the limit
    long space = 0;          // positions reached (all of them when complete)
    long lost = 0;           // of those, the ones no push sequence wins from
    int first_pushes = 0, first_optimal = 0;
    int path_pushes = 0, path_traps = 0;
    long path_kib = 0;       // the largest search from a position on the best solution, KiB of solver storage
    int chain = 0;           // the most clearing passes one push of the best solution sets off (2+: a chain)
    int group = 0;           // the most blocks that vanish as one group on the best solution
    std::string name;

    double lost_share() const { return space ? double(lost) / space : 0.0; }
    double trap_share() const { return path_pushes ? double(path_traps) / path_pushes : 0.0; }
};

// Rates one layout as the player meets it (after it comes to rest).
StageRating rate_stage(int stage, const Cells& layout, const std::string& name, long solve_limit,
                       long explore_limit);

// The table (or with `tsv`, tab-separated values) of these ratings with a
// summary; `title` names what was rated. It is the head, a line per rating
// and the summary, which can also be written one by one.
std::string format_ratings(const std::vector<StageRating>& ratings, bool tsv, const std::string& title);
std::string format_ratings_head(bool tsv, const std::string& title);
std::string format_rating(const StageRating& r, bool tsv);
std::string format_ratings_summary(const std::vector<StageRating>& ratings, bool tsv);

// Reads the tab-separated form back (its stage lines; "#" lines are
// skipped); false with a reason.
bool parse_ratings(const std::string& text, std::vector<StageRating>* out, std::string* error);

// The median of the fewest pushes of the solved stages, or -1.
double median_pushes(const std::vector<StageRating>& ratings);

}  // namespace stagekit
