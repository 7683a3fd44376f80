// The display in the picture on a real screen: where its glyphs land, the
// numbers right-aligned in their cells, the stuck line; frames drawn without
// it are the game's own picture; an image that is missing or not the
// display's leaves it off.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_forge.h"
#include "fake_sdl.h"
#include "hud.h"
#include "hud_layout.h"
#include "test_screen.h"
#include "twinfall.h"

namespace {

namespace fs = std::filesystem;
using testscreen::pixel_at;

const fs::path SOURCE_DATA = fs::path(TWINFALL_SOURCE_DIR) / "data";

std::string read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<Uint16> screen_pixels(SDL_Surface* s)
{
    std::vector<Uint16> p;
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++) p.push_back(pixel_at(s, x, y));
    return p;
}

bool in_hud(int x, int y) { return x >= HUD_X && x < HUD_X + HUD_W && y >= HUD_Y && y < HUD_Y + HUD_H; }

// What the display should show, built from the shipped image by hand: a
// background, then for every character of the four fields the glyph of its
// cell. Fields are written as they should read, spaces where a cell stays
// empty ("  5" for five pushes).
struct Fields {
    const char* stage;   // 2 cells
    const char* par;     // 3 cells
    const char* pushes;  // 3 cells, ignored when stuck
    const char* best;    // 3 cells, ignored when stuck
    bool stuck;
};

class ShippedImage {
public:
    ShippedImage() : image_(SDL_LoadBMP((SOURCE_DATA / "hud.bmp").c_str())) {}
    ~ShippedImage() { SDL_FreeSurface(image_); }
    bool ok() const { return image_ != nullptr && image_->format->BitsPerPixel == 16; }
    Uint16 at(int x, int y) const { return pixel_at(image_, x, y); }

    std::vector<Uint16> expected(const Fields& f) const
    {
        std::vector<Uint16> px(HUD_W * HUD_H);
        const int top = f.stuck ? HUD_STUCK_Y : HUD_PLAIN_Y;
        for (int y = 0; y < HUD_H; y++)
            for (int x = 0; x < HUD_W; x++) px[y * HUD_W + x] = at(x, top + y);
        auto field = [&](const char* text, int cell, int y) {
            for (int i = 0; text[i] != '\0'; i++) {
                if (text[i] == ' ') continue;
                const int glyph = text[i] == '-' ? HUD_GLYPH_DASH : text[i] - '0';
                for (int gy = 0; gy < HUD_CELL_H; gy++)
                    for (int gx = 0; gx < HUD_CELL_W; gx++)
                        px[(y + gy) * HUD_W + HUD_TEXT_X + (cell + i) * HUD_CELL_W + gx] =
                            at(glyph * HUD_CELL_W + gx, HUD_GLYPHS_Y + gy);
            }
        };
        field(f.stage, HUD_STAGE_CELL, HUD_LINE1_Y);
        field(f.par, HUD_PAR_CELL, HUD_LINE1_Y);
        if (!f.stuck) {
            field(f.pushes, HUD_PUSHES_CELL, HUD_LINE2_Y);
            field(f.best, HUD_BEST_CELL, HUD_LINE2_Y);
        }
        return px;
    }

private:
    SDL_Surface* image_;
};

std::vector<Uint16> hud_pixels(SDL_Surface* screen)
{
    std::vector<Uint16> px;
    for (int y = 0; y < HUD_H; y++)
        for (int x = 0; x < HUD_W; x++) px.push_back(pixel_at(screen, HUD_X + x, HUD_Y + y));
    return px;
}

// Where two pictures of the display first differ, for the failure message.
std::string first_difference(const std::vector<Uint16>& got, const std::vector<Uint16>& want)
{
    for (std::size_t i = 0; i < want.size(); i++)
        if (got[i] != want[i])
            return "display pixel " + std::to_string(i % HUD_W) + "," + std::to_string(i / HUD_W);
    return "";
}

// The game with the shipped images, in a play folder of its own, and a
// board with every kind of cell.
class Hud : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = testscreen::open_screen();
        ASSERT_NE(screen, nullptr) << SDL_GetError();
        testscreen::reset_game();
        for (const auto& entry : fs::directory_iterator(SOURCE_DATA))
            if (entry.path().extension() == ".bmp") fs::copy_file(entry.path(), work.dir / "data" / entry.path().filename());
        load_images();
        game.cursor_src.w = TILE_SIZE;
        game.cursor_src.h = TILE_SIZE;
        for (int i = 0; i < BOARD_CELLS; i++) game.board[i] = static_cast<CellCode>((i * 7) % 10);
        ASSERT_TRUE(shipped.ok());
        fake::reset();
    }

    void TearDown() override
    {
        // Off again for the next test: a load that finds no image.
        fs::remove_all(work.dir / "data/hud.bmp");
        EXPECT_EQ(hud_load(), 0);
        testscreen::reset_game();
    }

    testscreen::WorkDir work;
    ShippedImage shipped;
    SDL_Surface* screen = nullptr;
};

