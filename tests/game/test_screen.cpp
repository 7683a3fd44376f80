// Images and board drawing, checked on the screen's pixels: the full redraw,
// the panel, the title, and loading the five images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "exit_probe.h"
#include "fake_sdl.h"
#include "test_screen.h"
#include "twinfall.h"

namespace {

namespace fs = std::filesystem;
using testscreen::CURSOR_NORMAL_PIXEL;
using testscreen::OVERLAY_PIXEL;
using testscreen::pixel_at;
using testscreen::tile_pixel;

// A 16-bit surface keeps only the low 16 bits of a fill colour, so the fill traced as 00FFFFFF is
// read back from the screen as 0xFFFF.
const Uint16 FILL_565 = 0xFFFF;   // FILL_PIXEL's low 16 bits
const Uint16 PANEL_565 = 0xE3BE;  // PANEL_PIXEL's low 16 bits

// The masks give red 5 bits, green 6 and blue 5, with no alpha. The caller owns the new surface.
SDL_Surface* rgb565(int w, int h) { return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0); }

// Put `image` in place of one of the game's images, freeing the old one.
void replace_image(SDL_Surface*& slot, SDL_Surface* image)
{
    // SDL_FreeSurface ignores null, so an empty slot can be filled too. Afterwards the game's
    // pointer is the one that owns the image, and the caller must not free it. Passing nullptr
    // leaves the slot empty.
    SDL_FreeSurface(slot);
    slot = image;
}

// An overlay of the key colour with OVERLAY_PIXEL in the given rectangles.
SDL_Surface* overlay_with(std::initializer_list<SDL_Rect> opaque)
{
    SDL_Surface* s = rgb565(SCREEN_WIDTH, SCREEN_HEIGHT);
    // The key is mapped through this surface's own format, so it equals the filled pixels bit for
    // bit. Both uses need the same value, or the background would be drawn instead of skipped. An
    // empty rectangle list gives an overlay that draws nothing.
    Uint32 key = SDL_MapRGB(s->format, COLOR_KEY_R, COLOR_KEY_G, COLOR_KEY_B);
    SDL_FillRect(s, nullptr, key);
    // Each rectangle is copied because SDL_FillRect takes a pointer to a non-const SDL_Rect, while
    // the elements of an initializer_list are const.
    for (SDL_Rect r : opaque) SDL_FillRect(s, &r, OVERLAY_PIXEL);
    SDL_SetColorKey(s, SDL_SRCCOLORKEY, key);
    return s;
}

// Whether (x, y) lies on the 2-pixel frame of a cursor drawn at (cx, cy).
bool on_cursor_frame(int x, int y, int cx, int cy)
{
    int dx = x - cx, dy = y - cy;
    // The cursor is 32 by 32, so offsets 0 to 31 are inside it. The frame is offsets 0, 1, 30 and
    // 31 on either axis. For a cursor at (96, 160), pixel (112, 161) has dy 1 and is on the frame,
    // while (112, 162) has dy 2 and dx 16 and is not.
    if (dx < 0 || dy < 0 || dx > 31 || dy > 31) return false;
    return dx < 2 || dy < 2 || dx > 29 || dy > 29;
}

// Gives each test an open screen, installed images and a board of known cells. The tests call a
// drawing function, then read the screen back pixel by pixel or compare the calls recorded in
// fake::rec. A test that swaps images or draws first calls fake::reset again when it goes on to
// check the record.
class Screen : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = testscreen::open_screen();
        // A fatal failure in SetUp makes gtest skip the test body, so no test reads pixels through
        // a null screen.
        ASSERT_NE(screen, nullptr) << SDL_GetError();
        testscreen::reset_game();
        testscreen::install_images();
        // 7 and 10 share no factor, so each row holds all ten codes once, in the order 0 7 4 1 8 5
        // 2 9 6 3. A tile drawn in the wrong column therefore shows. The rows are alike, so this
        // pattern alone does not tell one row from another.
        for (int i = 0; i < BOARD_CELLS; i++) game.board[i] = static_cast<CellCode>((i * 7) % 10);
        // Comes last so that set-up calls stay out of the record: DrawBoardDrawsInItsOrder
        // compares the whole trace without a reset of its own.
        fake::reset();
    }

    std::vector<Uint16> pixels() const
    {
        std::vector<Uint16> p;
        // Row by row, so pixel (x, y) is at index y * SCREEN_WIDTH + x, which the panel test
        // relies on.
        for (int y = 0; y < SCREEN_HEIGHT; y++)
            for (int x = 0; x < SCREEN_WIDTH; x++) p.push_back(pixel_at(screen, x, y));
        return p;
    }

    SDL_Surface* screen = nullptr;
};

