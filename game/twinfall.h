/* Twinfall: the one game state record, the shared constants and codes, and
 * every operation of the game. All game code includes this header; the
 * global `game` is the only state there is.
 *
 * Rule decisions (which block falls, which cells vanish together, whether a
 * push goes, whether a stage is won) are plain functions over a board and
 * use no SDL, so the stage tools play by exactly the same rules. */
#ifndef TWINFALL_H
#define TWINFALL_H

#include <stdint.h>
#include <stdio.h>
#include <SDL.h>

/* ---- Board and screen ---- */
enum {
    BOARD_COLS = 10,
    BOARD_ROWS = 8,
    BOARD_CELLS = 80,
    TILE_SIZE = 32,
    STAGE_COUNT = 60,
    SCREEN_WIDTH = 320,
    SCREEN_HEIGHT = 240,
    SCREEN_BPP = 16
};

/* Play rows are 1..6: the cursor stays there and only they decide a win. */
enum {
    PLAY_FIRST_CELL = 10,
    PLAY_LAST_CELL = 69
};

/* ---- Cell codes ---- */
typedef uint32_t CellCode;
const CellCode CELL_EMPTY = 0;
const CellCode CELL_WALL = 1;
const CellCode CELL_FIRST_BLOCK = 2;
const CellCode CELL_LAST_BLOCK = 9;

typedef CellCode Board[BOARD_CELLS];
typedef CellCode StageTable[STAGE_COUNT][BOARD_CELLS];

/* ---- Buttons (joystick button numbers) ---- */
enum {
    BUTTON_UP = 0,
    BUTTON_LEFT = 2,
    BUTTON_DOWN = 4,
    BUTTON_RIGHT = 6,
    BUTTON_PREV_STAGE = 10,
    BUTTON_NEXT_STAGE = 11,
    BUTTON_RESTART = 12,
    BUTTON_RELEASE = 13,
    BUTTON_GRAB = 14,
    BUTTON_PANEL = 15
};

/* ---- Step directions and move modes ---- */
enum {
    DIR_LEFT = 1,
    DIR_RIGHT = 2,
    DIR_UP = 3,
    DIR_DOWN = 4
};
enum {
    MOVE_CURSOR = 0,
    MOVE_CARRY = 1
};

/* ---- Timing ---- */
enum {
    STEP_FRAME_DELAY_MS = 5,
    FALL_FRAME_DELAY_MS = 5,
    VANISH_FRAMES = 18,
    VANISH_FRAME_DELAY_MS = 35,
    FATAL_DELAY_MS = 3000
};

/* ---- Cursor places ---- */
enum {
    CURSOR_START_X = 128, /* column 4, row 3: start and stage buttons */
    CURSOR_START_Y = 96,
    CURSOR_RESET_X = 128, /* column 4, row 4: won stage, confirmed restart */
    CURSOR_RESET_Y = 128,
    CURSOR_MIN_X = 0,
    CURSOR_MAX_X = 288,
    CURSOR_MIN_Y = 32,
    CURSOR_MAX_Y = 192
};

/* ---- Images and drawing ---- */
typedef SDL_Surface TileSheet;
enum {
    COLOR_KEY_R = 85, /* COLOR_KEY_RGB: 85, 85, 84 (not 85, 85, 85) */
    COLOR_KEY_G = 85,
    COLOR_KEY_B = 84
};
const Uint32 FILL_PIXEL = 0x00FFFFFF;
const Uint32 PANEL_PIXEL = 0x00E3E3BE;
enum {
    PANEL_X = 40,
    PANEL_Y = 40,
    PANEL_W = 240,
    PANEL_H = 160
};

/* ---- Files (relative to the working directory) ---- */
#define STAGE_FILE "stage/classic.ini"
#define SAVE_FILE "data/save.sav"
#define TITLE_FILE "data/title.bmp"
#define TILES_FILE "data/block1.bmp"
#define OVERLAY_FILE "data/stagetxt.bmp"
#define CURSOR_NORMAL_FILE "data/cursor1.bmp"
#define CURSOR_HELD_FILE "data/cursor2.bmp"
#define MENU_DIR "/usr/gp2x"
#define MENU_PROGRAM "/usr/gp2x/gp2xmenu"

