// Helpers of the PortMaster port's tests: the port's paths, port.json through
// jq, GLIBC versions through readelf, and snapshots of folders.
#include "port_files.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace e2e::port {

// Reads the built port through command line tools and the file system, and reduces it to strings
// that tests can compare. Versions go from readelf's text through a numeric comparison to the
// highest one; folders become sorted lists of path and content, and two such lists become a
// readable list of changes.
fs::path port_dir() { return fs::path(TWINFALL_PORT_OUT) / "ports/twinfall"; }
fs::path zip_file() { return fs::path(TWINFALL_PORT_OUT) / "twinfall.zip"; }

std::string manifest(const std::string& filter)
{
    // The filter is placed between single quotes as it is, so it must not contain one itself.
    std::string out = output_of("jq -r '" + filter + "' " + quoted(port_dir() / "port.json"));
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::vector<std::string> glibc_versions(const fs::path& elf)
{
    std::vector<std::string> versions;
    for (const std::string& line : lines(output_of("readelf --version-info --wide " + quoted(elf)))) {
        size_t at = line.find("Name: GLIBC_");
        if (at == std::string::npos)
            continue;
        // The 12 characters of "Name: GLIBC_" are skipped and the digits and dots kept: "Name:
        // GLIBC_2.34  Flags: none" gives "2.34". GLIBC_PRIVATE gives "", which ranks below any
        // 2.x.
        std::string version = line.substr(at + 12);
        version = version.substr(0, version.find_first_not_of("0123456789."));
        versions.push_back(version);
    }
    return versions;
}

int compare_versions(const std::string& a, const std::string& b)
{
    std::istringstream in_a(a), in_b(b);
    for (;;) {
        // A part that has run out counts as 0, so "2" equals "2.0" and "2.2.5" is above "2.2". For
        // "2.30" and "2.4" the second round compares 30 with 4, where comparing text would put
        // "2.4" first.
        long x = 0, y = 0;
        bool more_a = static_cast<bool>(in_a >> x), more_b = static_cast<bool>(in_b >> y);
        if (!more_a && !more_b)
            return 0;
        if (x != y)
            return x < y ? -1 : 1;
        in_a.ignore(1);
        in_b.ignore(1);
    }
}

std::string highest(const std::vector<std::string>& versions)
{
    std::string top;
    for (const std::string& v : versions)
        if (top.empty() || compare_versions(v, top) > 0)
            top = v;
    return top;
}

Snapshot snapshot(const fs::path& root, const fs::path& skip)
{
    Snapshot out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        fs::path relative = fs::relative(it->path(), root);
        if (!skip.empty() && relative == skip) {
            // Without this the iterator would still descend into the skipped folder and list its
            // contents.
            it.disable_recursion_pending();
            continue;
        }
        // Links are tested first because is_directory follows them and would record a link to a
        // folder as "dir".
        if (it->is_symlink())
            out.emplace_back(relative.string(), "link " + fs::read_symlink(it->path()).string());
        else if (it->is_directory())
            out.emplace_back(relative.string(), "dir");
        else
            out.emplace_back(relative.string(), read_file(it->path()));
    }
    // Directory iteration has no fixed order; sorting makes snapshots of equal folders equal.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace e2e::port

namespace e2e::port {

std::string differences(const Snapshot& before, const Snapshot& after)
{
    std::map<std::string, std::string> old_files(before.begin(), before.end()), new_files(after.begin(), after.end());
    std::string out;
    for (const auto& [path, bytes] : old_files) {
        auto it = new_files.find(path);
        if (it == new_files.end())
            out += "gone: " + path + "\n";
        else if (it->second != bytes)
            out += "changed: " + path + "\n";
    }
    // Only missing paths matter here, as the first loop has dealt with those in both snapshots.
    // Equal snapshots give "".
    for (const auto& [path, bytes] : new_files)
        if (old_files.count(path) == 0)
            out += "new: " + path + "\n";
    return out;
}

}  // namespace e2e::port
