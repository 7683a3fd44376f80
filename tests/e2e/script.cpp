// Reading end-to-end scripts and the stage tool's button lines into steps.
#include "script.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace e2e {

namespace {

struct NamedButton {
    const char* name;
    int button;
};

// Names match in exact upper case. Numbers absent from this table, such as 9, can still be written
// in a script as digits, which button_number reads after the names.
const NamedButton BUTTONS[] = {
    {"UP", 0},       {"LEFT", 2},    {"DOWN", 4},     {"RIGHT", 6},   {"PREV", 10},
    {"NEXT", 11},    {"RESTART", 12}, {"RELEASE", 13}, {"GRAB", 14},  {"PANEL", 15},
};

// Digits only, so a sign or a decimal point is refused, and so is an empty word. On refusal value
// is left untouched, so callers must test the result before using it. A number too big for long
// comes back from strtol as the largest long.
bool to_count(const std::string& word, long& value)
{
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::strtol(word.c_str(), nullptr, 10);
    return true;
}

std::vector<std::string> words_of(const std::string& line)
{
    // Without a '#', find gives npos and substr keeps the whole line. A '#' inside a word cuts it
    // there: "frame a#b" reads as "frame a".
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The slash stays on the result so that a file name can be appended directly: "a/b.txt" gives
// "a/", and a bare "b.txt" gives "", which leaves the name as it is.
std::string dir_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string where(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

Step mouse_step(StepKind kind, int button, long x, long y, const std::string& text)
{
    Step step{kind, button, 0, "", text};
    step.x = static_cast<int>(x);
    step.y = static_cast<int>(y);
    return step;
}

}  // namespace

int button_number(const std::string& name)
{
    for (const NamedButton& b : BUTTONS) {
        if (name == b.name)
            return b.button;
    }
    // n stays a long until it has passed the range check, so the cast to int cannot change it:
    // "17" gives 17, "18" falls through to -1.
    long n;
    if (to_count(name, n) && n <= 17)
        return static_cast<int>(n);
    return -1;
}

int key_number(const std::string& name)
{
    static const struct {
        const char* name;
        int key;
    } KEYS[] = {
        {"RETURN", 13}, {"TAB", 9}, {"SPACE", 32}, {"ESCAPE", 27}, {"BACKSPACE", 8},
        {"UP", 273},    {"DOWN", 274}, {"RIGHT", 275}, {"LEFT", 276},
    };
    for (const auto& k : KEYS) {
        if (name == k.name)
            return k.key;
    }
    // Letters are written in upper case but give the lower-case character code, as SDL 1.2 numbers
    // its keys: "A" gives 97. A digit gives its character code too, so "7" is 55, not 7.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return name[0] - 'A' + 'a';
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return name[0];
    return -1;
}

// Steps are appended to what the caller already holds. A bad line stops the reading but leaves the
// steps added before it in the vector, so a caller should drop them when this returns false.
bool expand_button_lines(const std::string& path, std::vector<Step>& steps, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        number++;
        std::vector<std::string> w = words_of(line);
        if (w.empty())
            continue;
        long stage;
        if (w[0] == "stage") {
            if (w.size() != 2 || !to_count(w[1], stage)) {
                error = where(path, number) + "expected \"stage N\"";
                return false;
            }
            // The label keeps the number as typed while the picture's name is padded to two
            // digits: "stage 3" logs "savefile stage 3" and saves stage03.bmp.
            steps.push_back({StepKind::SaveFile, 0, 0, "", "savefile stage " + w[1]});
            char name[32];
            std::snprintf(name, sizeof name, "stage%02ld.bmp", stage);
            steps.push_back({StepKind::Frame, 0, 0, name, std::string("frame ") + name});
            continue;
        }
        for (const std::string& b : w) {
            int button = button_number(b);
            if (button < 0) {
                error = where(path, number) + "unknown button " + b;
                return false;
            }
            steps.push_back({StepKind::Press, button, 0, "", "press " + b});
            steps.push_back({StepKind::Release, button, 0, "", "release " + b});
        }
        // One settle for the whole line, after its last button: "GRAB RIGHT" becomes press,
        // release, press, release, settle.
        steps.push_back({StepKind::Settle, 0, 0, "", "settle"});
    }
    steps.push_back({StepKind::SaveFile, 0, 0, "", "savefile end"});
    steps.push_back({StepKind::Frame, 0, 0, "end.bmp", "frame end.bmp"});
    return true;
}

bool read_script(const std::string& path, std::vector<Step>& steps, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank and comment lines are skipped, so that error messages give the
        // line's real place in the file.
        number++;
        std::vector<std::string> w = words_of(line);
        if (w.empty())
            continue;
        std::string text;
        // Rejoining the words drops the comment and evens out the spacing: "press   UP # go" is
        // kept as "press UP".
        for (const std::string& word : w)
            text += (text.empty() ? "" : " ") + word;
        const std::string& op = w[0];
        // Quit is only a starting value; each branch that reaches the push at the end of the loop
        // sets its own kind.
        Step step{StepKind::Quit, 0, 0, "", text};
        bool ok = true;
        if ((op == "press" || op == "release") && w.size() == 2) {
            step.kind = op == "press" ? StepKind::Press : StepKind::Release;
            step.button = button_number(w[1]);
            ok = step.button >= 0;
        } else if (op == "quit" && w.size() == 1) {
            step.kind = StepKind::Quit;
        } else if (op == "wait" && w.size() == 2) {
            step.kind = StepKind::Wait;
            ok = to_count(w[1], step.count);
        } else if (op == "rest" && w.size() == 2) {
            step.kind = StepKind::Rest;
            ok = to_count(w[1], step.count);
        } else if (op == "settle" && w.size() == 1) {
            step.kind = StepKind::Settle;
        } else if (op == "still" && w.size() == 1) {
            step.kind = StepKind::Still;
        } else if (op == "frame" && w.size() == 2) {
            step.kind = StepKind::Frame;
            step.file = w[1];
        } else if (op == "flip" && w.size() == 3) {
            step.kind = StepKind::Flip;
            // A count of 0 is refused here, though wait, rest and tick accept it, because flips
            // are counted from 1.
            ok = to_count(w[1], step.count) && step.count > 0;
            step.file = w[2];
        } else if (op == "savefile") {
            // The number of words is not checked: the label, if there is one, travels only in the
            // step's text.
            step.kind = StepKind::SaveFile;
        } else if ((op == "click" || op == "rclick") && w.size() == 3) {
            long x, y;
            if (!to_count(w[1], x) || !to_count(w[2], y)) {
                error = where(path, number) + "cannot read \"" + text + "\"";
                return false;
            }
            int button = op == "click" ? 1 : 3;
            // One line makes two steps, so they are pushed here and the common push below is
            // skipped.
            steps.push_back(mouse_step(StepKind::MouseDown, button, x, y, text));
            steps.push_back(mouse_step(StepKind::MouseUp, button, x, y, text + " (release)"));
            continue;
        } else if (op == "drag" && w.size() == 5) {
            long c[4];
            for (int i = 0; i < 4; i++) {
                if (!to_count(w[i + 1], c[i])) {
                    error = where(path, number) + "cannot read \"" + text + "\"";
                    return false;
                }
            }
            steps.push_back(mouse_step(StepKind::MouseDown, 1, c[0], c[1], text));
            // Multiplying before dividing keeps the small distances: from x 10 to 20 the moves go
            // to 12, 15, 17 and 20. The fourth always lands exactly on the target, where the
            // button is then released.
            for (int i = 1; i <= 4; i++)
                steps.push_back(mouse_step(StepKind::MouseMove, 1, c[0] + (c[2] - c[0]) * i / 4,
                                           c[1] + (c[3] - c[1]) * i / 4, text + " (move " + std::to_string(i) + ")"));
            steps.push_back(mouse_step(StepKind::MouseUp, 1, c[2], c[3], text + " (release)"));
            continue;
        } else if (op == "tick" && w.size() == 2) {
            step.kind = StepKind::Tick;
            ok = to_count(w[1], step.count);
        } else if (op == "key" && w.size() == 2) {
            step.kind = StepKind::KeyDown;
            step.button = key_number(w[1]);
            ok = step.button >= 0;
            // The key-down step is pushed here; the same step, turned into a key-up, goes out
            // through the common push below.
            if (ok) {
                steps.push_back(step);
                step.kind = StepKind::KeyUp;
            }
        } else if (op == "play" && w.size() == 2) {
            std::string file = w[1][0] == '/' ? w[1] : dir_of(path) + w[1];
            if (!expand_button_lines(file, steps, error)) {
                // The script's own position goes in front of the inner message, so an error inside
                // a played file shows both places, in the form "script:5: buttons:3: unknown
                // button X".
                error = where(path, number) + error;
                return false;
            }
            continue;
        } else {
            // Also reached by a known word with the wrong number of arguments, such as "press"
            // alone, since the branches above test both.
            ok = false;
        }
        if (!ok) {
            error = where(path, number) + "cannot read \"" + text + "\"";
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

}  // namespace e2e
