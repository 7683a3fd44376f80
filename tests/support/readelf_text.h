// Reading readelf's text in tests: the versions an ELF file needs of each
// file (readelf --version-info) and the version each undefined dynamic
// symbol asks for (readelf --dyn-syms).
#pragma once

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace readelf_text {

// Each needed file with the versions asked of it, from the "Version needs
// section" of `readelf --version-info --wide`.
inline std::map<std::string, std::set<std::string>> version_needs(const std::string& version_info)
{
    std::map<std::string, std::set<std::string>> needs;
    std::istringstream in(version_info);
    std::string line, file;
    bool in_needs = false;
    std::smatch m;
    static const std::regex file_re("File: (\\S+)"), name_re("Name: (\\S+)");
    while (std::getline(in, line)) {
        if (line.find("Version needs section") != std::string::npos)
            in_needs = true;
        else if (line.find("section '") != std::string::npos)
            in_needs = false;
        else if (in_needs && std::regex_search(line, m, file_re))
            needs[file = m[1]];
        else if (in_needs && std::regex_search(line, m, name_re))
            needs[file].insert(m[1]);
    }
    return needs;
}

// Each undefined symbol of `readelf --dyn-syms --wide` with the version it
// asks for ("GLIBC_2.17"); unversioned ones are left out.
inline std::map<std::string, std::string> undefined_versions(const std::string& dyn_syms)
{
    std::map<std::string, std::string> symbols;
    std::istringstream in(dyn_syms);
    std::string line;
    std::smatch m;
    static const std::regex undefined_re(" UND ([^@ ]+)@(\\S+)");
    while (std::getline(in, line))
        if (std::regex_search(line, m, undefined_re))
            symbols[m[1]] = m[2];
    return symbols;
}

}  // namespace readelf_text
