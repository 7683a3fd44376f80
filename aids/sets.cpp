/* The stage sets and their progress; see sets.h. Static storage only. */
#include "sets.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>

#include "../game/outside.h"
#include "aids.h"
#include "menu.h"
#include "settings.h"
#include "show_me.h"

/* What the aids know of each set this run: its progress as read, and its
 * stage and highest stage once it has been played (switching back returns
 * to them). */
struct SetSlot {
    int won;
    int played;
    uint32_t current;
    uint32_t highest;
};

static struct {
    int on;
    int in_play;
    int expert_loads;
    SetSlot slot[SETS_MAX];
} sets = { 0, SET_CLASSIC, 0, { { 0, 0, 0, 0 } } };

/* Where a set's stages are read into before they replace the game's: a
 * file that fails half-way leaves the stages in play whole. */
static CellCode scratch[STAGE_COUNT][BOARD_CELLS];

const char* progress_file()
{
    return sets.in_play == SET_CLASSIC ? SAVE_FILE : NULL;
}

int sets_on()
{
    return sets.on;
}

int set_count()
{
    return sets.on ? SHIPPED_SETS + player_set_count : 1;
}

int set_in_play()
{
    return sets.in_play;
}

const PlayerSet* set_player(int index)
{
    if (index < SHIPPED_SETS || index >= set_count())
        return NULL;
    return &player_sets[index - SHIPPED_SETS];
}

const char* set_name(int index)
{
    const PlayerSet* p = set_player(index);
    if (p != NULL)
        return p->name;
    return index == SET_EXPERT ? "EXPERT" : "CLASSIC";
}

/* The key twinfall.ini names a set by. */
static const char* set_key(int index)
{
    const PlayerSet* p = set_player(index);
    if (p != NULL)
        return p->path;
    return index == SET_EXPERT ? SET_EXPERT_KEY : SET_CLASSIC_KEY;
}

int set_won(int index)
{
    if (index < 0 || index >= set_count())
        return 0;
    return sets.slot[index].won;
}

int set_check(int index)
{
    const PlayerSet* p = set_player(index);
    if (p == NULL)
        return index == SET_EXPERT && !sets.expert_loads ? SET_BROKEN : SET_READY;
    switch (p->state) {
    case PLAYER_SET_WAITING:
        return SET_WAITING;
    case PLAYER_SET_CHECKING:
        return SET_CHECKING;
    case PLAYER_SET_PROVEN:
        return SET_PROVEN;
    case PLAYER_SET_DOUBTFUL:
        return SET_DOUBTFUL;
    default:
        return SET_BROKEN;
    }
}

const char* set_reason(int index)
{
    const PlayerSet* p = set_player(index);
    if (p != NULL)
        return p->state == PLAYER_SET_BROKEN ? p->reason : "";
    return set_check(index) == SET_BROKEN ? "cannot be read" : "";
}

int set_choosable(int index)
{
    if (index < 0 || index >= set_count())
        return 0;
    const int check = set_check(index);
    return check == SET_READY || check == SET_PROVEN || check == SET_DOUBTFUL;
}

/* ---- Progress files ---- */

void progress_path(const char* key, char* out)
{
    /* "stages/NAME.ini" -> "progress/stages-NAME.txt"; "expert" ->
     * "progress/expert.txt". */
    char name[FILE_PATH_MAX];
    size_t n = strlen(key);
    if (n >= sizeof name - 16)
        n = sizeof name - 16;
    memcpy(name, key, n);
    name[n] = '\0';
    if (n > 4 && strcmp(name + n - 4, ".ini") == 0)
        name[n - 4] = '\0';
    for (char* c = name; *c != '\0'; c++)
        if (*c == '/')
            *c = '-';
    sprintf(out, "%s/%s.txt", PROGRESS_DIR, name);
}

int read_progress(const char* path)
{
    char text[PROGRESS_FILE_MAX];
    struct stat st;
    /* A link is never followed, whatever it points at. */
    if (lstat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    long size = read_data_file(path, text, sizeof text);
    if (size <= 0)
        return 0;
    int won = 0;
    long i = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; i++) {
        won = won * 10 + (text[i] - '0');
        if (won > STAGE_COUNT)
            return 0;
    }
    if (i == 0)
        return 0;
    if (i < size && text[i] == '\n')
        i++;
    return i == size ? won : 0;
}

int write_progress(const char* path, int won)
{
    struct stat st;
    if (lstat(PROGRESS_DIR, &st) != 0) {
        if (errno != ENOENT || mkdir(PROGRESS_DIR, 0777) != 0 || lstat(PROGRESS_DIR, &st) != 0)
            return 0;
    }
    if (!S_ISDIR(st.st_mode)) {
        fprintf(stderr, "twinfall: %s is not a folder: the progress of this set is not kept\n", PROGRESS_DIR);
        return 0;
    }
    char text[PROGRESS_FILE_MAX];
    int n = sprintf(text, "%d\n", won);
    FileReplacement r;
    if (replace_data_file(path, text, n, &r))
        return 1;
    fprintf(stderr, "twinfall: cannot write %s (%s)\n", path, replacement_error(&r));
    return 0;
}

/* ---- Switching ---- */

/* The set's stages into `into`: 1 when they load whole. */
static int load_set_stages(int index, CellCode into[STAGE_COUNT][BOARD_CELLS])
{
    if (index >= SHIPPED_SETS)
        return load_player_set(index - SHIPPED_SETS, into);
    FILE* fp = open_data_file(index == SET_EXPERT ? EXPERT_STAGE_FILE : STAGE_FILE, "r");
    if (fp == NULL)
        return 0;
    int loaded = scan_stages(fp, into);
    fclose(fp);
    return loaded;
}

