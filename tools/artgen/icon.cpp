// The icon, drawn pixel by pixel from a character map, and its PNG files.
#include "icon.h"

#include "art.h"
#include "png_file.h"

namespace artgen {

namespace {

// One character per pixel. The hearts are the red heart block of the game
// (cell code 2) in miniature.
const char* const ICON_MAP[ICON_BASE] = {
    ".kkkkkkkkkkkkkk.",
    "knnnnnnnnnfnfnnk",
    "knnmnnnnnnfnfnnk",
    "knnnnnnnnngngnnk",
    "knnnnnnnnngngnnk",
    "knnnnnnnRRRRRRrk",
    "knnmnnnnRrwrwrDk",
    "knnnnnnnRwwwwwDk",
    "kRRRRRRrRrwwwrDk",
    "kRrwrwrDRrrwrrDk",
    "kRwwwwwDRrrrrrDk",
    "kRrwwwrDrDDDDDDk",
    "kRrrwrrDnnnnnnnk",
    "kRrrrrrDnnnmnnnk",
    "krDDDDDDnnnnnnnk",
    ".kkkkkkkkkkkkkk.",
};

Rgb icon_colour(char c)
{
    const Rgb face = kind(FIRST_BLOCK).face;
    switch (c) {
    case 'k': return INK_DARK;               // frame
    case 'n': return FIELD;                  // the field
    case 'm': return FIELD_MARK;             // a grid mark on the field
    case 'r': return face;                   // block face
    case 'R': return mix(face, WHITE, 96);   // lit edges
    case 'D': return scale(face, 55);        // shaded edges
    case 'w': return WHITE;                  // the heart
    case 'f': return mix(FIELD, face, 72);   // the fall's streaks, faint
    default: return mix(FIELD, face, 150);   // 'g': the streaks, nearer
    }
}

} // namespace

Image paint_icon()
{
    Image img(ICON_BASE, ICON_BASE);
    for (int y = 0; y < ICON_BASE; y++)
        for (int x = 0; x < ICON_BASE; x++) {
            if (ICON_MAP[y][x] == '.')
                img.hide(x, y);
            else
                img.set(x, y, icon_colour(ICON_MAP[y][x]));
        }
    return img;
}

Image scale_up(const Image& img, int factor)
{
    Image out(img.width() * factor, img.height() * factor);
    for (int y = 0; y < out.height(); y++)
        for (int x = 0; x < out.width(); x++) {
            if (img.visible(x / factor, y / factor))
                out.set(x, y, img.get(x / factor, y / factor));
            else
                out.hide(x, y);
        }
    return out;
}

const std::vector<IconFile>& icon_files()
{
    static const std::vector<IconFile> files = {
        {"twinfall-16.png", 16},  {"twinfall-32.png", 32},   {"twinfall-48.png", 48},
        {"twinfall-64.png", 64},  {"twinfall-128.png", 128}, {"twinfall-256.png", 256},
    };
    return files;
}

bool write_icons(const std::string& dir, std::string* error)
{
    const Image icon = paint_icon();
    for (const IconFile& f : icon_files()) {
        const std::vector<uint8_t> bytes = encode_png(scale_up(icon, f.size / ICON_BASE), error);
        if (bytes.empty() || !write_file(dir + "/" + f.name, bytes, error))
            return false;
    }
    return true;
}

} // namespace artgen
