// The stage file as the stage kit writes and checks it, and the layouts as
// the game itself reads them (scan_stages, the scanner of load_stages).
//
// Written form, one record per stage:
//     stage 12 =
//     1111111111        eight rows of ten cells: 1 wall, ~ empty,
//     1~~~a~~~~1        a b c d e f g h blocks (row 0 at the top)
//     ...
//     =t= Stage 12: Name (pushes 5);
// after a header that says what the file is. The game's scanner reads the
// lead-in up to "=", the 80 cells, the "=t=" marks, and drops the text up to
// ";". No "|" anywhere: all 60 records end with ";".
//
// The written form is strict only where the kit writes or vets our own
// files (parse_stage_file, parse_design_file). Any other file the game loads
// completely is loaded too, with its texts read where they can be.
#pragma once

#include <string>
#include <vector>

#include "rules.h"

namespace stagekit {

struct StageRecord {
    Cells layout{};
    std::string name;
    int pushes = 0;
};

// The header the kit writes when it is given none: what the file is and
// how a record reads, ended by the ";" the game's scanner skips to.
extern const char* const STAGE_FILE_HEADER;

// The whole file for these records (stage numbers from 0), after `header`
// (the text before the first ";", without it; no ";" or "|" in it).
std::string format_stage_file(const std::vector<StageRecord>& records,
                              const std::string& header = STAGE_FILE_HEADER);
std::string format_record(int index, const StageRecord& r);

// Parses a file in the written form: the header, then exactly `count`
// records numbered 0, 1, ... with 8 x 10 cells and a text
// "Stage N: Name (pushes P)", each ended by ";", nothing but white space
// after the last, no "|" anywhere. Returns false with a reason.
// `header`, when given, receives the text before the first ";".
bool parse_stage_file(const std::string& bytes, size_t count, std::vector<StageRecord>* out, std::string* error,
                      std::string* header = nullptr);

// The text of a file before its first ";" (all of it when it has none).
std::string header_of(const std::string& bytes);

// The same written form with any number of records, numbered as they like:
// a stage designer's working list, which the writer renumbers.
bool parse_design_file(const std::string& bytes, std::vector<StageRecord>* out, std::string* error);

// A stage text's parts; false when it is not "Stage N: Name (pushes P)".
bool parse_stage_text(const std::string& text, int* index, std::string* name, int* pushes);

// Leniently, any file the game reads: the records the kit can read from the
// start (a text that is not "Stage N: Name (pushes P)" gives its raw text as
// the name and pushes -1; a "|" ends them), with a warning for each
// departure from the written form.
std::vector<StageRecord> read_records_leniently(const std::string& bytes, std::vector<std::string>* warnings);

// A stage file as the game loads it.
struct GameStages {
    std::vector<Cells> layouts;          // all 60, filled by the game's own scanner
    int loaded = 0;                      // records the game read: 60, or fewer when a "|" ended loading
    std::vector<StageRecord> records;    // the texts the kit could read, from stage 0 on
    std::vector<std::string> warnings;   // where the file departs from the written form
};

// Loads the stage file at `path` with the game's own scanner
// (scan_stages), opened as the game opens it (non-blocking, a regular file
// only). Fails with a reason, instead of ending the program the way
// the game does, when the game would not load the file completely: missing,
// not a regular file, or ending before loading has finished. Any layout and
// any texts the game reads are loaded; departures from the written form are
// warnings. The file is streamed: the memory taken does not grow with it.
bool load_stage_file(const std::string& path, GameStages* out, std::string* error);

// The same for "stage/classic.ini" under `root`.
bool load_game_stages(const std::string& root, GameStages* out, std::string* error);

}  // namespace stagekit
