/*
 * Lets a test run the game's own drawing and read back from the pixels what was drawn. tile_pixel
 * packs a tile code and a sheet row into one colour, the image makers paint with it, and code_at
 * unpacks the pair from a screen pixel. install_images puts the images straight into the global
 * game state, while write_image_files saves the same ones as BMP files. WorkDir and put_non_file
 * set up the files around a test. Call reset_game before installing images a second time, because
 * install_images overwrites the old pointers without freeing them.
 */
#include "test_screen.h"

#include "aids.h"
#include "settings.h"
#include "records.h"
#include "show_me.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace testscreen {

namespace fs = std::filesystem;

// Images share the screen's RGB565 layout, so a blit copies pixel values unchanged and code_at can
// compare them exactly.
static const Uint32 R565 = 0xF800, G565 = 0x07E0, B565 = 0x001F;

// Each code owns 32 values, so `frame` must stay below 32. Code 3, frame 2 gives 0x1000 + 96 + 2 =
// 0x1062.
Uint16 tile_pixel(CellCode code, int frame) { return static_cast<Uint16>(0x1000 + code * 32 + frame); }

SDL_Surface* open_screen()
{
    // SDL picks its drivers from the environment during SDL_Init, so these come first.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_Init(SDL_INIT_VIDEO);
    // A mode that is already set is reused: a later call returns the same surface, still showing
    // its old pixels.
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (screen == nullptr) screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BPP, SDL_FULLSCREEN);
    return screen;
}

static SDL_Surface* surface(int w, int h)
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, R565, G565, B565, 0);
}

static void fill(SDL_Surface* s, int x, int y, int w, int h, Uint16 pixel)
{
    SDL_Rect r = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    SDL_FillRect(s, &r, pixel);
}

static Uint16 key_pixel(SDL_Surface* s) { return static_cast<Uint16>(SDL_MapRGB(s->format, COLOR_KEY_R, COLOR_KEY_G, COLOR_KEY_B)); }

SDL_Surface* make_tiles()
{
    SDL_Surface* s = surface(320, 576);
    for (CellCode c = 0; c < 10; c++)
        for (int f = 0; f < 18; f++) fill(s, c * 32, f * 32, 32, 32, tile_pixel(c, f));
    return s;
}

SDL_Surface* make_cursor(Uint16 pixel)
{
    SDL_Surface* s = surface(32, 32);
    fill(s, 0, 0, 32, 32, pixel);
    // The key-coloured inside leaves the centre of the cell visible, which is where code_at
    // samples, so a tile can be read through the cursor.
    fill(s, 2, 2, 28, 28, key_pixel(s));
    return s;
}

SDL_Surface* make_overlay()
{
    SDL_Surface* s = surface(320, 240);
    fill(s, 0, 0, 320, 240, key_pixel(s));
    fill(s, 0, 0, 320, 32, OVERLAY_PIXEL);
    // Row 7 starts at y = 224 and the screen ends at 240, so only half a tile is there to cover.
    fill(s, 0, 224, 320, 16, OVERLAY_PIXEL);
    return s;
}

static void set_key(SDL_Surface* s) { SDL_SetColorKey(s, SDL_SRCCOLORKEY, key_pixel(s)); }

void install_images()
{
    game.tiles = make_tiles();
    game.overlay = make_overlay();
    game.cursor_normal = make_cursor(CURSOR_NORMAL_PIXEL);
    game.cursor_held = make_cursor(CURSOR_HELD_PIXEL);
    // The tile sheet gets no key, so a tile covers whatever its cell showed before.
    set_key(game.overlay);
    set_key(game.cursor_normal);
    set_key(game.cursor_held);
    game.cursor_src.w = TILE_SIZE;
    game.cursor_src.h = TILE_SIZE;
}

Uint16 pixel_at(SDL_Surface* s, int x, int y)
{
    // The pitch counts bytes and a pixel takes two, hence the halving. Valid only for 16-bit
    // surfaces whose pixels can be read without a lock.
    return static_cast<const Uint16*>(s->pixels)[y * (s->pitch / 2) + x];
}

int code_at(SDL_Surface* screen, int col, int row, int* frame)
{
    // The usual offset of 16 would read y = 240 in row 7, just below the screen; 8 gives 232.
    Uint16 p = pixel_at(screen, col * 32 + 16, row * 32 + (row == 7 ? 8 : 16));
    if (p < 0x1000 || p >= 0x1000 + 10 * 32) return -1;
    int v = p - 0x1000;
    // The sheet has rows 0 to 17, so 0x1000 + 50 (code 1, row 18) is no tile. On -1, `*frame`
    // keeps the caller's value.
    if (v % 32 >= 18) return -1;
    if (frame != nullptr) *frame = v % 32;
    return v / 32;
}

