/* The text font's image, data/font.bmp: the overlay's 5x7 font with its
 * drop shadow, one fixed cell a character, in a few inks. Shared by the
 * aids that draw text (text.cpp) and the art generator that paints the
 * image, so the two cannot drift apart.
 *
 * The image holds one row of cells per ink; within a row, the cell of a
 * character is its place in TEXT_CHARS. Everything around the strokes and
 * their shadow is the colour key, so text draws over any background. The
 * middle dot is character 0xB7 (its Latin-1 code): "R AGAIN \xB7 TAB NO";
 * a check mark and a star, which Latin-1 lacks, are 0x01 and 0x02. */
#ifndef TWINFALL_TEXT_LAYOUT_H
#define TWINFALL_TEXT_LAYOUT_H

#define TEXT_CHARS " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.:!?-+/\xB7\x01\x02"
#define TEXT_CHECK "\x01"
#define TEXT_STAR "\x02"

enum TextInk {
    INK_BRIGHT = 0, /* the overlay's text */
    INK_DIM = 1,    /* its labels */
    INK_GOLD = 2,   /* a choice, a par */
    INK_WARM = 3,   /* a warning, a question */
    INK_GREEN = 4,  /* a stage won */
    TEXT_INKS = 5
};

enum {
    TEXT_CELL_W = 6, /* 5 columns of a glyph and its shadow's */
    TEXT_CELL_H = 8, /* 7 rows and the shadow's */
    TEXT_CHAR_COUNT = sizeof TEXT_CHARS - 1,
    TEXT_IMAGE_W = TEXT_CHAR_COUNT * TEXT_CELL_W,
    TEXT_IMAGE_H = TEXT_INKS * TEXT_CELL_H
};

#endif
