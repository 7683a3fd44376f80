// Writing and checking the stage file; loading it through the game.
#include "stage_io.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "file_io.h"

namespace stagekit {

const char* const STAGE_FILE_HEADER =
    "Twinfall stages: the 60 layouts of the game in play order, stage 0 first.\n"
    "Written by tools/stagekit. Every stage is proven solvable by its solver,\n"
    "and the fewest pushes that win it stand in its name (stagekit check).\n"
    "\n"
    "A record: a lead-in ending in \"=\", eight rows of ten cells with row 0 at\n"
    "the top, the marks \"=t=\", then the stage's name, closed by a semicolon.\n"
    "Cells: 1 wall, ~ empty, a b c d e f g h the eight kinds of block.\n"
    "Rows 0 and 7 are walls: the cursor plays in rows 1 to 6.\n";

namespace {

bool is_blank(const std::string& line) { return line.find_first_not_of(" \r\t") == std::string::npos; }

// The longest line the kit reads from a stage file it streams: far more than
// any record's line, and a bound on the memory a line takes.
const size_t MAX_LINE = 64 * 1024;

// Where the records are read from: the bytes of a file in memory, or an open
// file streamed line by line.
class LineSource {
public:
    virtual ~LineSource() = default;
    // Reads past the first `mark`; false when there is none.
    virtual bool skip_past(char mark) = 0;
    // The next line without its "\n"; false at the end, or when the line is
    // longer than MAX_LINE (then overlong() says so).
    virtual bool next_line(std::string* line) = 0;
    // Whether nothing but white space is left.
    virtual bool only_space_left() = 0;
    virtual bool overlong() const { return false; }
};

class StringLines : public LineSource {
public:
    explicit StringLines(const std::string& bytes) : bytes_(bytes) {}
    bool skip_past(char mark) override
    {
        size_t at = bytes_.find(mark, pos_);
        if (at == std::string::npos)
            return false;
        pos_ = at + 1;
        return true;
    }
    bool next_line(std::string* line) override
    {
        if (pos_ >= bytes_.size())
            return false;
        size_t end = bytes_.find('\n', pos_);
        if (end == std::string::npos)
            end = bytes_.size();
        *line = bytes_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return true;
    }
    bool only_space_left() override { return bytes_.find_first_not_of(" \r\n\t", pos_) == std::string::npos; }
    // What follows the records.
    std::string rest() const { return pos_ < bytes_.size() ? bytes_.substr(pos_) : std::string(); }

private:
    const std::string& bytes_;
    size_t pos_ = 0;
};

// Streams an open file up to byte `limit`, as the game reads it: the memory
// taken is one line's, however long the file.
class FileLines : public LineSource {
public:
    FileLines(std::FILE* fp, long limit) : fp_(fp), left_(limit) {}
    bool skip_past(char mark) override
    {
        for (int c; (c = get()) >= 0;) {
            if (c == mark)
                return true;
        }
        return false;
    }
    bool next_line(std::string* line) override
    {
        if (has_pending_) {
            has_pending_ = false;
            line->swap(pending_);
            return true;
        }
        line->clear();
        int c = get();
        if (c < 0)
            return false;
        for (; c >= 0 && c != '\n'; c = get()) {
            if (line->size() == MAX_LINE) {
                overlong_ = true;
                return false;
            }
            line->push_back(static_cast<char>(c));
        }
        return true;
    }
    bool only_space_left() override
    {
        while (!has_pending_) {
            if (!next_line(&pending_))
                return !overlong_;
            has_pending_ = !is_blank(pending_);
        }
        return false;
    }
    bool overlong() const override { return overlong_; }

private:
    int get()
    {
        if (left_ <= 0)
            return -1;
        left_--;
        return std::getc(fp_);
    }
    std::FILE* fp_;
    long left_;
    std::string pending_;
    bool has_pending_ = false, overlong_ = false;
};

}  // namespace

std::string format_record(int index, const StageRecord& r)
{
    std::ostringstream out;
    out << "\nstage " << index << " =\n" << board_text(r.layout)
        << "=t= Stage " << index << ": " << r.name << " (pushes " << r.pushes << ");\n";
    return out.str();
}

std::string header_of(const std::string& bytes) { return bytes.substr(0, bytes.find(';')); }

std::string format_stage_file(const std::vector<StageRecord>& records, const std::string& header)
{
    std::string out = header + ";\n";
    for (size_t i = 0; i < records.size(); i++)
        out += format_record(static_cast<int>(i), records[i]);
    return out;
}

bool parse_stage_text(const std::string& text, int* index, std::string* name, int* pushes)
{
    int n = -1, p = -1;
    int name_start = 0;
    if (std::sscanf(text.c_str(), " Stage %d: %n", &n, &name_start) < 1 || name_start == 0)
        return false;
    const std::string tail = " (pushes ";
    size_t at = text.rfind(tail);
    if (at == std::string::npos || at < static_cast<size_t>(name_start) || text.back() != ')')
        return false;
    std::string number = text.substr(at + tail.size(), text.size() - 1 - at - tail.size());
    if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    p = std::stoi(number);
    *index = n;
    *name = text.substr(name_start, at - name_start);
    *pushes = p;
    return !name->empty();
}

namespace {

// How strictly a file is read.
enum class Form {
    Stage,    // our own stage file: exactly `count` records numbered 0, 1, ...
    Design,   // a designer's working list: any count and numbering
    Lenient,  // any file the game reads: the texts are read where they can be
};

// Reads the records of the written form. In the strict forms any departure
// fails with a reason. Leniently, a lead-in or a text of another form is a
// warning (the record keeps its raw text as its name and no push count), a
// "|" ends the records as it ends loading, and where the layout is not the
// written one at all the reading stops with a warning.
bool parse_records(LineSource& in, Form form, size_t count, std::vector<StageRecord>* out,
                   std::vector<std::string>* warnings, std::string* error)
{
    const bool lenient = form == Form::Lenient;
    auto fail = [&](const std::string& why) {
        if (!lenient) {
            *error = why;
            return false;
        }
        warnings->push_back(why + "; the texts are not read from here on");
        return true;
    };
    if (!in.skip_past(';'))
        return fail("no header: the file has no \";\"");
    out->clear();
    auto next_line = [&](std::string* line) {
        if (!in.next_line(line))
            return false;
        if (!line->empty() && line->back() == '\r' && lenient)
            line->pop_back();
        return true;
    };
    bool ended = false;  // a "|" ended loading
    for (size_t s = 0; !ended && (count == 0 || s < count); s++) {
        if (form != Form::Stage && in.only_space_left())
            break;
        if (in.overlong())
            return fail("a line is longer than " + std::to_string(MAX_LINE) + " bytes");
        const std::string where = "record " + std::to_string(s) + ": ";
        std::string line;
        do {
            if (!next_line(&line))
                return fail(where + (in.overlong() ? "a line is longer than " + std::to_string(MAX_LINE) + " bytes"
                                                   : "missing (the file has " + std::to_string(s) + " complete records)"));
        } while (is_blank(line));
        int lead = -1;
        char eq = 0;
        const std::string want_lead = "stage " + std::to_string(s) + " =";
        if (std::sscanf(line.c_str(), "stage %d %c", &lead, &eq) != 2 || eq != '='
            || (form == Form::Stage && line != want_lead)) {
            std::string why = where + "lead-in is \"" + line + "\", not \"" + want_lead + "\"";
            // The game's lead-in ends at the first "=": leniently any line
            // whose only "=" ends it will do.
            const size_t eq = line.find('=');
            if (!lenient || eq == std::string::npos || line.find_first_not_of(" \t", eq + 1) != std::string::npos)
                return fail(why);
            warnings->push_back(why);
            lead = static_cast<int>(s);
        }
        StageRecord r;
        for (int row = 0; row < BOARD_ROWS; row++) {
            if (!next_line(&line) || line.size() != BOARD_COLS)
                return fail(where + "row " + std::to_string(row) + " is not ten cells");
            for (int c = 0; c < BOARD_COLS; c++) {
                if (!char_cell(line[c], &r.layout[row * BOARD_COLS + c]))
                    return fail(where + "row " + std::to_string(row) + " holds \"" + line[c] + "\"");
            }
        }
        if (!next_line(&line) || line.size() < 4 || line.compare(0, 3, "=t=") != 0
            || !(line.back() == ';' || (lenient && line.back() == '|')))
            return fail(where + (in.overlong() ? "a line is longer than " + std::to_string(MAX_LINE) + " bytes"
                                               : "no \"=t= ... ;\" line after the cells"));
        ended = line.back() == '|';
        std::string text = line.substr(3, line.size() - 4);
        int index;
        if (text.find(';') != std::string::npos || text.find('|') != std::string::npos)
            return fail(where + "text \"" + text + "\" spans records");
        if (!parse_stage_text(text, &index, &r.name, &r.pushes)) {
            std::string why = where + "text \"" + text + "\" is not \"Stage N: Name (pushes P)\"";
            if (!lenient)
                return fail(why);
            warnings->push_back(why);
            size_t first = text.find_first_not_of(" \t");
            r.name = first == std::string::npos ? "" : text.substr(first);
            r.pushes = -1;
            index = lead;
        }
        if (index != lead) {
            std::string why = where + "text names stage " + std::to_string(index);
            if (!lenient)
                return fail(why);
            warnings->push_back(why);
        }
        out->push_back(r);
    }
    if (lenient)
        return true;  // the game reads nothing after the last record
    if (!in.only_space_left())
        return fail("bytes after the last record");
    return true;
}

// The strict forms: our own files, read whole.
bool parse_written(const std::string& bytes, Form form, size_t count, std::vector<StageRecord>* out,
                   std::string* error)
{
    if (bytes.find('|') != std::string::npos) {
        *error = "the file holds a \"|\", which would end loading early";
        return false;
    }
    StringLines in(bytes);
    std::vector<std::string> unused;
    return parse_records(in, form, count, out, &unused, error);
}

}  // namespace

bool parse_stage_file(const std::string& bytes, size_t count, std::vector<StageRecord>* out, std::string* error,
                      std::string* header)
{
    if (header != nullptr)
        *header = header_of(bytes);
    return count > 0 && parse_written(bytes, Form::Stage, count, out, error);
}

bool parse_design_file(const std::string& bytes, std::vector<StageRecord>* out, std::string* error)
{
    return parse_written(bytes, Form::Design, 0, out, error);
}

std::vector<StageRecord> read_records_leniently(const std::string& bytes, std::vector<std::string>* warnings)
{
    std::vector<StageRecord> out;
    std::string unused;
    StringLines in(bytes);
    parse_records(in, Form::Lenient, STAGE_COUNT, &out, warnings, &unused);
    return out;
}

bool load_game_stages(const std::string& root, GameStages* out, std::string* error)
{
    return load_stage_file((std::filesystem::path(root) / STAGE_FILE).string(), out, error);
}

bool load_stage_file(const std::string& path, GameStages* out, std::string* error)
{
    FILE* fp = open_data_file(path.c_str(), "r");
    if (fp == nullptr) {
        *error = "cannot read " + cannot_open_message(path);
        return false;
    }
    // Every stage the scanner reads has all its cells written; the cells of
    // a stage it never reached keep this mark (a run of walls spills at most
    // a few cells into the next stage, never its last one).
    const CellCode unread = 0xffffffffu;
    for (int s = 0; s < STAGE_COUNT; s++) {
        for (int c = 0; c < BOARD_CELLS; c++)
            game.stages[s][c] = unread;
    }
    const bool loaded = scan_stages(fp, game.stages) != 0;
    const long end = std::ftell(fp);
    if (!loaded) {
        std::fclose(fp);
        *error = "the game does not load " + path +
                 " completely: it ends before the 60th record's \";\" and before any \"|\" in a stage text";
        return false;
    }

    out->layouts.assign(STAGE_COUNT, Cells{});
    out->loaded = 0;
    for (int s = 0; s < STAGE_COUNT; s++) {
        out->loaded += out->loaded == s && game.stages[s][BOARD_CELLS - 1] != unread;
        // What the game holds there: nothing (it starts with an empty table).
        for (int c = 0; c < BOARD_CELLS; c++)
            out->layouts[s][c] = game.stages[s][c] == unread ? CELL_EMPTY : game.stages[s][c];
    }
    // The texts, streamed again up to where the game stopped reading.
    out->warnings.clear();
    std::string unused;
    std::rewind(fp);
    FileLines in(fp, end);
    parse_records(in, Form::Lenient, STAGE_COUNT, &out->records, &out->warnings, &unused);
    std::fclose(fp);
    for (size_t s = 0; s < out->records.size(); s++) {
        if (out->records[s].layout != out->layouts[s]) {
            out->warnings.push_back("record " + std::to_string(s) +
                                    ": its rows differ from the cells the game reads; the texts are not read from here on");
            out->records.resize(s);
        }
    }
    return true;
}

}  // namespace stagekit
