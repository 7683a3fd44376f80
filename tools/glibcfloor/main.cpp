// glibcfloor: the command around lower() (glibc_floor.h).
//   glibcfloor --max-glibc VERSION INPUT OUTPUT
// Reads the ELF file INPUT, lowers its version needs to at most
// GLIBC_VERSION and writes the result to OUTPUT (which may be INPUT), under a
// fresh temporary name in OUTPUT's folder renamed into place, with INPUT's
// permissions. Prints each symbol it lowered and the highest GLIBC version
// the result needs. Exit status: 0 done (also when nothing needed changing:
// OUTPUT is then INPUT's bytes), 1 the file was refused (OUTPUT is not
// written), 2 a wrong command line or a file that cannot be read or written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "glibc_floor.h"

namespace {

const size_t kLargest = size_t(1) << 30;  // no shared library is near 1 GiB

// The bytes of a regular file, opened without waiting (a FIFO in its place
// would block) and checked to be a regular file once open.
bool read_file(const std::string& path, std::vector<unsigned char>& bytes, mode_t& mode, std::string& error)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ok = false;
    } else if (ok && size_t(st.st_size) > kLargest) {
        error = "larger than 1 GiB";
        ok = false;
    }
    if (ok) {
        mode = st.st_mode & 0777;
        bytes.resize(size_t(st.st_size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? std::strerror(errno) : "the file shrank while it was read";
                ok = false;
            } else {
                done += size_t(n);
            }
        }
    } else if (error.empty()) {
        error = std::strerror(errno);
    }
    close(fd);
    return ok;
}

// Writes `bytes` to `path` through a new file of a fresh name in the same
// folder (created exclusively), flushed to the disk and renamed over `path`.
bool write_file(const std::string& path, const std::vector<unsigned char>& bytes, mode_t mode, std::string& error)
{
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += size_t(n);
    }
    ok = ok && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    if (!ok)
        error = std::strerror(errno);
    if (close(fd) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok)
        unlink(temp.c_str());
    return ok;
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
    mode_t mode = 0644;
    std::string error;
    if (!read_file(input, bytes, mode, error)) {
        std::fprintf(stderr, "glibcfloor: cannot read %s: %s\n", input.c_str(), error.c_str());
        return 2;
    }
    glibcfloor::Outcome outcome = glibcfloor::lower(bytes, ceiling);
    if (!outcome.ok) {
        std::fprintf(stderr, "glibcfloor: %s: refused: %s\n", input.c_str(), outcome.error.c_str());
        return 1;
    }
    if (!write_file(output, bytes, mode, error)) {
        std::fprintf(stderr, "glibcfloor: cannot write %s: %s\n", output.c_str(), error.c_str());
        return 2;
    }
    for (const std::string& line : outcome.lowered)
        std::printf("%s: %s\n", input.c_str(), line.c_str());
    std::printf("%s: needs at most GLIBC_%s\n", output.c_str(), outcome.highest.empty() ? "(none)" : outcome.highest.c_str());
    return 0;
}
