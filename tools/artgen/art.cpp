// Painting the game's images. Everything is drawn from code, with fixed
// shapes, tables and a fixed-seed sequence for the stars, so the same program
// always gives the same pixels.
//
// Style: a dark night-blue field with faint grid marks, glossy bevelled
// blocks that each carry a white symbol, grey stone walls, gold frames.
#include "art.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "controls.h"
#include "font.h"
#include "hud_art.h"
#include "text_art.h"

namespace artgen {

namespace {

// Field
// Stone
const Rgb MORTAR = {34, 31, 40};
const Rgb STONE = {112, 104, 100};
// Frames and text
const Rgb PANEL_EDGE = {44, 50, 92};
const Rgb GOLD_LIGHT = {250, 216, 120};
const Rgb GOLD = {214, 160, 62};
const Rgb GOLD_DARK = {126, 84, 34};

const Kind KINDS_TABLE[KINDS] = {
    {"red heart", {184, 32, 36}},
    {"orange triangle", {232, 98, 20}},
    {"yellow star", {246, 214, 78}},
    {"green diamond", {52, 166, 96}},
    {"cyan drop", {62, 220, 238}},
    {"blue ring", {50, 110, 252}},
    {"purple crescent", {106, 36, 188}},
    {"pink cross", {244, 146, 176}},
};

// ---- Symbols -------------------------------------------------------------

// Is (u, v), measured in pixels from the centre of a tile, inside the
// symbol of kind k (0..7)?
bool in_symbol(int k, double u, double v)
{
    switch (k) {
    case 0: { // heart: two lobes over a point
        double l = (u + 3.3) * (u + 3.3) + (v + 2.4) * (v + 2.4);
        double r = (u - 3.3) * (u - 3.3) + (v + 2.4) * (v + 2.4);
        if (l <= 16.0 || r <= 16.0)
            return true;
        return v >= -2.4 && v <= 7.2 && std::fabs(u) <= 7.25 * (7.2 - v) / 9.6;
    }
    case 1: // triangle, point up
        return v <= 6.5 && v >= -7.5 && std::fabs(u) <= 8.0 * (v + 7.5) / 14.0;
    case 2: { // five-pointed star
        static const double P[10][2] = {
            {0.0, -8.3}, {2.0, -2.7}, {7.9, -2.6}, {3.2, 1.0}, {4.9, 6.7},
            {0.0, 3.3},  {-4.9, 6.7}, {-3.2, 1.0}, {-7.9, -2.6}, {-2.0, -2.7}};
        bool in = false;
        for (int i = 0, j = 9; i < 10; j = i++) {
            if ((P[i][1] > v) != (P[j][1] > v) &&
                u < (P[j][0] - P[i][0]) * (v - P[i][1]) / (P[j][1] - P[i][1]) + P[i][0])
                in = !in;
        }
        return in;
    }
    case 3: // diamond
        return std::fabs(u) + std::fabs(v) <= 8.0;
    case 4: { // drop: a round belly under a pointed top
        if (u * u + (v - 2.3) * (v - 2.3) <= 5.4 * 5.4)
            return true;
        if (v < -7.8 || v > 2.3)
            return false;
        double t = (v + 7.8) / 10.1;
        return std::fabs(u) <= 5.4 * std::pow(t, 0.8);
    }
    case 5: { // ring
        double d = u * u + v * v;
        return d <= 7.6 * 7.6 && d >= 3.4 * 3.4;
    }
    case 6: { // crescent, opening to the upper right
        double outer = u * u + v * v;
        double cut = (u - 3.6) * (u - 3.6) + (v + 2.6) * (v + 2.6);
        return outer <= 7.7 * 7.7 && cut >= 6.0 * 6.0;
    }
    default: // cross
        return (std::fabs(u) <= 2.6 && std::fabs(v) <= 7.4) || (std::fabs(v) <= 2.6 && std::fabs(u) <= 7.4);
    }
}

// The symbol of kind k as ink coverage on a 32 x 32 grid: a pixel is ink
// when at least half of its 4 x 4 sample points are inside.
struct SymbolMask {
    bool ink[TILE][TILE];
};

SymbolMask symbol_mask(int k)
{
    SymbolMask m{};
    for (int y = 0; y < TILE; y++)
        for (int x = 0; x < TILE; x++) {
            int n = 0;
            for (int sy = 0; sy < 4; sy++)
                for (int sx = 0; sx < 4; sx++)
                    if (in_symbol(k, (x + (sx + 0.5) / 4.0 - 16.0) * 0.9, (y + (sy + 0.5) / 4.0 - 16.0) * 0.9))
                        n++;
            m.ink[y][x] = n >= 8;
        }
    return m;
}

// ---- Block shape ---------------------------------------------------------

// The block covers (1..30, 1..30) with rounded corners.
bool in_block(int x, int y)
{
    if (x < 1 || y < 1 || x > 30 || y > 30)
        return false;
    int dx = x < 4 ? 4 - x : (x > 27 ? x - 27 : 0);
    int dy = y < 4 ? 4 - y : (y > 27 ? y - 27 : 0);
    return dx * dx + dy * dy <= 10;
}

bool on_block_rim(int x, int y)
{
    return in_block(x, y) &&
           (!in_block(x - 1, y) || !in_block(x + 1, y) || !in_block(x, y - 1) || !in_block(x, y + 1));
}

// The block of kind k alone, the rest of the tile see-through.
Image block_sprite(int k)
{
    const Rgb face = KINDS_TABLE[k].face;
    const Rgb rim = scale(face, 38);
    const Rgb light1 = mix(face, WHITE, 150);
    const Rgb light2 = mix(face, WHITE, 80);
    const Rgb dark1 = scale(face, 60);
    const Rgb dark2 = scale(face, 80);
    const Rgb sym = mix(face, WHITE, 224);
    const Rgb sym_edge = scale(face, 34);

    Image img(TILE, TILE);
    img.hide_rect(0, 0, TILE, TILE);
    for (int y = 0; y < TILE; y++)
        for (int x = 0; x < TILE; x++) {
            if (!in_block(x, y))
                continue;
            if (on_block_rim(x, y)) {
                img.set(x, y, rim);
                continue;
            }
            // Bevel: distance to the inner edge, top-left lit.
            int lit = std::min(x - 2, y - 2);
            int shade = std::min(29 - x, 29 - y);
            Rgb c = face;
            if (lit < shade && lit <= 1)
                c = lit == 0 ? light1 : light2;
            else if (shade < lit && shade <= 1)
                c = shade == 0 ? dark1 : dark2;
            img.set(x, y, c);
        }
    // Gloss on the upper left.
    img.set(5, 5, WHITE);
    img.set(6, 5, mix(face, WHITE, 210));
    img.set(5, 6, mix(face, WHITE, 210));
    img.set(6, 6, mix(face, WHITE, 120));

    const SymbolMask m = symbol_mask(k);
    for (int y = 0; y < TILE; y++)
        for (int x = 0; x < TILE; x++) {
            if (m.ink[y][x]) {
                img.set(x, y, sym);
                continue;
            }
            bool edge = false;
            for (int j = -1; j <= 1; j++)
                for (int i = -1; i <= 1; i++) {
                    int sx = x + i, sy = y + j;
                    if (sx >= 0 && sy >= 0 && sx < TILE && sy < TILE && m.ink[sy][sx])
                        edge = true;
                }
            if (edge)
                img.set(x, y, sym_edge);
        }
    return img;
}

// ---- Vanish animation ----------------------------------------------------

// The block cracks along a jagged cross; these give the crack's column for
// each row and its row for each column.
int crack_x(int y)
{
    static const int J[TILE] = {0, 0, 0, 1, 1, 0, 0, -1, -1, 0, 1, 1, 0, 0, -1, 0,
                                0, 1, 1, 0, -1, -1, 0, 0, 1, 0, 0, -1, -1, 0, 0, 0};
    return 15 + J[y];
}

int crack_y(int x)
{
    static const int J[TILE] = {0, 0, 1, 1, 0, 0, -1, -1, 0, 0, 1, 0, 0, -1, -1, 0,
                                0, 0, 1, 1, 0, -1, 0, 0, 1, 1, 0, 0, -1, 0, 0, 0};
    return 16 + J[x];
}

struct VanishStep {
    int flash;     // how far the block is lit towards white (0..256)
    bool cracks;   // glowing cracks drawn on the whole block
    int spread;    // pixels each quarter has moved out
    int size;      // size of the quarters (256 = whole); 0 = no quarters
    int glow;      // how far the quarters have turned to the light tint
    int ring;      // radius of the shock ring, 0 for none
    int ring_fade; // how far the ring has faded into the field
    int burst;     // arm length of the white burst at the centre, 0 for none
};

// Frames 0..17: rest, flash, crack, burst apart, sparkle, gone.
const VanishStep STEPS[SHEET_ROWS] = {
    {0, false, 0, 0, 0, 0, 0, 0},         {80, false, 0, 0, 0, 0, 0, 0},
    {170, false, 0, 0, 0, 0, 0, 0},       {100, true, 0, 0, 0, 0, 0, 0},
    {40, false, 1, 256, 0, 0, 0, 2},      {0, false, 2, 220, 0, 5, 0, 4},
    {0, false, 3, 182, 20, 7, 0, 3},      {0, false, 4, 148, 50, 9, 40, 2},
    {0, false, 5, 118, 90, 11, 100, 0},   {0, false, 5, 90, 130, 13, 160, 0},
    {0, false, 6, 66, 170, 15, 215, 0},   {0, false, 6, 46, 205, 0, 0, 0},
    {0, false, 6, 30, 230, 0, 0, 0},      {0, false, 6, 16, 245, 0, 0, 0},
    {0, false, 0, 0, 0, 0, 0, 0},         {0, false, 0, 0, 0, 0, 0, 0},
    {0, false, 0, 0, 0, 0, 0, 0},         {0, false, 0, 0, 0, 0, 0, 0},
};

struct Sparkle {
    int x, y, born;
};
const Sparkle SPARKLES[] = {{16, 15, 9},  {6, 6, 10},  {25, 7, 10},  {26, 24, 11}, {7, 25, 11},
                            {15, 4, 12},  {27, 15, 12}, {4, 16, 13}, {17, 27, 13}, {11, 11, 13},
                            {21, 20, 12}};

void draw_sparkle(Image& img, const Image& field, int x, int y, int age, Rgb tint)
{
    auto put = [&](int px, int py, Rgb c, int fade) {
        if (img.inside(px, py))
            img.set(px, py, mix(c, field.get(px, py), fade));
    };
    switch (age) {
    case 0:
        put(x, y, WHITE, 0);
        for (int d = 1; d <= 2; d++) {
            int f = d == 1 ? 0 : 90;
            put(x - d, y, tint, f);
            put(x + d, y, tint, f);
            put(x, y - d, tint, f);
            put(x, y + d, tint, f);
        }
        break;
    case 1:
        put(x, y, WHITE, 0);
        put(x - 1, y, tint, 60);
        put(x + 1, y, tint, 60);
        put(x, y - 1, tint, 60);
        put(x, y + 1, tint, 60);
        break;
    case 2:
        put(x, y, tint, 40);
        put(x - 1, y, tint, 170);
        put(x + 1, y, tint, 170);
        put(x, y - 1, tint, 170);
        put(x, y + 1, tint, 170);
        break;
    case 3:
        put(x, y, tint, 150);
        break;
    default:
        break;
    }
}

} // namespace

const Kind& kind(int code)
{
    return KINDS_TABLE[code - FIRST_BLOCK];
}

Image empty_tile()
{
    Image img(TILE, TILE, FIELD);
    // Small marks where four cells meet: a quiet grid.
    img.set(0, 0, FIELD_MARK);
    img.set(1, 0, FIELD_MARK);
    img.set(0, 1, FIELD_MARK);
    img.set(31, 0, FIELD_MARK);
    img.set(0, 31, FIELD_MARK);
    return img;
}

Image wall_tile()
{
    Image img(TILE, TILE, MORTAR);
    // Four courses of bricks 16 x 8 (mortar included), every other one
    // shifted by half a brick, so that walls join seamlessly.
    static const int TONE[4][3] = {{100, 94, 104}, {96, 102, 92}, {104, 98, 94}, {92, 100, 106}};
    for (int course = 0; course < 4; course++) {
        int shift = course % 2 == 0 ? 0 : 8;
        for (int b = -1; b < 2; b++) {
            int x0 = b * 16 + shift;
            int tone = TONE[course][(b + 1) % 3];
            Rgb base = scale(STONE, tone);
            for (int y = course * 8; y < course * 8 + 7; y++)
                for (int x = x0; x < x0 + 15; x++) {
                    if (x < 0 || x >= TILE)
                        continue;
                    int ty = y - course * 8, tx = x - x0;
                    Rgb c = base;
                    if (ty == 0 || tx == 0)
                        c = scale(base, 118);
                    if (ty == 6 || tx == 14)
                        c = scale(base, 76);
                    img.set(x, y, c);
                }
        }
    }
    // A few worn spots.
    static const int SPOTS[][2] = {{5, 3}, {20, 12}, {11, 19}, {27, 27}, {3, 26}, {24, 4}};
    for (const auto& s : SPOTS)
        img.set(s[0], s[1], scale(img.get(s[0], s[1]), 84));
    return img;
}

Image block_tile(int code, int frame)
{
    const int k = code - FIRST_BLOCK;
    const Image field = empty_tile();
    const Image sprite = block_sprite(k);
    const VanishStep& s = STEPS[frame];
    const Rgb tint = mix(KINDS_TABLE[k].face, WHITE, 150);
    Image img = field;

    if (s.size == 0 && frame <= 3) {
        // Whole block, lit towards white, perhaps cracked.
        for (int y = 0; y < TILE; y++)
            for (int x = 0; x < TILE; x++) {
                if (!sprite.visible(x, y))
                    continue;
                Rgb c = mix(sprite.get(x, y), WHITE, s.flash);
                if (s.cracks && !on_block_rim(x, y) && (x == crack_x(y) || y == crack_y(x)))
                    c = WHITE;
                img.set(x, y, c);
            }
        return img;
    }

    if (s.ring > 0) {
        for (int y = 0; y < TILE; y++)
            for (int x = 0; x < TILE; x++) {
                double d = std::sqrt((x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5));
                if (std::fabs(d - s.ring) < 0.7)
                    img.set(x, y, mix(tint, field.get(x, y), s.ring_fade));
            }
    }

    if (s.size > 0) {
        // Four quarters fly out diagonally, shrinking and turning light.
        // Each drawn pixel looks up the quarter's own pixel it shows.
        for (int q = 0; q < 4; q++) {
            const int qx = q & 1 ? 1 : -1, qy = q & 2 ? 1 : -1;
            const double cx = qx < 0 ? 7.5 : 23.0, cy = qy < 0 ? 8.0 : 23.5;
            for (int y = 0; y < TILE; y++)
                for (int x = 0; x < TILE; x++) {
                    int sx = static_cast<int>(std::floor(cx + (x - cx - qx * s.spread) * 256.0 / s.size + 0.5));
                    int sy = static_cast<int>(std::floor(cy + (y - cy - qy * s.spread) * 256.0 / s.size + 0.5));
                    if (!sprite.inside(sx, sy) || !sprite.visible(sx, sy))
                        continue;
                    if (sx == crack_x(sy) || sy == crack_y(sx))
                        continue;
                    if ((sx < crack_x(sy)) != (qx < 0) || (sy < crack_y(sx)) != (qy < 0))
                        continue;
                    Rgb c = mix(sprite.get(sx, sy), WHITE, s.flash);
                    img.set(x, y, mix(c, tint, s.glow));
                }
        }
    }

    if (s.burst > 0) {
        for (int d = -s.burst; d <= s.burst; d++) {
            int f = std::abs(d) * 200 / (s.burst + 1);
            img.set(15 + d, 15, mix(WHITE, tint, f));
            img.set(15 + d, 16, mix(WHITE, tint, f));
            img.set(15, 15 + d, mix(WHITE, tint, f));
            img.set(16, 15 + d, mix(WHITE, tint, f));
            img.set(16 + d, 15, mix(WHITE, tint, f));
            img.set(16 + d, 16, mix(WHITE, tint, f));
            img.set(15, 16 + d, mix(WHITE, tint, f));
            img.set(16, 16 + d, mix(WHITE, tint, f));
        }
        img.fill_rect(15, 15, 2, 2, WHITE);
    }

    for (const Sparkle& sp : SPARKLES)
        if (frame >= sp.born)
            draw_sparkle(img, field, sp.x, sp.y, frame - sp.born, tint);
    return img;
}

Image paint_tiles()
{
    Image sheet(SHEET_COLS * TILE, SHEET_ROWS * TILE, FIELD);
    for (int row = 0; row < SHEET_ROWS; row++) {
        // Columns 0 and 1 are used at rest only; their other rows repeat
        // the resting tile so the sheet reads cleanly.
        sheet.draw(empty_tile(), 0, row * TILE);
        sheet.draw(wall_tile(), TILE, row * TILE);
        for (int code = FIRST_BLOCK; code < SHEET_COLS; code++)
            sheet.draw(block_tile(code, row), code * TILE, row * TILE);
    }
    return sheet;
}

// ---- Cursors -------------------------------------------------------------

namespace {

// Put a dark edge around every visible pixel of `img` that is not dark
// edge itself; see-through pixels next to the drawing become the edge.
void outline(Image& img, Rgb edge)
{
    Image copy = img;
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++) {
            if (copy.visible(x, y))
                continue;
            for (int j = -1; j <= 1; j++)
                for (int i = -1; i <= 1; i++)
                    if (copy.inside(x + i, y + j) && copy.visible(x + i, y + j))
                        img.set(x, y, edge);
        }
}

} // namespace