/* The save record: five bytes, read one at a time; only byte 0 is written. */
enum {
    SAVE_SIZE = 5,
    SAVE_STAGE_BYTE = 0,
    SAVE_STEP_BYTE = 2
};
typedef uint8_t SaveRecord[SAVE_SIZE];

/* ---- The game state ---- */
struct GameState {
    Board board;
    StageTable stages;
    uint32_t current_stage;
    uint32_t highest_stage;
    int32_t anim_step;
    int32_t move_delta;
    int32_t holding;
    int32_t left_blocked;
    int32_t right_blocked;
    int32_t cursor_cell;
    int32_t target_cell;
    SDL_Rect cursor_rect;
    SDL_Rect from_rect;
    SDL_Rect to_rect;
    SDL_Rect tile_src;
    SDL_Rect cursor_src;
    SDL_Rect draw_rect;
    SDL_Rect cell_rect;
    SDL_Rect fall_rect;
    TileSheet* tiles;
    SDL_Surface* overlay;
    SDL_Surface* cursor_normal;
    SDL_Surface* cursor_held;
};

extern GameState game;

/* state.cpp: the record at program start, and the stage copy. */
GameState initial_game_state();
void load_board();

/* The play state at rest, as the aids keep it to go back to: the board, the
 * stage, the cursor and the hold. */
struct PlaySnapshot {
    Board board;
    uint32_t current_stage;
    Sint16 cursor_x;
    Sint16 cursor_y;
    int32_t holding;
    int32_t left_blocked;
    int32_t right_blocked;
    int32_t move_delta;
};
void take_snapshot(PlaySnapshot* snapshot);
/* Puts the play state back and shows it with a full redraw (the held cursor
 * when the snapshot holds a block). */
void restore_snapshot(SDL_Surface* screen, const PlaySnapshot* snapshot);

/* core.cpp: start-up, the main loop and the exit path. */
void return_to_menu();
SDL_Surface* start_game();
int board_at_rest(const CellCode* board);
int run_pass(SDL_Surface* screen);
void run_game();
void fail_data_file();

/* files.cpp: the one reader and the one writer of every file the game and
 * its aids read or write. Only regular files are read, and no open ever
 * waits: a FIFO or a device counts as a file that cannot be opened. A file
 * is written whole under a fresh temporary name beside it ("NAME" +
 * TEMP_FILE_MARK + six random characters, made with O_EXCL, so nothing in
 * the way is ever written through), synced, and renamed over the old one,
 * which stays as it was until the rename. */
#define TEMP_FILE_MARK ".twinfall-tmp."
enum {
    FILE_PATH_MAX = 512,
    READ_NOT_A_FILE = -1, /* unreadable, or not a regular file */
    READ_TOO_LONG = -2,   /* more than the room given */
    READ_MISSING = -3     /* nothing at all under that name */
};
/* Opens a regular file for reading ("r") or updating ("r+"), or null. */
FILE* open_data_file(const char* path, const char* mode);
/* Reads the whole of a regular file into `buffer`: its size, or
 * READ_MISSING, READ_NOT_A_FILE, or READ_TOO_LONG when it holds more than
 * `room` bytes (the first `room` are in `buffer` then). */
long read_data_file(const char* path, char* buffer, long room);

/* A regular file read piece by piece, for files read as a stream. */
struct DataReader {
    int fd;
};
/* 0 when open, else READ_MISSING or READ_NOT_A_FILE. */
int open_data_reader(DataReader* reader, const char* path);
/* The next bytes, up to `room`: how many, 0 at the end, -1 on an error. */
long read_data_chunk(DataReader* reader, char* buffer, long room);
void close_data_reader(DataReader* reader);

