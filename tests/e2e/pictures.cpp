// Expected frames drawn from the game's images, frame comparison, and the
// test images and stage files of the end-to-end scenarios.
#include "pictures.h"

#include <SDL.h>

#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

// Rebuilds in memory what the game's screen should show and compares it with a saved frame. BMP
// files become Pictures in RGB565 with a key mask, a Canvas copies pieces of them in the game's
// drawing order, and compare reports the first difference. The same code also makes the input
// side: boards from text, stage files from boards, and simple test images. Boards run row by row,
// 10 cells wide, and each cell is 32 pixels square on screen.
const char LETTERS[] = "..afgecdbh";  // index = cell code; 0 and 1 unused here
const int KEY_R = 85, KEY_G = 85, KEY_B = 84;
const uint16_t WHITE = 0xFFFF;
// The panel colour 0xE3E3BE given to SDL_FillRect on a 16-bit screen: the
// low 16 bits are the pixel.
const uint16_t PANEL = 0xE3BE;

// Keeps the top 5, 6 and 5 bits: 85, 85, 84 becomes 10, 21, 10, which is 0x52AA.
uint16_t rgb565(Uint8 r, Uint8 g, Uint8 b) { return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3); }

Uint32 raw_pixel(const SDL_Surface* s, int x, int y)
{
    // Rows are pitch bytes apart, which can be more than the width times the pixel size, so the
    // address is worked out in bytes.
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 1:
        return *p;
    case 2:
        return *reinterpret_cast<const Uint16*>(p);
    case 3:
        // No integer type is 3 bytes wide, so the value is put together by byte order to be
        // comparable with what SDL_MapRGB returns.
        return SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16 : p[2] | p[1] << 8 | p[0] << 16;
    default:
        return *reinterpret_cast<const Uint32*>(p);
    }
}

}  // namespace

Cells board(const std::vector<std::string>& rows)
{
    if (rows.size() != 8)
        throw std::invalid_argument("a board has 8 rows");
    Cells cells{};
    for (int r = 0; r < 8; r++) {
        if (rows[r].size() != 10)
            throw std::invalid_argument("a row has 10 cells: " + rows[r]);
        for (int c = 0; c < 10; c++) {
            char ch = rows[r][c];
            std::string letters(LETTERS);
            // The search starts at index 2 to pass over the two filler dots, so the index found is
            // the cell code: "a" gives 2, "h" gives 9.
            size_t code = ch == '.' ? 0 : ch == '#' ? 1 : letters.find(ch, 2);
            if (code == std::string::npos)
                throw std::invalid_argument(std::string("unknown cell ") + ch);
            // Row 3, column 4 is cell 34.
            cells[r * 10 + c] = static_cast<uint32_t>(code);
        }
    }
    return cells;
}

std::string stage_file(const std::vector<Cells>& stages)
{
    std::string text = "Twinfall test stages;\n";
    for (size_t s = 0; s < stages.size(); s++) {
        text += "stage " + std::to_string(s) + " =\n";
        for (int r = 0; r < 8; r++) {
            for (int c = 0; c < 10; c++) {
                uint32_t code = stages[s][r * 10 + c];
                // Codes must stay within 0..9, as LETTERS has no entry beyond "h".
                text += code == 0 ? '~' : code == 1 ? '1' : LETTERS[code];
            }
            text += "\n";
        }
        bool last = s + 1 == stages.size();
        // With three stages, 0 and 1 end in ";" and 2 ends in "|". A full set of 60 has no "|" at
        // all.
        text += std::string("=t= test stage ") + std::to_string(s) + (last && stages.size() < 60 ? "|\n" : ";\n");
    }
    return text;
}

