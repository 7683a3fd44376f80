/* Best results: the fewest pushes with which the player has won each stage,
 * kept in "records.txt" in the play folder, apart from the save. A record
 * belongs to a stage's cells (its stage_checksum), not to its number, so a
 * stage file of the player's own never mixes with the shipped stages:
 *
 *   # comment lines
 *   CHECKSUM PUSHES          8 hex digits, a space, a count of 1 or more
 *
 * A line counts only when it is complete: ended by a newline (a CR before
 * it is allowed), the two fields and nothing else, a count of 1 to 999999.
 * Anything else is damaged or not ours: never read as a best, and kept as
 * it is whenever the file is written again, as are comments, blank lines
 * and the records of stages the table cannot hold. A stage with several
 * lines has the fewest of their pushes.
 *
 * The file is the truth, not the table: it is read whole at start-up (up to
 * RECORDS_FILE_MAX bytes) into static storage, and a better result changes
 * only the line of the stage won (or adds one) before the file is replaced
 * whole through the writer (game/files.cpp): a new file under a temporary
 * name, then renamed over the old one, so a crash, a full disk or an
 * unwritable folder leaves the old records as they were; the game goes on
 * either way, with one line on stderr. A file that is there but cannot be
 * read (not a regular file, unreadable, or larger than the limit) is never
 * written over. A win with no push makes no record. */
#ifndef TWINFALL_RECORDS_H
#define TWINFALL_RECORDS_H

#include <stdint.h>

#define RECORDS_FILE "records.txt"

enum {
    /* Stages the table holds: every stage of the shipped sets (2 x 60)
     * and room for the players' own many times over. */
    RECORD_MAX = 4096,
    /* The largest records file read: a record line is at most 17 bytes,
     * so some 7,700 stages, nearly twice the table (the game's static
     * data stays within its budget: docs/performance.md). */
    RECORDS_FILE_MAX = 128 * 1024,
    RECORD_PUSHES_MAX = 999999
};

struct Records {
    int count;
    uint32_t checksum[RECORD_MAX];
    int pushes[RECORD_MAX];
    int unheld; /* records of stages beyond RECORD_MAX, kept in the file only */
};

extern Records records;

/* Reads RECORDS_FILE into `records` (none when it is missing). */
void load_records();

/* Reads a records file's text into `into`; returns how many lines are
 * neither records, comments nor blank (damaged or not ours). */
int parse_records(const char* text, long size, Records* into);

/* The best of the stage with these cells, or -1. */
int record_best(uint32_t checksum);

/* A win with `pushes`: when it beats the record (or is the first, of at
 * least one push), the record is kept and the file written. Returns 1 when
 * the record changed. */
int note_win(uint32_t checksum, int pushes);

/* Writes the records' text safely (see above); returns 0 when the old file
 * stays. */
int save_records();

#endif
