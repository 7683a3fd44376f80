// Writing and checking the stage file; loading it through the game.
#include "stage_io.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace stagekit {

namespace {

const char* const HEADER =
    "Twinfall stages: the 60 layouts of the game in play order, stage 0 first.\n"
    "Written by tools/stagekit. Every stage is proven solvable by its solver,\n"
    "and the fewest pushes that win it stand in its name (stagekit check).\n"
    "\n"
    "A record: a lead-in ending in \"=\", eight rows of ten cells with row 0 at\n"
    "the top, the marks \"=t=\", then the stage's name, closed by a semicolon.\n"
    "Cells: 1 wall, ~ empty, a b c d e f g h the eight kinds of block.\n"
    "Rows 0 and 7 are walls: the cursor plays in rows 1 to 6.\n"
    ";\n";

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

std::string format_record(int index, const StageRecord& r)
{
    std::ostringstream out;
    out << "\nstage " << index << " =\n" << board_text(r.layout)
        << "=t= Stage " << index << ": " << r.name << " (pushes " << r.pushes << ");\n";
    return out.str();
}

std::string format_stage_file(const std::vector<StageRecord>& records)
{
    std::string out = HEADER;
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
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    p = std::stoi(number);
    *index = n;
    *name = text.substr(name_start, at - name_start);
    *pushes = p;
    return !name->empty();
}

namespace {

// `count` 0: as many records as there are, numbered as they like.
bool parse_records(const std::string& bytes, size_t count, std::vector<StageRecord>* out, std::string* error)
{
    auto fail = [&](const std::string& why) {
        *error = why;
        return false;
    };
    if (bytes.find('|') != std::string::npos)
        return fail("the file holds a \"|\", which would end loading early");
    size_t pos = bytes.find(';');
    if (pos == std::string::npos)
        return fail("no header: the file has no \";\"");
    pos++;
    out->clear();
    auto next_line = [&](std::string* line) {
        if (pos >= bytes.size())
            return false;
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        *line = bytes.substr(pos, end - pos);
        pos = end + 1;
        return true;
    };
    for (size_t s = 0; count == 0 || s < count; s++) {
        if (count == 0 && bytes.find_first_not_of(" \r\n\t", pos) == std::string::npos)
            break;
        const std::string where = "record " + std::to_string(s) + ": ";
        std::string line;
        do {
            if (!next_line(&line))
                return fail(where + "missing (the file has " + std::to_string(s) + " complete records)");
        } while (line.find_first_not_of(" \r\t") == std::string::npos);
        int lead = -1;
        char eq = 0;
        if (std::sscanf(line.c_str(), "stage %d %c", &lead, &eq) != 2 || eq != '='
            || (count != 0 && line != "stage " + std::to_string(s) + " ="))
            return fail(where + "lead-in is \"" + line + "\", not \"stage " + std::to_string(s) + " =\"");
        StageRecord r;
        for (int row = 0; row < BOARD_ROWS; row++) {
            if (!next_line(&line) || line.size() != BOARD_COLS)
                return fail(where + "row " + std::to_string(row) + " is not ten cells");
            for (int c = 0; c < BOARD_COLS; c++) {
                if (!char_cell(line[c], &r.layout[row * BOARD_COLS + c]))
                    return fail(where + "row " + std::to_string(row) + " holds \"" + line[c] + "\"");
            }
        }
        if (!next_line(&line) || line.compare(0, 3, "=t=") != 0 || line.back() != ';')
            return fail(where + "no \"=t= ... ;\" line after the cells");
        std::string text = line.substr(3, line.size() - 4);
        int index;
        if (text.find(';') != std::string::npos || !parse_stage_text(text, &index, &r.name, &r.pushes))
            return fail(where + "text \"" + text + "\" is not \"Stage N: Name (pushes P)\"");
        if (index != lead)
            return fail(where + "text names stage " + std::to_string(index));
        out->push_back(r);
    }
    for (; pos < bytes.size(); pos++) {
        if (!is_space(bytes[pos]))
            return fail("bytes after the last record");
    }
    return true;
}

}  // namespace

bool parse_stage_file(const std::string& bytes, size_t count, std::vector<StageRecord>* out, std::string* error)
{
    return count > 0 && parse_records(bytes, count, out, error);
}

bool parse_design_file(const std::string& bytes, std::vector<StageRecord>* out, std::string* error)
{
    return parse_records(bytes, 0, out, error);
}

std::string read_file(const std::string& path, bool* ok)
{
    std::ifstream in(path, std::ios::binary);
    *ok = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

bool load_game_stages(const std::string& root, std::vector<Cells>* layouts,
                      std::vector<StageRecord>* records, std::string* error)
{
    namespace fs = std::filesystem;
    bool ok;
    std::string bytes = read_file((fs::path(root) / STAGE_FILE).string(), &ok);
    if (!ok) {
        *error = "cannot read " + (fs::path(root) / STAGE_FILE).string();
        return false;
    }
    std::vector<StageRecord> parsed;
    if (!parse_stage_file(bytes, STAGE_COUNT, &parsed, error))
        return false;

    std::error_code ec;
    fs::path old = fs::current_path(ec);
    fs::current_path(root, ec);
    if (ec) {
        *error = "cannot enter " + root;
        return false;
    }
    load_stages();
    fs::current_path(old, ec);

    layouts->assign(STAGE_COUNT, Cells{});
    for (int s = 0; s < STAGE_COUNT; s++) {
        for (int c = 0; c < BOARD_CELLS; c++)
            (*layouts)[s][c] = game.stages[s][c];
    }
    if (records)
        *records = parsed;
    return true;
}

}  // namespace stagekit