/* The par of each stage of the set in play: the solutions file's for a
 * shipped set, the check's fewest pushes for a player's. */
static void set_pars(int index)
{
    const PlayerSet* p = set_player(index);
    if (p == NULL)
        load_solutions_from(index == SET_EXPERT ? EXPERT_SOLUTIONS_FILE : SOLUTIONS_FILE);
    else
        show_me.loaded = 0;
    for (int s = 0; s < STAGE_COUNT; s++) {
        if (p == NULL)
            aids.par[s] = solution_pushes((uint32_t)s);
        else
            aids.par[s] = p->verdict[s] == STAGE_SOLVED ? p->pushes[s] : -1;
        aids.reload_par[s] = PAR_NOT_WORKED_OUT;
    }
}

/* Puts `index` in play with its stages already in game.stages. */
static void enter_set(int index)
{
    SetSlot* from = &sets.slot[sets.in_play];
    from->played = 1;
    from->current = game.current_stage;
    from->highest = game.highest_stage;
    SetSlot* to = &sets.slot[index];
    if (to->played) {
        game.current_stage = to->current;
        game.highest_stage = to->highest;
    } else if (to->won >= STAGE_COUNT) {
        /* all won: every stage reachable, play from the first */
        game.current_stage = 0;
        game.highest_stage = STAGE_COUNT - 1;
    } else {
        game.current_stage = (uint32_t)to->won;
        game.highest_stage = (uint32_t)to->won;
    }
    sets.in_play = index;
    set_pars(index);
}

int choose_set(int index, SDL_Event* out)
{
    if (!set_choosable(index) || index == sets.in_play)
        return 0;
    if (!load_set_stages(index, scratch))
        return 0;
    memcpy(game.stages, scratch, sizeof scratch);
    enter_set(index);
    save_set_setting(set_key(index));
    /* The game draws the set's current stage as a stage button does: the
     * button from the stage before it (the one after, for the first). */
    memset(out, 0, sizeof *out);
    out->type = SDL_JOYBUTTONDOWN;
    out->jbutton.state = SDL_PRESSED;
    if (game.current_stage > 0) {
        game.current_stage--;
        out->jbutton.button = BUTTON_NEXT_STAGE;
    } else {
        game.current_stage = 1;
        out->jbutton.button = BUTTON_PREV_STAGE;
    }
    return 1;
}

void sets_note_win(uint32_t stage)
{
    if (!sets.on || sets.in_play == SET_CLASSIC || stage >= STAGE_COUNT)
        return;
    SetSlot* slot = &sets.slot[sets.in_play];
    if ((int)stage + 1 <= slot->won)
        return;
    slot->won = (int)stage + 1;
    char path[FILE_PATH_MAX];
    progress_path(set_key(sets.in_play), path);
    write_progress(path, slot->won);
}

/* ---- Start-up ---- */

/* Whether a player's set is having its stages solved. */
static int player_set_checking()
{
    for (int i = 0; i < player_set_count; i++)
        if (player_sets[i].state == PLAYER_SET_CHECKING)
            return 1;
    return 0;
}

/* The stages won of classic, as its save says (byte 0, the stage reached). */
static int classic_won()
{
    char save[SAVE_SIZE];
    long size = read_data_file(SAVE_FILE, save, sizeof save);
    if (size == READ_TOO_LONG)
        size = sizeof save;
    if (size <= 0)
        return 0;
    int reached = (unsigned char)save[0];
    return reached <= STAGE_COUNT ? reached : 0;
}

void start_sets()
{
    memset(&sets, 0, sizeof sets);
    sets.in_play = SET_CLASSIC;
    if (!settings.menu)
        return;
    sets.on = 1;
#ifndef __EMSCRIPTEN__
    /* In a browser no folder of the player's is there to look in. */
    find_player_sets();
#endif
    FILE* fp = open_data_file(EXPERT_STAGE_FILE, "r");
    if (fp != NULL) {
        sets.expert_loads = scan_stages(fp, scratch);
        fclose(fp);
    }
    sets.slot[SET_CLASSIC].won = classic_won();
    for (int i = SET_EXPERT; i < set_count(); i++) {
        char path[FILE_PATH_MAX];
        progress_path(set_key(i), path);
        sets.slot[i].won = read_progress(path);
    }
    if (settings_set[0] == '\0' || strcmp(settings_set, SET_CLASSIC_KEY) == 0)
        return;
    int wanted = -1;
    for (int i = SET_EXPERT; i < set_count(); i++)
        if (strcmp(settings_set, set_key(i)) == 0)
            wanted = i;
    if (wanted < 0) {
        fprintf(stderr, "twinfall: %s: no stage set \"%s\"; the classic stages are played\n", SETTINGS_FILE,
                settings_set);
        return;
    }
    /* A player's set is checked before it is played. One played before
     * has its verdicts kept: the sets are read (and answered from the
     * kept verdicts) until it is, or until one needs its stages solved;
     * a set not checked yet leaves classic in play until it is chosen. */
    while (set_check(wanted) == SET_WAITING && !player_set_checking())
        check_player_sets_slice();
    if (!set_choosable(wanted) || !load_set_stages(wanted, scratch)) {
        fprintf(stderr, "twinfall: %s: the stage set \"%s\" cannot be played now; the classic stages are played\n",
                SETTINGS_FILE, settings_set);
        return;
    }
    memcpy(game.stages, scratch, sizeof scratch);
    enter_set(wanted);
}
