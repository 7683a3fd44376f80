// The stage kit's files, through the game's one reader and one writer
// (game/files.cpp): what it reads must be a regular file, is opened without
// ever waiting and is read up to a stated bound; what it writes goes to a
// fresh temporary file beside the target, is synced and renamed over it, so
// a failure at any point leaves the old file whole. Here they take and give
// C++ strings, and say why in a message that names the file.
#pragma once

#include <cstddef>
#include <string>

namespace stagekit {

// The most a board file (solve --board) may hold: eight rows of ten cells
// with their line ends, and room for some white space.
const size_t BOARD_FILE_MAX = 400;
// The most a design file (write, evolve --start, rate --design) or a file
// the kit checks whole may hold: tens of thousands of records.
const size_t DESIGN_FILE_MAX = 8u << 20;

// Reads the regular file at `path`, at most `max_bytes` of it. Fails at once,
// with a reason naming the path, on a missing file, a FIFO, a device, a
// directory or a file over `max_bytes`; it never waits.
bool read_regular_file(const std::string& path, size_t max_bytes, std::string* out, std::string* error);

// Why `path` could not be opened as the game opens a file, for messages:
// "PATH: not a regular file but a FIFO (...)", "PATH: No such file or
// directory".
std::string cannot_open_message(const std::string& path);

// Writes `bytes` as the file `path` (replace_data_file): a target that
// exists and is not a regular file (a link, a FIFO, a device, a directory)
// is left alone and refused. On failure the old file is as it was, no
// temporary file is left, and `error` says why.
bool write_file_atomically(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace stagekit
