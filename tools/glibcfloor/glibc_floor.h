// glibcfloor: lowers the GLIBC versions a shared library asks for, where an
// older version of the same function exists, so that the library loads on an
// older C library, and refuses where none does.
//
// glibc 2.34 moved dlopen, dlsym, dlclose, dlerror and dladdr from libdl.so.2
// into libc.so.6 under a new version, GLIBC_2.34; a library linked against
// glibc 2.34 or later asks libc.so.6 for them at that version and does not
// load on an older C library. Before 2.34 libdl.so.2 defines them at the
// architecture's first version (GLIBC_2.17 on aarch64, GLIBC_2.4 on ARM,
// GLIBC_2.2.5 on x86-64), and libc.so.6 of 2.34 and later still defines them
// at that version for programs linked before 2.34. A reference to
// dlopen@GLIBC_2.17 therefore binds on both: to libdl's dlopen before 2.34,
// to libc's old-version dlopen since.
//
// lower() rewrites such a library in place, inside the bytes it already has:
// each of those symbols asks for the first version (the version index of the
// library's existing need "libc.so.6: GLIBC_<first>"), and the version needs
// no symbol uses any more are taken out of .gnu.version_r (the table is
// written again, shorter, and the count in the section header and in
// DT_VERNEEDNUM follows). The dynamic loader finds a versioned symbol by the
// version's name in every object loaded, and checks of the file a need names
// only that it defines that version, which libc.so.6 does on every glibc. The
// library must already have libdl.so.2 among its DT_NEEDED entries (added
// with patchelf --add-needed libdl.so.2), so that libdl is loaded where
// libc.so.6 has no dlopen.
//
// It refuses, changing nothing, a file that is not a well-formed ELF file of
// a known architecture, a library without libdl.so.2 as NEEDED, and one that
// needs any other GLIBC version above the ceiling (naming each symbol), since
// such a library would fail on the device. A library that needs nothing above
// the ceiling is left byte for byte as it is, so a second run changes nothing.
#pragma once

#include <string>
#include <vector>

namespace glibcfloor {

struct Outcome {
    bool ok = false;
    // Why the file was refused (when !ok).
    std::string error;
    // One line per symbol whose version was lowered: "dlopen: GLIBC_2.34 -> GLIBC_2.17".
    std::vector<std::string> lowered;
    // The highest GLIBC_ version the file needs afterwards ("" for none).
    std::string highest;
};

// Lowers the version needs of the ELF file in `elf` (its bytes, changed in
// place only when the outcome is ok) to at most GLIBC_<ceiling>, e.g. "2.30".
Outcome lower(std::vector<unsigned char>& elf, const std::string& ceiling);

// Compares versions such as "2.4" and "2.30" part by part as numbers: <0, 0
// or >0. Both must be numeric (see is_version).
int compare_versions(const std::string& a, const std::string& b);
// True for dot-separated decimal numbers: "2.30", "2.2.5".
bool is_version(const std::string& text);

}  // namespace glibcfloor