struct LineCase {
    HudLine line;
    Fields shows;
};

const LineCase LINES[] = {
    {{11, 3, 5, 5, 0, 0}, {"12", "  5", "  3", "  5", false}},
    {{0, 0, -1, 1, 0, 0}, {" 1", "  1", "  0", "  -", false}},
    {{59, 123, 45, 25, 0, 0}, {"60", " 25", "123", " 45", false}},
    {{9, 10, 100, -1, 0, 0}, {"10", "  -", " 10", "100", false}},
    // More than the cells hold shows the largest that fits.
    {{5, 1000, 1234, 999, 0, 0}, {" 6", "999", "999", "999", false}},
    {{98, 7, 8, 9, 0, 0}, {"99", "  9", "  7", "  8", false}},
    {{4000000000u, 7, 8, 9, 0, 0}, {"99", "  9", "  7", "  8", false}},
    // Stuck: the warning in place of pushes and best; stage and par stay.
    {{22, 9, 12, 10, 1, 0}, {"23", " 10", "", "", true}},
    {{0, 0, -1, -1, 1, 0}, {" 1", "  -", "", "", true}},
};

TEST_F(Hud, GlyphsLandInTheirCellsOverTheFullRedraw)
{
    ASSERT_EQ(hud_load(), 1);
    for (const LineCase& c : LINES) {
        SCOPED_TRACE("stage " + std::to_string(c.line.stage) + " pushes " + std::to_string(c.line.pushes) + " best " +
                     std::to_string(c.line.best) + " par " + std::to_string(c.line.par) +
                     (c.line.stuck ? " stuck" : ""));
        draw_board(screen, 128, 96);
        const std::vector<Uint16> board = screen_pixels(screen);
        fake::reset();
        hud_draw(screen, &c.line);

        const std::vector<Uint16> want = shipped.expected(c.shows);
        const std::vector<Uint16> got = hud_pixels(screen);
        EXPECT_EQ(first_difference(got, want), "");
        // Nothing outside its rectangle changes, and it never flips.
        const std::vector<Uint16> after = screen_pixels(screen);
        int outside_changed = 0;
        for (int y = 0; y < SCREEN_HEIGHT; y++)
            for (int x = 0; x < SCREEN_WIDTH; x++)
                outside_changed += !in_hud(x, y) && after[y * SCREEN_WIDTH + x] != board[y * SCREEN_WIDTH + x];
        EXPECT_EQ(outside_changed, 0);
        EXPECT_EQ(fake::rec.flips, 0);
    }
}

// The display covers the key help the overlay prints there, and a number
// that changes shows its new value (nothing of the old one stays).
TEST_F(Hud, ReplacesTheHelpTextAndFollowsChangingNumbers)
{
    ASSERT_EQ(hud_load(), 1);
    draw_board(screen, 128, 96);
    const std::vector<Uint16> help = hud_pixels(screen);
    HudLine line = {11, 123, 45, 25, 0, 0};
    hud_draw(screen, &line);
    EXPECT_NE(hud_pixels(screen), help);

    line.pushes = 4;
    hud_draw(screen, &line);
    EXPECT_EQ(first_difference(hud_pixels(screen), shipped.expected({"12", " 25", "  4", " 45", false})), "");
    line.stuck = 1;
    hud_draw(screen, &line);
    EXPECT_EQ(first_difference(hud_pixels(screen), shipped.expected({"12", " 25", "", "", true})), "");
    line.stuck = 0;
    line.stage = 12;
    line.best = -1;
    hud_draw(screen, &line);
    EXPECT_EQ(first_difference(hud_pixels(screen), shipped.expected({"13", " 25", "  4", "  -", false})), "");

    // A full redraw paints the help over it; the same line drawn again
    // brings the display back as it was.
    draw_board(screen, 128, 96);
    EXPECT_EQ(hud_pixels(screen), help);
    hud_draw(screen, &line);
    EXPECT_EQ(first_difference(hud_pixels(screen), shipped.expected({"13", " 25", "  4", "  -", false})), "");
}

// Off: a frame the game draws without the display is today's picture pixel
// for pixel, whether or not the display was loaded and drawn before, and
// loading and drawing it leave the game's state as it was.
TEST_F(Hud, FramesDrawnWithoutItAreTheGamesOwnPicture)
{
    draw_board(screen, 128, 96);
    const std::vector<Uint16> today = screen_pixels(screen);
    std::vector<unsigned char> state(sizeof game);
    std::memcpy(state.data(), &game, sizeof game);

    ASSERT_EQ(hud_load(), 1);
    EXPECT_EQ(screen_pixels(screen), today);
    const HudLine line = {3, 2, 2, 3, 0, 0};
    hud_draw(screen, &line);
    EXPECT_NE(screen_pixels(screen), today);
    EXPECT_EQ(std::memcmp(state.data(), &game, sizeof game), 0);

    draw_board(screen, 128, 96);
    EXPECT_EQ(screen_pixels(screen), today);
}

