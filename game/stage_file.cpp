/* The stage file: 60 layouts scanned byte by byte, from "stage/classic.ini"
 * at start.
 *
 * Layout: a header up to ";", then per stage a lead-in up to "=", a cell
 * field that fills 80 cells, a gap ("=", "t", "="), and a text up to ";" (next
 * stage) or "|" (loading ends). A file that ends before loading has finished
 * ends the game like a missing one: half-read stages are never played.
 *
 * The scanner reads from any open file into any stage table, so the stage
 * tools, the tests and the players' sets scan with the game's own code and
 * learn whether loading finished. */
#include <stdio.h>

#include "twinfall.h"

/* The next byte, or -1 when the file has run out. */
static int next_byte(FILE* fp)
{
    unsigned char c;
    if (fread(&c, 1, 1, fp) != 1)
        return -1;
    return c;
}

/* Read bytes until `mark` has been read; 0 when the file ran out first. */
static int seek_past(FILE* fp, int mark)
{
    for (;;) {
        int c = next_byte(fp);
        if (c < 0)
            return 0;
        if (c == mark)
            return 1;
    }
}

/* The code a letter of the cell field stands for, or CELL_EMPTY for "~";
 * returns 0 when the byte fills no cell. */
static int cell_letter(int c, CellCode* code)
{
    static const char LETTERS[] = "~_afgecdbh"; /* index = code; "_" unused */
    if (c == '_')
        return 0;
    for (int i = 0; LETTERS[i] != '\0'; i++) {
        if ((unsigned char)LETTERS[i] == c) {
            *code = (CellCode)i;
            return 1;
        }
    }
    return 0;
}

/* Walls of a digit run; cells past 79 spill into the next stage's layout,
 * and a spill of the last stage is dropped. */
static void put_wall(CellCode stages[][BOARD_CELLS], int stage, int idx)
{
    int s = stage + idx / BOARD_CELLS;
    if (s < STAGE_COUNT)
        stages[s][idx % BOARD_CELLS] = CELL_WALL;
}

/* Fill the 80 cells of `stage`; 0 when the file ran out first. */
static int read_cell_field(FILE* fp, CellCode stages[][BOARD_CELLS], int stage)
{
    int idx = 0;
    while (idx < BOARD_CELLS) {
        int c = next_byte(fp);
        CellCode code;
        if (c < 0)
            return 0;
        if (c == '0')
            c = '9';
        if (c >= '1' && c <= '9') {
            for (int n = c - '0'; n > 0; n--)
                put_wall(stages, stage, idx++);
        } else if (cell_letter(c, &code)) {
            stages[stage][idx++] = code;
        }
    }
    return 1;
}

/* The stage text: 1 at ";" (the next record follows), 2 at "|" (loading
 * ends), 0 when the file ran out. */
static int read_text(FILE* fp)
{
    for (;;) {
        int c = next_byte(fp);
        if (c < 0)
            return 0;
        if (c == '|')
            return 2;
        if (c == ';')
            return 1;
    }
}

int scan_stages(FILE* fp, CellCode stages[][BOARD_CELLS])
{
    if (!seek_past(fp, ';'))
        return 0;
    for (int s = 0; s < STAGE_COUNT; s++) {
        if (!seek_past(fp, '=') || !read_cell_field(fp, stages, s) || !seek_past(fp, '=') || !seek_past(fp, 't')
            || !seek_past(fp, '='))
            return 0;
        int end = read_text(fp);
        if (end == 0)
            return 0;
        if (end == 2)
            return 1;
    }
    return 1;
}

void load_stages(const char* path)
{
    FILE* fp = open_data_file(path, "r");
    if (fp == NULL)
        fail_data_file();
    int loaded = scan_stages(fp, game.stages);
    fclose(fp);
    if (!loaded)
        fail_data_file();
}
