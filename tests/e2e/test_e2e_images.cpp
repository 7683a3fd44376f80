// Odd and hostile images in each of the five image slots, made by our own
// generator: wrong sizes, every depth, RLE, cut pixel data, absurd sizes in
// the header. The real game never crashes (the sanitizer build runs this
// too); an image that does not load takes the ruled way (title and tile
// sheet: not drawn; overlay and cursors: the data-file failure path); one
// that loads is drawn as the picture it holds, clipped where it is smaller
// than what the game draws from. Runs on both SDL 1.2 implementations.
#include <gtest/gtest.h>

#include <climits>

#include "bmp_forge.h"
#include "fixtures.h"

namespace e2e {
namespace {

using bmpforge::Image;

const std::vector<bmpforge::Rgb> COLOURS = {bmpforge::KEY, 0xF80000, 0x00FC00, 0x0000F8, 0x808080};

struct Case {
    std::string name;
    std::string bytes;
    Image shown;          // what a loaded image holds
    bool loads_classic;   // whether each SDL 1.2 loads it (the ruled way follows when not)
    bool loads_compat;
};

std::vector<Case> cases()
{
    using bmpforge::encode;
    using bmpforge::pattern;
    using bmpforge::with_header_size;
    const Image two = pattern(96, 80, {bmpforge::KEY, 0xF80000});
    const Image five = pattern(96, 80, COLOURS);
    const Image small = pattern(64, 40, COLOURS);
    const std::string square = encode(pattern(32, 32, COLOURS), 24);
    const std::string cut = encode(pattern(64, 64, COLOURS), 24);
    return {
        {"smaller than a tile sheet", encode(pattern(100, 70, COLOURS), 24), pattern(100, 70, COLOURS), true, true},
        {"one pixel", encode(pattern(1, 1, COLOURS), 24), pattern(1, 1, COLOURS), true, true},
        {"smaller than a cursor", encode(pattern(16, 20, COLOURS), 24), pattern(16, 20, COLOURS), true, true},
        {"full tile sheet size", encode(pattern(320, 576, COLOURS), 24), pattern(320, 576, COLOURS), true, true},
        {"1 bit per pixel", encode(two, 1), two, true, true},
        {"4 bits per pixel", encode(five, 4), five, true, true},
        {"8 bits per pixel", encode(five, 8), five, true, true},
        {"32 bits per pixel", encode(five, 32), five, true, true},
        // Classic SDL 1.2 loads no compressed BMP; SDL2's loader does.
        {"RLE8", encode(small, 8, true), small, false, true},
        {"RLE4", encode(small, 4, true), small, false, true},
        {"pixel data cut in half", cut.substr(0, 54 + (cut.size() - 54) / 2), Image(), false, false},
        {"header cut short", cut.substr(0, 30), Image(), false, false},
        {"width 2^31 - 1", with_header_size(square, INT_MAX, 32), Image(), false, false},
        // Classic SDL 1.2 makes a surface of height -2^31 from this; the game
        // takes it for an image that did not load.
        {"height -2^31", with_header_size(square, 32, INT_MIN), Image(), false, false},
        {"width 70000", with_header_size(square, 70000, 1), Image(), false, false},
        {"no size", with_header_size(square, 0, 0), Image(), false, false},
        // Classic SDL 1.2 makes a 1-bit surface without a palette from this,
        // whose blit would crash; the game takes it for an image that did
        // not load.
        {"24577 bits per pixel", bmpforge::with_header_bits(encode(two, 1), 24577), Image(), false, false},
        {"negative width", with_header_size(square, -32, 32), Image(), false, false},
    };
}

// A loaded image as the screen shows it: RGB565, key-coloured pixels clear.
Picture as_picture(const Image& img)
{
    Picture p;
    p.w = img.w;
    p.h = img.h;
    for (bmpforge::Rgb c : img.px) {
        p.px.push_back(static_cast<uint16_t>((c >> 19 & 0x1F) << 11 | (c >> 10 & 0x3F) << 5 | (c >> 3 & 0x1F)));
        p.key.push_back(c == bmpforge::KEY);
    }
    return p;
}

struct Slot {
    const char* file;
    Picture Images::*picture;
    bool keyed;   // the overlay and the cursors: the game cannot go on without them
    bool sheet;   // a tile sheet that loads goes on to a vanish, which draws from every row
};

const Slot SLOTS[] = {
    {"data/title.bmp", &Images::title, false, false},     {"data/block1.bmp", &Images::tiles, false, true},
    {"data/stagetxt.bmp", &Images::overlay, true, false}, {"data/cursor1.bmp", &Images::cursor, true, false},
    {"data/cursor2.bmp", &Images::held, true, false},
};

void check_slot(const Slot& slot)
{
    const bool classic = implementation() == "classic";
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(slot.file) + ": " + c.name);
        PlayFolder play("images", test_stages(), std::string("\0\0\2\0\0", 5));
        write_file(play.dir / slot.file, c.bytes);
        const bool loads = classic ? c.loads_classic : c.loads_compat;
        Images images = play.images;
        images.*slot.picture = loads ? as_picture(c.shown) : Picture();

        RunResult run = play.run(scenario(slot.sheet && loads ? "hostile_tiles" : "hostile_images"));
        expect_ended_through_hook(run);
        EXPECT_EQ(run.err, "");
        const LogLine* end = run.find("end ");
        ASSERT_NE(end, nullptr) << run.summary();

        Canvas title(images);
        title.title();
        EXPECT_EQ(frame_diff(run, "title.bmp", title.pic), "");
        if (slot.keyed && !loads) {
            EXPECT_EQ(end->words.back(), "delays=3000x1") << "the data-file failure path";
            EXPECT_EQ(end->poll, 0) << "the main loop ran";
            continue;
        }
        EXPECT_EQ(run.find("error"), nullptr) << run.summary();
        EXPECT_EQ(frame_diff(run, "board.bmp", board_picture(images, PUSH_STAGE, 128, 96)), "");
        Canvas grab(images);
        grab.pic = board_picture(images, PUSH_STAGE, 128, 96);
        grab.cursor(128, 96, true);
        EXPECT_EQ(frame_diff(run, "grab.bmp", grab.pic), "");
    }
}

TEST(HostileImages, Title) { check_slot(SLOTS[0]); }
TEST(HostileImages, TileSheet) { check_slot(SLOTS[1]); }
TEST(HostileImages, Overlay) { check_slot(SLOTS[2]); }
TEST(HostileImages, Cursor) { check_slot(SLOTS[3]); }
TEST(HostileImages, HeldCursor) { check_slot(SLOTS[4]); }

}  // namespace
}  // namespace e2e