/* At start: removes the regular files under `path`'s temporary names
 * (NAME + TEMP_FILE_MARK + six characters) that a write cut short left
 * beside it, but only while this game holds the play folder's lock (the
 * launcher's flock on descriptor 9, or else one the game takes on its
 * working folder): without it they may be another game's, and stay.
 * Returns how many were removed. */
int remove_stale_replacements(const char* path);

/* A file being replaced. */
struct FileReplacement {
    int fd;
    int error;                  /* errno of the first failure, or 0 */
    int not_a_file;             /* the path holds something else: left alone */
    char path[FILE_PATH_MAX];
    char temp[FILE_PATH_MAX + 24];
};
/* Starts replacing `path`: 1 when the temporary file is open. The new file
 * keeps the old one's permissions, or gets 0644 less the umask. A path that
 * holds a link, a FIFO, a device or a folder is refused and left alone. */
int begin_replacement(FileReplacement* r, const char* path);
/* Appends to the new file; a failure is kept for finish_replacement. */
void write_replacement(FileReplacement* r, const char* data, long size);
/* Syncs the new file and renames it over the old one: 1 when it is in
 * place. On any failure the temporary file is removed and the old file
 * stays as it was. */
int finish_replacement(FileReplacement* r);
/* Drops a replacement: the temporary file is removed. */
void abandon_replacement(FileReplacement* r);
/* Why a replacement failed, for a message. */
const char* replacement_error(const FileReplacement* r);
/* begin, write and finish in one call. */
int replace_data_file(const char* path, const char* data, long size, FileReplacement* r);

/* stage_file.cpp: scan_stages fills `stages` (the game's own call passes
 * game.stages) from an open file and returns 1 when loading finished (60
 * records, or a "|" in a text), 0 when the file ran out first. load_stages
 * loads the stage file `path` into game.stages (the game passes
 * STAGE_FILE); a file that cannot be read or ends early ends the game. */
int scan_stages(FILE* fp, CellCode stages[][BOARD_CELLS]);
void load_stages(const char* path);

/* save_file.cpp: save_progress writes the highest stage reached into the
 * file progress_file() names (outside.h), and into none when it names
 * none. */
int32_t anim_step_from_byte(uint8_t value);
void read_save();
void save_progress();

/* screen.cpp */
void load_images();
void show_title(SDL_Surface* screen);
void draw_board(SDL_Surface* screen, int x, int y);
void paint_board(SDL_Surface* screen, int x, int y, SDL_Surface* cursor);
void show_frame(SDL_Surface* screen);
void draw_panel(SDL_Surface* screen);
void blit_tile(SDL_Surface* screen, CellCode code, SDL_Rect* place);
void blit_cursor(SDL_Surface* screen, SDL_Surface* image);

/* buttons.cpp */
int handle_event(SDL_Event event, SDL_Surface* screen);
int restart_prompt(SDL_Surface* screen);
void end_hold();
int grab_allowed(const CellCode* board, int cell);

/* moves.cpp */
int push_allowed(const CellCode* board, int cell, int delta);
void carry_cell(CellCode* board, int cell, int delta);
void step_cursor(int dir);
int animate_move(SDL_Surface* screen, int mode, int delta, int dir);

/* gravity.cpp */
int block_falls(const CellCode* board, int cell);
int next_falling_cell(const CellCode* board, int from);
void drop_cell(CellCode* board, int cell);
int gravity_pass(CellCode* board);
void apply_gravity(SDL_Surface* screen);

/* clearing.cpp */
enum { GROUP_MAX = 5 };
struct ClearGroup {
    CellCode code;
    int count;
    int cells[GROUP_MAX]; /* in the order they vanish */
};
int next_group(const CellCode* board, int from, ClearGroup* group);
int clearing_pass(CellCode* board);
int board_is_clear(const CellCode* board);
void clear_pairs(SDL_Surface* screen);
void animate_vanish(SDL_Surface* screen, SDL_Rect rect, CellCode code);
void check_stage_clear(SDL_Surface* screen);

#endif