TEST_F(Hud, DrawsNothingWithoutALineOrAScreen)
{
    ASSERT_EQ(hud_load(), 1);
    draw_board(screen, 128, 96);
    const std::vector<Uint16> before = screen_pixels(screen);
    fake::reset();
    const HudLine line = {3, 2, 2, 3, 0, 0};
    hud_draw(screen, nullptr);
    hud_draw(nullptr, &line);
    EXPECT_EQ(screen_pixels(screen), before);
    EXPECT_TRUE(fake::rec.trace.empty());
}

// Images the display cannot use. Each one is tried after the shipped image
// loaded, so a failed load must also turn a display that was on off.
struct BrokenCase {
    const char* name;
    std::string bytes;  // written as data/hud.bmp; unused for a non-file
    int non_file;       // -1, or an index into NON_FILES
};

std::vector<BrokenCase> broken_cases()
{
    const std::string real = read_file(SOURCE_DATA / "hud.bmp");
    std::vector<BrokenCase> cases = {
        {"missing", "", -2},
        {"empty", "", -1},
        {"cut short", real.substr(0, 200), -1},
        {"not a picture", std::string(real.size(), 'x'), -1},
        {"another image's size", read_file(SOURCE_DATA / "stagetxt.bmp"), -1},
        {"one column short", bmpforge::encode(bmpforge::pattern(HUD_IMAGE_W - 1, HUD_IMAGE_H, {0x101010, 0xE0E0FF}), 24), -1},
        {"height -2^31", bmpforge::with_header_size(real, HUD_IMAGE_W, INT_MIN), -1},
        {"width 2^31 - 1", bmpforge::with_header_size(real, INT_MAX, HUD_IMAGE_H), -1},
        {"24577 bits per pixel", bmpforge::with_header_bits(real, 24577), -1},
    };
    for (int i = 0; i < 4; i++) cases.push_back({testscreen::non_file_name(testscreen::NON_FILES[i]), "", i});
    return cases;
}

TEST_F(Hud, AnImageItCannotUseLeavesItOffAndDrawsNothing)
{
    const fs::path path = work.dir / "data/hud.bmp";
    const std::string real = read_file(path);
    for (const BrokenCase& c : broken_cases()) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path);
        work.write("data/hud.bmp", real);
        ASSERT_EQ(hud_load(), 1);

        std::filesystem::remove_all(path);
        if (c.non_file >= 0)
            testscreen::put_non_file(path, testscreen::NON_FILES[c.non_file]);
        else if (c.non_file == -1)
            work.write("data/hud.bmp", c.bytes);
        EXPECT_EQ(hud_load(), 0);

        draw_board(screen, 128, 96);
        const std::vector<Uint16> before = screen_pixels(screen);
        fake::reset();
        const HudLine line = {11, 3, 5, 5, 0, 0};
        hud_draw(screen, &line);
        EXPECT_EQ(screen_pixels(screen), before);
        EXPECT_TRUE(fake::rec.trace.empty());
    }
    std::filesystem::remove_all(path);
}

// An image in another pixel format but of the display's size is used as it
// is: the display shows its pixels converted to the screen's format.
TEST_F(Hud, AnImageOfAnotherDepthIsConverted)
{
    // The shipped image re-encoded at 24 bits per pixel, each 565 colour
    // widened by shifting so it narrows back to the same value.
    bmpforge::Image img;
    img.w = HUD_IMAGE_W;
    img.h = HUD_IMAGE_H;
    for (int y = 0; y < HUD_IMAGE_H; y++)
        for (int x = 0; x < HUD_IMAGE_W; x++) {
            const Uint16 p = shipped.at(x, y);
            img.px.push_back(static_cast<bmpforge::Rgb>((p >> 11) << 19 | ((p >> 5) & 0x3F) << 10 | (p & 0x1F) << 3));
        }
    fs::remove_all(work.dir / "data/hud.bmp");
    work.write("data/hud.bmp", bmpforge::encode(img, 24));
    ASSERT_EQ(hud_load(), 1);
    draw_board(screen, 128, 96);
    const HudLine line = {59, 123, 45, 25, 0, 0};
    hud_draw(screen, &line);
    EXPECT_EQ(first_difference(hud_pixels(screen), shipped.expected({"60", " 25", "123", " 45", false})), "");
}

}  // namespace
