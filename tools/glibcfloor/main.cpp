// glibcfloor: the command around lower() (glibc_floor.h).
//   glibcfloor --max-glibc VERSION INPUT OUTPUT
// Reads the ELF file INPUT, lowers its version needs to at most
// GLIBC_VERSION and writes the result to OUTPUT (which may be INPUT). Both go
// through the game's one reader and writer (game/files.cpp): only a regular
// file is read, without ever waiting on the open, and OUTPUT is written
// whole under a fresh temporary name beside it, synced and renamed into
// place, keeping the permissions of a file it replaces. Prints each symbol
// it lowered and the highest GLIBC version the result needs. Exit status: 0
// done (also when nothing needed changing: OUTPUT is then INPUT's bytes), 1
// the file was refused (OUTPUT is not written), 2 a wrong command line or a
// file that cannot be read or written.
#include <cstdio>
#include <string>
#include <vector>

#include "glibc_floor.h"
#include "twinfall.h"

namespace {

// The whole of a regular file, read with room for 4 MiB and then, while it
// holds more, four times as much, up to 1 GiB (no shared library is near).
bool read_whole(const std::string& path, std::vector<unsigned char>& bytes, std::string& error)
{
    for (long room = 4L << 20; room <= (1L << 30); room *= 4) {
        bytes.resize(static_cast<size_t>(room));
        long size = read_data_file(path.c_str(), reinterpret_cast<char*>(bytes.data()), room);
        if (size == READ_NOT_A_FILE || size == READ_MISSING) {
            error = "missing, unreadable or not a regular file";
            return false;
        }
        if (size != READ_TOO_LONG) {
            bytes.resize(static_cast<size_t>(size));
            return true;
        }
    }
    error = "larger than 1 GiB";
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5 || std::string(argv[1]) != "--max-glibc") {
        std::fprintf(stderr, "usage: glibcfloor --max-glibc VERSION INPUT OUTPUT\n");
        return 2;
    }
    const std::string ceiling = argv[2], input = argv[3], output = argv[4];
    std::vector<unsigned char> bytes;
    std::string error;
    if (!read_whole(input, bytes, error)) {
        std::fprintf(stderr, "glibcfloor: cannot read %s: %s\n", input.c_str(), error.c_str());
        return 2;
    }
    glibcfloor::Outcome outcome = glibcfloor::lower(bytes, ceiling);
    if (!outcome.ok) {
        std::fprintf(stderr, "glibcfloor: %s: refused: %s\n", input.c_str(), outcome.error.c_str());
        return 1;
    }
    FileReplacement replacement;
    if (!replace_data_file(output.c_str(), reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()),
                           &replacement)) {
        std::fprintf(stderr, "glibcfloor: cannot write %s: %s\n", output.c_str(), replacement_error(&replacement));
        return 2;
    }
    for (const std::string& line : outcome.lowered)
        std::printf("%s: %s\n", input.c_str(), line.c_str());
    std::printf("%s: needs at most GLIBC_%s\n", output.c_str(), outcome.highest.empty() ? "(none)" : outcome.highest.c_str());
    return 0;
}
