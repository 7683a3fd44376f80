// stagekit: the stage designer's command line. Solves, checks and rates the
// stages of a stage file ("stage/classic.ini" unless --file names another;
// read by the game's own loader, so any file the game loads completely),
// prints solutions as button presses, generates candidate stages and writes
// stage files. What it reads must be a regular file and is read with bounded
// memory; what it writes replaces the old file only once written whole.
#include <sys/resource.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "buttons.h"
#include "explore.h"
#include "file_io.h"
#include "generator.h"
#include "rating.h"
#include "solutions.h"
#include "solver.h"
#include "stage_io.h"

using namespace stagekit;

namespace {

// Runs one stagekit command per process. main reads the options into Args, puts the command word
// first in the plain arguments and hands Args to the matching cmd_ function, whose return value is
// the exit code. Commands that work on stages go through load for the layouts and, apart from
// solutions and rate, call playable for the board to solve. Solver calls elsewhere take their
// state limit from options; generate and evolve take theirs from gen_params instead. Results go to
// standard output, and errors, warnings and progress to standard error, so redirected output stays
// usable as a file.
const char* const USAGE =
    "usage: stagekit COMMAND [options]\n"
    "  solve N|all [--board FILE]   fewest pushes of a stage (or of a board file:\n"
    "                               eight rows of ten cells, at most 400 bytes),\n"
    "                               with the solution\n"
    "  check [--strict] [--allow-empty]\n"
    "                               prove every stage: pushes, moves, states, time;\n"
    "                               fails when a stage's text gives other pushes,\n"
    "                               when a stage is won at once (no block to push)\n"
    "                               or loading ends before stage 59, unless\n"
    "                               --allow-empty; --strict also fails on any\n"
    "                               departure from the written form (for vetting\n"
    "                               our own stage files)\n"
    "  buttons N [--from X,Y]       the solution as button presses, one push per\n"
    "                               line (cursor from X,Y pixels; default 128,96)\n"
    "  buttons --all                stages 0..59 as one playthrough\n"
    "  solutions [--out PATH]       write every stage's solution, the display's\n"
    "                               par (default: beside the stage file, .sol for\n"
    "                               .ini: stage/classic.sol)\n"
    "  rate [N|all] [--tsv] [--out PATH] [--design FILE]\n"
    "                               the rating that picks stages, for one stage or\n"
    "                               the whole file (the default): fewest pushes,\n"
    "                               whole space, lost share, traps along the best\n"
    "                               solution, and a summary; --tsv as tab-separated\n"
    "                               values; --design rates every record of a\n"
    "                               design file instead\n"
    "  generate [--seed S] [--tries T] [--kinds A-B] [--blocks A-B]\n"
    "           [--pushes A-B] [--moves-min M] [--top K]\n"
    "                               draw boards, keep the proven good ones\n"
    "  evolve [--seed S] [--steps N] [--start DESIGN --record K] [--kinds A-B]\n"
    "         [--blocks A-B] [--pushes A-B] [--walls]\n"
    "                               hill-climb a board (a random one, or record K\n"
    "                               of a design file) towards more moves; --walls\n"
    "                               lets it change walls too\n"
    "  write DESIGN [--out PATH] [--header FILE] [--vet]\n"
    "                               solve each record of a design file and write\n"
    "                               the stage file (default: the --file, else\n"
    "                               stage/classic.ini) after the header of FILE\n"
    "                               (its text before the first \";\"; default the\n"
    "                               kit's own); --vet also counts idle pairs\n"
    "  bench [--repeat N]           time and peak memory to prove all stages\n"
    "common options: --file PATH (the stage file; default DIR/stage/classic.ini),\n"
    "                --root DIR (folder holding stage/, default .),\n"
    "                --limit N (states per solve; default 2000000,\n"
    "                for generate and evolve 40000; for rate also the\n"
    "                positions explored)\n";

// Most options stay as the text typed, and the command that uses one converts it. That lets
// generate and evolve print the seed and ranges back in their header exactly as given. After
// main's insert, plain[0] is the command word, so an operand such as a stage number is plain[1].
struct Args {
    std::vector<std::string> plain;
    std::string root = ".";
    std::string file;  // the stage file; "" for root/stage/classic.ini
    long limit = -1;  // states per solve; -1: the command's default
    std::string board_file, from = "128,96", out, seed = "1", tries = "500", header, design;
    std::string start, record = "0", steps = "300";
    std::string kinds = "2-4", blocks = "4-10", pushes = "3-99", moves_min = "1", top = "20", repeat = "1";
    bool all = false;
    bool vet = false;
    bool strict = false;
    bool allow_empty = false;
    bool tsv = false;
    bool walls = false;
};

// Starts at argv[2], since argv[1] is the command. An unknown option starting with "--" or an
// option without its value returns false, and main then prints the usage. Options are not matched
// to the command here: one that a command has no use for is accepted and ignored. When an option
// is repeated, the last value stays.
bool parse_args(int argc, char** argv, Args* a)
{
    for (int i = 2; i < argc; i++) {
        std::string s = argv[i];
        // Takes the next argument whatever it looks like, so "--out --tsv" stores "--tsv" as the
        // path. It moves the loop's own i forward, which keeps the value from being read again as
        // an option or a plain argument.
        auto value = [&](std::string* into) {
            if (i + 1 >= argc)
                return false;
            *into = argv[++i];
            return true;
        };
        // Only --limit is turned into a number during parsing. Text that is no number becomes 0
        // through atol, and the commands test for a limit above 0, so 0 and negative values mean
        // the command's default just as the initial -1 does.
        std::string limit;
        if (s == "--all") a->all = true;
        else if (s == "--vet") a->vet = true;
        else if (s == "--strict") a->strict = true;
        else if (s == "--allow-empty") a->allow_empty = true;
        else if (s == "--tsv") a->tsv = true;
        else if (s == "--walls") a->walls = true;
        else if (s == "--file") { if (!value(&a->file)) return false; }
        else if (s == "--header") { if (!value(&a->header)) return false; }
        else if (s == "--design") { if (!value(&a->design)) return false; }
        else if (s == "--root") { if (!value(&a->root)) return false; }
        else if (s == "--limit") { if (!value(&limit)) return false; a->limit = std::atol(limit.c_str()); }
        else if (s == "--board") { if (!value(&a->board_file)) return false; }
        else if (s == "--from") { if (!value(&a->from)) return false; }
        else if (s == "--out") { if (!value(&a->out)) return false; }
        else if (s == "--seed") { if (!value(&a->seed)) return false; }
        else if (s == "--tries") { if (!value(&a->tries)) return false; }
        else if (s == "--kinds") { if (!value(&a->kinds)) return false; }
        else if (s == "--blocks") { if (!value(&a->blocks)) return false; }
        else if (s == "--pushes") { if (!value(&a->pushes)) return false; }
        else if (s == "--moves-min") { if (!value(&a->moves_min)) return false; }
        else if (s == "--top") { if (!value(&a->top)) return false; }
        else if (s == "--start") { if (!value(&a->start)) return false; }
        else if (s == "--record") { if (!value(&a->record)) return false; }
        else if (s == "--steps") { if (!value(&a->steps)) return false; }
        else if (s == "--repeat") { if (!value(&a->repeat)) return false; }
        else if (s.compare(0, 2, "--") == 0) return false;
        else a->plain.push_back(s);
    }
    return true;
}

// Reads "A-B", or a single "A" as the range A-A. The callers must check the bounds themselves,
// because a lone negative number such as "-3" is accepted here.
bool parse_range(const std::string& s, int* lo, int* hi)
{
    // Catches text after the number, which makes the conversion count too high. "2-4" converts 2
    // items and passes; "2-4x" converts 3, then fails the second pattern too, because the "-"
    // lands in extra. "4-2" matches the first pattern but fails the order test.
    char extra;
    if (std::sscanf(s.c_str(), "%d-%d%c", lo, hi, &extra) == 2)
        return *lo <= *hi;
    if (std::sscanf(s.c_str(), "%d%c", lo, &extra) == 1) {
        *hi = *lo;
        return true;
    }
    return false;
}

// The stage file the command works on.
std::string stage_path(const Args& a)
{
    // A --file path is used as it stands and is not joined to --root; the root counts only for the
    // default file.
    return a.file.empty() ? a.root + "/" + STAGE_FILE : a.file;
}

// The stage file through the game's loader; departures from the written form
// are told on standard error (the first few of them).
bool load(const Args& a, GameStages* stages)
{
    std::string error;
    if (!load_stage_file(stage_path(a), stages, &error)) {
        std::fprintf(stderr, "stagekit: %s\n", error.c_str());
        return false;
    }
    // Keeps a file with many departures from flooding the terminal: with 8 warnings, five are
    // printed and then "and 3 more like these". Warnings do not make the load fail.
    const size_t shown = 5;
    for (size_t i = 0; i < stages->warnings.size() && i < shown; i++)
        std::fprintf(stderr, "stagekit: warning: %s\n", stages->warnings[i].c_str());
    if (stages->warnings.size() > shown)
        std::fprintf(stderr, "stagekit: warning: and %zu more like these\n", stages->warnings.size() - shown);
    return true;
}

// The name a stage's text gives, or "" when the kit could not read it.
std::string name_of(const GameStages& st, int s)
{
    // The records can be fewer than the layouts, so the index is checked before use. The cast also
    // turns a negative s into a huge value, which gives "" as well.
    return static_cast<size_t>(s) < st.records.size() ? st.records[s].name : "";
}

// The pushes a stage's text records, or -1.
int recorded_pushes(const GameStages& st, int s)
{
    // The -1 must stay distinct from 0, which is a real recorded count for a stage won at once.
    // Callers compare the count with a proven one only when it is 0 or more.
    return static_cast<size_t>(s) < st.records.size() ? st.records[s].pushes : -1;
}

// A stage as the kit solves it: the board the player first gets to push on.
// The game runs gravity and clearing passes before it takes a button, so a
// layout that is not at rest is solved from where it comes to rest; one that
// has no block in rows 1..6 by then is won at once and has nothing to solve.
bool stage_number(const std::string& s, int* n)
{
    // The extra character refuses trailing text, so "12" is accepted and "12x" is not. A number
    // out of range is refused too, but *n has been written by then, so callers must not use it
    // after false.
    char extra;
    return std::sscanf(s.c_str(), "%d%c", n, &extra) == 1 && *n >= 0 && *n < STAGE_COUNT;
}

std::string push_text(const Push& p)
{
    // Large enough for any two 32-bit ints: 7 + 11 + 5 + 11 + 6 = 40 characters and the end mark.
    // The sign of delta alone decides between left and right.
    char buf[48];
    std::snprintf(buf, sizeof buf, "column %d row %d %s", col_of(p.cell), row_of(p.cell),
                  p.delta < 0 ? "left" : "right");
    return buf;
}

// A limit of 0 or less gives 2000000 states; the other solver options keep their defaults.
// generate and evolve do not come through here, as their default limit is lower.
SolveOptions options(const Args& a)
{
    SolveOptions o;
    o.state_limit = a.limit > 0 ? a.limit : 2000000;
    return o;
}

// start must be the very board that was solved, because the solution is replayed on it. A bad
// start has only a reason to show, so it returns before the counts and the replay.
void print_result(const Cells& start, const SolveResult& r)
{
    if (r.status == SolveStatus::BadStart) {
        std::printf("  %s: %s\n", status_name(r.status), r.why.c_str());
        return;
    }
    std::printf("  %s: pushes %d, moves %d, states explored %ld, stored %ld (pruned %ld)\n",
                status_name(r.status), r.pushes, r.moves, r.explored, r.stored, r.pruned);
    // Each push, and what vanished in each clearing pass it set off.
    Cells b = start;
    // The board is carried from one push to the next, so each trace shows what vanished on the
    // board that the earlier pushes left. Restarting from start for each push would make the later
    // cells wrong.
    for (size_t i = 0; i < r.solution.size(); i++) {
        PushTrace trace;
        play_push_traced(b, r.solution[i], trace);
        // One entry for each clearing pass, in order: passes "AA" and "BB" give "; vanish: AA,
        // then BB", and a push that clears nothing adds no text.
        std::string vanished;
        for (size_t k = 0; k < trace.vanished.size(); k++)
            vanished += (k ? ", then " : "; vanish: ") + trace.vanished[k];
        std::printf("  %2zu. %s%s\n", i + 1, push_text(r.solution[i]).c_str(), vanished.c_str());
    }
}

// Solves a board file when --board is given, otherwise one stage or all of them. Returns 2 for
// unusable arguments or input and 1 when something was not solved.
int cmd_solve(const Args& a)
{
    if (!a.board_file.empty()) {
        std::string text, error;
        Cells b{};
        if (!read_regular_file(a.board_file, BOARD_FILE_MAX, &text, &error)) {
            std::fprintf(stderr, "stagekit: %s\n", error.c_str());
            return 2;
        }
        if (!parse_board_file(text, &b, &error)) {
            std::fprintf(stderr, "stagekit: %s is not a board (eight rows of ten cells): %s\n",
                         a.board_file.c_str(), error.c_str());
            return 2;
        }
        std::printf("%s", board_text(b).c_str());
        // The board goes to the solver as the file gives it, without the playable step that stages
        // take, so nothing here brings it to rest first.
        SolveResult r = solve(b, options(a));
        print_result(b, r);
        return r.status == SolveStatus::Solved ? 0 : 1;
    }
    GameStages st;
    if (!load(a, &st))
        return 2;
    int first = 0, last = STAGE_COUNT - 1;
    // For "all" the test stops before stage_number, so first stays 0 and last stays at the final
    // stage. A number sets first, and last is then narrowed to it.
    if (a.plain.size() != 2 || (a.plain[1] != "all" && !stage_number(a.plain[1], &first))) {
        std::fprintf(stderr, "%s", USAGE);
        return 2;
    }
    if (a.plain[1] != "all")
        last = first;
    int failed = 0;
    for (int s = first; s <= last; s++) {
        std::printf("stage %d: %s\n", s, name_of(st, s).c_str());
        Playable p = playable(st.layouts[s]);
        if (!p.note.empty())
            std::printf("  %s\n", p.note.c_str());
        // There is no push to look for, so the stage is passed over and does not count as a
        // failure.
        if (p.won_at_once)
            continue;
        SolveResult r = solve(p.board, options(a));
        print_result(p.board, r);
        failed += r.status != SolveStatus::Solved;
    }
    return failed ? 1 : 0;
}

// Proves every stage the game loads. A push count that a text records must
// be the proven one (0 for a stage won at once); a text without one is only
// warned about, unless --strict asks for the written form throughout (our
// own stage file). A stage won at once, with no block left to push, is
// played straight through by the game, as are the stages after a "|" that
// ends loading early: both fail unless --allow-empty accepts them.
int cmd_check(const Args& a)
{
    GameStages st;
    if (!load(a, &st))
        return 2;
    // Tested before any solving, so a file out of form is refused without the long proof. The
    // warnings alone are not enough: the number of records must match the number of stages as
    // well.
    if (a.strict && (!st.warnings.empty() || st.records.size() != STAGE_COUNT)) {
        std::fprintf(stderr, "stagekit: --strict: %zu of %d records in the written form\n", st.records.size(),
                     STAGE_COUNT);
        return 1;
    }
    std::printf("stage  pushes  moves  explored   stored   time ms  name\n");
    // Failures of stages won at once are counted apart from bad, because the summary already
    // subtracts at_once. With 60 stages, 2 won at once and 1 unproven, it prints 60 - 2 - 1 = 57
    // of 58 proven; one shared counter would subtract such a stage twice.
    int bad = 0, at_once = 0, bad_at_once = 0;
    double total_ms = 0;
    for (int s = 0; s < STAGE_COUNT; s++) {
        Playable p = playable(st.layouts[s]);
        const int recorded = recorded_pushes(st, s);
        if (p.won_at_once) {
            at_once++;
            // Accepts both a text without a count (-1) and a recorded 0; any positive count
            // contradicts a stage that needs no push.
            const bool ok = recorded <= 0;
            bad_at_once += !ok;
            std::printf("%5d  %6s  %5s  %8s  %7s  %8s  %s   (%s)%s\n", s, "-", "-", "-", "-", "-", name_of(st, s).c_str(),
                        p.note.c_str(), ok ? "" : "   <-- FAILED");
            if (!ok)
                std::printf("       won at once, with no push; the text says %d pushes\n", recorded);
            continue;
        }
        // The clock runs around the solve call only, so settling the layout and printing are not
        // in the time. A steady clock is not affected when the system time is changed.
        auto t0 = std::chrono::steady_clock::now();
        SolveResult r = solve(p.board, options(a));
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        total_ms += ms;
        bool ok = r.status == SolveStatus::Solved && (recorded < 0 || r.pushes == recorded);
        bad += !ok;
        std::printf("%5d  %6d  %5d  %8ld  %7ld  %8.1f  %s%s%s\n", s, r.pushes, r.moves, r.explored, r.stored, ms,
                    name_of(st, s).c_str(), p.note.empty() ? "" : ("   (" + p.note + ")").c_str(),
                    ok ? "" : "   <-- FAILED");
        // A recorded count can fail in two ways: the stage was not solved, or it was solved with
        // another count. The status tells which, and the proven count stands in the row above.
        // Without a recorded count only the solver can have failed, so its reason is shown.
        if (!ok && recorded >= 0)
            std::printf("       %s; the text says %d pushes\n", status_name(r.status), recorded);
        else if (!ok)
            std::printf("       %s %s\n", status_name(r.status), r.why.c_str());
    }
    std::printf("%d of %d stages proven", STAGE_COUNT - at_once - bad, STAGE_COUNT - at_once);
    if (at_once)
        std::printf(" (%d more won at once)", at_once);
    std::printf(" in %.0f ms\n", total_ms);
    bool empty_failed = false;
    // loaded is the number of stages read before the end. With loaded at 20, the "|" stands in the
    // text of stage 19, and stages 20 to 59 are reported empty.
    if (st.loaded < STAGE_COUNT) {
        std::printf("%s: a \"|\" in stage %d's text ends loading; stages %d to %d are empty and won at once\n",
                    a.allow_empty ? "note" : "FAILED", st.loaded - 1, st.loaded, STAGE_COUNT - 1);
        empty_failed = !a.allow_empty;
    }
    if (at_once && !a.allow_empty) {
        std::printf("FAILED: %d of %d stages have blocks to push (%d won at once; --allow-empty accepts them)\n",
                    STAGE_COUNT - at_once, STAGE_COUNT, at_once);
        empty_failed = true;
    }
    return bad || bad_at_once || empty_failed ? 1 : 0;
}

// Solves each wanted stage and turns its pushes into button lines. The arguments and the cursor
// are checked before the stage file is opened. The first stage that cannot be solved ends the run
// with 1, though lines already printed remain.
int cmd_buttons(const Args& a)
{
    GameStages st;
    int stage = 0;
    CursorPos from;
    if (!a.all && (a.plain.size() != 2 || !stage_number(a.plain[1], &stage))) {
        std::fprintf(stderr, "%s", USAGE);
        return 2;
    }
    if (!parse_cursor(a.from, &from)) {
        std::fprintf(stderr, "stagekit: --from wants X,Y in pixels on the cursor grid, e.g. 128,96\n");
        return 2;
    }
    if (!load(a, &st))
        return 2;
    int first = a.all ? 0 : stage, last = a.all ? STAGE_COUNT - 1 : stage;
    for (int s = first; s <= last; s++) {
        Playable p = playable(st.layouts[s]);
        // With --all the heading is still printed, so that the playthrough names each stage in
        // turn; a single stage won at once prints nothing and still returns 0.
        if (p.won_at_once) {
            if (a.all)
                std::printf("stage %d\n", s);
            continue;
        }
        SolveResult r = solve(p.board, options(a));
        if (r.status != SolveStatus::Solved) {
            std::fprintf(stderr, "stagekit: stage %d: %s\n", s, status_name(r.status));
            return 1;
        }
        if (a.all) {
            std::printf("stage %d\n", s);
            // In a playthrough each stage sets its own starting cursor: the default for stage 0,
            // the reset position for the later ones. So --from has no effect with --all, though it
            // must still parse.
            from = CursorPos();
            if (s > 0) {
                from.x = CURSOR_RESET_X;
                from.y = CURSOR_RESET_Y;
            }
        }
        for (const std::string& line : button_lines(r.solution, from))
            std::printf("%s\n", line.c_str());
    }
    return 0;
}

// Nothing is written unless solve_stages succeeds for the whole file, so a failed run leaves an
// existing solutions file as it was.
int cmd_solutions(const Args& a)
{
    GameStages st;
    if (!load(a, &st))
        return 2;
    std::vector<StageSolution> solutions;
    std::string error;
    if (!solve_stages(st.layouts, options(a), &solutions, &error)) {
        std::fprintf(stderr, "stagekit: %s\n", error.c_str());
        return 1;
    }
    const std::string path = stage_path(a);
    const std::string out = a.out.empty() ? solutions_path_for(path) : a.out;
    // Only the part after the last slash goes into the text: in "stage/classic.ini" the slash is
    // at 5, so the name starts at 6 and is "classic.ini". A path without a slash is used whole.
    // The written text thus does not depend on the folder the command was given.
    const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (!write_file_atomically(out, format_solutions(st.layouts, solutions, name), &error)) {
        std::fprintf(stderr, "stagekit: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// The rating of one stage, of every stage of the file, or of every record
// of a design file, as a table or tab-separated values, on standard output
// or written to --out.
int cmd_rate(const Args& a)
{
    // One limit serves twice: it is handed to rate_stage both for the solve and for the
    // exploration.
    const long limit = a.limit > 0 ? a.limit : 2000000;
    std::vector<Cells> layouts;
    std::vector<std::string> names;
    std::vector<int> numbers;
    std::string title;
    if (!a.design.empty()) {
        std::string bytes, error;
        std::vector<StageRecord> records;
        // The order matters: the parse runs only once the read has succeeded, and both report
        // through the same error text.
        if (!read_regular_file(a.design, DESIGN_FILE_MAX, &bytes, &error) || !parse_design_file(bytes, &records, &error)) {
            std::fprintf(stderr, "stagekit: %s\n", error.c_str());
            return 2;
        }
        for (size_t i = 0; i < records.size(); i++) {
            layouts.push_back(records[i].layout);
            names.push_back(records[i].name);
            numbers.push_back(int(i));
        }
        title = a.design + " (design file, " + std::to_string(records.size()) + " records)";
    } else {
        GameStages st;
        int first = 0, last = STAGE_COUNT - 1;
        // No operand and "all" both mean the whole file, leaving first at 0. This test is reached
        // only without --design; with it, a stage number is ignored and the stage file is not
        // loaded.
        if (a.plain.size() > 2 || (a.plain.size() == 2 && a.plain[1] != "all" && !stage_number(a.plain[1], &first))) {
            std::fprintf(stderr, "%s", USAGE);
            return 2;
        }
        if (a.plain.size() == 2 && a.plain[1] != "all")
            last = first;
        if (!load(a, &st))
            return 2;
        for (int s = first; s <= last; s++) {
            layouts.push_back(st.layouts[s]);
            names.push_back(name_of(st, s));
            numbers.push_back(s);
        }
        title = stage_path(a);
    }
    // On standard output line by line as the stages are rated; to --out
    // all at once, when all are.
    const bool stream = a.out.empty();
    if (stream)
        std::printf("%s", format_ratings_head(a.tsv, title).c_str());
    std::vector<StageRating> ratings;
    for (size_t i = 0; i < layouts.size(); i++) {
        ratings.push_back(rate_stage(numbers[i], layouts[i], names[i], limit, limit));
        if (stream) {
            std::printf("%s", format_rating(ratings.back(), a.tsv).c_str());
            // Output to a pipe or a file is held back in a buffer, so without the flush a slow
            // rating would show nothing for a long time.
            std::fflush(stdout);
        }
    }
    if (stream) {
        std::printf("%s", format_ratings_summary(ratings, a.tsv).c_str());
    } else {
        std::string error;
        if (!write_file_atomically(a.out, format_ratings(ratings, a.tsv, title), &error)) {
            std::fprintf(stderr, "stagekit: %s\n", error.c_str());
            return 1;
        }
    }
    // Checked after the output is complete, so a stage without a solution still gets its row and
    // only changes the exit code. Stages won at once do not count against it.
    for (const StageRating& r : ratings) {
        if (!r.won_at_once && !r.solved)
            return 1;
    }
    return 0;
}

// Declared early because cmd_generate calls it before its definition. The default for open, all
// cells of rows 1..6, stands here and must not be repeated at the definition.
bool gen_params(const Args& a, GenParams* p, int open = PLAY_LAST_CELL - PLAY_FIRST_CELL + 1);

int cmd_generate(const Args& a)
{
    GenParams p;
    if (!gen_params(a, &p))
        return 2;
    GenStats stats;
    // The callback reports boards while the search is running, in the order found; the returned
    // list is the ranked one.
    std::vector<Candidate> kept = generate(p, &stats, [](const Candidate& c) {
        std::fprintf(stderr, "kept: pushes %d moves %d explored %ld score %.1f\n", c.result.pushes, c.result.moves,
                     c.result.explored, c.score);
    });
    // Text that is no number gives 0, and then only the header is printed.
    int top = std::atoi(a.top.c_str());
    // A design file: a header, then the records (write and evolve --start
    // read it as it is).
    std::printf("Candidates of stagekit generate --seed %s --tries %s --kinds %s --blocks %s --pushes %s --moves-min %s"
                " --limit %ld, best first\n;\n",
                a.seed.c_str(), a.tries.c_str(), a.kinds.c_str(), a.blocks.c_str(), a.pushes.c_str(),
                a.moves_min.c_str(), p.solve_limit);
    for (int i = 0; i < static_cast<int>(kept.size()) && i < top; i++) {
        const Candidate& c = kept[i];
        StageRecord rec;
        rec.layout = c.layout;
        char name[160];
        char rating[80];
        // The first-push and trap figures are printed only when the whole space was explored.
        // trap_rate is a fraction, so 0.25 prints as 25%. A space too large shows the number of
        // states reached instead. snprintf cuts names that are too long for the buffer.
        if (c.rating.complete)
            std::snprintf(rating, sizeof rating, "first %d of %d traps %.0f%%", c.rating.first_optimal,
                          c.rating.first_pushes, 100 * c.rating.trap_rate());
        else
            std::snprintf(rating, sizeof rating, "space over %ld", c.rating.states);
        std::snprintf(name, sizeof name, "seed %s rank %d score %.1f moves %d states %ld %s %s", a.seed.c_str(), i,
                      c.score, c.result.moves, c.result.explored, rating, c.shape.c_str());
        rec.name = name;
        rec.pushes = c.result.pushes;
        std::printf("%s", format_record(i, rec).c_str());
    }
    std::fprintf(stderr,
                 "drawn %ld: no room %ld, duplicate %ld, unsolved %ld, state limit %ld, too easy %ld, too hard %ld, "
                 "walking %ld, one kind %ld, no chain %ld, idle pair %ld, kept %ld\n",
                 stats.drawn, stats.undrawable, stats.duplicate, stats.unsolved, stats.limit_hit, stats.too_easy,
                 stats.too_hard, stats.walking, stats.one_kind, stats.no_chain, stats.idle_pair, stats.kept);
    // Only a run in which no draw at all found room counts as a failure; a run that drew boards
    // but kept none returns 0. The test for drawn above 0 is needed for --tries 0, where 0 would
    // equal 0.
    if (stats.drawn > 0 && stats.undrawable == stats.drawn) {
        std::fprintf(stderr, "stagekit: no room at rest for --blocks %s of --kinds %s in %d boards drawn from seed %s\n",
                     a.blocks.c_str(), a.kinds.c_str(), DRAW_ATTEMPTS, a.seed.c_str());
        return 1;
    }
    return 0;
}

// The most blocks a board the kit works on can hold: the solver stores at
// most SOLVER_MAX_BLOCKS, and rows 1..6 have 60 cells.
int most_blocks(int open_cells) { return std::min<int>(SOLVER_MAX_BLOCKS, open_cells); }

// Empty or block cells in rows 1..6: where blocks can be.
int open_cells(const Cells& b)
{
    int n = 0;
    // Blocks count as open, since a cell is free again once its block has moved or vanished. The
    // comparison adds 1 for each cell that is not wall.
    for (int c = PLAY_FIRST_CELL; c <= PLAY_LAST_CELL; c++)
        n += b[c] != CELL_WALL;
    return n;
}

// The generator's parameters. A block range whose least count no board can
// hold (more than the solver stores, or than `open` cells) is refused at
// once; a greatest count above that is lowered to it.
bool gen_params(const Args& a, GenParams* p, int open)
{
    // The seed and the counts are not checked for form: text that is no number becomes 0. The
    // ranges below are checked and can end the command.
    p->seed = std::strtoull(a.seed.c_str(), nullptr, 10);
    p->tries = std::atoi(a.tries.c_str());
    p->moves_min = std::atoi(a.moves_min.c_str());
    p->evolve_walls = a.walls;
    if (a.limit > 0)
        p->solve_limit = a.limit;
    // Each range is parsed before its bounds are tested, so the tests never read values that were
    // not set. Kinds must lie within 2 to 5.
    if (!parse_range(a.kinds, &p->kinds_min, &p->kinds_max) || p->kinds_min < 2 || p->kinds_max > 5
        || !parse_range(a.blocks, &p->blocks_min, &p->blocks_max) || p->blocks_min < 0
        || !parse_range(a.pushes, &p->pushes_min, &p->pushes_max)) {
        std::fprintf(stderr, "%s", USAGE);
        return false;
    }
    // Counts two blocks for each kind, using the smallest number of kinds. --kinds 4-5 with
    // --blocks 4-6 is refused, as 8 is more than 6; --kinds 2-5 with the same blocks passes, as 4
    // fit.
    if (2 * p->kinds_min > p->blocks_max) {
        std::fprintf(stderr, "stagekit: --kinds %s needs at least %d blocks, --blocks %s allows %d\n", a.kinds.c_str(),
                     2 * p->kinds_min, a.blocks.c_str(), p->blocks_max);
        return false;
    }
    const int most = most_blocks(open);
    if (std::max(p->blocks_min, 2 * p->kinds_min) > most) {
        std::fprintf(stderr,
                     "stagekit: --blocks %s with --kinds %s: no board holds %d blocks (the solver stores at most %d, "
                     "and the board has %d open cells)\n",
                     a.blocks.c_str(), a.kinds.c_str(), std::max(p->blocks_min, 2 * p->kinds_min), SOLVER_MAX_BLOCKS,
                     open);
        return false;
    }
    // The range stays valid after lowering: the test above has made sure that most is at least
    // blocks_min and at least two blocks for each of kinds_min.
    if (p->blocks_max > most) {
        std::fprintf(stderr, "stagekit: note: at most %d blocks (--blocks %s)\n", most, a.blocks.c_str());
        p->blocks_max = most;
    }
    return true;
}

// Boards drawn for evolve before it gives up finding one it can solve.
const int EVOLVE_DRAWS = 200;

int cmd_evolve(const Args& a)
{
    GenParams p;
    Cells start{};
    std::string shape;
    if (!a.start.empty()) {
        std::string bytes, error;
        std::vector<StageRecord> records;
        // A negative record number becomes a huge size_t, so the test against the number of
        // records refuses it together with numbers past the end.
        size_t k = static_cast<size_t>(std::atoi(a.record.c_str()));
        if (!read_regular_file(a.start, DESIGN_FILE_MAX, &bytes, &error)) {
            std::fprintf(stderr, "stagekit: %s\n", error.c_str());
            return 2;
        }
        if (!parse_design_file(bytes, &records, &error) || k >= records.size()) {
            std::fprintf(stderr, "stagekit: %s: no record %zu %s\n", a.start.c_str(), k, error.c_str());
            return 2;
        }
        start = records[k].layout;
        // When walls may change, any cell of rows 1..6 could be opened, so all of them count. With
        // fixed walls, only the cells open in the start board can hold blocks.
        if (!gen_params(a, &p, a.walls ? PLAY_LAST_CELL - PLAY_FIRST_CELL + 1 : open_cells(start)))
            return 2;
    } else {
        if (!gen_params(a, &p))
            return 2;
        // The first solvable board drawn from the seed.
        SolveOptions o;
        // The same limit that gen_params set for evolve, so a start accepted here was solved
        // within the space evolve allows.
        o.state_limit = p.solve_limit;
        bool found = false;
        for (uint64_t k = 0; k < EVOLVE_DRAWS && !found; k++) {
            // Each attempt has its own seed: seed 1 uses 7919 to 8118 and seed 2 uses 15838 to
            // 16037, so neighbouring seeds do not share draws. A failed draw ends the command at
            // once, as draw_board has already tried many layouts.
            if (!draw_board(p.seed * 7919 + k, p, &start, &shape)) {
                std::fprintf(stderr,
                             "stagekit: no room at rest for --blocks %s of --kinds %s in %d boards drawn from seed %s\n",
                             a.blocks.c_str(), a.kinds.c_str(), DRAW_ATTEMPTS, a.seed.c_str());
                return 1;
            }
            // The loop tests found before drawing again, so the solved board stays in start.
            found = solve(start, o).status == SolveStatus::Solved;
        }
        if (!found) {
            std::fprintf(stderr,
                         "stagekit: none of %d boards drawn from seed %s with --kinds %s --blocks %s was solved within "
                         "%ld states\n",
                         EVOLVE_DRAWS, a.seed.c_str(), a.kinds.c_str(), a.blocks.c_str(), p.solve_limit);
            return 1;
        }
    }
    Candidate c = evolve(start, p.seed, std::atoi(a.steps.c_str()), p, [](const Candidate& b) {
        std::fprintf(stderr, "better: pushes %d moves %d explored %ld\n", b.result.pushes, b.result.moves,
                     b.result.explored);
    });
    // evolve reports finding nothing through the status, so this must come before the layout and
    // solution are used.
    if (c.result.status != SolveStatus::Solved) {
        std::fprintf(stderr, "stagekit: no board passed the filters\n");
        return 1;
    }
    // Worked out once, for the final board. --limit does not change explore_limit; it only sets
    // the states per solve.
    c.rating = explore(c.layout, c.result.solution, p.explore_limit);
    StageRecord rec;
    rec.layout = c.layout;
    char name[160];
    std::snprintf(name, sizeof name, "evolved seed %s moves %d explored %ld first %d of %d traps %.0f%% idle %d",
                  a.seed.c_str(), c.result.moves, c.result.explored, c.rating.first_optimal, c.rating.first_pushes,
                  100 * c.rating.trap_rate(), idle_pairs(c.layout, c.result, p.solve_limit));
    rec.name = name;
    rec.pushes = c.result.pushes;
    std::string start_name = a.start;  // in a header, which ends at the first ";"
    // A ";" in the path would end the header early, and a "|" would end loading, so "a;b" is
    // printed as "a?b".
    for (char& ch : start_name) {
        if (ch == ';' || ch == '|')
            ch = '?';
    }
    // The joined option strings are temporaries that live until the end of this call, which is why
    // their c_str pointers may be passed here but must not be kept in variables first.
    std::printf("A board of stagekit evolve --seed %s --steps %s%s%s --kinds %s --blocks %s --pushes %s --limit %ld%s\n;\n",
                a.seed.c_str(), a.steps.c_str(), start_name.empty() ? "" : (" --start " + start_name).c_str(),
                start_name.empty() ? "" : (" --record " + a.record).c_str(), a.kinds.c_str(), a.blocks.c_str(),
                a.pushes.c_str(), p.solve_limit, a.walls ? " --walls" : "");
    std::printf("%s", format_record(0, rec).c_str());
    return 0;
}

// Reads and checks all input, then proves each record, and writes only when all were solved. Until
// then an existing stage file is left alone.
int cmd_write(const Args& a)
{
    if (a.plain.size() != 2) {
        std::fprintf(stderr, "%s", USAGE);
        return 2;
    }
    std::string bytes, error, header = STAGE_FILE_HEADER;
    std::vector<StageRecord> records;
    if (!read_regular_file(a.plain[1], DESIGN_FILE_MAX, &bytes, &error)) {
        std::fprintf(stderr, "stagekit: %s\n", error.c_str());
        return 2;
    }
    if (!parse_design_file(bytes, &records, &error)) {
        std::fprintf(stderr, "stagekit: %s: %s\n", a.plain[1].c_str(), error.c_str());
        return 2;
    }
    if (!a.header.empty()) {
        std::string text;
        if (!read_regular_file(a.header, DESIGN_FILE_MAX, &text, &error)) {
            std::fprintf(stderr, "stagekit: %s\n", error.c_str());
            return 2;
        }
        header = header_of(text);
        // The header stands before the first record, so a "|" in it would stop the game before it
        // had read any stage.
        if (header.find('|') != std::string::npos) {
            std::fprintf(stderr, "stagekit: %s: the header holds a \"|\", which would end loading\n", a.header.c_str());
            return 2;
        }
    }
    int bad = 0;
    for (size_t i = 0; i < records.size(); i++) {
        // Each failed record is reported and the loop goes on, so one run names all of them. A
        // proven count replaces whatever count the design file gave, so the written texts agree
        // with the solver.
        SolveResult r = solve(records[i].layout, options(a));
        if (r.status != SolveStatus::Solved) {
            std::fprintf(stderr, "record %zu (%s): %s %s\n", i, records[i].name.c_str(), status_name(r.status),
                         r.why.c_str());
            bad++;
            continue;
        }
        records[i].pushes = r.pushes;
        std::printf("%3zu  pushes %2d  moves %2d  explored %6ld  kinds pushed %d  chain %-3s", i, r.pushes, r.moves,
                    r.explored, pushed_kinds(records[i].layout, r.solution),
                    has_chain(records[i].layout, r.solution) ? "yes" : "no");
        // Kept optional because the search for idle pairs takes a solve limit of its own and adds
        // work for each record.
        if (a.vet)
            std::printf("  idle pairs %d", idle_pairs(records[i].layout, r, options(a).state_limit));
        std::printf("  %s\n", records[i].name.c_str());
    }
    if (bad)
        return 1;
    // A different number of records is only noted, and the file is still written.
    if (records.size() != STAGE_COUNT)
        std::fprintf(stderr, "stagekit: note: %zu records, the game reads %d\n", records.size(), STAGE_COUNT);
    const std::string out = a.out.empty() ? stage_path(a) : a.out;
    if (!write_file_atomically(out, format_stage_file(records, header), &error)) {
        std::fprintf(stderr, "stagekit: %s\n", error.c_str());
        return 2;
    }
    std::printf("wrote %s\n", out.c_str());
    return 0;
}

int cmd_bench(const Args& a)
{
    GameStages st;
    if (!load(a, &st))
        return 2;
    // At least one run, also when the text is no number, so that best is set to a real time.
    int repeat = std::max(1, std::atoi(a.repeat.c_str()));
    double best = 1e30;
    long explored = 0, stored = 0;
    int hardest = 0;
    long hardest_states = -1;
    for (int k = 0; k < repeat; k++) {
        // Reset for each run, so the totals printed are those of one run and not of all repeats
        // together.
        explored = stored = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (int s = 0; s < STAGE_COUNT; s++) {
            Playable p = playable(st.layouts[s]);
            if (p.won_at_once)
                continue;
            SolveResult r = solve(p.board, options(a));
            const int recorded = recorded_pushes(st, s);
            // A stage that fails would distort the time and the totals, so the benchmark stops
            // instead of printing them.
            if (r.status != SolveStatus::Solved || (recorded >= 0 && r.pushes != recorded)) {
                std::fprintf(stderr, "stagekit: stage %d not proven\n", s);
                return 1;
            }
            explored += r.explored;
            stored += r.stored;
            // Starting from -1 lets the first solved stage be taken even with 0 states stored.
            // Only a larger count replaces it, so among equals the earliest stage is named.
            if (r.stored > hardest_states) {
                hardest_states = r.stored;
                hardest = s;
            }
        }
        // The shortest run is kept, since other work on the machine can only make a run longer.
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    std::printf("proved %d stages: best of %d runs %.3f s, %ld states explored, %ld stored\n", STAGE_COUNT, repeat,
                best, explored, stored);
    // Linux gives ru_maxrss in KiB, so dividing by 1024 gives MiB: 51200 prints as 50.0. The peak
    // covers the whole process, including loading.
    std::printf("peak memory (max resident set): %.1f MiB\n", ru.ru_maxrss / 1024.0);
    std::printf("largest search: stage %d, %ld states stored\n", hardest, hardest_states);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // A write past the file size limit fails with EFBIG and is reported,
    // instead of ending the program halfway.
    std::signal(SIGXFSZ, SIG_IGN);
    Args a;
    // The count is tested first, so argv[1] exists whenever it is read below.
    if (argc < 2 || !parse_args(argc, argv, &a)) {
        std::fprintf(stderr, "%s", USAGE);
        return 2;
    }
    // Makes plain[0] the command, so a size of 2 in the commands means exactly one operand.
    a.plain.insert(a.plain.begin(), argv[1]);
    const std::string cmd = argv[1];
    if (cmd == "solve") return cmd_solve(a);
    if (cmd == "check") return cmd_check(a);
    if (cmd == "buttons") return cmd_buttons(a);
    if (cmd == "solutions") return cmd_solutions(a);
    if (cmd == "rate") return cmd_rate(a);
    if (cmd == "generate") return cmd_generate(a);
    if (cmd == "evolve") return cmd_evolve(a);
    if (cmd == "write") return cmd_write(a);
    if (cmd == "bench") return cmd_bench(a);
    // Reached only by an unknown command word, which gives the same exit code as bad arguments.
    std::fprintf(stderr, "%s", USAGE);
    return 2;
}
