// A headless screen and tiny test images whose pixels tell what was drawn.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>

#include "twinfall.h"

namespace testscreen {

// Pixel values of the test images (RGB565).
constexpr Uint16 CURSOR_NORMAL_PIXEL = 0xF800;
constexpr Uint16 CURSOR_HELD_PIXEL = 0x07E0;
constexpr Uint16 OVERLAY_PIXEL = 0x001F;
Uint16 tile_pixel(CellCode code, int frame);

// SDL with the dummy video driver and the game's 320x240x16 mode.
SDL_Surface* open_screen();

// Test tile sheet: every 32x32 tile one solid colour, tile_pixel(code, frame).
SDL_Surface* make_tiles();
// Cursor: a 2-pixel frame of `pixel`, key colour inside.
SDL_Surface* make_cursor(Uint16 pixel);
// Overlay: OVERLAY_PIXEL over rows 0 and 7 (y < 32, y >= 224), key colour elsewhere.
SDL_Surface* make_overlay();
// Put the four test images into the game state, with their colour keys.
void install_images();

Uint16 pixel_at(SDL_Surface* surface, int x, int y);
// The tile code shown at the centre of cell (col, row), or -1 if none fits;
// `frame` receives the sheet row when given.
int code_at(SDL_Surface* screen, int col, int row, int* frame = nullptr);
// Save the five test images as 24-bit BMP files under `dir`/data, their key
// pixels exactly 85, 85, 84 (what the game's colour key matches).
void write_image_files(const std::filesystem::path& dir);

// A fresh temporary working directory with data/ and stage/; the old one is
// restored when it goes out of scope.
struct WorkDir {
    std::filesystem::path old_dir;
    std::filesystem::path dir;
    WorkDir();
    ~WorkDir();
    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;
};

// Things that are not regular files, put in a data file's place: a FIFO
// that no one writes to (opening or reading it would wait for good), a link
// to /dev/zero (it never ends), a link to /dev/null, a directory.
enum class NonFile { Fifo, Zero, Null, Directory };
const NonFile NON_FILES[] = {NonFile::Fifo, NonFile::Zero, NonFile::Null, NonFile::Directory};
const char* non_file_name(NonFile kind);
void put_non_file(const std::filesystem::path& path, NonFile kind);

// The 80 cells as text, a space between rows: "." empty, "#" wall, digits
// for blocks, "?" for anything else.
std::string board_text(const CellCode* cells);

// Game state (and the aids') back to its start values; the images it held
// are freed.
void reset_game();

}  // namespace testscreen