Image paint_cursor_normal()
{
    Image img(TILE, TILE);
    img.hide_rect(0, 0, TILE, TILE);
    const Rgb c = {250, 250, 255};
    const Rgb c2 = {196, 206, 240};
    // Four corner brackets, 2 pixels thick and 9 long, one pixel in.
    for (int corner = 0; corner < 4; corner++) {
        bool right = corner & 1, bottom = corner & 2;
        for (int a = 0; a < 9; a++)
            for (int t = 0; t < 2; t++) {
                int x1 = 1 + a, y1 = 1 + t; // arm along x
                int x2 = 1 + t, y2 = 1 + a; // arm along y
                Rgb col = t == 0 ? c : c2;
                img.set(right ? 31 - x1 : x1, bottom ? 31 - y1 : y1, col);
                img.set(right ? 31 - x2 : x2, bottom ? 31 - y2 : y2, col);
            }
    }
    outline(img, INK_DARK);
    return img;
}

Image paint_cursor_held()
{
    Image img(TILE, TILE);
    img.hide_rect(0, 0, TILE, TILE);
    // A full gold frame, 3 pixels thick, one pixel in from the edge.
    for (int y = 1; y <= 30; y++)
        for (int x = 1; x <= 30; x++) {
            int d = std::min(std::min(x - 1, y - 1), std::min(30 - x, 30 - y));
            if (d <= 2)
                img.set(x, y, d == 0 ? GOLD_LIGHT : (d == 1 ? GOLD : GOLD_DARK));
        }
    // Push arrows on the left and right sides, pointing out.
    for (int y = 12; y < 20; y++) {
        int len = 3 - (y < 16 ? 15 - y : y - 16);
        for (int i = 0; i <= len; i++) {
            img.set(7 - i, y, GOLD_LIGHT);
            img.set(24 + i, y, GOLD_LIGHT);
        }
    }
    // Dark edges inside and out.
    Image framed = img;
    outline(framed, INK_DARK);
    return framed;
}

