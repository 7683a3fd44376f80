// Helpers of the PortMaster port's tests (label port): where scripts/port.sh
// left the port, and reading it with this machine's tools (jq, readelf,
// unzip, bash).
#pragma once

#include <string>
#include <vector>

#include "runner.h"

namespace e2e::port {

// build-port/ports/twinfall/ and build-port/twinfall.zip.
fs::path port_dir();
fs::path zip_file();

// jq's raw answer to `filter` on port.json, without the final newline.
std::string manifest(const std::string& filter);

// The GLIBC versions an ELF file needs (readelf's version needs), and the
// highest of them ("" when none).
std::vector<std::string> glibc_versions(const fs::path& elf);
std::string highest(const std::vector<std::string>& versions);
// Compares "2.30" and "2.34" as numbers, part by part: <0, 0 or >0.
int compare_versions(const std::string& a, const std::string& b);

// Every file and link under `root` (relative path: its bytes or link target),
// folders too (as "dir"), skipping `skip` (relative to root) and below.
using Snapshot = std::vector<std::pair<std::string, std::string>>;
Snapshot snapshot(const fs::path& root, const fs::path& skip = {});
// The paths that are in one snapshot and not in the other, or differ.
std::string differences(const Snapshot& before, const Snapshot& after);

}  // namespace e2e::port
