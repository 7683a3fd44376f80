// Rating stages: the solver's best solution, then the whole-space
// exploration (explore.h) along it.
#include "rating.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "explore.h"
#include "show_me.h"
#include "solver.h"

namespace stagekit {

// Works in stages, and each early return leaves the later fields at their defaults. The layout
// first comes to rest, then is solved, then the solution is replayed push by push to measure
// chains, groups and solver storage, and last the whole space is explored along that solution. The
// formatting code and parse_ratings rely on the solved and complete flags to know which fields
// carry a value.
StageRating rate_stage(int stage, const Cells& layout, const std::string& name, long solve_limit,
                       long explore_limit)
{
    StageRating r;
    r.stage = stage;
    r.checksum = stage_checksum(layout.data());
    r.name = name;
    Playable p = playable(layout);
    r.won_at_once = p.won_at_once;
    // A stage already won at rest returns with solved still false, so the summary and the medians
    // leave it out just like an unsolved one.
    if (p.won_at_once)
        return r;
    SolveOptions o;
    o.state_limit = solve_limit;
    SolveResult s = solve(p.board, o);
    if (s.status != SolveStatus::Solved)
        return r;
    r.solved = true;
    r.pushes = s.pushes;
    r.moves = s.moves;
    // Starts from the search at the opening position; the loop below raises it when a later
    // position needs more.
    size_t most = s.storage;
    // The replay changes this copy, because explore() below still needs the opening position.
    Cells b = p.board;
    for (size_t k = 0; k < s.solution.size(); k++) {
        PushTrace trace;
        play_push_traced(b, s.solution[k], trace);
        // The trace is fresh for each push, so chain and group are the maximum over single pushes,
        // not totals over the solution.
        r.chain = std::max(r.chain, trace.clear_passes);
        r.group = std::max(r.group, trace.largest_group);
        // Solves again from the position just reached, under the same limit. The position after
        // the last push is skipped, as nothing is left to solve there.
        if (k + 1 < s.solution.size())
            most = std::max(most, solve(b, o).storage);
    }
    // Rounds up to whole KiB: 1024 bytes give 2047 / 1024 = 1, and 1025 give 2048 / 1024 = 2.
    r.path_kib = long((most + 1023) / 1024);
    Exploration e = explore(p.board, s.solution, explore_limit);
    r.complete = e.complete;
    r.space = e.states;
    // Counts from a cut-off exploration would be partial, so only the number of positions reached
    // is kept in that case; it prints as a lower bound with ">".
    if (e.complete) {
        r.lost = e.lost;
        r.first_pushes = e.first_pushes;
        r.first_optimal = e.first_optimal;
        r.path_pushes = e.path_pushes;
        r.path_traps = e.path_traps;
    }
    return r;
}

namespace {

// The order is shared by fields_of, the widths in format_row and the field indices in
// parse_ratings, so a column must be added or moved in all of them. The name has to stay last,
// since it is neither padded nor split at tabs.
const char* const COLUMNS[] = {"stage", "checksum", "pushes", "moves", "space", "lost", "lost%", "along",
                               "traps", "traps%", "first", "optimal", "KiB", "chain", "group", "name"};
const int COLUMN_COUNT = sizeof COLUMNS / sizeof COLUMNS[0];

std::string percent(double share)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 100 * share);
    return buf;
}

// Takes the vector by value so that sorting leaves the caller's order alone. {3, 5, 8} gives 5,
// {3, 5, 8, 10} gives (5 + 8) / 2 = 6.5, and an empty set gives -1.
template <class T>
double median_of(std::vector<T> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? double(v[n / 2]) : (double(v[n / 2 - 1]) + double(v[n / 2])) / 2;
}

// A stage's fields as text, in COLUMNS order; "-" where there is no value.
std::vector<std::string> fields_of(const StageRating& r)
{
    char checksum[16];
    std::snprintf(checksum, sizeof checksum, "%08x", r.checksum);
    // The lost, trap and first-push columns need both a solution and a full exploration; otherwise
    // they show "-".
    const bool rated = r.solved && r.complete;
    auto number = [](long v) { return std::to_string(v); };
    return {number(r.stage),
            checksum,
            r.solved ? number(r.pushes) : "-",
            r.solved ? number(r.moves) : "-",
            r.solved ? (r.complete ? "" : ">") + number(r.space) : "-",
            rated ? number(r.lost) : "-",
            rated ? percent(r.lost_share()) : "-",
            rated ? number(r.path_pushes) : "-",
            rated ? number(r.path_traps) : "-",
            rated ? percent(r.trap_share()) : "-",
            rated ? number(r.first_pushes) : "-",
            rated ? number(r.first_optimal) : "-",
            r.solved ? number(r.path_kib) : "-",
            r.solved ? number(r.chain) : "-",
            r.solved ? number(r.group) : "-",
            r.won_at_once ? "(won at once) " + r.name : r.solved ? r.name : "(not solved) " + r.name};
}

