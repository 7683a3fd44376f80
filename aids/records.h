/* Best results: the fewest pushes with which the player has won each stage,
 * kept in "records.txt" in the play folder, apart from the save. A record
 * belongs to a stage's cells (its stage_checksum), not to its number, so a
 * stage file of the player's own never mixes with the shipped stages:
 *
 *   # comment lines
 *   CHECKSUM PUSHES          8 hex digits, a number; one line a stage
 *
 * A missing file, or lines that do not read so, count as no records. The
 * file is replaced whole: a new file under a temporary name in the same
 * folder, then renamed over the old one, so a crash, a full disk or an
 * unwritable folder leaves the old records as they were; the game goes on
 * either way. */
#ifndef TWINFALL_RECORDS_H
#define TWINFALL_RECORDS_H

#include <stdint.h>

#define RECORDS_FILE "records.txt"

enum { RECORD_MAX = 512 };

struct Records {
    int count;
    uint32_t checksum[RECORD_MAX];
    int pushes[RECORD_MAX];
};

extern Records records;

/* Reads RECORDS_FILE into `records` (none when it is missing). */
void load_records();

/* Reads a records file's text; returns how many lines were not records. */
int parse_records(const char* text, long size, Records* into);

/* The best of the stage with these cells, or -1. */
int record_best(uint32_t checksum);

/* A win with `pushes`: when it beats the record (or is the first), the
 * record is kept and the file written. Returns 1 when the record changed. */
int note_win(uint32_t checksum, int pushes);

/* Writes `records` safely (see above); returns 0 when the old file stays. */
int save_records();

#endif
