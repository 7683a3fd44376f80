/* The players' own stage sets: found, refused, loaded, checked and their
 * verdicts kept; see player_sets.h. Static storage only. */

/* The large-file calls on 32-bit systems too (see game/files.cpp): a size
 * or a folder offset past 2 GiB must not fail the listing. */
#define _FILE_OFFSET_BITS 64

#include "player_sets.h"

#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "solve.h"
#include "think.h"
#include "../solver/play.h"

PlayerSet player_sets[PLAYER_SETS_MAX];
int player_set_count = 0;
long player_set_budget = 0;
long player_set_solves = 0;

enum {
    CACHE_MAX = 64,            /* verdicts kept, for the sets here and the last ones gone */
    CACHE_FILE_MAX = 32768,    /* a longer file is not read, and is written anew */
    CACHE_LINE_MAX = 16 + STAGE_COUNT * 4 + 2
};

/* One file's verdicts in the cache. */
struct CachedSet {
    uint32_t sum_low, sum_high;
    unsigned char verdict[STAGE_COUNT];
    short pushes[STAGE_COUNT];
};

static CachedSet cache[CACHE_MAX];
static int cache_count = 0;
static int cache_read = 0;

static char file_bytes[SET_FILE_MAX];
static char cache_text[CACHE_FILE_MAX];
/* The set being checked, loaded with the game's scanner. */
static CellCode check_stages[STAGE_COUNT][BOARD_CELLS];
static CellCode scan_table[STAGE_COUNT][BOARD_CELLS];

static const char CACHE_HEADER[] =
    "# Twinfall's checks of the players' sets: a file's checksum, then per stage its fewest pushes, ? or x\n";

/* ---- Finding ---- */

static int is_set_name(const char* name)
{
    size_t n = strlen(name);
    return n > 4 && name[0] != '.' && strcmp(name + n - 4, ".ini") == 0
        && strlen(PLAYER_SETS_FOLDER) + 1 + n < sizeof player_sets[0].path;
}

static void refuse(PlayerSet* set, const char* reason)
{
    set->state = PLAYER_SET_BROKEN;
    size_t n = strlen(reason);
    if (n >= sizeof set->reason)
        n = sizeof set->reason - 1;
    memcpy(set->reason, reason, n);
    set->reason[n] = '\0';
}

static void start_set(PlayerSet* set, const char* file_name)
{
    memset(set, 0, sizeof *set);
    sprintf(set->path, "%s/%s", PLAYER_SETS_FOLDER, file_name);
    size_t n = strlen(file_name) - 4;
    if (n > SET_NAME_MAX)
        n = SET_NAME_MAX;
    for (size_t i = 0; i < n; i++) {
        char c = file_name[i];
        set->name[i] = c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
    }
    set->name[n] = '\0';
    for (int s = 0; s < STAGE_COUNT; s++)
        set->pushes[s] = -1;
    set->state = PLAYER_SET_WAITING;
}

/* What the name holds, from its status alone: nothing is opened, so
 * nothing can wait. A link is followed only to learn what it points at. */
static void look_at(PlayerSet* set)
{
    struct stat st;
    if (lstat(set->path, &st) != 0) {
        refuse(set, "cannot be read");
        return;
    }
    if (S_ISLNK(st.st_mode) && stat(set->path, &st) != 0) {
        refuse(set, "a link to nothing");
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        refuse(set, "not a regular file");
        return;
    }
    if (st.st_size > SET_FILE_MAX) {
        refuse(set, "too big");
        return;
    }
    if (st.st_size == 0) {
        refuse(set, "empty");
        return;
    }
    set->size = (long)st.st_size;
}