Picture load_bmp(const fs::path& path)
{
    Picture pic;
    SDL_Surface* s = SDL_LoadBMP(path.c_str());
    // The width of 0 is the sign of failure: compare reports it as a missing frame, and blit
    // copies nothing from such a picture.
    if (s == nullptr)
        return pic;
    pic.w = s->w;
    pic.h = s->h;
    pic.px.resize(static_cast<size_t>(s->w) * s->h);
    pic.key.resize(pic.px.size());
    Uint32 key = SDL_MapRGB(s->format, KEY_R, KEY_G, KEY_B);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; y++) {
        for (int x = 0; x < s->w; x++) {
            Uint32 raw = raw_pixel(s, x, y);
            Uint8 r, g, b;
            SDL_GetRGB(raw, s->format, &r, &g, &b);
            pic.px[y * s->w + x] = rgb565(r, g, b);
            // The key is matched on the raw pixel, before the loss of bits in RGB565. In a 32-bit
            // image, 80, 84, 80 also becomes 0x52AA there but is not the key.
            pic.key[y * s->w + x] = raw == key;
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return pic;
}

Images load_images(const fs::path& data_dir)
{
    Images images;
    images.title = load_bmp(data_dir / "title.bmp");
    images.tiles = load_bmp(data_dir / "block1.bmp");
    images.overlay = load_bmp(data_dir / "stagetxt.bmp");
    images.cursor = load_bmp(data_dir / "cursor1.bmp");
    images.held = load_bmp(data_dir / "cursor2.bmp");
    return images;
}

namespace {

// Copies a w x h block of `src` at (sx, sy) to (dx, dy), clipped to both
// pictures; keyed pixels are skipped when `keyed`.
void blit(Picture& dst, const Picture& src, int sx, int sy, int w, int h, int dx, int dy, bool keyed)
{
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            int fx = sx + x, fy = sy + y, tx = dx + x, ty = dy + y;
            // Clipping is done per pixel, so a block partly outside still shows its inner part,
            // and a tile outside the sheet leaves the target as it was.
            if (fx < 0 || fy < 0 || fx >= src.w || fy >= src.h || tx < 0 || ty < 0 || tx >= dst.w || ty >= dst.h)
                continue;
            if (keyed && src.key[fy * src.w + fx])
                continue;
            dst.px[ty * dst.w + tx] = src.px[fy * src.w + fx];
        }
    }
}

}  // namespace

// Only a pointer to the images is kept, so they must outlive the canvas. The picture starts black,
// at the screen's 320x240.
Canvas::Canvas(const Images& imgs) : images(&imgs)
{
    pic.w = 320;
    pic.h = 240;
    pic.px.assign(320 * 240, 0);
    pic.key.assign(320 * 240, 0);
}

void Canvas::fill_white() { pic.px.assign(pic.px.size(), WHITE); }

void Canvas::tile(uint32_t code, int frame, int x, int y)
{
    // The sheet has one column per cell code and one row per frame: code 3, frame 2 is read from
    // (96, 64).
    blit(pic, images->tiles, static_cast<int>(code) * 32, frame * 32, 32, 32, x, y, false);
}

void Canvas::cursor(int x, int y, bool held) { blit(pic, held ? images->held : images->cursor, 0, 0, 32, 32, x, y, true); }

void Canvas::overlay() { blit(pic, images->overlay, 0, 0, images->overlay.w, images->overlay.h, 0, 0, true); }

void Canvas::panel()
{
    // The panel is 240x160 and centred: 40 pixels are left free on each side.
    for (int y = 40; y < 200; y++) {
        for (int x = 40; x < 280; x++)
            pic.px[y * 320 + x] = PANEL;
    }
}

void Canvas::title() { blit(pic, images->title, 0, 0, images->title.w, images->title.h, 0, 0, false); }

Picture board_picture(const Images& images, const Cells& cells, int x, int y)
{
    Canvas canvas(images);
    canvas.fill_white();
    // Cell 34 lands at (128, 96). Eight rows need 256 pixels but the screen has 240, so blit cuts
    // the bottom row to its upper 16 lines.
    for (int i = 0; i < 80; i++)
        canvas.tile(cells[i], 0, i % 10 * 32, i / 10 * 32);
    // The order matters: the cursor covers tiles, and the overlay covers both.
    canvas.cursor(x, y);
    canvas.overlay();
    return canvas.pic;
}