// ---- Overlay ---------------------------------------------------------------

namespace {

// The kinds' colours in order: the letters of the game's name take them.
std::array<Rgb, KINDS> faces()
{
    std::array<Rgb, KINDS> f;
    for (int k = 0; k < KINDS; k++)
        f[k] = KINDS_TABLE[k].face;
    return f;
}

// A gold rule four lines high, lit from above: a frame's edge.
void gold_rule(Image& img, int y, bool lit_top)
{
    const Rgb lines[4] = {INK_DARK, GOLD_DARK, GOLD, GOLD_LIGHT};
    for (int i = 0; i < 4; i++)
        img.fill_rect(0, y + i, img.width(), 1, lit_top ? lines[3 - i] : lines[i]);
}

} // namespace

namespace {

// A control's name as the picture prints it, from the names every part of
// the game shares (platform/controls.h): the font draws left and right as
// arrows.
std::string picture_label(ControlAction action, ControlDevice device)
{
    const std::string label = CONTROL_LABELS[action][device];
    return label == "LEFT/RIGHT" ? "<>" : label;
}

} // namespace

Image paint_overlay_for(ControlDevice device)
{
    Image img(320, 240, PANEL);
    img.hide_rect(0, 32, 320, 192);

    // Top bar: the name on the left, stage and restart keys on the right.
    img.fill_rect(0, 0, 320, 1, PANEL_EDGE);
    gold_rule(img, 28, false);
    const int name_end = 7 + draw_block_text(img, 7, 4, "TWINFALL", 3, faces().data(), KINDS, INK_DARK);
    const std::string stage = picture_label(ACTION_PREV_STAGE, device) + "/" + picture_label(ACTION_NEXT_STAGE, device) + " STAGE";
    const std::string restart = picture_label(ACTION_RESTART, device) + " RESTART";
    const std::string quit = picture_label(ACTION_QUIT, device) + " QUIT";
    // Stage above, restart and quit below; where that crowds the name (the
    // pad's quit is two buttons), restart joins the stage's line.
    std::string l1 = stage, l2 = restart + "  " + quit;
    if (313 - text_width(l2) < name_end + 6) {
        l1 = stage + "  " + restart;
        l2 = quit;
    }
    draw_text(img, 313 - text_width(l1), 5, l1, TEXT, &INK_DARK);
    draw_text(img, 313 - text_width(l2), 16, l2, TEXT_DIM, &INK_DARK);

    // Bottom bar (only 16 lines show): moving, grabbing, pushing.
    gold_rule(img, 224, true);
    img.fill_rect(0, 239, 320, 1, PANEL_EDGE);
    const std::string parts[] = {picture_label(ACTION_MOVE, device) + " MOVE", picture_label(ACTION_GRAB, device) + " GRAB",
                                 picture_label(ACTION_PUSH, device) + " PUSH",
                                 picture_label(ACTION_RELEASE, device) + " LET GO"};
    int width = 0;
    for (const std::string& p : parts)
        width += text_width(p);
    const int gap = 13;
    width += gap * 3;
    int x = (320 - width) / 2;
    for (int i = 0; i < 4; i++) {
        if (i > 0) {
            // A small gold diamond between the hints.
            int mx = x - gap / 2 - 1, my = 233;
            img.fill_rect(mx, my - 1, 1, 3, GOLD);
            img.fill_rect(mx - 1, my, 3, 1, GOLD);
            img.set(mx, my, GOLD_LIGHT);
        }
        draw_text(img, x, 230, parts[i], TEXT, &INK_DARK);
        x += text_width(parts[i]) + gap;
    }
    return img;
}