void find_player_sets()
{
    static char names[PLAYER_SETS_MAX][64];
    int count = 0, ignored = 0;
    player_set_count = 0;
    cache_read = 0; /* (read at the first slice) */
    DIR* dir = opendir(PLAYER_SETS_FOLDER);
    if (dir == NULL)
        return;
    /* The first PLAYER_SETS_MAX names in name order, kept sorted. */
    for (struct dirent* e = readdir(dir); e != NULL; e = readdir(dir)) {
        if (!is_set_name(e->d_name))
            continue;
        int at = count;
        while (at > 0 && strcmp(names[at - 1], e->d_name) > 0)
            at--;
        if (at == PLAYER_SETS_MAX) {
            ignored++;
            continue;
        }
        if (count == PLAYER_SETS_MAX)
            ignored++;
        else
            count++;
        for (int i = count - 1; i > at; i--)
            strcpy(names[i], names[i - 1]);
        strcpy(names[at], e->d_name);
    }
    closedir(dir);
    if (ignored > 0)
        fprintf(stderr, "twinfall: %d more stage sets in %s/ are left out (at most %d are listed)\n", ignored,
                PLAYER_SETS_FOLDER, (int)PLAYER_SETS_MAX);
    for (int i = 0; i < count; i++) {
        start_set(&player_sets[i], names[i]);
        look_at(&player_sets[i]);
    }
    player_set_count = count;
    remove_stale_replacements(PLAYER_SETS_CACHE);
}

/* ---- The cache ---- */

static int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

/* "SSSSSSSSSSSSSSSS V V ... V" with 60 fields (pushes, "?" or "x"); 1 when
 * the line [from, to) reads so. */
static int read_cache_line(const char* text, long from, long to, CachedSet* into)
{
    if (to - from < 17)
        return 0;
    uint32_t part[2] = {0, 0};
    for (int i = 0; i < 16; i++) {
        int d = hex_value(text[from + i]);
        if (d < 0)
            return 0;
        part[i / 8] = part[i / 8] * 16 + (uint32_t)d;
    }
    into->sum_high = part[0];
    into->sum_low = part[1];
    long pos = from + 16;
    for (int s = 0; s < STAGE_COUNT; s++) {
        if (pos >= to || text[pos] != ' ')
            return 0;
        pos++;
        if (pos < to && (text[pos] == '?' || text[pos] == 'x')) {
            into->verdict[s] = text[pos] == '?' ? STAGE_UNKNOWN : STAGE_LOST;
            into->pushes[s] = -1;
            pos++;
        } else {
            int value = 0, digits = 0;
            while (pos < to && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
                value = value * 10 + (text[pos] - '0');
                pos++;
                digits++;
            }
            if (digits == 0 || value < 1)
                return 0;
            into->verdict[s] = STAGE_SOLVED;
            into->pushes[s] = (short)value;
        }
    }
    while (pos < to && text[pos] == '\r')
        pos++;
    return pos == to;
}

static CachedSet* find_cached(uint32_t low, uint32_t high)
{
    for (int i = 0; i < cache_count; i++) {
        if (cache[i].sum_low == low && cache[i].sum_high == high)
            return &cache[i];
    }
    return NULL;
}

static void read_cache()
{
    cache_read = 1;
    cache_count = 0;
    long size = read_data_file(PLAYER_SETS_CACHE, cache_text, sizeof cache_text);
    if (size < 0)
        return;
    long pos = 0;
    while (pos < size && cache_count < CACHE_MAX) {
        const char* nl = (const char*)memchr(cache_text + pos, '\n', (size_t)(size - pos));
        if (nl == NULL)
            break; /* (a line cut short) */
        long end = nl - cache_text;
        CachedSet entry;
        if (cache_text[pos] != '#' && read_cache_line(cache_text, pos, end, &entry)
            && find_cached(entry.sum_low, entry.sum_high) == NULL)
            cache[cache_count++] = entry;
        pos = end + 1;
    }
}

static long put_cache_line(char* out, const CachedSet* entry)
{
    long n = sprintf(out, "%08lx%08lx", (unsigned long)entry->sum_high, (unsigned long)entry->sum_low);
    for (int s = 0; s < STAGE_COUNT; s++) {
        if (entry->verdict[s] == STAGE_SOLVED)
            n += sprintf(out + n, " %d", (int)entry->pushes[s]);
        else
            n += sprintf(out + n, " %c", entry->verdict[s] == STAGE_LOST ? 'x' : '?');
    }
    out[n++] = '\n';
    return n;
}

