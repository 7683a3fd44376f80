// Painting the display's image in the overlay's style: the panel colour,
// the 5x7 font with its drop shadow, labels dim, numbers bright, and the
// stuck warning warm. Every character sits in its layout cell.
#include "hud_art.h"

#include "../../aids/hud_layout.h"
#include "art.h"
#include "font.h"

namespace artgen {

const char* const HUD_STUCK_TEXT = "STUCK: UNDO OR RESTART";
const Rgb HUD_WARN = {255, 150, 96};

namespace {

void label(Image& img, int top, int line_y, int cell, const char* text, Rgb ink)
{
    draw_text(img, HUD_TEXT_X + cell * HUD_CELL_W, top + line_y, text, ink, &INK_DARK);
}

// Line 1 (the stage and par) of a background whose top is at `top`.
void first_line(Image& img, int top)
{
    label(img, top, HUD_LINE1_Y, 0, "STAGE", TEXT_DIM);
    label(img, top, HUD_LINE1_Y, HUD_STAGE_CELL + HUD_STAGE_DIGITS, "/60", TEXT_DIM);
    label(img, top, HUD_LINE1_Y, HUD_PAR_CELL - 4, "PAR", TEXT_DIM);
}

} // namespace

Image paint_hud()
{
    Image img(HUD_IMAGE_W, HUD_IMAGE_H, PANEL);

    first_line(img, HUD_PLAIN_Y);
    label(img, HUD_PLAIN_Y, HUD_LINE2_Y, 0, "PUSHES", TEXT_DIM);
    label(img, HUD_PLAIN_Y, HUD_LINE2_Y, HUD_BEST_CELL - 5, "BEST", TEXT_DIM);

    // The warning ends where the cells of a line end.
    first_line(img, HUD_STUCK_Y);
    const int line_end = HUD_TEXT_X + HUD_LINE_CELLS * HUD_CELL_W - 1;
    draw_text(img, line_end - text_width(HUD_STUCK_TEXT), HUD_STUCK_Y + HUD_LINE2_Y, HUD_STUCK_TEXT, HUD_WARN,
              &INK_DARK);

    const char glyphs[HUD_GLYPH_COUNT + 1] = "0123456789-";
    for (int i = 0; i < HUD_GLYPH_COUNT; i++)
        draw_text(img, i * HUD_CELL_W, HUD_GLYPHS_Y, std::string(1, glyphs[i]), TEXT, &INK_DARK);
    return img;
}

} // namespace artgen
