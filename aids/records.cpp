/* Best results per stage and their file; see records.h. Reads and writes
 * through plain descriptors and static buffers: nothing is allocated. */
#include "records.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "../game/twinfall.h"

Records records;

enum { RECORD_LINE_MAX = 24 }; /* "xxxxxxxx " and a number, with the newline */

static char records_text[RECORD_MAX * RECORD_LINE_MAX + 256];

static int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/* "CHECKSUM PUSHES" over [from, to); returns 1 when it reads so. */
static int read_record(const char* text, long from, long to, uint32_t* checksum, int* pushes)
{
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\r'))
        to--;
    if (to - from < 10)
        return 0;
    uint32_t sum = 0;
    for (int i = 0; i < 8; i++) {
        int d = hex_digit(text[from + i]);
        if (d < 0)
            return 0;
        sum = sum * 16 + (uint32_t)d;
    }
    if (text[from + 8] != ' ')
        return 0;
    long value = 0;
    for (long i = from + 9; i < to; i++) {
        if (text[i] < '0' || text[i] > '9' || to - from - 9 > 6)
            return 0;
        value = value * 10 + (text[i] - '0');
    }
    *checksum = sum;
    *pushes = (int)value;
    return 1;
}

static int find_record(const Records* in, uint32_t checksum)
{
    for (int i = 0; i < in->count; i++) {
        if (in->checksum[i] == checksum)
            return i;
    }
    return -1;
}

int parse_records(const char* text, long size, Records* into)
{
    int bad = 0;
    into->count = 0;
    long pos = 0;
    while (pos < size) {
        long end = pos;
        while (end < size && text[end] != '\n')
            end++;
        uint32_t checksum;
        int pushes;
        if (end == pos || text[pos] == '#') {
            /* blank or comment */
        } else if (!read_record(text, pos, end, &checksum, &pushes)) {
            bad++;
        } else {
            int i = find_record(into, checksum);
            if (i >= 0) {
                if (pushes < into->pushes[i])
                    into->pushes[i] = pushes;
            } else if (into->count < RECORD_MAX) {
                into->checksum[into->count] = checksum;
                into->pushes[into->count] = pushes;
                into->count++;
            }
        }
        pos = end + 1;
    }
    return bad;
}

void load_records()
{
    records.count = 0;
    int fd = open(RECORDS_FILE, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    long size = 0;
    for (;;) {
        ssize_t got = read(fd, records_text + size, sizeof records_text - (size_t)size);
        if (got <= 0)
            break;
        size += got;
        if (size == (long)sizeof records_text)
            break;
    }
    close(fd);
    if (parse_records(records_text, size, &records) > 0)
        fprintf(stderr, "twinfall: %s: lines that are not records were ignored\n", RECORDS_FILE);
}

int record_best(uint32_t checksum)
{
    int i = find_record(&records, checksum);
    return i < 0 ? -1 : records.pushes[i];
}

int note_win(uint32_t checksum, int pushes)
{
    int i = find_record(&records, checksum);
    if (i >= 0 && records.pushes[i] <= pushes)
        return 0;
    if (i < 0) {
        if (records.count == RECORD_MAX)
            return 0;
        i = records.count++;
        records.checksum[i] = checksum;
    }
    records.pushes[i] = pushes;
    save_records();
    return 1;
}

int save_records()
{
    long size = sprintf(records_text, "# Twinfall's best results: a stage's checksum, the fewest pushes that won it\n");
    for (int i = 0; i < records.count; i++)
        size += sprintf(records_text + size, "%08x %d\n", (unsigned)records.checksum[i], records.pushes[i]);
    FileReplacement r;
    if (replace_data_file(RECORDS_FILE, records_text, size, &r))
        return 1;
    fprintf(stderr, "twinfall: cannot write %s (%s); the records before stay as they were\n", RECORDS_FILE,
            replacement_error(&r));
    return 0;
}
