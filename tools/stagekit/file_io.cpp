// Reading through the game's own opener (open_data_file), writing through a
// temporary file and a rename.
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "twinfall.h"

namespace stagekit {

namespace {

const char* type_name(mode_t mode)
{
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

std::string folder_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string cannot_open_message(const std::string& path, int open_errno)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return path + ": " + std::strerror(errno);
    if (!S_ISREG(st.st_mode))
        return path + ": not a regular file but " + type_name(st.st_mode) + " (the stage kit reads regular files only)";
    return path + ": " + (open_errno ? std::strerror(open_errno) : "cannot be opened");
}

bool read_regular_file(const std::string& path, size_t max_bytes, std::string* out, std::string* error)
{
    out->clear();
    errno = 0;
    FILE* fp = open_data_file(path.c_str(), "r");
    if (fp == nullptr) {
        *error = cannot_open_message(path, errno);
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    bool ok = true;
    for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), fp)) > 0;) {
        if (out->size() + n > max_bytes) {
            *error = path + ": larger than " + std::to_string(max_bytes) + " bytes, more than such a file holds";
            ok = false;
            break;
        }
        out->append(buffer.data(), n);
    }
    if (ok && std::ferror(fp)) {
        *error = path + ": " + std::strerror(errno);
        ok = false;
    }
    std::fclose(fp);
    if (!ok)
        out->clear();
    return ok;
}

bool write_file_atomically(const std::string& path, const std::string& bytes, std::string* error)
{
    struct stat st;
    const bool existed = lstat(path.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode)) {
        *error = path + " is " + type_name(st.st_mode) + ": left alone, nothing written";
        return false;
    }
    std::string temp = path + ".stagekit-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());  // O_CREAT | O_EXCL, in the target's folder
    if (fd < 0) {
        *error = "cannot create a temporary file in " + folder_of(path) + ": " + std::strerror(errno);
        return false;
    }
    temp = name.data();
    const mode_t mask = umask(0);
    umask(mask);
    const char* failed = nullptr;
    int failed_errno = 0;
    auto fail = [&](const char* what) {
        if (failed == nullptr) {
            failed = what;
            failed_errno = errno;
        }
    };
    if (fchmod(fd, 0666 & ~mask) != 0)
        fail("cannot set the temporary file's mode");
    for (size_t done = 0; failed == nullptr && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            fail("cannot write the temporary file");
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (failed == nullptr && fsync(fd) != 0)
        fail("cannot flush the temporary file");
    if (close(fd) != 0)
        fail("cannot close the temporary file");
    if (failed == nullptr && rename(temp.c_str(), path.c_str()) != 0)
        fail("cannot rename the temporary file over it");
    if (failed != nullptr) {
        unlink(temp.c_str());
        *error = path + ": " + failed + " (" + std::strerror(failed_errno) + "); " +
                 (existed ? "the old file is as it was" : "nothing written");
        return false;
    }
    // The rename itself on disk.
    const int dir = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace stagekit
