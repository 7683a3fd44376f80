// The 5x7 font and its two ways of drawing.
#include "font.h"

namespace artgen {

namespace {

// Letters are stored as rows of characters in a table, looked up by code and stamped onto an Image
// pixel by pixel. Small text draws the glyph as stored, with an optional shadow; block text
// thickens it by one column, scales it up and adds a rim and bevel. Each style has a width
// function that uses the same advances as its drawing function, so a caller can centre or
// right-align text before painting it. A character with no glyph draws nothing but still takes a
// letter's width.
struct Glyph {
    char c;
    // Top row first; '#' is ink. The drawing loops index every row up to GLYPH_W, so no row may be
    // shorter.
    const char* rows[GLYPH_H];
};

// Some codes draw something other than their usual sign: '<', '>', '^' and '_' are arrows left,
// right, up and down. There are no lower-case letters, so those come out blank.
const Glyph GLYPHS[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {':', {".....", "..#..", "..#..", ".....", "..#..", "..#..", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", "..#..", "..#.."}},
    {',', {".....", ".....", ".....", ".....", "..#..", "..#..", ".#..."}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'*', {".....", ".....", "..#..", ".###.", "..#..", ".....", "....."}},
    {'<', {".....", "..#..", ".##..", "#####", ".##..", "..#..", "....."}},
    {'>', {".....", "..#..", "..##.", "#####", "..##.", "..#..", "....."}},
    {'^', {"..#..", ".###.", "#####", "..#..", "..#..", "..#..", "....."}},
    {'_', {".....", "..#..", "..#..", "..#..", "#####", ".###.", "..#.."}},
    {'\xB7', {".....", ".....", ".....", "..#..", ".....", ".....", "....."}}, // middle dot
    {'\x01', {".....", "....#", "...##", "#.##.", "###..", ".#...", "....."}}, // check mark
    {'\x02', {"..#..", "..#..", "#####", ".###.", ".#.#.", "#...#", "....."}}, // star
};

// Pixels the glyph of `c` really uses across (a space uses 3).
int advance(char c)
{
    return c == ' ' ? 3 : GLYPH_W;
}

} // namespace

// Searches the table from the front and returns the rows in place, so the pointer stays valid for
// the whole run. Null means no such glyph, and must be checked before indexing.
const char* const* glyph(char c)
{
    for (const Glyph& g : GLYPHS)
        if (g.c == c)
            return g.rows;
    return nullptr;
}

// One blank column goes between characters but none after the last: "A B" is 5 + 1 + 3 + 1 + 5 =
// 15. Empty text gives 0. The shadow's extra column is not counted.
int text_width(const std::string& text)
{
    int w = 0;
    for (std::size_t i = 0; i < text.size(); i++)
        w += advance(text[i]) + (i + 1 < text.size() ? 1 : 0);
    return w;
}

void draw_text(Image& img, int x, int y, const std::string& text, Rgb ink, const Rgb* shadow)
{
    // Pass 0 lays the shadow one pixel right and down, pass 1 puts the ink over it, so ink wins
    // where they overlap. Without a shadow only pass 1 runs, and the null pointer is never read.
    for (int pass = shadow ? 0 : 1; pass < 2; pass++) {
        int cx = x;
        for (char c : text) {
            const char* const* rows = glyph(c);
            if (rows != nullptr && c != ' ') {
                for (int j = 0; j < GLYPH_H; j++)
                    for (int i = 0; i < GLYPH_W; i++)
                        if (rows[j][i] == '#') {
                            if (pass == 0)
                                img.set(cx + i + 1, y + j + 1, *shadow);
                            else
                                img.set(cx + i, y + j, ink);
                        }
            }
            // Also runs for characters without a glyph, which keeps the drawing in step with
            // text_width.
            cx += advance(c) + 1;
        }
    }
}

namespace {

// Doubling each stroke to the right adds one column.
constexpr int BOLD_W = GLYPH_W + 1;

// Letters whose strokes would run together when doubled get a bold form
// of their own, 7 wide.
struct BoldGlyph {
    char c;
    const char* rows[GLYPH_H];
};
const BoldGlyph BOLD_FORMS[] = {
    {'W', {"##...##", "##...##", "##...##", "##.#.##", "##.#.##", "#######", ".##.##."}},
    {'M', {"##...##", "###.###", "#######", "##.#.##", "##...##", "##...##", "##...##"}},
};

// Null means the letter has no special form and is made by doubling its plain glyph.
const BoldGlyph* bold_form(char c)
{
    for (const BoldGlyph& g : BOLD_FORMS)
        if (g.c == c)
            return &g;
    return nullptr;
}

int bold_width(char c)
{
    return c == ' ' ? 3 : (bold_form(c) ? 7 : BOLD_W);
}

// Tells whether one cell of the thickened letter is ink. Cells outside the letter count as empty,
// so the shading code can ask about neighbours beyond its edges.
bool bold_ink(char c, int i, int j)
{
    if (j < 0 || j >= GLYPH_H || i < 0 || i >= bold_width(c))
        return false;
    if (const BoldGlyph* g = bold_form(c))
        return g->rows[j][i] == '#';
    const char* const* rows = glyph(c);
    if (rows == nullptr)
        return false;
    // A cell is inked if the plain glyph has ink there or one column to the left: a stroke in
    // column 2 fills columns 2 and 3. The bounds tests keep column 5 from reading past the row.
    return (i < GLYPH_W && rows[j][i] == '#') || (i > 0 && rows[j][i - 1] == '#');
}

int bold_advance(char c)
{
    return bold_width(c);
}

} // namespace

// Counts in font cells, then scales: "TWINFALL" is seven letters of 6, a W of 7 and 7 gaps, 56
// cells, or 280 pixels at size 5. Rim and shadow stick out beyond this.
int block_text_width(const std::string& text, int size)
{
    int w = 0;
    for (std::size_t i = 0; i < text.size(); i++)
        w += bold_advance(text[i]) + (i + 1 < text.size() ? 1 : 0);
    return w * size;
}

int draw_block_text(Image& img, int x, int y, const std::string& text, int size, const Rgb* colours,
                    int count, Rgb outline)
{
    const Rgb white = {255, 255, 255};
    int cx = x;
    int letter = 0;
    for (char c : text) {
        const char* const* rows = glyph(c);
        if (rows != nullptr && c != ' ') {
            // Colours repeat when the text is longer than the list, so count must be at least 1.
            const Rgb face = colours[letter % count];
            const Rgb light = mix(face, white, 110);
            const Rgb dark = scale(face, 62);
            // A dark rim one pixel around the letter, and a drop shadow.
            for (int j = 0; j < GLYPH_H; j++)
                for (int i = 0; i < bold_width(c); i++) {
                    if (!bold_ink(c, i, j))
                        continue;
                    // The rim squares overlap neighbouring cells, so the whole letter's rim and
                    // shadow must be down before any face pixel is painted.
                    img.fill_rect(cx + i * size - 1, y + j * size - 1, size + 2, size + 2, outline);
                    img.fill_rect(cx + i * size + 2, y + j * size + 2, size, size, outline);
                }
            // Blocks of 4 pixels and more are bevelled one by one; smaller
            // ones would only make a checker, so the letter as a whole is
            // lit from above instead.
            auto inked = [&](int px, int py) {
                // The sign tests come before the division because -1 / size rounds to 0 and would
                // read the first row or column as a neighbour.
                return px >= 0 && py >= 0 && bold_ink(c, px / size, py / size);
            };
            for (int py = 0; py < GLYPH_H * size; py++)
                for (int px = 0; px < bold_width(c) * size; px++) {
                    if (!inked(px, py))
                        continue;
                    Rgb col = face;
                    if (size >= 4) {
                        int bx = px % size, by = py % size;
                        if (by == 0 || bx == 0)
                            col = light;
                        // Dark is tested last and so takes the corners it shares with light. At
                        // size 5 each cell keeps a 3 x 3 centre in the plain face colour.
                        if (by == size - 1 || bx == size - 1)
                            col = dark;
                    } else {
                        // Here the neighbours are single pixels, so only the letter's outer and
                        // inner edges are shaded, not the joints between cells.
                        if (!inked(px, py - 1) || !inked(px - 1, py))
                            col = light;
                        if (!inked(px, py + 1) || !inked(px + 1, py))
                            col = dark;
                    }
                    img.set(cx + px, y + py, col);
                }
            // Spaces and unknown characters do not use up a colour.
            letter++;
        }
        cx += (bold_advance(c) + 1) * size;
    }
    // Takes off the gap added after the last character, so for non-empty text the result equals
    // block_text_width.
    return cx - x - size;
}

} // namespace artgen
