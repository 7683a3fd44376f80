// The guides' check: reads Markdown as GitHub renders it (fenced blocks,
// code spans, links, heading anchors) and tells which commands, paths,
// targets, labels, options, links and anchors do not exist.
#include "docs_check.h"

#include <glob.h>

#include <algorithm>
#include <cctype>
#include <regex>

#include "command.h"

namespace docs {
namespace {

// Scans Markdown text into pieces that carry line numbers and holds them against a source tree and
// a build folder on disk. Fenced blocks are blanked first, then code spans, and links are read
// from what is left, so the order of these steps decides what counts as a link. Names of targets,
// labels and options are gathered from the CMake files by regular expression, without running
// CMake. A Checker then splits the code of one file into shell commands, picks a check by each
// program's name, and resolves links relative to that file.
bool starts_with(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

std::string trim(const std::string& s)
{
    // Text of blanks alone, or none, gives npos for both ends and returns an empty string before b
    // is used.
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // A final line without a line break still counts, and a closing line break adds no empty line:
    // "a\nb" and "a\nb\n" both give two lines, and empty text gives none.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Up to three spaces of indentation, as Markdown allows before a fence or a
// heading.
std::string unindent(const std::string& line)
{
    size_t n = 0;
    while (n < 3 && n < line.size() && line[n] == ' ')
        n++;
    return line.substr(n);
}

// The line (1-based) of each position of `text`.
struct LineIndex {
    std::vector<size_t> starts{0};
    explicit LineIndex(const std::string& text)
    {
        for (size_t i = 0; i < text.size(); i++)
            if (text[i] == '\n')
                starts.push_back(i + 1);
    }
    // The count of line starts at or before pos is the 1-based line. For "ab\ncd" starts is {0,
    // 3}: position 2, the break itself, gives 1 and position 3 gives 2.
    int line_of(size_t pos) const
    {
        return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin());
    }
};

// A heading's text as rendered: links become their text, code and emphasis
// marks go.
std::string rendered_heading(std::string text)
{
    static const std::regex link("!?\\[([^\\]]*)\\]\\([^)]*\\)");
    text = std::regex_replace(text, link, "$1");
    // Underscores stay, since a heading such as snake_case_kept keeps them in its anchor.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '`' || c == '*'; }), text.end());
    return trim(text);
}

bool paragraph_break(const std::string& s)
{
    static const std::regex blank("\n[ \t]*\n");
    return std::regex_search(s, blank);
}

// Blanks what lies between `from` and `to` but the line breaks.
void mask(std::string& text, size_t from, size_t to)
{
    // The text must keep its length and its line breaks, or the positions in a LineIndex built
    // earlier would point at wrong lines.
    for (size_t i = from; i < to; i++)
        if (text[i] != '\n')
            text[i] = ' ';
}

// The code spans of `prose` (fenced blocks already blanked), which are then
// blanked themselves so that no link is read inside one.
void take_code_spans(std::string& prose, const LineIndex& index, std::vector<Piece>& code)
{
    // The scan reads this copy while prose is being blanked, so both share the same positions.
    const std::string original = prose;
    size_t i = 0;
    while (i < original.size()) {
        // A backslash outside a span takes the next character with it, so an escaped backtick
        // opens nothing.
        if (original[i] == '\\' && i + 1 < original.size()) {
            i += 2;
            continue;
        }
        if (original[i] != '`') {
            i++;
            continue;
        }
        size_t n = 0;
        while (i + n < original.size() && original[i + n] == '`')
            n++;
        const std::string run(n, '`');
        size_t close = std::string::npos;
        // A span closes at a run of backticks exactly as long as the one that opened it. With n =
        // 2, the single backticks in ``two `ticks` `` do not contain the run and are passed by;
        // with n = 1, a run of two is found but measured as too long, and the search goes on
        // behind it.
        for (size_t k = original.find(run, i + n); k != std::string::npos; k = original.find(run, k + n)) {
            size_t end = k;
            while (end < original.size() && original[end] == '`')
                end++;
            if (end - k == n) {
                close = k;
                break;
            }
            k = end - n;  // a longer run: look past it
        }
        // An unclosed run is plain text and is stepped over whole, so its tail cannot open a
        // shorter span. A blank line ends the search too; fenced blocks are blank lines by now, so
        // a span cannot reach across one.
        if (close == std::string::npos || paragraph_break(original.substr(i, close - i))) {
            i += n;
            continue;
        }
        std::string content = original.substr(i + n, close - i - n);
        // A line break inside a span renders as a space, which keeps a command wrapped over two
        // lines in one piece. The piece is reported at the line of its opening backtick.
        std::replace(content.begin(), content.end(), '\n', ' ');
        // Inside a table a span writes | as \|.
        for (size_t p = content.find("\\|"); p != std::string::npos; p = content.find("\\|", p + 1))
            content.erase(p, 1);
        code.push_back({index.line_of(i), trim(content)});
        mask(prose, i, close + n);
        i = close + n;
    }
}

// [text](target) and ![alt](target) in prose whose code is blanked.
void take_links(const std::string& prose, const LineIndex& index, std::vector<Piece>& links)
{
    // The scan moves on by one character even after a link is found. That way
    // [![alt](pic.png)](page.md) yields page.md from the outer bracket and then pic.png from the
    // inner one.
    for (size_t i = 0; i < prose.size(); i++) {
        if (prose[i] != '[' || (i > 0 && prose[i - 1] == '\\'))
            continue;
        int depth = 0;
        size_t close = std::string::npos;
        // Counting depth pairs the first bracket with its own closing one, past nested pairs; a
        // blank line ends the link text unclosed.
        for (size_t k = i; k < prose.size(); k++) {
            if (prose[k] == '[')
                depth++;
            else if (prose[k] == ']' && --depth == 0) {
                close = k;
                break;
            }
            if (prose.compare(k, 2, "\n\n") == 0)
                break;
        }
        if (close == std::string::npos || close + 1 >= prose.size() || prose[close + 1] != '(')
            continue;
        size_t start = close + 2;
        while (start < prose.size() && (prose[start] == ' ' || prose[start] == '\n'))
            start++;
        bool angle = start < prose.size() && prose[start] == '<';
        if (angle)
            start++;
        // The target ends at the first blank, so a title behind it, as in (a.md "Title"), is left
        // out.
        size_t end = start;
        while (end < prose.size() && !std::isspace(static_cast<unsigned char>(prose[end])) && prose[end] != ')' &&
               !(angle && prose[end] == '>'))
            end++;
        links.push_back({index.line_of(i), prose.substr(start, end - start)});
    }
}

bool has_glob(const std::string& s) { return s.find_first_of("*?[") != std::string::npos; }

bool path_exists(const fs::path& base, const std::string& relative)
{
    // symlink_status does not follow the last link, so a symbolic link counts as present even if
    // what it points to is gone.
    if (!has_glob(relative))
        return fs::exists(fs::symlink_status(base / relative));
    glob_t found{};
    // A pattern exists if at least one path matches it. The zeroed glob_t lets globfree run
    // whether or not a match was found.
    bool any = ::glob((base / relative).c_str(), GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

// Shell words: blanks separate, quotes group and go.
std::vector<std::string> words_of(const std::string& command)
{
    std::vector<std::string> words;
    std::string word;
    // Tells an empty quoted word from no word at all: '' sets it without adding a character and
    // still yields a word.
    bool in_word = false;
    char quote = 0;
    for (size_t i = 0; i < command.size(); i++) {
        char c = command[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            in_word = true;
        } else if (c == '\\' && i + 1 < command.size()) {
            word += command[++i];
            in_word = true;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            if (in_word)
                words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word)
        words.push_back(word);
    return words;
}

// The simple commands of a line: split at &&, ||, ;, | and a comment,
// outside quotes.
std::vector<std::string> commands_of(const std::string& line)
{
    std::vector<std::string> parts;
    std::string part;
    char quote = 0;
    for (size_t i = 0; i < line.size(); i++) {
        char c = line[i];
        // Quotes are tracked but kept in the part, because words_of needs them later. In ctest -L
        // 'unit|e2e' the bar is therefore no pipe.
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            // A # starts a comment at the beginning of the line or after a blank; inside a word,
            // as in a.md#top, it is an ordinary character.
            quote = c;
        } else if (c == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            break;
        } else if (c == ';' || c == '|' || (c == '&' && i + 1 < line.size() && line[i + 1] == '&')) {
            parts.push_back(part);
            part.clear();
            // Steps over the second character of && or ||, which would otherwise start the next
            // part.
            if (c != ';' && i + 1 < line.size() && line[i + 1] == c)
                i++;
            continue;
        }
        part += c;
    }
    parts.push_back(part);
    return parts;
}

// The folders of the source tree whose paths the guides name; data/ and
// stage/ are left out, as the play folder has paths of the same names.
const char* const SOURCE_FOLDERS[] = {"game/",  "aids/", "platform/", "solver/", "tools/", "tests/", "dist/",
                                      "debian/", "cmake/", "fuzz/",    "web/",    "docs/",  ".ci/"};

// Targets that CMake's generators provide themselves, so no call in the CMake files declares them.
const std::set<std::string> BUILTIN_TARGETS = {"all", "clean", "install", "help", "test"};

// Checks one file and is meant for a single run, as problems_ is added to and not cleared. It
// holds the Repo by reference, so the Repo must outlive it.
class Checker {
public:
    Checker(const Repo& repo, const fs::path& file) : repo_(repo), file_(file) {}

    std::vector<std::string> run()
    {
        // Problems come out with those of the code first and those of the links after, not sorted
        // by line.
        const std::string text = dist::read_file(repo_.source / file_);
        Scan scan = scan_markdown(text);
        for (const Piece& piece : scan.code)
            check_code(piece);
        for (const Piece& link : scan.links)
            check_link(link, scan.anchors);
        return problems_;
    }

private:
    void problem(int line, const std::string& what) { problems_.push_back(file_.string() + ":" + std::to_string(line) + ": " + what); }

    void check_code(const Piece& piece)
    {
        // A lone word may be a path named in passing, such as `tests/one.cpp`. In a longer piece
        // an unknown program is left alone, as its words could be anything.
        const bool one_word = piece.text.find_first_of(" \t") == std::string::npos;
        for (const std::string& command : commands_of(piece.text)) {
            std::vector<std::string> words = words_of(command);
            size_t first = 0;
            static const std::regex assignment("[A-Za-z_][A-Za-z0-9_]*=.*");
            // Steps over what may stand before the program: in X=1 bench/run.sh the program is
            // bench/run.sh. A part with nothing behind such words, or an empty one, is skipped.
            while (first < words.size() &&
                   (std::regex_match(words[first], assignment) || words[first] == "sudo" || words[first] == "nice" ||
                    words[first] == "time"))
                first++;
            if (first == words.size())
                continue;
            words.erase(words.begin(), words.begin() + static_cast<long>(first));
            const std::string& program = words[0];
            if (starts_with(program, "scripts/") || starts_with(program, "bench/"))
                check_script(piece.line, program);
            else if (starts_with(program, "build/"))
                check_built(piece.line, program);
            else if (program != "ctest" && program != "cmake") {
                if (one_word)
                    check_source_path(piece.line, program);
                continue;
            }
            // Reached by scripts and built programs as well as ctest, so a label passed to
            // scripts/ok.sh with -L is checked too.
            check_labels(piece.line, words);
            if (program == "cmake")
                check_cmake(piece.line, words);
        }
    }

    void check_script(int line, const std::string& path)
    {
        if (!path_exists(repo_.source, path)) {
            problem(line, "`" + path + "`: no such file in the repository");
            return;
        }
        const fs::path full = repo_.source / path;
        // The permission is asked of single .sh files; a pattern names no one file, and the
        // missing ones have returned above.
        if (!has_glob(path) && fs::is_regular_file(full) && full.extension() == ".sh" &&
            (fs::status(full).permissions() & fs::perms::owner_exec) == fs::perms::none)
            problem(line, "`" + path + "`: not executable");
    }

    void check_built(int line, const std::string& path)
    {
        // The text's build/ stands for repo_.build wherever that lies: build/tools/kit is looked
        // up as tools/kit inside it.
        if (!path_exists(repo_.build, path.substr(std::string("build/").size())))
            problem(line, "`" + path + "`: the build makes no such file");
    }

    // A path of the source tree; a module may be named without its
    // extension (tests/support/bmp_forge for its .h and .cpp).
    void check_source_path(int line, const std::string& path)
    {
        // A path under none of these folders, such as data/save.sav, passes unreported. For
        // tests/one the plain name fails but the pattern tests/one.* finds tests/one.cpp; a path
        // that is already a pattern gets no second try.
        for (const char* folder : SOURCE_FOLDERS)
            if (starts_with(path, folder) && !path_exists(repo_.source, path) &&
                (has_glob(path) || !path_exists(repo_.source, path + ".*")))
                problem(line, "`" + path + "`: no such file in the repository");
    }

    // -L and -LE take a regular expression of labels: each alternative must
    // be a label.
    void check_labels(int line, const std::vector<std::string>& words)
    {
        // The bound leaves out the last word, which has no value behind it.
        for (size_t i = 0; i + 1 < words.size(); i++) {
            const std::string& w = words[i];
            if (w != "-L" && w != "-LE" && w != "--label-regex" && w != "--label-exclude")
                continue;
            std::string alternatives = words[i + 1];
            alternatives.erase(std::remove_if(alternatives.begin(), alternatives.end(),
                                              [](char c) { return c == '^' || c == '$' || c == '(' || c == ')'; }),
                               alternatives.end());
            size_t start = 0;
            // For "unit|nightly" start goes 0, 5, 13: the labels are unit and nightly, and 13 lies
            // past the size of 12, which ends the loop. Empty alternatives are passed over.
            while (start <= alternatives.size()) {
                size_t bar = alternatives.find('|', start);
                if (bar == std::string::npos)
                    bar = alternatives.size();
                std::string label = alternatives.substr(start, bar - start);
                if (!label.empty() && !repo_.labels.count(label))
                    problem(line, "label `" + label + "`: no test has it");
                start = bar + 1;
            }
        }
    }

    void check_cmake(int line, const std::vector<std::string>& words)
    {
        for (size_t i = 1; i < words.size(); i++) {
            if (words[i] == "--target") {
                // One --target may take several names; they run up to the next word that begins
                // with a hyphen.
                for (size_t k = i + 1; k < words.size() && !starts_with(words[k], "-"); k++)
                    if (!repo_.targets.count(words[k]) && !BUILTIN_TARGETS.count(words[k]))
                        problem(line, "target `" + words[k] + "`: no such target");
            } else if (starts_with(words[i], "-DTWINFALL_")) {
                // Cuts the name out between -D and the first = or :, so -DTWINFALL_OK=ON gives 13
                // - 2 = 11 characters, TWINFALL_OK. With neither sign the length is huge and
                // substr stops at the end of the word.
                std::string name = words[i].substr(2, words[i].find_first_of("=:") - 2);
                if (!repo_.options.count(name))
                    problem(line, "option `" + name + "`: no such CMake option");
            }
        }
    }

    void check_link(const Piece& link, const std::set<std::string>& own_anchors)
    {
        // Web addresses, mail links and other targets with a scheme are not followed.
        static const std::regex scheme("[A-Za-z][A-Za-z0-9+.-]*:.*");
        if (link.text.empty() || std::regex_match(link.text, scheme) || starts_with(link.text, "//"))
            return;
        size_t hash = link.text.find('#');
        const std::string path = link.text.substr(0, hash);
        const std::string anchor = hash == std::string::npos ? "" : link.text.substr(hash + 1);
        // Links are relative to the folder of the file that holds them: ../README.md in
        // docs/guide.md becomes README.md. Normalizing is done on the text alone, so whatever
        // still begins with .. points above the root and is turned away before the disk is asked.
        fs::path target = path.empty() ? file_ : (file_.parent_path() / path).lexically_normal();
        if (starts_with(target.string(), "..")) {
            problem(link.line, "link " + link.text + ": leaves the repository");
            return;
        }
        if (!fs::exists(repo_.source / target)) {
            problem(link.line, "link " + link.text + ": no such file");
            return;
        }
        if (anchor.empty())
            return;
        if (path.empty()) {
            if (!own_anchors.count(anchor))
                problem(link.line, "link " + link.text + ": no such heading here");
            return;
        }
        if (target.extension() != ".md") {
            problem(link.line, "link " + link.text + ": an anchor into a file that is not Markdown");
            return;
        }
        // Headings of another file are scanned at its first anchored link and kept. The normalized
        // path is the key, so different spellings of one file share an entry.
        auto known = anchors_.find(target);
        if (known == anchors_.end())
            known = anchors_.emplace(target, scan_markdown(dist::read_file(repo_.source / target)).anchors).first;
        if (!known->second.count(anchor))
            problem(link.line, "link " + link.text + ": no such heading in " + target.string());
    }

    const Repo& repo_;
    const fs::path file_;
    std::map<fs::path, std::set<std::string>> anchors_;
    std::vector<std::string> problems_;
};

}  // namespace

std::string heading_anchor(const std::string& heading)
{
    std::string anchor;
    const std::string text = rendered_heading(heading);
    for (size_t i = 0; i < text.size(); i++) {
        // The character functions are undefined for negative values, which a plain char beyond
        // ASCII can have.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c) || c == '_' || c == '-')
            anchor += static_cast<char>(std::tolower(c));
        else if (c == ' ')
            anchor += '-';
        else if (c >= 0xC3 && c <= 0xC9 && i + 1 < text.size()) {
            // Latin letters with accents (U+00C0 to U+024F) stay; the sign
            // U+00D7 (multiplication) and U+00F7 (division) go. Other
            // characters beyond ASCII (dashes, quotes, symbols) go.
            unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            // The two UTF-8 bytes are joined before the test: C3 A9 gives 0xE9 and is kept, C3 97
            // gives 0xD7 and goes. As the spaces around a dropped sign each become a hyphen, "10 ×
            // 8" ends up as "10--8".
            if (cp >= 0xC0 && cp != 0xD7 && cp != 0xF7)
                anchor += text.substr(i, 2);
            i++;
        }
    }
    return anchor;
}

Scan scan_markdown(const std::string& text)
{
    Scan scan;
    // Gets one line for each line of the text, empty for those of a fenced block, so line numbers
    // in prose are those of the file.
    std::string prose;
    std::map<std::string, int> seen;
    std::string fence;
    static const std::regex heading("(#{1,6})[ \t]+(.*?)[ \t#]*");
    static const std::regex html_anchor("<a\\s+(?:id|name)=\"([^\"]+)\"");
    std::vector<std::string> lines = lines_of(text);
    for (size_t n = 0; n < lines.size(); n++) {
        const std::string& line = lines[n];
        const std::string t = unindent(line);
        if (fence.empty() && (starts_with(t, "```") || starts_with(t, "~~~"))) {
            // Three characters are enough to know the closing fence: a block opened by ~~~ is not
            // closed by backticks.
            fence = t.substr(0, 3);
            prose += "\n";
            continue;
        }
        if (!fence.empty()) {
            if (starts_with(t, fence))
                fence.clear();
            else
                scan.code.push_back({static_cast<int>(n + 1), trim(line)});
            prose += "\n";
            continue;
        }
        prose += line + "\n";
        std::smatch m;
        if (std::regex_match(t, m, heading)) {
            std::string anchor = heading_anchor(m[2].str());
            // The first heading of a name keeps the plain anchor and later ones are numbered from
            // 1: a second "Top" becomes top-1.
            int repeat = seen[anchor]++;
            scan.anchors.insert(repeat ? anchor + "-" + std::to_string(repeat) : anchor);
        }
        for (auto it = std::sregex_iterator(line.begin(), line.end(), html_anchor); it != std::sregex_iterator(); ++it)
            scan.anchors.insert((*it)[1].str());
    }
    // The index is built before anything is blanked and stays valid afterwards. Code spans must go
    // before links, or `[a](b.md)` would be read as a link.
    LineIndex index(prose);
    take_code_spans(prose, index, scan.code);
    take_links(prose, index, scan.links);
    // Reference definitions: [name]: target
    static const std::regex definition(" {0,3}\\[[^\\]]+\\]:[ \t]*<?([^ \t>]+)>?.*");
    // Definitions are read from the blanked prose too, so one shown inside code is not taken.
    std::vector<std::string> masked = lines_of(prose);
    for (size_t n = 0; n < masked.size(); n++) {
        std::smatch m;
        if (std::regex_match(masked[n], m, definition))
            scan.links.push_back({static_cast<int>(n + 1), m[1].str()});
    }
    return scan;
}

Repo read_repo(const fs::path& source, const fs::path& build)
{
    Repo repo;
    repo.source = source;
    repo.build = build;
    // Takes the first name after LABELS, with or without an opening quote.
    static const std::regex label("LABELS\\s+\"?([A-Za-z_][A-Za-z0-9_]*)");
    // The label is the second argument: twinfall_e2e_test(test_x e2e any x.cpp) gives e2e, while
    // the target pattern takes test_x from the same call.
    static const std::regex e2e_label("twinfall_e2e_test\\(\\s*[A-Za-z0-9_]+\\s+\"?([A-Za-z_][A-Za-z0-9_]*)");
    static const std::regex target("(?:add_executable|add_library|add_custom_target|twinfall_test|twinfall_e2e_test)"
                                   "\\(\\s*([A-Za-z0-9_.+-]+)");
    static const std::regex option("(?:option\\(\\s*|set\\(\\s*)(TWINFALL_[A-Z0-9_]+)([^)]*)\\)");
    // With an error code the walk ends quietly on a failure instead of throwing; the names
    // gathered so far remain.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(source, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory(ec)) {
            // Recursion must be turned off before the iterator moves on. Names that merely begin
            // with "build" are skipped too, so several build folders can lie in the tree without
            // adding their names.
            if (starts_with(name, "build") || name == ".git" || name == "node_modules")
                it.disable_recursion_pending();
            continue;
        }
        if (name != "CMakeLists.txt" && it->path().extension() != ".cmake")
            continue;
        const std::string text = dist::read_file(it->path());
        for (auto m = std::sregex_iterator(text.begin(), text.end(), label); m != std::sregex_iterator(); ++m)
            repo.labels.insert((*m)[1].str());
        for (auto m = std::sregex_iterator(text.begin(), text.end(), e2e_label); m != std::sregex_iterator(); ++m)
            repo.labels.insert((*m)[1].str());
        for (auto m = std::sregex_iterator(text.begin(), text.end(), target); m != std::sregex_iterator(); ++m)
            repo.targets.insert((*m)[1].str());
        for (auto m = std::sregex_iterator(text.begin(), text.end(), option); m != std::sregex_iterator(); ++m) {
            const std::string call = (*m)[0].str();
            // A set() without CACHE makes an ordinary variable, which -D is not meant for, so it
            // is left out.
            if (starts_with(call, "option") || (*m)[2].str().find("CACHE") != std::string::npos)
                repo.options.insert((*m)[1].str());
        }
    }
    return repo;
}

// A fresh Checker for each call starts with no problems and no remembered anchors.
std::vector<std::string> check_markdown(const Repo& repo, const fs::path& file) { return Checker(repo, file).run(); }

}  // namespace docs
