// The promises of docs/performance.md, read the way the tests that keep them
// read them: a table row whose first cell begins with the promise's name,
// and "at most N UNIT" in its second cell. One header, so the figure is
// written once, in the guide, and a test fails when the two drift apart.
#pragma once

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

namespace docs {

// The N of "at most N UNIT" (thousands separated by commas) in the row of
// `markdown` that begins "| NAME"; -1 when there is no such row or figure.
inline double promised_at_most(const std::string& markdown, const std::string& name, const std::string& unit)
{
    std::istringstream lines(markdown);
    std::string line;
    const std::string start = "| " + name;
    while (std::getline(lines, line)) {
        if (line.compare(0, start.size(), start) != 0)
            continue;
        size_t first = line.find(" | ");
        if (first == std::string::npos)
            return -1;
        size_t second = line.find(" | ", first + 3);
        const std::string cell = line.substr(first + 3, second == std::string::npos ? std::string::npos : second - first - 3);
        std::smatch m;
        if (!std::regex_search(cell, m, std::regex("at most ([0-9][0-9,]*(\\.[0-9]+)?) ?" + unit)))
            return -1;
        std::string digits = m[1].str();
        std::string plain;
        for (char c : digits)
            if (c != ',')
                plain += c;
        return std::strtod(plain.c_str(), nullptr);
    }
    return -1;
}

}  // namespace docs