Image paint_overlay()
{
    return paint_overlay_for(CONTROLS_KEYBOARD);
}

Image paint_overlay_pad()
{
    return paint_overlay_for(CONTROLS_PAD);
}

// ---- Title -------------------------------------------------------------------

namespace {

// Ordered 4 x 4 dither, for smooth skies in 16-bit colour.
int bayer(int x, int y)
{
    static const int B[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return B[y & 3][x & 3];
}

// A small deterministic random sequence (a linear congruential generator).
struct Lcg {
    uint32_t s;
    int next(int n)
    {
        s = s * 1664525u + 1013904223u;
        return static_cast<int>((s >> 8) % static_cast<uint32_t>(n));
    }
};

void sky(Image& img)
{
    const Rgb top = {8, 10, 26};
    const Rgb bottom = {52, 34, 84};
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++) {
            // Channel values in 1/16 steps, dithered down to 565 steps.
            int t = y * 256 / (img.height() - 1);
            Rgb c = mix(top, bottom, t);
            int d = bayer(x, y);
            c.r = std::min(255, c.r + (d * 8) / 16);
            c.g = std::min(255, c.g + (d * 4) / 16);
            c.b = std::min(255, c.b + (d * 8) / 16);
            img.set(x, y, c);
        }
    Lcg rng{20240601u};
    for (int i = 0; i < 70; i++) {
        int x = rng.next(320), y = rng.next(240);
        int b = rng.next(3);
        Rgb c = b == 0 ? Rgb{230, 236, 255} : (b == 1 ? Rgb{150, 160, 210} : Rgb{96, 100, 150});
        img.set(x, y, c);
        if (b == 0 && i % 4 == 0) {
            img.set(x - 1, y, Rgb{110, 116, 170});
            img.set(x + 1, y, Rgb{110, 116, 170});
            img.set(x, y - 1, Rgb{110, 116, 170});
            img.set(x, y + 1, Rgb{110, 116, 170});
        }
    }
}

void gold_frame(Image& img, int x, int y, int w, int h)
{
    const Rgb ring[5] = {INK_DARK, GOLD_LIGHT, GOLD, GOLD_DARK, INK_DARK};
    for (int i = 0; i < 5; i++) {
        int o = 5 - i;
        int x0 = x - o, y0 = y - o, x1 = x + w - 1 + o, y1 = y + h - 1 + o;
        for (int px = x0; px <= x1; px++) {
            img.set(px, y0, ring[i]);
            img.set(px, y1, ring[i]);
        }
        for (int py = y0; py <= y1; py++) {
            img.set(x0, py, ring[i]);
            img.set(x1, py, ring[i]);
        }
    }
}

} // namespace