TEST_F(Screen, DrawBoardShowsEveryCellThenTheCursorThenTheOverlay)
{
    // The first patch hides the top left 8 by 8 pixels of the cursor, the second part of the tile
    // in the top right cell. Together they show that the overlay is drawn after both.
    replace_image(game.overlay, overlay_with({{96, 160, 8, 8}, {300, 0, 20, 10}}));
    game.holding = 1;                      // the full redraw still draws the normal cursor
    game.tile_src = {96, 64, 5, 5};        // left over from an animation
    fake::reset();

    draw_board(screen, 96, 160);

    for (int row = 0; row < BOARD_ROWS; row++) {
        for (int col = 0; col < BOARD_COLS; col++) {
            // Starts at -1 so that a frame number that was never filled in fails the check for 0.
            int frame = -1;
            EXPECT_EQ(testscreen::code_at(screen, col, row, &frame), static_cast<int>(game.board[row * 10 + col]))
                << "cell " << col << "," << row;
            EXPECT_EQ(frame, 0) << "cell " << col << "," << row;
        }
    }
    // The cursor at (96, 160) lies on column 96 / 32 = 3 and row 160 / 32 = 5, which is cell 53.
    // Its code is 53 * 7 % 10 = 1.
    const Uint16 under_cursor = tile_pixel(game.board[53], 0);
    EXPECT_EQ(pixel_at(screen, 96 + 16, 160), CURSOR_NORMAL_PIXEL);
    EXPECT_EQ(pixel_at(screen, 96 + 16, 161), CURSOR_NORMAL_PIXEL);
    EXPECT_EQ(pixel_at(screen, 96 + 31, 160 + 31), CURSOR_NORMAL_PIXEL);
    EXPECT_EQ(pixel_at(screen, 96 + 16, 162), under_cursor) << "the cursor's key colour lets the tile show";
    EXPECT_EQ(pixel_at(screen, 96, 160), OVERLAY_PIXEL) << "the overlay covers the cursor";
    EXPECT_EQ(pixel_at(screen, 96 + 3, 160 + 3), OVERLAY_PIXEL);
    // The patch covers x 96 to 103, so x 104 is the first pixel where the cursor's top edge shows
    // again.
    EXPECT_EQ(pixel_at(screen, 96 + 8, 160), CURSOR_NORMAL_PIXEL);
    EXPECT_EQ(pixel_at(screen, 300, 0), OVERLAY_PIXEL) << "the overlay covers the tiles";
    EXPECT_EQ(pixel_at(screen, 319, 9), OVERLAY_PIXEL);
    // These two pixels lie just left of and just below the patch, which covers x 300 to 319 and y
    // 0 to 9. Both belong to cell 9, whose code is 63 % 10 = 3.
    EXPECT_EQ(pixel_at(screen, 299, 0), tile_pixel(game.board[9], 0));
    EXPECT_EQ(pixel_at(screen, 300, 10), tile_pixel(game.board[9], 0));

    int fill_pixels = 0;
    for (Uint16 p : pixels()) fill_pixels += p == FILL_565;
    EXPECT_EQ(fill_pixels, 0) << "a full tile sheet leaves no fill showing";

    EXPECT_EQ(game.cursor_rect.x, 96);
    EXPECT_EQ(game.cursor_rect.y, 160);
    // The stale source rectangle set above had y 64 and size 5 by 5. The full redraw must put back
    // the first frame and the whole tile size.
    EXPECT_EQ(game.tile_src.y, 0);
    EXPECT_EQ(game.tile_src.w, TILE_SIZE);
    EXPECT_EQ(game.tile_src.h, TILE_SIZE);
}

