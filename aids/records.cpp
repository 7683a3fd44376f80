/* Best results per stage and their file; see records.h. The file's text is
 * kept in static storage and edited there; nothing is allocated. */
#include "records.h"

#include <stdio.h>
#include <string.h>

#include "../game/twinfall.h"

Records records;

enum {
    TEXT_USABLE = 0,  /* read whole, or missing: it may be written */
    TEXT_KEPT_OUT = 1 /* there but not read: never written over */
};

static char records_text[RECORDS_FILE_MAX];
static long text_size = 0;
static int text_state = TEXT_USABLE;
static int said_full = 0;
static int said_kept_out = 0;

static const char HEADER[] = "# Twinfall's best results: a stage's checksum, the fewest pushes that won it\n";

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

/* The complete line [from, to) (its newline at `to`): "CHECKSUM PUSHES",
 * with blanks or a CR at its end; 1 when it reads so. */
static int read_record(const char* text, long from, long to, uint32_t* checksum, int* pushes)
{
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\r'))
        to--;
    if (to - from < 10 || to - from > 9 + 6)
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
        if (text[i] < '0' || text[i] > '9')
            return 0;
        value = value * 10 + (text[i] - '0');
    }
    if (value < 1)
        return 0;
    *checksum = sum;
    *pushes = (int)value;
    return 1;
}

/* A walk over the text's lines: [from, end) is the line, `complete` when a
 * newline ends it (at `end`). */
struct Line {
    long from;
    long end;
    int complete;
};

static int next_line(const char* text, long size, long* pos, Line* line)
{
    if (*pos >= size)
        return 0;
    line->from = *pos;
    const char* nl = (const char*)memchr(text + *pos, '\n', (size_t)(size - *pos));
    line->end = nl != NULL ? nl - text : size;
    line->complete = nl != NULL;
    *pos = line->end + 1;
    return 1;
}

/* What a line is: a record (its fields filled), a comment or blank, or
 * damaged. */
enum { LINE_RECORD, LINE_OTHER, LINE_DAMAGED };

static int classify(const char* text, const Line* line, uint32_t* checksum, int* pushes)
{
    long from = line->from, to = line->end;
    while (from < to && (text[from] == ' ' || text[from] == '\t' || text[from] == '\r'))
        from++;
    if (from == to || text[from] == '#')
        return LINE_OTHER;
    if (line->complete && read_record(text, line->from, line->end, checksum, pushes))
        return LINE_RECORD;
    return LINE_DAMAGED;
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
    int damaged = 0;
    into->count = 0;
    into->unheld = 0;
    long pos = 0;
    Line line;
    while (next_line(text, size, &pos, &line)) {
        uint32_t checksum;
        int pushes;
        int kind = classify(text, &line, &checksum, &pushes);
        if (kind == LINE_DAMAGED)
            damaged++;
        if (kind != LINE_RECORD)
            continue;
        int i = find_record(into, checksum);
        if (i >= 0) {
            if (pushes < into->pushes[i])
                into->pushes[i] = pushes;
        } else if (into->count < RECORD_MAX) {
            into->checksum[into->count] = checksum;
            into->pushes[into->count] = pushes;
            into->count++;
        } else {
            into->unheld++; /* counted once per line: enough to say so */
        }
    }
    return damaged;
}

static void say_full()
{
    if (said_full)
        return;
    said_full = 1;
    fprintf(stderr, "twinfall: %s: records of more than %d stages; the others stay in the file but are not shown\n",
            RECORDS_FILE, (int)RECORD_MAX);
}

void load_records()
{
    records.count = 0;
    records.unheld = 0;
    text_size = 0;
    text_state = TEXT_USABLE;
    said_full = 0;
    said_kept_out = 0;
    long size = read_data_file(RECORDS_FILE, records_text, sizeof records_text);
    if (size == READ_MISSING)
        return;
    if (size < 0) {
        text_state = TEXT_KEPT_OUT;
        if (size == READ_TOO_LONG)
            fprintf(stderr, "twinfall: %s is larger than %d bytes: not read, and left as it is\n", RECORDS_FILE,
                    (int)RECORDS_FILE_MAX);
        else
            fprintf(stderr, "twinfall: %s cannot be read (not a regular file, or not readable): left as it is\n",
                    RECORDS_FILE);
        return;
    }
    text_size = size;
    int damaged = parse_records(records_text, size, &records);
    if (damaged > 0)
        fprintf(stderr, "twinfall: %s: %d line%s not a record (damaged, or not ours): not read, and kept as %s\n",
                RECORDS_FILE, damaged, damaged == 1 ? " is" : "s are", damaged == 1 ? "it is" : "they are");
    if (records.unheld > 0)
        say_full();
}