// Every line begins with lead, which is "# " in the tab-separated form so that parse_ratings skips
// the summary.
std::string summary(const std::vector<StageRating>& ratings, const char* lead)
{
    std::vector<int> pushes;
    std::vector<double> lost, traps;
    std::vector<long> space;
    int trap15 = 0, rated = 0;
    long kib = 0;
    for (const StageRating& r : ratings) {
        if (!r.solved)
            continue;
        pushes.push_back(r.pushes);
        kib = std::max(kib, r.path_kib);
        if (!r.complete)
            continue;
        rated++;
        space.push_back(r.space);
        lost.push_back(r.lost_share());
        traps.push_back(r.trap_share());
        // Compares the unrounded share: 0.1496 prints as 15.0 but is not counted.
        trap15 += r.trap_share() >= 0.15;
    }
    std::ostringstream out;
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s%zu stages solved of %zu, %d rated in full\n", lead, pushes.size(),
                  ratings.size(), rated);
    out << buf;
    // The min and max below dereference an iterator into pushes, which must not be empty.
    if (pushes.empty())
        return out.str();
    std::snprintf(buf, sizeof buf, "%spushes: min %d, median %.1f, max %d\n", lead,
                  *std::min_element(pushes.begin(), pushes.end()), median_of(pushes),
                  *std::max_element(pushes.begin(), pushes.end()));
    out << buf;
    std::snprintf(buf, sizeof buf, "%slargest search from a position on a best solution: %ld KiB (the game gives %d)\n",
                  lead, kib, SOLVER_GAME_STORAGE / 1024);
    out << buf;
    // The same guard for space, lost and traps, which hold one entry per fully rated stage.
    if (rated == 0)
        return out.str();
    std::snprintf(buf, sizeof buf, "%swhole space: median %.0f, max %ld positions\n", lead, median_of(space),
                  *std::max_element(space.begin(), space.end()));
    out << buf;
    std::snprintf(buf, sizeof buf, "%slost share: median %s%%\n", lead, percent(median_of(lost)).c_str());
    out << buf;
    std::snprintf(buf, sizeof buf, "%straps along the solution: min %s%%, median %s%%, max %s%%; %d stages at 15%% or more\n",
                  lead, percent(*std::min_element(traps.begin(), traps.end())).c_str(),
                  percent(median_of(traps)).c_str(), percent(*std::max_element(traps.begin(), traps.end())).c_str(),
                  trap15);
    out << buf;
    // Per ten stages: how the set rises.
    out << lead << "per ten stages (mean pushes / mean traps %):";
    // Groups go by position in the vector, not by stage number; the label takes the stage numbers
    // at both ends. With 25 ratings the last group is indices 20 to 24, where std::min holds the
    // end at 24.
    for (size_t t = 0; t < ratings.size(); t += 10) {
        double p = 0, tr = 0;
        int n = 0, m = 0;
        for (size_t s = t; s < t + 10 && s < ratings.size(); s++) {
            if (ratings[s].solved) {
                p += ratings[s].pushes;
                n++;
            }
            // Pushes and traps have separate divisors, because a solved stage may lack a full
            // exploration. The trap figure is a mean of stage shares: 1 of 2 and 1 of 10 give
            // 30.0, not the pooled 16.7.
            if (ratings[s].solved && ratings[s].complete) {
                tr += ratings[s].trap_share();
                m++;
            }
        }
        std::snprintf(buf, sizeof buf, " %d-%d %.1f/%s", ratings[t].stage,
                      ratings[std::min(t + 9, ratings.size() - 1)].stage, n ? p / n : 0.0,
                      m ? percent(tr / m).c_str() : "-");
        out << buf;
    }
    out << "\n";
    return out.str();
}

}  // namespace

double median_pushes(const std::vector<StageRating>& ratings)
{
    std::vector<int> pushes;
    for (const StageRating& r : ratings) {
        if (r.solved)
            pushes.push_back(r.pushes);
    }
    return median_of(pushes);
}

namespace {

// The name is appended outside the loop, so it gets no padding or trailing tab and its length is
// not bound by buf.
std::string format_row(const std::vector<std::string>& f, bool tsv)
{
    std::string out;
    const int widths[] = {5, 8, 6, 5, 9, 9, 6, 6, 5, 6, 5, 7, 6, 5, 5};
    for (int c = 0; c + 1 < COLUMN_COUNT; c++) {
        if (tsv) {
            out += f[c] + "\t";
            continue;
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "%*s  ", widths[c], f[c].c_str());
        out += buf;
    }
    return out + f[COLUMN_COUNT - 1] + "\n";
}

}  // namespace