TEST_F(Screen, DrawBoardPutsTheCursorWhereItIsTold)
{
    replace_image(game.overlay, overlay_with({}));
    // The last place runs off the screen: from (300, 220) only 20 columns and 20 rows remain, so
    // just the top and left edges of the frame can show.
    const struct {
        int x, y;
    } places[] = {{128, 96}, {128, 128}, {0, 32}, {288, 192}, {0, 0}, {300, 220}};
    for (const auto& p : places) {
        SCOPED_TRACE("cursor at " + std::to_string(p.x) + "," + std::to_string(p.y));
        draw_board(screen, p.x, p.y);
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            for (int x = 0; x < SCREEN_WIDTH; x++) {
                bool cursor = pixel_at(screen, x, y) == CURSOR_NORMAL_PIXEL;
                // Fails both on a missing frame pixel and on a cursor pixel anywhere else. It
                // stops at the first one, as a misplaced cursor would otherwise report a long run
                // of pixels.
                if (cursor != on_cursor_frame(x, y, p.x, p.y)) {
                    ADD_FAILURE() << "pixel " << x << "," << y << (cursor ? " shows" : " lacks") << " the cursor";
                    return;
                }
            }
        }
    }
}

TEST_F(Screen, RowSevenShowsTheTopSixteenLinesOfItsTilesAtY224)
{
    // Tiles whose lower halves differ from their upper halves.
    SDL_Surface* tiles = testscreen::make_tiles();
    for (int c = 0; c < 10; c++) {
        SDL_Rect lower = {static_cast<Sint16>(c * 32), 16, 32, 16};
        SDL_FillRect(tiles, &lower, 0x0800 + c);
    }
    replace_image(game.tiles, tiles);
    replace_image(game.overlay, overlay_with({}));
    for (int col = 0; col < BOARD_COLS; col++) {
        game.board[60 + col] = 3;
        // Row 7 gets codes 2 to 9, then 0 and 1, while row 6 is all 3, so the two rows can be told
        // apart at their border.
        game.board[70 + col] = static_cast<CellCode>((col + 2) % 10);
    }
    fake::reset();

    draw_board(screen, 128, 96);

    for (int col = 0; col < BOARD_COLS; col++) {
        SCOPED_TRACE("column " + std::to_string(col));
        for (int x : {col * 32, col * 32 + 31}) {
            for (int y = 224; y < 240; y++) EXPECT_EQ(pixel_at(screen, x, y), tile_pixel(game.board[70 + col], 0)) << "y " << y;
            EXPECT_EQ(pixel_at(screen, x, 223), 0x0800 + 3) << "row 6 ends at y 223";
            EXPECT_EQ(pixel_at(screen, x, 207), tile_pixel(3, 0));
        }
        // The blit is asked for at its full position and clipped by the screen. Column 9 holds
        // code (9 + 2) % 10 = 1, so its entry reads "blit tiles 32,0 -> 288,224".
        EXPECT_EQ(fake::count_trace("blit tiles " + std::to_string(32 * ((col + 2) % 10)) + ",0 -> " +
                                    std::to_string(col * 32) + ",224"),
                  1);
    }
}

TEST_F(Screen, WithoutATileSheetTheFillShowsWhereTilesWouldBe)
{
    replace_image(game.tiles, nullptr);
    replace_image(game.overlay, overlay_with({}));
    fake::reset();
    draw_board(screen, 128, 96);
    // Must be fatal: front() on an empty vector is undefined.
    ASSERT_FALSE(fake::rec.trace.empty());
    EXPECT_EQ(fake::rec.trace.front(), "fill all 00FFFFFF");
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            Uint16 want = on_cursor_frame(x, y, 128, 96) ? CURSOR_NORMAL_PIXEL : FILL_565;
            if (pixel_at(screen, x, y) != want) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << pixel_at(screen, x, y) << ", not " << want;
                return;
            }
        }
    }
    EXPECT_EQ(fake::rec.flips, 1);
}