Image paint_title()
{
    Image img(320, 240);
    sky(img);

    const int lw = block_text_width("TWINFALL", 5);
    draw_block_text(img, (320 - lw) / 2, 16, "TWINFALL", 5, faces().data(), KINDS, INK_DARK);
    const std::string tag = "PUSH THE BLOCKS  *  PAIR THE TWINS";
    draw_text(img, (320 - text_width(tag)) / 2, 64, tag, TEXT, &INK_DARK);

    // A little scene of play, drawn with the game's own tiles: the pink
    // block held, two drops bursting (one a few frames ahead of the other),
    // a star falling into the gap.
    static const int SCENE[4][7] = {
        {0, 0, 0, 0, 0, 0, 0},
        {0, 5, 8, 0, 0, 7, 0},
        {1, 2, 9, 0, 6, 6, 1},
        {1, 1, 1, 1, 1, 1, 1},
    };
    const int sx = 48, sy = 88;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 7; c++) {
            int code = SCENE[r][c];
            Image t = code == 0 ? empty_tile() : (code == 1 ? wall_tile() : block_tile(code, 0));
            if (r == 2 && c == 4)
                t = block_tile(code, 6);
            if (r == 2 && c == 5)
                t = block_tile(code, 3);
            img.draw(t, sx + c * TILE, sy + r * TILE);
        }
    {
        const int fx = sx + 3 * TILE, fy = sy + 14;
        for (int i = 0; i < 4; i++) {
            Rgb streak = mix(kind(4).face, FIELD, 80 + i * 40);
            img.fill_rect(fx + 7 + i * 6, fy - 13 + i * 2, 1, 11 - i * 2, streak);
        }
        img.draw(block_tile(4, 0), fx, fy);
    }
    img.draw(paint_cursor_held(), sx + 2 * TILE, sy + 2 * TILE);
    gold_frame(img, sx, sy, 7 * TILE, 4 * TILE);

    const std::string foot = "A PUZZLE OF TWINS AND GRAVITY";
    draw_text(img, (320 - text_width(foot)) / 2, 226, foot, TEXT_DIM, &INK_DARK);
    return img;
}

// ---- Files -------------------------------------------------------------------

const std::vector<ArtFile>& art_files()
{
    static const std::vector<ArtFile> files = {
        {"title.bmp", paint_title},
        {"block1.bmp", paint_tiles},
        {"stagetxt.bmp", paint_overlay},
        {"cursor1.bmp", paint_cursor_normal},
        {"cursor2.bmp", paint_cursor_held},
        {"hud.bmp", paint_hud},
        {"font.bmp", paint_font},
        {"pad/stagetxt.bmp", paint_overlay_pad},
    };
    return files;
}

bool write_all(const std::string& dir, std::string* error)
{
    for (const ArtFile& f : art_files()) {
        const std::string path = dir + "/" + f.name;
        // A file in a subfolder (pad/) gets its folder first.
        const std::string::size_type slash = path.rfind('/');
        if (path.compare(0, slash, dir) != 0 && mkdir(path.substr(0, slash).c_str(), 0755) != 0 && errno != EEXIST) {
            *error = "cannot make the folder " + path.substr(0, slash) + ": " + std::strerror(errno);
            return false;
        }
        if (!write_file(path, encode_bmp565(f.paint()), error))
            return false;
    }
    return true;
}

} // namespace artgen
