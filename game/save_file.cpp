/* The save file "data/save.sav": five bytes, read once at start; byte 0 (the
 * highest stage reached) changes when a new stage is reached, and the file
 * is then replaced whole through the writer (files.cpp) with every other
 * byte as it was, so a crash never leaves half a save. A path that is not a
 * regular file counts as a file that cannot be opened. */
#include <stdio.h>

#include "twinfall.h"
#include "outside.h"

/* Byte 2 becomes the animation step. 0 and 3 give 1; any other value that
 * does not divide 32 gives the largest of 1, 2, 4, 8, 16, 32 below it, so
 * every move and fall still ends on the 32-pixel grid. */
int32_t anim_step_from_byte(uint8_t value)
{
    if (value == 0 || value == 3)
        return 1;
    int32_t step = 32;
    while (step > value)
        step /= 2;
    return step;
}

/* Each byte is read into the same one-byte buffer, and a replaced value is
 * written back there: in a short file a missing byte takes the value its
 * predecessor ended with. An empty file reads as a byte 0 of 0. */
void read_save()
{
    FILE* fp = open_data_file(SAVE_FILE, "r");
    if (fp == NULL)
        fail_data_file();

    uint8_t byte = 0;
    size_t got;

    got = fread(&byte, 1, 1, fp);
    if (byte > 59)
        byte = 0;
    game.highest_stage = byte;
    game.current_stage = byte;

    got = fread(&byte, 1, 1, fp);
    if (byte > 2)
        byte = 0;

    got = fread(&byte, 1, 1, fp);
    byte = (uint8_t)anim_step_from_byte(byte);
    game.anim_step = byte;

    got = fread(&byte, 1, 1, fp);
    if (byte > 1)
        byte = 0;

    got = fread(&byte, 1, 1, fp);
    if (byte > 1)
        byte = 0;

    (void)got;
    fclose(fp);
}

/* Record a stage above the highest reached: byte 0 changes, nothing else
 * (in the file progress_file() names: the save, unless the aids keep the
 * progress of other stages than the game's own).
 * A save that cannot be opened ends the game; a new file that cannot be
 * written goes unnoticed, as a failed write always did: the old file stays
 * whole and the game plays on with the stage counted as reached. */
void save_progress()
{
    if (game.current_stage <= game.highest_stage)
        return;
    const char* path = progress_file();
    if (path == NULL) {
        game.highest_stage = game.current_stage;
        return;
    }
    DataReader old;
    if (open_data_reader(&old, path) != 0)
        fail_data_file();
    FileReplacement r;
    if (begin_replacement(&r, path)) {
        char chunk[512];
        long got = read_data_chunk(&old, chunk, sizeof chunk);
        if (got >= 0) {
            chunk[0] = (char)(game.current_stage & 0xFF);
            write_replacement(&r, chunk, got > 0 ? got : 1);
        }
        while (got > 0) {
            got = read_data_chunk(&old, chunk, sizeof chunk);
            write_replacement(&r, chunk, got > 0 ? got : 0);
        }
        if (got < 0)
            abandon_replacement(&r);
        else
            finish_replacement(&r);
    }
    close_data_reader(&old);
    game.highest_stage = game.current_stage;
}