// One fill, 80 tile blits row by row, the cursor, the overlay, one flip; no
// lock.
TEST_F(Screen, DrawBoardDrawsInItsOrder)
{
    // The expected trace has no lock entries, which holds only for a screen that needs no locking.
    ASSERT_FALSE(SDL_MUSTLOCK(screen));
    draw_board(screen, 128, 128);
    std::vector<std::string> want = {"fill all 00FFFFFF"};
    for (int row = 0; row < BOARD_ROWS; row++)
        for (int col = 0; col < BOARD_COLS; col++)
            want.push_back("blit tiles " + std::to_string(32 * game.board[row * 10 + col]) + ",0 -> " +
                           std::to_string(32 * col) + "," + std::to_string(32 * row));
    want.push_back("blit cursor1 0,0 -> 128,128");
    want.push_back("blit overlay -> all");
    want.push_back("flip");
    EXPECT_EQ(fake::rec.trace, want);
    EXPECT_TRUE(fake::rec.delays.empty());
}

TEST_F(Screen, DrawPanelFillsItsRectangleAndDoesNotFlip)
{
    // The board is drawn first so that the pixels outside the panel have varied colours, and a
    // stray write there can be noticed.
    draw_board(screen, 128, 96);
    std::vector<Uint16> before = pixels();
    fake::reset();

    draw_panel(screen);

    EXPECT_EQ(fake::rec.trace, std::vector<std::string>{"fill 40,40 240x160 0000E3BE"});
    EXPECT_EQ(fake::rec.flips, 0);
    std::vector<Uint16> after = pixels();
    int wrong = 0;
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            // The panel starts at 40,40 and is 240 by 160, so x 280 and y 200 are the first values
            // outside and (279, 199) is its last pixel.
            bool inside = x >= 40 && x < 280 && y >= 40 && y < 200;
            Uint16 want = inside ? PANEL_565 : before[y * SCREEN_WIDTH + x];
            wrong += after[y * SCREEN_WIDTH + x] != want;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pixel_at(screen, 40, 40), PANEL_565);
    EXPECT_EQ(pixel_at(screen, 279, 199), PANEL_565);
}

