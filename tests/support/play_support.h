// Shared set-up for the play-rule tests: boards written as text, a drawn
// board on the headless screen, event builders, and readers that turn the
// trace of wrapped SDL calls back into cells (which cell vanished or fell).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "fake_sdl.h"
#include "test_screen.h"
#include "twinfall.h"

namespace play {

using Cells = std::array<CellCode, BOARD_CELLS>;

// A board from up to 8 rows of 10 characters, top row first; missing rows
// and rows given as "" are empty. '.' empty, '#' wall, '2'..'9' the block of
// that code.
inline Cells board(const std::vector<std::string>& rows)
{
    Cells b{};
    EXPECT_LE(rows.size(), static_cast<size_t>(BOARD_ROWS));
    for (size_t r = 0; r < rows.size() && r < BOARD_ROWS; r++) {
        if (rows[r].empty()) continue;
        EXPECT_EQ(rows[r].size(), static_cast<size_t>(BOARD_COLS)) << "row " << r;
        for (size_t c = 0; c < rows[r].size() && c < BOARD_COLS; c++) {
            char ch = rows[r][c];
            b[r * BOARD_COLS + c] = ch == '#' ? CELL_WALL : (ch >= '2' && ch <= '9') ? CellCode(ch - '0') : CELL_EMPTY;
        }
    }
    return b;
}

// The board as text again (eight rows), so a failed comparison reads well.
inline std::vector<std::string> text(const Cells& b)
{
    std::vector<std::string> rows;
    for (int r = 0; r < BOARD_ROWS; r++) {
        std::string row;
        for (int c = 0; c < BOARD_COLS; c++) {
            CellCode v = b[r * BOARD_COLS + c];
            row += v == CELL_EMPTY ? '.' : v == CELL_WALL ? '#' : v <= 9 ? char('0' + v) : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

inline Cells game_board()
{
    Cells b;
    for (int i = 0; i < BOARD_CELLS; i++) b[i] = game.board[i];
    return b;
}

inline void set_game_board(const Cells& b)
{
    for (int i = 0; i < BOARD_CELLS; i++) game.board[i] = b[i];
}

inline int cell_of(int x, int y) { return (y / TILE_SIZE) * BOARD_COLS + x / TILE_SIZE; }
inline int cell_x(int cell) { return TILE_SIZE * (cell % BOARD_COLS); }
inline int cell_y(int cell) { return TILE_SIZE * (cell / BOARD_COLS); }

// Trace texts as the wrapped calls write them.
inline std::string at(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
inline std::string tile_blit(CellCode code, int x, int y) { return "blit tiles " + at(int(code) * TILE_SIZE, 0) + " -> " + at(x, y); }
inline std::string frame_blit(CellCode code, int frame, int x, int y)
{
    return "blit tiles " + at(int(code) * TILE_SIZE, frame * TILE_SIZE) + " -> " + at(x, y);
}
inline std::string cursor_blit(const char* image, int x, int y) { return std::string("blit ") + image + " 0,0 -> " + at(x, y); }

// Parse "blit tiles SX,SY -> DX,DY"; false for any other entry.
inline bool parse_tile_blit(const std::string& t, int* sx, int* sy, int* dx, int* dy)
{
    return std::sscanf(t.c_str(), "blit tiles %d,%d -> %d,%d", sx, sy, dx, dy) == 4;
}

// The cells whose vanish animation ran, in order: each vanish blits the last
// sheet row (17) exactly once.
inline std::vector<int> vanished_cells(const std::vector<std::string>& trace)
{
    std::vector<int> cells;
    int sx, sy, dx, dy;
    for (const std::string& t : trace)
        if (parse_tile_blit(t, &sx, &sy, &dx, &dy) && sy == (VANISH_FRAMES - 1) * TILE_SIZE) cells.push_back(cell_of(dx, dy));
    return cells;
}

// The trace reduced to the vanished cells and the cursor redraws between
// them: "v<cell>" for each vanish, "cursor" for each normal cursor blit.
inline std::vector<std::string> vanish_story(const std::vector<std::string>& trace)
{
    std::vector<std::string> story;
    int sx, sy, dx, dy;
    for (const std::string& t : trace) {
        if (parse_tile_blit(t, &sx, &sy, &dx, &dy) && sy == (VANISH_FRAMES - 1) * TILE_SIZE)
            story.push_back("v" + std::to_string(cell_of(dx, dy)));
        else if (t.rfind("blit cursor1 ", 0) == 0)
            story.push_back("cursor");
    }
    return story;
}

// The cells whose fall ran, in order: each fall paints the empty tile over
// the cell it leaves in every frame, and its last frame's flips are followed
// by a cursor blit (no other drawing blits the cursor right after a flip).
inline std::vector<int> fallen_cells(const std::vector<std::string>& trace)
{
    std::vector<int> cells;
    int left = -1;
    int sx, sy, dx, dy;
    for (size_t i = 0; i < trace.size(); i++) {
        if (parse_tile_blit(trace[i], &sx, &sy, &dx, &dy) && sx == 0 && sy == 0) left = cell_of(dx, dy);
        else if (trace[i].rfind("blit cursor1 ", 0) == 0 && i > 0 && trace[i - 1] == "flip") cells.push_back(left);
    }
    return cells;
}

// Forget what was drawn and waited for, but keep the queued events.
inline void forget_drawing()
{
    fake::rec.trace.clear();
    fake::rec.delays.clear();
    fake::rec.flips = 0;
}

// Joystick and other events as the main loop hands them to handle_event.
inline SDL_Event down(int button) { return fake::button_event(SDL_JOYBUTTONDOWN, button); }
inline SDL_Event up(int button) { return fake::button_event(SDL_JOYBUTTONUP, button); }
inline SDL_Event of_type(Uint8 type)
{
    SDL_Event e = {};
    e.type = type;
    return e;
}

// A 320x240x16 surface for which SDL_MUSTLOCK holds, as a screen of a
// platform that must be locked. Classic SDL 1.2 makes one itself: a surface
// with an RLE colour key, once blitted from, stays RLE-encoded, its pixels
// exist only while it is locked, and SDL locks it inside every blit and fill
// onto it. The SDL2-based SDL 1.2 never reports a surface as one that must be
// locked, so there the flag that makes SDL_MUSTLOCK hold is set by hand;
// either way SDL refuses a blit onto it while it is locked. Read its pixels
// with locked_pixels().
inline SDL_Surface* must_lock_screen()
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BPP, 0xF800, 0x07E0, 0x001F, 0);
    SDL_SetColorKey(s, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0x0821);
    SDL_Surface* scratch = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, SCREEN_BPP, 0xF800, 0x07E0, 0x001F, 0);
    SDL_BlitSurface(s, nullptr, scratch, nullptr);  // classic SDL encodes it now
    SDL_FreeSurface(scratch);
    if (!SDL_MUSTLOCK(s)) s->flags |= SDL_ASYNCBLIT;
    return s;
}

// Every pixel of a 16-bit surface, row by row, read under SDL's lock.
inline std::vector<Uint16> locked_pixels(SDL_Surface* s)
{
    std::vector<Uint16> p;
    if (SDL_LockSurface(s) != 0) return p;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) p.push_back(static_cast<const Uint16*>(s->pixels)[y * (s->pitch / 2) + x]);
    SDL_UnlockSurface(s);
    return p;
}

// The stage table used by the play tests: every stage a different layout
// (a wall floor in row 7 and one block whose place and code name the stage).
inline void fill_stages()
{
    for (int s = 0; s < STAGE_COUNT; s++) {
        for (int i = 0; i < BOARD_CELLS; i++) game.stages[s][i] = i >= 70 ? CELL_WALL : CELL_EMPTY;
        game.stages[s][60 + s % 10] = CELL_WALL;
        game.stages[s][50 + s % 10] = CELL_FIRST_BLOCK + s / 10;
    }
}

inline Cells stage_cells(int stage)
{
    Cells b;
    for (int i = 0; i < BOARD_CELLS; i++) b[i] = game.stages[stage][i];
    return b;
}

// The hold state, for comparing before and after an event.
struct Hold {
    int holding, left_blocked, right_blocked;
    bool operator==(const Hold& o) const
    {
        return holding == o.holding && left_blocked == o.left_blocked && right_blocked == o.right_blocked;
    }
};
inline Hold hold() { return Hold{game.holding, game.left_blocked, game.right_blocked}; }
inline void set_hold(int holding, int left_blocked, int right_blocked)
{
    game.holding = holding;
    game.left_blocked = left_blocked;
    game.right_blocked = right_blocked;
}
inline std::ostream& operator<<(std::ostream& os, const Hold& h)
{
    return os << "{holding " << h.holding << ", left " << h.left_blocked << ", right " << h.right_blocked << "}";
}

// Game state as start-up leaves it, with the test images, the headless
// screen and an empty record; show() draws a board on it.
class PlayTest : public testing::Test {
protected:
    SDL_Surface* screen = nullptr;

