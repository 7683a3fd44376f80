// The display's words: what each says on each device, that every line fits
// the display and the font, and which one shows when.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "controls.h"
#include "hud_layout.h"
#include "test_screen.h"
#include "text.h"
#include "text_layout.h"
#include "words.h"

namespace {

std::string line(const WordLines& w, int i) { return w.line[i]; }

// Every character is one the font has, and the line fits the display.
void expect_drawable(const WordLines& w)
{
    for (int i = 0; i < 2; i++) {
        const std::string text = line(w, i);
        EXPECT_FALSE(text.empty());
        EXPECT_LE(text.size(), std::size_t(WORD_LINE_MAX)) << text;
        for (char c : text)
            EXPECT_NE(std::string(TEXT_CHARS).find(c), std::string::npos) << "'" << c << "' in " << text;
    }
}

// The thinking marker in words: "THINKING" over one middle dot a step,
// starting again from one when the line is full.
TEST(Words, ThinkingSaysSoOverARowThatGrows)
{
    const struct {
        int steps;
        int dots;
    } cases[] = {{1, 1}, {2, 2}, {WORD_LINE_MAX, WORD_LINE_MAX}, {WORD_LINE_MAX + 1, 1}, {2 * WORD_LINE_MAX + 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        WordLines w;
        thinking_words(c.steps, &w);
        expect_drawable(w);
        EXPECT_EQ(line(w, 0), "THINKING");
        EXPECT_EQ(line(w, 1), std::string(size_t(c.dots), '\xB7'));
        EXPECT_EQ(w.ink[0], INK_BRIGHT);
        EXPECT_EQ(w.ink[1], INK_DIM);
    }
}

TEST(Words, TheRestartQuestionNamesTheDevicesButtons)
{
    const struct {
        int device;
        const char* answer;
    } cases[] = {
        {CONTROLS_KEYBOARD, "R AGAIN \xB7 TAB NO"},
        {CONTROLS_PAD, "Y AGAIN \xB7 X NO"},
        // "RESTART AGAIN \xB7 MENU NO" is too long for the display.
        {CONTROLS_TOUCH, "RESTART YES \xB7 MENU NO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        WordLines w;
        question_words(c.device, &w);
        EXPECT_EQ(line(w, 0), "RESTART THE STAGE?");
        EXPECT_EQ(line(w, 1), c.answer);
        EXPECT_EQ(w.ink[0], INK_WARM);
        expect_drawable(w);
    }
}

TEST(Words, TheKeyHelpNamesTheMenuButtonOnlyWithTheMenuOn)
{
    const struct {
        int device, menu;
        const char* first;
        const char* second;
    } cases[] = {
        {CONTROLS_KEYBOARD, 1, "TAB: MENU \xB7 U UNDO", "N HINT \xB7 Y REDO"},
        {CONTROLS_PAD, 1, "X: MENU \xB7 SELECT UNDO", "L2 HINT \xB7 R2 REDO"},
        {CONTROLS_TOUCH, 1, "MENU \xB7 UNDO", "HINT \xB7 REDO"},
        {CONTROLS_KEYBOARD, 0, "U UNDO \xB7 Y REDO", "N HINT \xB7 H SHOW ME"},
        // "L2 HINT \xB7 START SHOW ME" does not fit: the hint alone.
        {CONTROLS_PAD, 0, "SELECT UNDO \xB7 R2 REDO", "L2 HINT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.device) + (c.menu ? " with the menu" : " without"));
        WordLines w;
        key_help_words(c.device, c.menu, &w);
        EXPECT_EQ(line(w, 0), c.first);
        EXPECT_EQ(line(w, 1), c.second);
        expect_drawable(w);
    }
}

TEST(Words, AWinSaysItsPushesAndWhatTheyAreWorth)
{
    const struct {
        const char* what;
        WinFacts facts;
        const char* first;
        const char* second;
        int ink;
    } cases[] = {
        {"a first win, records on", {6, 5, 3, -1, 1, 0}, "STAGE 7 CLEAR!", "5 PUSHES \xB7 NEW BEST", INK_GREEN},
        {"a better win", {6, 4, 3, 5, 1, 0}, "STAGE 7 CLEAR!", "4 PUSHES \xB7 NEW BEST", INK_GREEN},
        {"no better", {6, 6, 3, 5, 1, 0}, "STAGE 7 CLEAR!", "6 PUSHES \xB7 BEST 5", INK_BRIGHT},
        {"at par", {6, 3, 3, 4, 1, 0}, "STAGE 7 CLEAR!", "3 PUSHES \xB7 PAR!", INK_GOLD},
        {"one push at par", {0, 1, 1, -1, 1, 0}, "STAGE 1 CLEAR!", "1 PUSH \xB7 PAR!", INK_GOLD},
        {"records off", {6, 5, 3, -1, 0, 0}, "STAGE 7 CLEAR!", "5 PUSHES", INK_BRIGHT},
        {"no par", {6, 5, -1, -1, 1, 0}, "STAGE 7 CLEAR!", "5 PUSHES \xB7 NEW BEST", INK_GREEN},
        {"helped", {6, 3, 3, -1, 1, 1}, "STAGE 7 CLEAR!", "HELPED: NO RECORD", INK_WARM},
        {"many pushes", {58, 1234, 30, 1000, 1, 0}, "STAGE 59 CLEAR!", "999 PUSHES \xB7 BEST 999", INK_BRIGHT},
        {"the last stage", {59, 9, 9, -1, 1, 0}, "LAST STAGE CLEAR!", "BACK TO 1 \xB7 ALL OPEN", INK_BRIGHT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WordLines w;
        win_words(&c.facts, &w);
        EXPECT_EQ(line(w, 0), c.first);
        EXPECT_EQ(line(w, 1), c.second);
        EXPECT_EQ(w.ink[1], c.ink);
        expect_drawable(w);
    }
}

// The question comes first, then a running win word, then the key help;
// the win word runs out after WIN_WORD_MS or at a press, the key help at a
// press; the screen is stale until a frame shows what should show.
TEST(Words, WhatShowsWhen)
{
    words_reset();
    EXPECT_EQ(words_wanted(0, 0), WORD_NONE);
    words_start_keys();
    EXPECT_EQ(words_wanted(0, 0), WORD_KEYS);
    EXPECT_TRUE(words_stale(0, 0));
    const WinFacts won = {0, 1, 1, -1, 1, 0};
    words_start_win(&won, 1000);
    EXPECT_EQ(words_wanted(1000, 0), WORD_WIN);
    EXPECT_EQ(words_wanted(1000, 1), WORD_QUESTION);
    Uint32 when = 0;
    ASSERT_TRUE(words_timer(&when));
    EXPECT_EQ(when, 1000u + WIN_WORD_MS);
    EXPECT_EQ(words_wanted(1000 + WIN_WORD_MS - 1, 0), WORD_WIN);
    EXPECT_EQ(words_wanted(1000 + WIN_WORD_MS, 0), WORD_KEYS) << "the win word's time is up";
    EXPECT_FALSE(words_timer(&when));
    words_press();
    EXPECT_EQ(words_wanted(5000, 0), WORD_NONE);
    EXPECT_FALSE(words_keys_on());

    words_start_win(&won, 0);
    words_press();
    EXPECT_EQ(words_wanted(1, 0), WORD_NONE) << "a press ends the win word";
}

// Drawn over the display's rectangle and nowhere else: its ground the
// panel colour, each line centred, every character the font's own cell.
TEST(Words, DrawnOverTheDisplaysRectangleOnly)
{
    SDL_Surface* screen = testscreen::open_screen();
    ASSERT_NE(screen, nullptr);
    testscreen::WorkDir dir;
    std::filesystem::copy_file(std::filesystem::path(TWINFALL_SOURCE_DIR) / "data/font.bmp", "data/font.bmp");
    ASSERT_TRUE(text_load());
    SDL_Surface* font = SDL_LoadBMP("data/font.bmp");
    ASSERT_NE(font, nullptr);
    SDL_FillRect(screen, nullptr, 0x1234);
    WordLines w;
    question_words(CONTROLS_KEYBOARD, &w);
    words_draw(screen, &w);
    const Uint16 key = Uint16(SDL_MapRGB(font->format, 85, 85, 84));
    int outside = 0, ground = 0;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            const bool inside = x >= HUD_X && x < HUD_X + HUD_W && y >= HUD_Y && y < HUD_Y + HUD_H;
            const Uint16 px = testscreen::pixel_at(screen, x, y);
            if (!inside) outside += px != 0x1234;
            else ground += px == 0x10A5;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(ground, HUD_W * HUD_H / 2);
    // The first line's "R" (its first character): the font's cell in the
    // warm ink, the key colour left as the ground.
    const int width = 18 * TEXT_CELL_W;
    const int x0 = HUD_X + (HUD_W - width) / 2, y0 = HUD_Y + HUD_LINE1_Y;
    const int cell = int(std::string(TEXT_CHARS).find('R'));
    for (int y = 0; y < TEXT_CELL_H; y++)
        for (int x = 0; x < TEXT_CELL_W; x++) {
            const Uint16 glyph = testscreen::pixel_at(font, cell * TEXT_CELL_W + x, INK_WARM * TEXT_CELL_H + y);
            EXPECT_EQ(testscreen::pixel_at(screen, x0 + x, y0 + y), glyph == key ? 0x10A5 : glyph) << x << "," << y;
        }
    SDL_FreeSurface(font);
}

}  // namespace