/* Keeps a set's verdicts, newest first, and writes the file anew. */
static void keep_verdicts(const PlayerSet* set)
{
    CachedSet entry;
    entry.sum_low = set->sum_low;
    entry.sum_high = set->sum_high;
    for (int s = 0; s < STAGE_COUNT; s++) {
        entry.verdict[s] = set->verdict[s];
        entry.pushes[s] = (short)set->pushes[s];
    }
    int n = cache_count < CACHE_MAX ? cache_count : CACHE_MAX - 1;
    memmove(&cache[1], &cache[0], (size_t)n * sizeof cache[0]);
    cache[0] = entry;
    cache_count = n + 1;

    long size = (long)strlen(CACHE_HEADER);
    memcpy(cache_text, CACHE_HEADER, (size_t)size);
    for (int i = 0; i < cache_count && size + CACHE_LINE_MAX <= (long)sizeof cache_text; i++)
        size += put_cache_line(cache_text + size, &cache[i]);
    FileReplacement r;
    if (!replace_data_file(PLAYER_SETS_CACHE, cache_text, size, &r))
        fprintf(stderr, "twinfall: cannot write %s (%s); the sets will be checked again next time\n",
                PLAYER_SETS_CACHE, replacement_error(&r));
}

/* ---- Reading and loading ---- */

/* FNV-1a 64 over the bytes, in two 32-bit halves (plain C++98). */
static void checksum(const char* bytes, long size, uint32_t* low, uint32_t* high)
{
    uint64_t h = ((uint64_t)0xcbf29ce4u << 32) | 0x84222325u;
    const uint64_t prime = ((uint64_t)0x100u << 32) | 0x1b3u;
    for (long i = 0; i < size; i++) {
        h ^= (unsigned char)bytes[i];
        h *= prime;
    }
    *low = (uint32_t)h;
    *high = (uint32_t)(h >> 32);
}

/* The file's bytes into file_bytes: the size, or -1 with the set refused. */
static long read_set_file(PlayerSet* set)
{
    long size = read_data_file(set->path, file_bytes, sizeof file_bytes);
    if (size == READ_TOO_LONG)
        refuse(set, "too big");
    else if (size == READ_MISSING)
        refuse(set, "gone");
    else if (size < 0)
        refuse(set, "not a regular file");
    else if (size == 0)
        refuse(set, "empty");
    return set->state == PLAYER_SET_BROKEN ? -1 : size;
}

/* The bytes through the game's scanner into `stages`; 1 when all 60
 * stages were read whole, else the reason is in `reason` (room for 40). */
static int scan_bytes(long size, CellCode stages[][BOARD_CELLS], char* reason)
{
    /* Every stage the scanner reads has all its cells written; the last
     * cell of a stage it never reached keeps this mark (a run of walls
     * spills into the next stage's first cells, never into its last). */
    const CellCode unread = 0xffffffffu;
    for (int s = 0; s < STAGE_COUNT; s++)
        stages[s][BOARD_CELLS - 1] = unread;
    FILE* fp = fmemopen(file_bytes, (size_t)size, "r");
    if (fp == NULL) {
        strcpy(reason, "cannot be read");
        return 0;
    }
    int finished = scan_stages(fp, stages);
    fclose(fp);
    int whole = 0;
    while (whole < STAGE_COUNT && stages[whole][BOARD_CELLS - 1] != unread)
        whole++;
    if (whole == 0) {
        strcpy(reason, "no stages");
        return 0;
    }
    if (!finished || whole < STAGE_COUNT) {
        sprintf(reason, "ends at stage %d", whole);
        return 0;
    }
    for (int s = 0; s < STAGE_COUNT; s++) {
        CellCode board[BOARD_CELLS];
        memcpy(board, stages[s], sizeof board);
        if (solver_settle(board)) {
            sprintf(reason, "stage %d won at once", s + 1);
            return 0;
        }
    }
    return 1;
}

static void finish_set(PlayerSet* set)
{
    set->state = PLAYER_SET_PROVEN;
    for (int s = 0; s < STAGE_COUNT; s++) {
        if (set->verdict[s] != STAGE_SOLVED)
            set->state = PLAYER_SET_DOUBTFUL;
    }
}

