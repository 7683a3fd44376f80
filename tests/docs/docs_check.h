// The guides' own check: every command in a Markdown file names a script, a
// file, a build target, a CMake option or a CTest label that exists, and
// every relative link (and its #anchor) resolves. Used by test_docs.cpp on
// README.md and docs/*.md, and on small planted faults.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace docs {

namespace fs = std::filesystem;

// What a Markdown file holds, as the checks read it.
struct Piece {
    int line;          // 1-based line where it starts
    std::string text;  // a code span's or fenced line's text, or a link's target
};
struct Scan {
    std::vector<Piece> code;   // inline code spans (table escapes undone) and lines of fenced blocks
    std::vector<Piece> links;  // targets of [text](target), ![alt](target) and [name]: target
    std::set<std::string> anchors;  // the headings' anchors as GitHub makes them, and <a id/name>
};
Scan scan_markdown(const std::string& text);

// A heading's anchor as GitHub makes it: lower case, punctuation dropped,
// spaces made hyphens ("Undo, redo and records" -> "undo-redo-and-records").
std::string heading_anchor(const std::string& heading);

// The repository as the checks know it: its source and build folders and
// the names its CMake files define.
struct Repo {
    fs::path source;  // the repository's root
    fs::path build;   // a build folder of it, which `build/...` in the text stands for
    std::set<std::string> labels;   // CTest labels
    std::set<std::string> targets;  // build targets
    std::set<std::string> options;  // TWINFALL_* cache options
};
// Reads every CMakeLists.txt and *.cmake under `source` (build folders, .git
// and node_modules left out).
Repo read_repo(const fs::path& source, const fs::path& build);

// The problems of one Markdown file (`file` relative to repo.source), one
// line each: "FILE:LINE: what is wrong".
std::vector<std::string> check_markdown(const Repo& repo, const fs::path& file);

}  // namespace docs