int record_best(uint32_t checksum)
{
    int i = find_record(&records, checksum);
    return i < 0 ? -1 : records.pushes[i];
}

/* The fewest pushes of the stage's lines in the text, or -1. */
static int best_in_text(uint32_t checksum)
{
    int best = -1;
    long pos = 0;
    Line line;
    while (next_line(records_text, text_size, &pos, &line)) {
        uint32_t sum;
        int pushes;
        if (classify(records_text, &line, &sum, &pushes) == LINE_RECORD && sum == checksum
            && (best < 0 || pushes < best))
            best = pushes;
    }
    return best;
}

/* Replaces [from, to) of the text with `size` bytes of `with`; 0 when the
 * text would grow past the limit. */
static int splice(long from, long to, const char* with, long size)
{
    long grown = text_size - (to - from) + size;
    if (grown > (long)sizeof records_text)
        return 0;
    memmove(records_text + from + size, records_text + to, (size_t)(text_size - to));
    memcpy(records_text + from, with, (size_t)size);
    text_size = grown;
    return 1;
}

/* The stage's line in the text becomes `pushes`: the first of its record
 * lines is rewritten and any later ones (worse, or it would not be a new
 * best) dropped; without one, a line is added at the end, before a last
 * line without its newline, which must stay incomplete. Every other byte
 * stays as it was. 0 when the text would grow past the limit. */
static int set_line(uint32_t checksum, int pushes)
{
    char record[32];
    long size = sprintf(record, "%08x %d\n", (unsigned)checksum, pushes);
    long pos = 0, first = -1;
    Line line;
    while (next_line(records_text, text_size, &pos, &line)) {
        uint32_t sum;
        int old;
        if (classify(records_text, &line, &sum, &old) != LINE_RECORD || sum != checksum)
            continue;
        if (first < 0) {
            first = line.from;
            if (!splice(line.from, line.end + 1, record, size))
                return 0;
            pos = line.from + size;
        } else {
            splice(line.from, line.end + 1, "", 0);
            pos = line.from;
        }
    }
    if (first >= 0)
        return 1;
    if (text_size == 0)
        return splice(0, 0, HEADER, (long)sizeof HEADER - 1) && splice(text_size, text_size, record, size);
    long at = text_size;
    if (records_text[text_size - 1] != '\n') {
        while (at > 0 && records_text[at - 1] != '\n')
            at--;
    }
    return splice(at, at, record, size);
}

int note_win(uint32_t checksum, int pushes)
{
    if (pushes < 1)
        return 0;
    if (pushes > RECORD_PUSHES_MAX)
        pushes = RECORD_PUSHES_MAX;
    int i = find_record(&records, checksum);
    int best = i >= 0 ? records.pushes[i] : best_in_text(checksum);
    if (best >= 0 && best <= pushes)
        return 0;
    if (i < 0 && records.count < RECORD_MAX) {
        i = records.count++;
        records.checksum[i] = checksum;
    }
    if (i >= 0)
        records.pushes[i] = pushes;
    else
        say_full();

    if (text_state == TEXT_KEPT_OUT) {
        if (!said_kept_out)
            fprintf(stderr, "twinfall: %s was not read, so it is not written over: new records are not kept\n",
                    RECORDS_FILE);
        said_kept_out = 1;
        return 1;
    }
    if (!set_line(checksum, pushes)) {
        fprintf(stderr, "twinfall: %s would grow past %d bytes: this record is not kept\n", RECORDS_FILE,
                (int)RECORDS_FILE_MAX);
        return 1;
    }
    save_records();
    return 1;
}

int save_records()
{
    FileReplacement r;
    if (replace_data_file(RECORDS_FILE, records_text, text_size, &r))
        return 1;
    fprintf(stderr, "twinfall: cannot write %s (%s); the records before stay as they were\n", RECORDS_FILE,
            replacement_error(&r));
    return 0;
}
