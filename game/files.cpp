/* The one reader and the one writer of the game's files; see twinfall.h.
 * Plain descriptors, no allocation. */

/* The large-file calls on 32-bit systems too: a 32-bit game on a 64-bit
 * kernel (armhf on an aarch64 handheld, or under qemu) meets folders whose
 * entries' offsets do not fit in 32 bits, where the plain readdir fails at
 * once (EOVERFLOW) and no leftover would ever be found. Nothing of it
 * shows in twinfall.h. */
#define _FILE_OFFSET_BITS 64

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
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

int open_data_reader(DataReader* reader, const char* path)
{
    reader->fd = open_regular(path, O_RDONLY);
    if (reader->fd >= 0)
        return 0;
    /* Only a name that holds nothing at all is missing: anything else that
     * cannot be read is there, and must not be taken for an empty file. */
    struct stat st;
    return lstat(path, &st) != 0 && errno == ENOENT ? READ_MISSING : READ_NOT_A_FILE;
}

long read_data_chunk(DataReader* reader, char* buffer, long room)
{
    if (reader->fd < 0)
        return -1;
    for (;;) {
        ssize_t got = read(reader->fd, buffer, (size_t)room);
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 ? -1 : (long)got;
    }
}

void close_data_reader(DataReader* reader)
{
    if (reader->fd >= 0)
        close(reader->fd);
    reader->fd = -1;
}

long read_data_file(const char* path, char* buffer, long room)
{
    DataReader reader;
    int opened = open_data_reader(&reader, path);
    if (opened < 0)
        return opened;
    long size = 0;
    for (;;) {
        char extra;
        char* into = size < room ? buffer + size : &extra;
        long want = size < room ? room - size : 1;
        long got = read_data_chunk(&reader, into, want);
        if (got < 0) {
            size = READ_NOT_A_FILE;
            break;
        }
        if (got == 0)
            break;
        if (into == &extra) {
            size = READ_TOO_LONG;
            break;
        }
        size += got;
    }
    close_data_reader(&reader);
    return size;
}

#ifdef __EMSCRIPTEN__
/* In a browser the play folder is in the page's memory, made afresh at
 * every visit (web/save_storage.js copies in the kept files): nothing
 * stale can be there. */
int remove_stale_replacements(const char* path)
{
    (void)path;
    return 0;
}
#else
/* The play folder's lock, as the launcher takes it: flock on a descriptor
 * of the folder itself. The launcher's is descriptor 9, which the game
 * inherits; a game started some other way takes one of its own on its
 * working folder (closed when it starts another program) and keeps it.
 * 1 when this game holds the lock of its working folder. */
static int hold_folder_lock()
{
    static int own_fd = -1;
    static dev_t locked_dev;
    static ino_t locked_ino;
    static int locked = 0;
    struct stat here, inherited;
    if (stat(".", &here) != 0)
        return 0;
    if (locked && here.st_dev == locked_dev && here.st_ino == locked_ino)
        return 1;
    locked = 0;
    if (fstat(9, &inherited) == 0 && S_ISDIR(inherited.st_mode) && inherited.st_dev == here.st_dev
        && inherited.st_ino == here.st_ino) {
        locked = flock(9, LOCK_EX | LOCK_NB) == 0;
    } else {
        if (own_fd >= 0)
            close(own_fd);
        own_fd = open(".", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        locked = own_fd >= 0 && flock(own_fd, LOCK_EX | LOCK_NB) == 0;
    }
    locked_dev = here.st_dev;
    locked_ino = here.st_ino;
    return locked;
}

/* NAME + TEMP_FILE_MARK + six characters of mkstemp's alphabet. */
static int is_temp_of(const char* entry, const char* name)
{
    size_t n = strlen(name), m = strlen(TEMP_FILE_MARK);
    if (strncmp(entry, name, n) != 0 || strncmp(entry + n, TEMP_FILE_MARK, m) != 0 || strlen(entry + n + m) != 6)
        return 0;
    for (const char* c = entry + n + m; *c != '\0'; c++) {
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return 0;
    }
    return 1;
}

int remove_stale_replacements(const char* path)
{
    if (!hold_folder_lock() || strlen(path) >= FILE_PATH_MAX)
        return 0;
    char folder[FILE_PATH_MAX];
    strcpy(folder, path);
    char* slash = strrchr(folder, '/');
    const char* name = path;
    if (slash == NULL) {
        strcpy(folder, ".");
    } else {
        name = path + (slash - folder) + 1;
        *slash = '\0';
    }
    DIR* dir = opendir(folder);
    if (dir == NULL)
        return 0;
    int removed = 0;
    for (struct dirent* e = readdir(dir); e != NULL; e = readdir(dir)) {
        if (!is_temp_of(e->d_name, name))
            continue;
        char temp[FILE_PATH_MAX + 64];
        size_t folder_n = strlen(folder), entry_n = strlen(e->d_name);
        if (folder_n + 1 + entry_n >= sizeof temp)
            continue; /* (not one of ours: those are a few bytes longer than `path`) */
        memcpy(temp, folder, folder_n);
        temp[folder_n] = '/';
        memcpy(temp + folder_n + 1, e->d_name, entry_n + 1);
        struct stat st;
        /* Only what the writer makes: a regular file. */
        if (lstat(temp, &st) == 0 && S_ISREG(st.st_mode) && unlink(temp) == 0)
            removed++;
    }
    closedir(dir);
    return removed;
}
#endif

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