std::string format_ratings_head(bool tsv, const std::string& title)
{
    std::vector<std::string> names(COLUMNS, COLUMNS + COLUMN_COUNT);
    // Both head lines start with "#", so reading the file back passes over them.
    if (tsv)
        return "# stagekit rate: " + title + "\n# " + format_row(names, true);
    return title + "\n" + format_row(names, false);
}

std::string format_rating(const StageRating& r, bool tsv) { return format_row(fields_of(r), tsv); }

std::string format_ratings_summary(const std::vector<StageRating>& ratings, bool tsv)
{
    return summary(ratings, tsv ? "# " : "");
}

std::string format_ratings(const std::vector<StageRating>& ratings, bool tsv, const std::string& title)
{
    std::string out = format_ratings_head(tsv, title);
    for (const StageRating& r : ratings)
        out += format_rating(r, tsv);
    return out + format_ratings_summary(ratings, tsv);
}

// Stops at the first bad line, leaving the ratings read before it in out. error is written only on
// failure.
bool parse_ratings(const std::string& text, std::vector<StageRating>* out, std::string* error)
{
    out->clear();
    std::istringstream in(text);
    int line_number = 0;
    for (std::string line; std::getline(in, line);) {
        line_number++;
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        for (size_t at = 0;;) {
            // Once 15 fields are split off, the rest of the line becomes the name, even if it
            // contains tabs.
            size_t tab = f.size() + 1 < size_t(COLUMN_COUNT) ? line.find('\t', at) : std::string::npos;
            f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos)
                break;
            at = tab + 1;
        }
        const std::string where = "line " + std::to_string(line_number) + ": ";
        if (f.size() != size_t(COLUMN_COUNT)) {
            *error = where + std::to_string(f.size()) + " fields, not " + std::to_string(COLUMN_COUNT);
            return false;
        }
        auto number = [&](const std::string& s, long* v) {
            char* end = nullptr;
            *v = std::strtol(s.c_str(), &end, 10);
            // The whole field must be a number. The empty check is needed because strtol on ""
            // also ends at the terminator.
            return !s.empty() && *end == '\0';
        };
        StageRating r;
        long v = 0;
        bool ok = number(f[0], &v);
        r.stage = int(v);
        char* end = nullptr;
        r.checksum = uint32_t(std::strtoul(f[1].c_str(), &end, 16));
        ok = ok && f[1].size() == 8 && *end == '\0';
        // A "-" for pushes marks an unsolved stage; its other number columns are then not read and
        // keep their defaults.
        r.solved = f[2] != "-";
        r.won_at_once = f[15].rfind("(won at once) ", 0) == 0;
        if (r.solved) {
            ok = ok && number(f[12], &r.path_kib);
            ok = ok && number(f[13], &v);
            r.chain = int(v);
            ok = ok && number(f[14], &v);
            r.group = int(v);
            ok = ok && number(f[2], &v);
            r.pushes = int(v);
            ok = ok && number(f[3], &v);
            r.moves = int(v);
            // A leading ">" marks an unfinished exploration: ">5000" reads as space 5000 with
            // complete false.
            r.complete = !f[4].empty() && f[4][0] != '>';
            ok = ok && number(r.complete ? f[4] : f[4].substr(1), &r.space);
        }
        if (r.solved && r.complete) {
            ok = ok && number(f[5], &r.lost);
            ok = ok && number(f[7], &v);
            r.path_pushes = int(v);
            ok = ok && number(f[8], &v);
            r.path_traps = int(v);
            ok = ok && number(f[10], &v);
            r.first_pushes = int(v);
            ok = ok && number(f[11], &v);
            r.first_optimal = int(v);
            // The percentages are not stored but recomputed from the counts and compared as text,
            // so a row with lost 1 and space 8 must say 12.5.
            ok = ok && f[6] == percent(r.lost_share()) && f[9] == percent(r.trap_share());
        }
        if (!ok) {
            *error = where + "not a stage's rating";
            return false;
        }
        r.name = f[15];
        // Strips the prefix that fields_of adds, 14 characters here and 13 for an unsolved stage,
        // so that writing the rating again does not double it.
        if (r.won_at_once)
            r.name = r.name.substr(14);
        else if (!r.solved && r.name.rfind("(not solved) ", 0) == 0)
            r.name = r.name.substr(13);
        out->push_back(r);
    }
    return true;
}

}  // namespace stagekit
