/* Stage sets (menu = on): the game's own stages ("classic"), the shipped
 * harder set ("expert"), and the players' own sets (stages/NAME.ini in the
 * play folder, player_sets.h), each with its own progress. The menu's Sets
 * page lists them and switches between them at once, without a restart.
 *
 * Progress: classic keeps data/save.sav, written by the game exactly as
 * ever. Every other set keeps a small file in PROGRESS_DIR, "N" and a
 * newline, N the stages won in order (0..60; the stage reached is the
 * next), written through the one writer (game/files.cpp) and read with the
 * one reader. A file that is missing, empty, too long, not a number, not a
 * regular file or a link reads as 0; the writer never writes through a
 * link, and the folder is used only when it is a real folder. While
 * another set is played the game writes no save (progress_file() names no
 * file) and the aids write the set's file after a win.
 *
 * The set in play is kept in twinfall.ini ("set = classic", "set =
 * expert" or "set = stages/NAME.ini"), rewritten in place as the menu's
 * settings are, so the next start plays it. Without a settings file, or
 * with menu = off, none of this runs and classic is played as ever. */
#ifndef TWINFALL_SETS_H
#define TWINFALL_SETS_H

#include "../game/twinfall.h"
#include "player_sets.h"

#define EXPERT_STAGE_FILE "stage/expert.ini"
#define EXPERT_SOLUTIONS_FILE "stage/expert.sol"
#define PROGRESS_DIR "progress"
#define SET_CLASSIC_KEY "classic"
#define SET_EXPERT_KEY "expert"

enum {
    SET_CLASSIC = 0,
    SET_EXPERT = 1,
    SHIPPED_SETS = 2,
    SETS_MAX = SHIPPED_SETS + PLAYER_SETS_MAX,
    PROGRESS_FILE_MAX = 16 /* bytes a progress file may hold */
};

/* What the Sets page says of a set's check. */
enum SetCheck {
    SET_READY = 0,   /* shipped, loads: proven by the stage tests */
    SET_WAITING,     /* a player's, not yet checked */
    SET_CHECKING,
    SET_PROVEN,
    SET_DOUBTFUL,    /* some stages unknown or lost */
    SET_BROKEN       /* does not load: never played */
};

/* At start-up, from start_aids once the settings are read: with the menu
 * on, lists the players' sets, reads each set's progress, and puts the set
 * the settings name in play (its stages in game.stages, its stage and
 * highest stage in game). Does nothing else without the menu. */
void start_sets();

/* Whether the sets run (the menu is on). */
int sets_on();

/* How many sets are listed, and which one is in play. */
int set_count();
int set_in_play();

/* The name shown ("CLASSIC", "EXPERT", "MYSET"). */
const char* set_name(int index);

/* The stages won in order (0..60). */
int set_won(int index);

/* The check's state (SetCheck) and, for a player's set, its stages found
 * unknown and lost; a broken set's reason. */
int set_check(int index);
const PlayerSet* set_player(int index); /* null for a shipped set */
const char* set_reason(int index);

/* Whether a set can be chosen (it loads, and a player's is checked). */
int set_choosable(int index);

/* Puts set `index` in play, at rest: its stages loaded through the game's
 * scanner, its progress in game, the par from its solutions, the choice
 * written into the settings. The board is not drawn: the caller hands the
 * game a stage button for the set's current stage (`out`), which draws it
 * and clears the history as a stage button does. 1 on success; 0 when the
 * set cannot be loaded (nothing changed then). */
int choose_set(int index, SDL_Event* out);

/* A win the aids have just seen, of `stage` (0-based): a set other than
 * classic records its progress. */
void sets_note_win(uint32_t stage);

/* The progress file of a set's key ("expert", "stages/NAME.ini") into
 * `out` (room FILE_PATH_MAX). */
void progress_path(const char* key, char* out);

/* The stages won, as a progress file at `path` says: 0..60, or 0 for a
 * missing, empty, damaged or hostile file. */
int read_progress(const char* path);

/* Writes `won` into the progress file at `path`, making PROGRESS_DIR when
 * missing: 1 when the file now says so. */
int write_progress(const char* path, int won);

#endif