/* A waiting set read: refused, answered from the cache, or loaded into
 * check_stages to be checked. */
static void read_waiting(PlayerSet* set)
{
    long size = read_set_file(set);
    if (size < 0)
        return;
    checksum(file_bytes, size, &set->sum_low, &set->sum_high);
    const CachedSet* known = find_cached(set->sum_low, set->sum_high);
    if (known != NULL) {
        for (int s = 0; s < STAGE_COUNT; s++) {
            set->verdict[s] = known->verdict[s];
            set->pushes[s] = known->verdict[s] == STAGE_SOLVED ? known->pushes[s] : -1;
        }
        finish_set(set);
        return;
    }
    char reason[40];
    if (!scan_bytes(size, check_stages, reason)) {
        refuse(set, reason);
        return;
    }
    set->state = PLAYER_SET_CHECKING;
    set->next_stage = 0;
}

/* ---- Checking ---- */

int player_sets_pending()
{
    for (int i = 0; i < player_set_count; i++) {
        if (player_sets[i].state == PLAYER_SET_WAITING || player_sets[i].state == PLAYER_SET_CHECKING)
            return 1;
    }
    return 0;
}

/* The set being checked: at most one is CHECKING at a time, and its stages
 * are in check_stages. */
static PlayerSet* checking_set()
{
    for (int i = 0; i < player_set_count; i++) {
        if (player_sets[i].state == PLAYER_SET_CHECKING)
            return &player_sets[i];
    }
    return NULL;
}

/* One stage of the set solved; a press during it leaves it for later. */
static void check_one_stage(PlayerSet* set)
{
    int s = set->next_stage;
    SolverReport report;
    player_set_solves++;
    think_begin_quiet();
    int verdict = aid_winnable(check_stages[s], player_set_budget, &report);
    int cancelled = thinking.cancelled;
    think_end();
    if (cancelled || (verdict == SOLVER_UNKNOWN && report.limit == SOLVER_LIMIT_CANCELLED))
        return;
    set->verdict[s] = verdict == SOLVER_WON ? STAGE_SOLVED : verdict == SOLVER_LOST ? STAGE_LOST : STAGE_UNKNOWN;
    set->pushes[s] = verdict == SOLVER_WON ? report.pushes : -1;
    set->next_stage++;
    if (set->next_stage == STAGE_COUNT) {
        finish_set(set);
        keep_verdicts(set);
    }
}

int check_player_sets_slice()
{
    if (!player_sets_pending())
        return 0;
    if (!cache_read)
        read_cache();
    /* Reading a file and a look in the cache take microseconds: every
     * waiting set is read until one needs its stages solved. */
    PlayerSet* set = checking_set();
    for (int i = 0; set == NULL && i < player_set_count; i++) {
        if (player_sets[i].state == PLAYER_SET_WAITING) {
            read_waiting(&player_sets[i]);
            set = checking_set();
        }
    }
    if (set != NULL)
        check_one_stage(set);
    return player_sets_pending();
}

int load_player_set(int index, CellCode stages[STAGE_COUNT][BOARD_CELLS])
{
    if (index < 0 || index >= player_set_count)
        return 0;
    PlayerSet* set = &player_sets[index];
    if (set->state != PLAYER_SET_PROVEN && set->state != PLAYER_SET_DOUBTFUL)
        return 0;
    long size = read_set_file(set);
    if (size < 0)
        return 0;
    uint32_t low, high;
    checksum(file_bytes, size, &low, &high);
    if (low != set->sum_low || high != set->sum_high) {
        /* Changed since it was checked: checked again before it is played. */
        char file_name[sizeof set->path];
        strcpy(file_name, set->path + strlen(PLAYER_SETS_FOLDER) + 1);
        start_set(set, file_name);
        look_at(set);
        return 0;
    }
    char reason[40];
    if (!scan_bytes(size, scan_table, reason)) {
        refuse(set, reason);
        return 0;
    }
    memcpy(stages, scan_table, sizeof scan_table);
    return 1;
}
