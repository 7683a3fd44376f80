/* The stage file: 60 layouts scanned byte by byte from "stage/classic.ini".
 *
 * Layout: a header up to ";", then per stage a lead-in up to "=", a cell
 * field that fills 80 cells, a gap ("=", "t", "="), and a text up to ";" (next
 * stage) or "|" (loading ends). A file that ends before loading has finished
 * ends the game like a missing one: half-read stages are never played. */
#include <stdio.h>
#include <stdlib.h>

#include "twinfall.h"

static FILE* stage_fp;

/* One byte, or the end of the game when the file has run out. */
static unsigned char next_byte()
{
    unsigned char c;
    if (fread(&c, 1, 1, stage_fp) != 1) {
        fclose(stage_fp);
        fail_data_file();
    }
    return c;
}

/* Read bytes until `mark` has been read. */
static void seek_past(unsigned char mark)
{
    while (next_byte() != mark) {
    }
}

/* The code a letter of the cell field stands for, or CELL_EMPTY for "~";
 * returns 0 when the byte fills no cell. */
static int cell_letter(unsigned char c, CellCode* code)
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
static void put_wall(int stage, int idx)
{
    int s = stage + idx / BOARD_CELLS;
    if (s < STAGE_COUNT)
        game.stages[s][idx % BOARD_CELLS] = CELL_WALL;
}

static void read_cell_field(int stage)
{
    int idx = 0;
    while (idx < BOARD_CELLS) {
        unsigned char c = next_byte();
        CellCode code;
        if (c == '0')
            c = '9';
        if (c >= '1' && c <= '9') {
            for (int n = c - '0'; n > 0; n--)
                put_wall(stage, idx++);
        } else if (cell_letter(c, &code)) {
            game.stages[stage][idx++] = code;
        }
    }
}

void load_stages()
{
    stage_fp = fopen(STAGE_FILE, "r");
    if (stage_fp == NULL)
        fail_data_file();

    seek_past(';');
    for (int s = 0; s < STAGE_COUNT; s++) {
        seek_past('=');
        read_cell_field(s);
        seek_past('=');
        seek_past('t');
        seek_past('=');
        for (;;) {
            unsigned char c = next_byte();
            if (c == '|') {
                fclose(stage_fp);
                return;
            }
            if (c == ';')
                break;
        }
    }
    fclose(stage_fp);
}