// The title over a black screen. The screen starts out holding 0x1234 in
// every pixel, as memory that a new screen of the SDL2-based SDL 1.2 was
// never given: a missing or small title must not show it.
TEST_F(Screen, ShowTitleDrawsTheTitleWholeOnBlackAndShowsIt)
{
    testscreen::WorkDir wd;
    SDL_Surface* tiles = game.tiles;
    const struct {
        const char* what;
        int w, h;  // the title's size; 0 when it does not load
        bool directory;
    } cases[] = {{"title present", 320, 240, false},
                 {"a small title", 100, 60, false},
                 {"title missing", 0, 0, false},
                 {"a directory in the title's place", 0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testscreen::write_image_files(wd.dir);
        fs::remove(wd.dir / TITLE_FILE);
        if (c.w > 0) {
            SDL_Surface* title = SDL_CreateRGBSurface(SDL_SWSURFACE, c.w, c.h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
            // 128 becomes 16 in 5 bits and 32 in 6 bits, so the pixel is 16 << 11 | 32 << 5 | 16 =
            // 0x8410.
            SDL_FillRect(title, nullptr, SDL_MapRGB(title->format, 128, 128, 128));  // 0x8410 on the screen
            // Saved under the relative name but removed through wd.dir, so wd.dir has to be the
            // working directory here.
            SDL_SaveBMP(title, TITLE_FILE);
            SDL_FreeSurface(title);
        }
        if (c.directory) fs::create_directory(wd.dir / TITLE_FILE);
        SDL_FillRect(screen, nullptr, 0x1234);
        fake::reset();

        show_title(screen);

        int wrong = 0;
        for (int y = 0; y < SCREEN_HEIGHT; y++)
            for (int x = 0; x < SCREEN_WIDTH; x++) wrong += pixel_at(screen, x, y) != (x < c.w && y < c.h ? 0x8410 : 0);
        EXPECT_EQ(wrong, 0);
        // A title that did not load is still passed to the blit, as null, and the black screen is
        // flipped all the same.
        const std::string blit = c.w > 0 ? "blit surface -> all" : "blit null -> all";
        EXPECT_EQ(fake::rec.trace, (std::vector<std::string>{"fill all 00000000", blit, "flip"}));
        EXPECT_EQ(game.tiles, tiles) << "the title is not kept";
        fs::remove_all(wd.dir / TITLE_FILE);
    }
}

// The bit depth a BMP file stores, from its header.
int bmp_bits(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[30] = {};
    // A file shorter than 30 bytes gives -1, which matches no real depth. The bit count is the
    // little-endian 16-bit value at offset 28, so bytes 24 and 0 give 24.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return -1;
    return header[28] | header[29] << 8;
}

TEST_F(Screen, LoadImagesKeepsTheFilesFormatsAndKeysTheOverlayAndCursors)
{
    testscreen::WorkDir wd;
    testscreen::write_image_files(wd.dir);
    testscreen::reset_game();
    fake::reset();

    load_images();

    const struct {
        const char* file;
        SDL_Surface* image;
        bool keyed;
    } images[] = {
        {TILES_FILE, game.tiles, false},
        {OVERLAY_FILE, game.overlay, true},
        {CURSOR_NORMAL_FILE, game.cursor_normal, true},
        {CURSOR_HELD_FILE, game.cursor_held, true},
    };
    for (const auto& i : images) {
        SCOPED_TRACE(i.file);
        ASSERT_NE(i.image, nullptr);
        EXPECT_EQ(i.image->format->BitsPerPixel, bmp_bits(wd.dir / i.file)) << "converted on loading";
        // Keeps the check above meaningful: if the files had the screen's depth, a conversion to
        // the screen's format would go unnoticed.
        EXPECT_NE(i.image->format->BitsPerPixel, screen->format->BitsPerPixel);
        EXPECT_EQ((i.image->flags & SDL_SRCCOLORKEY) != 0, i.keyed);
        if (i.keyed) {
            // The key is a pixel value in the image's own format, so it must be mapped for each
            // image and not taken from the screen.
            EXPECT_EQ(i.image->format->colorkey,
                      SDL_MapRGB(i.image->format, COLOR_KEY_R, COLOR_KEY_G, COLOR_KEY_B));
        }
    }
    EXPECT_EQ(game.tiles->w, 320);
    EXPECT_EQ(game.tiles->h, 576);
    EXPECT_TRUE(fake::rec.delays.empty());

    // Drawn as loaded: the keyed pixels let the board show through.
    game.cursor_src.w = TILE_SIZE;  // as start-up sets it
    game.cursor_src.h = TILE_SIZE;
    for (int i = 0; i < BOARD_CELLS; i++) game.board[i] = static_cast<CellCode>((i * 3) % 10);
    draw_board(screen, 128, 96);
    // Rows 0 and 7 are left out because the loaded overlay is opaque in places there, as the two
    // corner checks below show.
    for (int row = 1; row <= 6; row++)
        for (int col = 0; col < BOARD_COLS; col++)
            EXPECT_EQ(testscreen::code_at(screen, col, row), static_cast<int>(game.board[row * 10 + col]))
                << "cell " << col << "," << row;
    EXPECT_EQ(pixel_at(screen, 128, 96), CURSOR_NORMAL_PIXEL);
    EXPECT_EQ(pixel_at(screen, 0, 0), OVERLAY_PIXEL);
    EXPECT_EQ(pixel_at(screen, 319, 239), OVERLAY_PIXEL);
}

TEST_F(Screen, LoadImagesGoesOnWithoutATileSheet)
{
    testscreen::WorkDir wd;
    testscreen::write_image_files(wd.dir);
    fs::remove(wd.dir / TILES_FILE);
    testscreen::reset_game();
    fake::reset();

    load_images();

    EXPECT_EQ(game.tiles, nullptr);
    EXPECT_NE(game.overlay, nullptr);
    EXPECT_NE(game.cursor_normal, nullptr);
    EXPECT_NE(game.cursor_held, nullptr);
    EXPECT_TRUE(fake::rec.delays.empty());
}

// Ruling: the overlay and the cursors cannot be keyed without their images,
// so a missing or unreadable one ends the game like a missing data file.
TEST_F(Screen, LoadImagesEndsTheGameWithoutTheOverlayOrACursor)
{
    testscreen::WorkDir wd;
    testscreen::write_image_files(wd.dir);
    for (const char* file : {OVERLAY_FILE, CURSOR_NORMAL_FILE, CURSOR_HELD_FILE}) {
        for (bool garbage : {false, true}) {
            SCOPED_TRACE(std::string(file) + (garbage ? " not a BMP" : " missing"));
            testscreen::write_image_files(wd.dir);
            fs::remove(wd.dir / file);
            // The text begins with BM, the signature of a BMP file, so loading has to fail on what
            // follows and not on the first two bytes.
            if (garbage) wd.write(file, "BM this is no bitmap");
            exitprobe::Report r;
            // The block runs in a child process, so its exit and its changes to game do not reach
            // this test. What the child recorded comes back through capture into r. watch_exit has
            // to run before load_images, which does not return here.
            EXPECT_EXIT(
                {
                    exitprobe::watch_exit();
                    exitprobe::remove_at_exit(wd.dir);
                    testscreen::reset_game();
                    load_images();
                },
                testing::ExitedWithCode(1), exitprobe::capture(&r));
            EXPECT_TRUE(r.found) << r.err;
            EXPECT_EQ(r.delays, std::vector<Uint32>{FATAL_DELAY_MS});
        }
    }
}

// An image path that is not a regular file counts as an image that cannot be
// loaded, without waiting on it: the title and the tile sheet are then not
// drawn and the game goes on; the overlay and the cursors end it after the
// pause (the probe's alarm fails a child that hangs).
TEST_F(Screen, ImagePathsThatAreNoRegularFilesDoNotLoad)
{
    testscreen::WorkDir wd;
    const char* const slots[] = {TITLE_FILE, TILES_FILE, OVERLAY_FILE, CURSOR_NORMAL_FILE, CURSOR_HELD_FILE};
    for (const char* file : slots) {
        // Wrapped in std::string to compare the characters; two const char pointers would be
        // compared by address.
        const bool fatal = file != std::string(TITLE_FILE) && file != std::string(TILES_FILE);
        for (testscreen::NonFile kind : testscreen::NON_FILES) {
            SCOPED_TRACE(std::string(file) + " is " + testscreen::non_file_name(kind));
            for (const char* slot : slots) fs::remove_all(wd.dir / slot);  // writing into a FIFO would wait
            testscreen::write_image_files(wd.dir);
            testscreen::put_non_file(wd.dir / file, kind);
            exitprobe::Report r;
            // Exit code 7 marks a child that got past load_images, distinct from the 1 of a fatal
            // end and the 0 of a normal one.
            EXPECT_EXIT(
                {
                    exitprobe::watch_exit(5);
                    exitprobe::remove_at_exit(wd.dir);
                    testscreen::reset_game();
                    SDL_FillRect(screen, nullptr, 0x1234);
                    show_title(screen);
                    exitprobe::note("title_black", pixel_at(screen, 0, 0) == 0 ? 1 : 0);
                    load_images();
                    exitprobe::note("tiles", game.tiles != nullptr ? 1 : 0);
                    exit(7);
                },
                testing::ExitedWithCode(fatal ? 1 : 7), exitprobe::capture(&r));
            EXPECT_TRUE(r.found) << r.err;  // not ASSERT: a death-test child runs this loop up to its own case
            // Noted before load_images, so it is there in the fatal cases too. With any other file
            // replaced, the title loads and the corner pixel is not black.
            EXPECT_EQ(r.note("title_black"), file == std::string(TITLE_FILE) ? "1" : "0");
            if (fatal) {
                EXPECT_EQ(r.delays, std::vector<Uint32>{FATAL_DELAY_MS});
            } else {
                EXPECT_TRUE(r.delays.empty());
                // Checked only here, because in the fatal cases the child ends inside load_images
                // and never writes this note.
                EXPECT_EQ(r.note("tiles"), file == std::string(TILES_FILE) ? "0" : "1");
            }
        }
    }
}

}  // namespace