// SDL_SaveBMP stores 24-bit colour, and its own conversion of an RGB565 key
// pixel gives 80, 84, 80, which the game's colour key (85, 85, 84) would not
// match. So the file gets a 24-bit copy made here: every colour widened by
// shifting (so it narrows back to the same RGB565 value on the screen), and
// key pixels written as exactly 85, 85, 84.
static void save_bmp(SDL_Surface* s, const fs::path& path)
{
    SDL_Surface* wide = SDL_CreateRGBSurface(SDL_SWSURFACE, s->w, s->h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    Uint16 key = key_pixel(s);
    for (int y = 0; y < s->h; y++) {
        for (int x = 0; x < s->w; x++) {
            Uint16 p = pixel_at(s, x, y);
            // For example 0x1062 holds 2, 3, 2 and becomes 16, 12, 16, which shifts back to 2, 3,
            // 2.
            Uint8 r = static_cast<Uint8>((p >> 11) << 3), g = static_cast<Uint8>(((p >> 5) & 0x3F) << 2),
                  b = static_cast<Uint8>((p & 0x1F) << 3);
            if (p == key) r = COLOR_KEY_R, g = COLOR_KEY_G, b = COLOR_KEY_B;
            Uint32 v = SDL_MapRGB(wide->format, r, g, b);
            Uint8* dst = static_cast<Uint8*>(wide->pixels) + y * wide->pitch + x * 3;
            // Lowest byte first, the order in which a little-endian machine reads a 24-bit pixel
            // with these masks.
            for (int i = 0; i < 3; i++) dst[i] = static_cast<Uint8>(v >> (8 * i));
        }
    }
    SDL_SaveBMP(wide, path.c_str());
    SDL_FreeSurface(wide);
}

void write_image_files(const fs::path& dir)
{
    fs::create_directories(dir / "data");
    SDL_Surface* title = surface(320, 240);
    fill(title, 0, 0, 320, 240, 0x8410);
    save_bmp(title, dir / "data/title.bmp");
    SDL_Surface* tiles = make_tiles();
    save_bmp(tiles, dir / "data/block1.bmp");
    SDL_Surface* overlay = make_overlay();
    save_bmp(overlay, dir / "data/stagetxt.bmp");
    SDL_Surface* c1 = make_cursor(CURSOR_NORMAL_PIXEL);
    save_bmp(c1, dir / "data/cursor1.bmp");
    SDL_Surface* c2 = make_cursor(CURSOR_HELD_PIXEL);
    save_bmp(c2, dir / "data/cursor2.bmp");
    for (SDL_Surface* s : {title, tiles, overlay, c1, c2}) SDL_FreeSurface(s);
}

WorkDir::WorkDir()
{
    old_dir = fs::current_path();
    // Static, so it is seeded once per process and successive WorkDirs draw different numbers.
    static std::mt19937 rng(std::random_device{}());
    dir = fs::temp_directory_path() / ("twinfall-test-" + std::to_string(rng()));
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "stage");
    // This changes the directory of the whole process, so relative paths now lead into the
    // temporary one.
    fs::current_path(dir);
}

WorkDir::~WorkDir()
{
    // The error_code overloads report failure without throwing; an exception leaving a destructor
    // would end the program. The old directory is restored before the temporary one is deleted.
    std::error_code ec;
    fs::current_path(old_dir, ec);
    fs::remove_all(dir, ec);
}

void WorkDir::write(const std::string& relative, const std::string& bytes) const
{
    std::ofstream out(dir / relative, std::ios::binary);
    out << bytes;
}

std::string WorkDir::read(const std::string& relative) const
{
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream in(dir / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* non_file_name(NonFile kind)
{
    switch (kind) {
    case NonFile::Fifo: return "a FIFO without a writer";
    case NonFile::Zero: return "a link to /dev/zero";
    case NonFile::Null: return "a link to /dev/null";
    case NonFile::Directory: return "a directory";
    }
    return "?";
}

void put_non_file(const fs::path& path, NonFile kind)
{
    std::error_code ec;
    // mkfifo and create_symlink fail on a name that exists. For a link, remove_all deletes the
    // link and not its target.
    fs::remove_all(path, ec);
    switch (kind) {
    case NonFile::Fifo: mkfifo(path.c_str(), 0644); break;
    case NonFile::Zero: fs::create_symlink("/dev/zero", path); break;
    case NonFile::Null: fs::create_symlink("/dev/null", path); break;
    case NonFile::Directory: fs::create_directory(path); break;
    }
}

std::string board_text(const CellCode* cells)
{
    std::string s;
    for (int i = 0; i < BOARD_CELLS; i++) {
        if (i > 0 && i % BOARD_COLS == 0) s += ' ';
        CellCode c = cells[i];
        s += c == CELL_EMPTY ? '.' : c == CELL_WALL ? '#' : c <= 9 ? static_cast<char>('0' + c) : '?';
    }
    return s;
}

void reset_game()
{
    // The game never frees its images; tests replace them, so free them here.
    SDL_Surface* images[] = {game.tiles, game.overlay, game.cursor_normal, game.cursor_held};
    for (int i = 0; i < 4; i++) {
        bool seen = false;
        // Two slots may hold the same surface; only its first appearance is freed.
        for (int j = 0; j < i; j++) seen = seen || images[j] == images[i];
        if (!seen && images[i] != nullptr) SDL_FreeSurface(images[i]);
    }
    // Replaces the pointers just freed, so nothing in `game` refers to them afterwards.
    game = initial_game_state();
    show_me = ShowMe();
    reset_aids();
    settings = Settings();
    records = Records();
}

}  // namespace testscreen
