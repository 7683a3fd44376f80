// The game's reader and writer with strings and messages.
#include "file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "twinfall.h"

namespace stagekit {

namespace {

const char* type_name(mode_t mode)
{
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

std::string cannot_open_message(const std::string& path)
{
    struct stat st;
    // stat follows links, so a link is judged by what it points to. This is a second look after
    // the read has failed, and it may find nothing wrong; the last line answers for that case.
    if (stat(path.c_str(), &st) != 0)
        return path + ": " + std::strerror(errno);
    if (!S_ISREG(st.st_mode))
        return path + ": not a regular file but " + type_name(st.st_mode) + " (the stage kit reads regular files only)";
    if (access(path.c_str(), R_OK) != 0)
        return path + ": " + std::strerror(errno);
    return path + ": cannot be read";
}

bool read_regular_file(const std::string& path, size_t max_bytes, std::string* out, std::string* error)
{
    out->clear();
    // The spare byte keeps the buffer from being empty when max_bytes is 0.
    std::vector<char> buffer(max_bytes + 1);
    const long size = read_data_file(path.c_str(), buffer.data(), long(max_bytes));
    // Has its own message because such a file opens well, and cannot_open_message would find no
    // reason to give.
    if (size == READ_TOO_LONG) {
        *error = path + ": larger than " + std::to_string(max_bytes) + " bytes, more than such a file holds";
        return false;
    }
    if (size < 0) {
        *error = cannot_open_message(path);
        return false;
    }
    out->assign(buffer.data(), size_t(size));
    return true;
}

bool write_file_atomically(const std::string& path, const std::string& bytes, std::string* error)
{
    struct stat st;
    // Taken before the write, as it tells whether there was an old file to speak of. lstat looks
    // at a link itself, so a link that points nowhere counts as existing too. It shapes only the
    // message, not whether the write goes ahead.
    const bool existed = lstat(path.c_str(), &st) == 0;
    FileReplacement r;
    if (replace_data_file(path.c_str(), bytes.data(), long(bytes.size()), &r))
        return true;
    *error = path + ": not written: " + replacement_error(&r) + (r.not_a_file ? "" : existed ? "; the old file is as it was" : "");
    return false;
}

}  // namespace stagekit