    void SetUp() override
    {
        testscreen::reset_game();
        screen = testscreen::open_screen();
        ASSERT_NE(screen, nullptr);
        testscreen::install_images();
        game.cell_rect.y = TILE_SIZE;
        game.fall_rect.y = TILE_SIZE;
        fake::reset();
    }

    void TearDown() override
    {
        fake::reset();
        testscreen::reset_game();
    }

    // Put `b` on the board, draw it with the cursor at (x, y), then forget
    // what the drawing recorded.
    void show(const Cells& b, int x = CURSOR_START_X, int y = CURSOR_START_Y)
    {
        set_game_board(b);
        draw_board(screen, x, y);
        fake::reset();
    }

    // Rows 1..6 of the screen show `b` (the overlay hides rows 0 and 7).
    void expect_screen_shows(const Cells& b)
    {
        for (int i = PLAY_FIRST_CELL; i <= PLAY_LAST_CELL; i++) {
            int frame = -1;
            EXPECT_EQ(testscreen::code_at(screen, i % BOARD_COLS, i / BOARD_COLS, &frame), int(b[i])) << "cell " << i;
            EXPECT_EQ(frame, 0) << "cell " << i;
        }
    }

    Uint16 pixel(int x, int y) { return testscreen::pixel_at(screen, x, y); }
};

}  // namespace play
