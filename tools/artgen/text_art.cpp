// Painting the text font's image from the overlay's own 5x7 font and its
// drop shadow: one row of cells per ink, see-through around the strokes.
#include "text_art.h"

#include <string>

#include "../../aids/text_layout.h"
#include "art.h"
#include "font.h"

namespace artgen {

const Rgb TEXT_INK_RGB[TEXT_INKS] = {
    TEXT,            // INK_BRIGHT
    TEXT_DIM,        // INK_DIM
    {250, 216, 120}, // INK_GOLD: the frames' light gold
    {255, 150, 96},  // INK_WARM: the stuck warning's
    {128, 226, 150}, // INK_GREEN
};

Image paint_font()
{
    Image img(TEXT_IMAGE_W, TEXT_IMAGE_H);
    img.hide_rect(0, 0, TEXT_IMAGE_W, TEXT_IMAGE_H);
    const std::string chars = TEXT_CHARS;
    for (int ink = 0; ink < TEXT_INKS; ink++)
        for (int i = 0; i < TEXT_CHAR_COUNT; i++)
            draw_text(img, i * TEXT_CELL_W, ink * TEXT_CELL_H, std::string(1, chars[i]), TEXT_INK_RGB[ink],
                      &INK_DARK);
    return img;
}

} // namespace artgen
