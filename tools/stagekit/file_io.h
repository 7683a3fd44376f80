// The stage kit's files: what it reads is opened the game's way (non-blocking,
// a regular file only) and read up to a stated bound; what it writes goes to
// a fresh temporary file created exclusively beside the target, is fsync'd
// and renamed over it, so a failure at any point leaves the old file whole.
#pragma once

#include <cstddef>
#include <string>

namespace stagekit {

// The most a board file (solve --board) may hold: eight rows of ten cells
// with their line ends, and room for some white space.
const size_t BOARD_FILE_MAX = 400;
// The most a design file (write, evolve --start) may hold: tens of
// thousands of records.
const size_t DESIGN_FILE_MAX = 16u << 20;

// Reads the regular file at `path`, at most `max_bytes` of it. Fails at once,
// with a reason naming the path, on a missing file, a FIFO, a device, a
// directory or a file over `max_bytes`; it never waits.
bool read_regular_file(const std::string& path, size_t max_bytes, std::string* out, std::string* error);

// Why `path` could not be opened as the game opens a file, for messages:
// "PATH: not a regular file but a FIFO (...)", "PATH: No such file or
// directory". `open_errno` is errno after the failed open.
std::string cannot_open_message(const std::string& path, int open_errno);

// Writes `bytes` as the file `path`: to a new file named
// "PATH.stagekit-XXXXXX" made with mkstemp in the same folder, written whole,
// fsync'd, given the mode a new file gets (0666 less the umask) and renamed
// over `path`. A target that exists and is not a regular file (a link, a
// FIFO, a device, a directory) is left alone and refused. On any failure the
// temporary file is removed, the old file is as it was, and `error` says why.
bool write_file_atomically(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace stagekit
