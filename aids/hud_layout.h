/* Where the display in the picture goes and how its image, data/hud.bmp, is
 * laid out. Shared by the game program (hud.cpp) and the art generator that
 * paints the image, so the two cannot drift apart.
 *
 * The display sits in the top strip's right-hand part, over the key help
 * that the overlay prints there (x 211..313, y 5..24), and leaves the name
 * on the left whole. In the game only a full board redraw paints that strip
 * and the cursor never enters it, so the display stays until the next full
 * redraw, which is followed by the display again before its flip.
 *
 *   STAGE 12/60  PAR  5        line 1
 *   PUSHES  3  BEST   5        line 2, or the stuck warning
 *
 * The text is the overlay's 5x7 font with its drop shadow; every character
 * of the two lines takes a cell 6 pixels wide, so numbers are right-aligned
 * in cells of their own. */
#ifndef TWINFALL_HUD_LAYOUT_H
#define TWINFALL_HUD_LAYOUT_H

enum {
    /* The rectangle of the screen the display covers. */
    HUD_X = 186,
    HUD_Y = 2,
    HUD_W = 133,
    HUD_H = 25,

    /* Text, in pixels from the rectangle's top left: the cells of a line
     * start at HUD_TEXT_X; a glyph with its shadow is 6 x 8. */
    HUD_TEXT_X = 8,
    HUD_LINE1_Y = 3,
    HUD_LINE2_Y = 14,
    HUD_CELL_W = 6,
    HUD_CELL_H = 8,
    HUD_LINE_CELLS = 20,

    /* The numbers: the first cell of each and how many cells it has. */
    HUD_STAGE_CELL = 6,
    HUD_STAGE_DIGITS = 2,
    HUD_PAR_CELL = 17,
    HUD_PAR_DIGITS = 3,
    HUD_PUSHES_CELL = 7,
    HUD_PUSHES_DIGITS = 3,
    HUD_BEST_CELL = 17,
    HUD_BEST_DIGITS = 3,

    /* The image: the display with empty number cells, then the same with
     * the stuck warning as its second line, then the glyphs '0'..'9' and
     * '-' side by side, one cell each. */
    HUD_PLAIN_Y = 0,
    HUD_STUCK_Y = HUD_H,
    HUD_GLYPHS_Y = 2 * HUD_H,
    HUD_GLYPH_DASH = 10,
    HUD_GLYPH_COUNT = 11,
    HUD_IMAGE_W = HUD_W,
    HUD_IMAGE_H = 2 * HUD_H + HUD_CELL_H
};

#endif
