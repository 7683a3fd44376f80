// Fuzz target: the game's image loading and first drawing with a fuzzed BMP
// in one of the five image slots; the input's first byte picks the slot
// (title, tile sheet, overlay, cursor, held cursor), the rest is the file.
// The other slots hold small valid images. After loading, the full redraw,
// a grab (the held cursor) and one vanish (every row of the tile sheet) are
// drawn. Properties:
//  - only the overlay and the cursors may end the game (the data-file
//    failure path), and only when that image did not load;
//  - every image the game loaded and did not let go of (the title among
//    them) has a positive width and height: SDL's blits of anything else
//    read out of bounds.
// Runs on real SDL 1.2 with the dummy video driver; SDL_Delay takes no time,
// the failure path returns here instead of ending the process, and every
// surface the game loaded is freed after each input.
#include <setjmp.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bmp_forge.h"
#include "fuzz_support.h"
#include "twinfall.h"

namespace {

const char* const SLOTS[] = {TITLE_FILE, TILES_FILE, OVERLAY_FILE, CURSOR_NORMAL_FILE, CURSOR_HELD_FILE};
const int SLOT_COUNT = 5;
const int FIRST_KEYED_SLOT = 2;

SDL_Surface* screen = nullptr;
std::string valid_image;
std::vector<SDL_Surface*> live;  // loaded by the game, not freed yet
jmp_buf failed;
bool armed = false;

}  // namespace

extern "C" {

SDL_Surface* __real_SDL_LoadBMP_RW(SDL_RWops* src, int freesrc);
void __real_SDL_FreeSurface(SDL_Surface* surface);

SDL_Surface* __wrap_SDL_LoadBMP_RW(SDL_RWops* src, int freesrc)
{
    SDL_Surface* s = __real_SDL_LoadBMP_RW(src, freesrc);
    if (s != nullptr)
        live.push_back(s);
    return s;
}

void __wrap_SDL_FreeSurface(SDL_Surface* surface)
{
    live.erase(std::remove(live.begin(), live.end(), surface), live.end());
    __real_SDL_FreeSurface(surface);
}

void __wrap_SDL_Delay(Uint32) {}

// fail_data_file(): the data-file failure path.
void __wrap__Z14fail_data_filev()
{
    FUZZ_CHECK(armed);
    longjmp(failed, 1);
}

int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    FUZZ_CHECK(SDL_Init(SDL_INIT_VIDEO) == 0);
    screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BPP, SDL_FULLSCREEN);
    FUZZ_CHECK(screen != nullptr);
    valid_image = bmpforge::encode(bmpforge::pattern(8, 8, {bmpforge::KEY, 0xF80000, 0x00FC00}), 24);
    return 0;
}

// Start-up's loading and drawing, a grab and a vanish; false when the game
// took the data-file failure path.
static bool load_and_draw()
{
    armed = true;
    if (setjmp(failed) != 0) {
        armed = false;
        return false;
    }
    show_title(screen);
    load_images();
    draw_board(screen, CURSOR_START_X, CURSOR_START_Y);
    SDL_Event grab = {};
    grab.type = SDL_JOYBUTTONDOWN;
    grab.jbutton.button = BUTTON_GRAB;
    handle_event(grab, screen);
    SDL_Rect place = {CURSOR_START_X, CURSOR_START_Y, TILE_SIZE, TILE_SIZE};
    game.tile_src.x = 0;
    animate_vanish(screen, place, CELL_LAST_BLOCK);
    armed = false;
    return true;
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        fuzz::enter_scratch_dir();
        for (const char* slot : SLOTS)
            fuzz::write_file(slot, valid_image);
        ready = true;
    }
    if (size == 0)
        return 0;
    const int slot = data[0] % SLOT_COUNT;
    fuzz::write_file(SLOTS[slot], std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    game = initial_game_state();
    game.cursor_src.w = TILE_SIZE;  // as start-up sets them
    game.cursor_src.h = TILE_SIZE;
    game.cell_rect.y = TILE_SIZE;
    game.fall_rect.y = TILE_SIZE;
    for (int i = 0; i < BOARD_CELLS; i++)
        game.board[i] = static_cast<CellCode>(i % 10);
    game.board[34] = CELL_LAST_BLOCK;

    const bool ended = !load_and_draw();

    SDL_Surface** const kept[] = {nullptr, &game.tiles, &game.overlay, &game.cursor_normal, &game.cursor_held};
    FUZZ_CHECK(!ended || (slot >= FIRST_KEYED_SLOT && *kept[slot] == nullptr));
    if (!ended)
        FUZZ_CHECK(game.overlay != nullptr && game.cursor_normal != nullptr && game.cursor_held != nullptr);
    for (SDL_Surface* s : live)  // the title among them
        FUZZ_CHECK(s->w > 0 && s->h > 0);

    for (SDL_Surface* s : live)
        __real_SDL_FreeSurface(s);
    live.clear();
    fuzz::write_file(SLOTS[slot], valid_image);
    return 0;
}

}  // extern "C"