void save_bmp(const Picture& picture, const fs::path& path)
{
    // The masks are those of RGB565, so the stored values can be written without conversion.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, picture.w, picture.h, 16, 0xF800, 0x07E0, 0x001F, 0);
    for (int y = 0; y < picture.h; y++) {
        for (int x = 0; x < picture.w; x++)
            reinterpret_cast<Uint16*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = picture.at(x, y);
    }
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

std::string compare(const Picture& got, const Picture& want)
{
    if (got.w == 0)
        return "no frame was saved";
    // The loop below indexes both pictures with one counter, which needs equal sizes.
    if (got.w != want.w || got.h != want.h)
        return "size " + std::to_string(got.w) + "x" + std::to_string(got.h) + ", expected " +
               std::to_string(want.w) + "x" + std::to_string(want.h);
    long differ = 0;
    int first = -1;
    for (size_t i = 0; i < got.px.size(); i++) {
        if (got.px[i] != want.px[i]) {
            differ++;
            if (first < 0)
                first = static_cast<int>(i);
        }
    }
    if (differ == 0)
        return "";
    std::ostringstream s;
    // Index 31500 in a frame 320 wide is (140, 98), in cell 98 / 32 * 10 + 140 / 32 = 34. The
    // position is printed before std::hex, which stays in force for both colours.
    s << differ << " pixels differ; first at (" << first % got.w << ", " << first / got.w << ") in cell "
      << first / got.w / 32 * 10 + first % got.w / 32 << ": 0x" << std::hex << got.px[first] << ", expected 0x"
      << want.px[first];
    return s.str();
}

namespace {

SDL_Surface* rgb_surface(int w, int h)
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
}

void fill(SDL_Surface* s, int x, int y, int w, int h, int r, int g, int b)
{
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    SDL_FillRect(s, &rect, SDL_MapRGB(s->format, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b)));
}

void save(SDL_Surface* s, const fs::path& path)
{
    if (SDL_SaveBMP(s, path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path.string());
    // A successful save also frees the surface, so callers hand it over and must not use it again.
    SDL_FreeSurface(s);
}

SDL_Surface* cursor_image(int r, int g, int b)
{
    SDL_Surface* s = rgb_surface(32, 32);
    fill(s, 0, 0, 32, 32, r, g, b);
    // The key colour hollows out the middle, leaving a 2 pixel border and the small square below,
    // so the tile under the cursor stays visible in the frames.
    fill(s, 2, 2, 28, 28, KEY_R, KEY_G, KEY_B);
    fill(s, 4, 4, 4, 4, r, g, b);
    return s;
}

}  // namespace

// All colours are exact in RGB565, so a frame read back matches bit for bit.
void write_test_images(const fs::path& data_dir)
{
    fs::create_directories(data_dir);
    SDL_Surface* tiles = rgb_surface(320, 576);
    for (int code = 0; code < 10; code++) {
        for (int frame = 0; frame < 18; frame++) {
            // Red tells the code and green the frame: code 2, frame 3 is 64, 64, 96. The steps of
            // 24 and 8 keep the values multiples of 8, up to 232 and 176, so RGB565 loses nothing.
            fill(tiles, code * 32, frame * 32, 32, 32, 16 + 24 * code, 40 + 8 * frame, 96);
            fill(tiles, code * 32, frame * 32, 6, 6, 16 + 24 * code, 40 + 8 * frame, 200);
        }
    }
    save(tiles, data_dir / "block1.bmp");
    save(cursor_image(248, 0, 0), data_dir / "cursor1.bmp");
    save(cursor_image(0, 252, 0), data_dir / "cursor2.bmp");

    SDL_Surface* overlay = rgb_surface(320, 240);
    // The key itself is not exact in RGB565, which does no harm because keyed pixels are skipped
    // when drawing.
    fill(overlay, 0, 0, 320, 240, KEY_R, KEY_G, KEY_B);
    fill(overlay, 8, 4, 112, 24, 0, 0, 248);
    fill(overlay, 200, 228, 112, 8, 200, 200, 0);
    save(overlay, data_dir / "stagetxt.bmp");

    SDL_Surface* title = rgb_surface(320, 240);
    for (int x = 0; x < 320; x += 16)
        fill(title, x, 0, 16, 240, x / 16 % 2 ? 248 : 0, 100, x % 64 == 0 ? 200 : 40);
    save(title, data_dir / "title.bmp");
}

}  // namespace e2e
