/* The one reader and the one writer of the game's files; see twinfall.h.
 * Plain descriptors, no allocation. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "twinfall.h"

/* Only a regular file will do: a FIFO without a writer would make the open
 * or the first read wait for good, and a device such as /dev/zero never
 * ends, so anything else counts as a file that cannot be opened. The open
 * never waits (O_NONBLOCK), and the type is checked on what was opened. */
static int open_regular(const char* path, int flags)
{
    int fd = open(path, flags | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FILE* open_data_file(const char* path, const char* mode)
{
    int update = mode[0] != '\0' && mode[1] == '+';
    int fd = open_regular(path, update ? O_RDWR : O_RDONLY);
    if (fd < 0)
        return NULL;
    FILE* fp = fdopen(fd, mode);
    if (fp == NULL)
        close(fd);
    return fp;
}

long read_data_file(const char* path, char* buffer, long room)
{
    int fd = open_regular(path, O_RDONLY);
    if (fd < 0)
        return READ_NOT_A_FILE;
    long size = 0;
    for (;;) {
        char extra;
        char* into = size < room ? buffer + size : &extra;
        size_t want = size < room ? (size_t)(room - size) : 1;
        ssize_t got = read(fd, into, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (into == &extra) {
            size = READ_TOO_LONG;
            break;
        }
        size += got;
    }
    close(fd);
    return size;
}

int begin_replacement(FileReplacement* r, const char* path)
{
    r->fd = -1;
    r->error = 0;
    r->not_a_file = 0;
    r->temp[0] = '\0';
    if (strlen(path) >= sizeof r->path) {
        r->error = ENAMETOOLONG;
        return 0;
    }
    strcpy(r->path, path);

    /* The file is replaced, never written through: whatever else holds its
     * name (a link, a FIFO, a device, a folder) is left alone. */
    struct stat old;
    mode_t mode;
    if (lstat(path, &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            r->not_a_file = 1;
            return 0;
        }
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0644 & ~mask;
    }

    sprintf(r->temp, "%s%sXXXXXX", path, TEMP_FILE_MARK);
    r->fd = mkstemp(r->temp);
    if (r->fd < 0) {
        r->error = errno;
        r->temp[0] = '\0';
        return 0;
    }
    if (fchmod(r->fd, mode) != 0) {
        r->error = errno;
        abandon_replacement(r);
        return 0;
    }
    return 1;
}

void write_replacement(FileReplacement* r, const char* data, long size)
{
    long done = 0;
    while (r->fd >= 0 && r->error == 0 && done < size) {
        ssize_t n = write(r->fd, data + done, (size_t)(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            r->error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
}

void abandon_replacement(FileReplacement* r)
{
    if (r->fd >= 0)
        close(r->fd);
    r->fd = -1;
    if (r->temp[0] != '\0')
        unlink(r->temp);
    r->temp[0] = '\0';
}

int finish_replacement(FileReplacement* r)
{
    if (r->fd < 0)
        return 0;
    if (r->error == 0 && fsync(r->fd) != 0)
        r->error = errno;
    int fd = r->fd;
    r->fd = -1;
    if (close(fd) != 0 && r->error == 0)
        r->error = errno;
    /* The name may have been taken since the start: still only a regular
     * file is replaced. */
    struct stat now;
    if (r->error == 0 && lstat(r->path, &now) == 0 && !S_ISREG(now.st_mode))
        r->not_a_file = 1;
    if (r->error == 0 && !r->not_a_file && rename(r->temp, r->path) != 0)
        r->error = errno;
    if (r->error != 0 || r->not_a_file) {
        unlink(r->temp);
        r->temp[0] = '\0';
        return 0;
    }
    r->temp[0] = '\0';
    return 1;
}

const char* replacement_error(const FileReplacement* r)
{
    if (r->not_a_file)
        return "it is not a regular file, and is left alone";
    return strerror(r->error != 0 ? r->error : EIO);
}

int replace_data_file(const char* path, const char* data, long size, FileReplacement* r)
{
    if (!begin_replacement(r, path))
        return 0;
    write_replacement(r, data, size);
    return finish_replacement(r);
}
