// The controls' names (platform/controls.h) against what the controls do:
// each key the keyboard's names give is one the game maps to that action
// (platform/input.cpp), and each pad button the pad's names give is mapped
// by the handheld port's gptokeyb file (dist/port/twinfall.gptk) to such a
// key. What the port's pictures and texts call a button is then what the
// button does.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controls.h"
#include "input.h"
#include "twinfall.h"

namespace {

// The game's quit request: Escape has no button, it ends the game.
const int QUIT = -2;

// What each action is, as the buttons the game's key mapping gives.
const std::map<ControlAction, std::set<int>> kButtons = {
    {ACTION_MOVE, {BUTTON_UP, BUTTON_DOWN, BUTTON_LEFT, BUTTON_RIGHT}},
    {ACTION_GRAB, {BUTTON_GRAB}},
    {ACTION_PUSH, {BUTTON_LEFT, BUTTON_RIGHT}},
    {ACTION_RELEASE, {BUTTON_RELEASE}},
    {ACTION_RESTART, {BUTTON_RESTART}},
    {ACTION_MENU, {BUTTON_PANEL}},
    {ACTION_PREV_STAGE, {BUTTON_PREV_STAGE}},
    {ACTION_NEXT_STAGE, {BUTTON_NEXT_STAGE}},
    {ACTION_UNDO, {PAD_SELECT}},
    {ACTION_REDO, {PAD_EXTRA_16}},
    {ACTION_HINT, {PAD_EXTRA_17}},
    {ACTION_SHOW_ME, {PAD_START}},
    {ACTION_QUIT, {QUIT}},
};

// The keys the keyboard's names stand for.
const std::map<std::string, std::vector<SDLKey>> kKeyNames = {
    {"ARROWS", {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT}},
    {"LEFT/RIGHT", {SDLK_LEFT, SDLK_RIGHT}},
    {"SPACE", {SDLK_SPACE}},
    {"X", {SDLK_x}},
    {"R", {SDLK_r}},
    {"TAB", {SDLK_TAB}},
    {"PGUP", {SDLK_PAGEUP}},
    {"PGDN", {SDLK_PAGEDOWN}},
    {"U", {SDLK_u}},
    {"Y", {SDLK_y}},
    {"N", {SDLK_n}},
    {"H", {SDLK_h}},
    {"ESC", {SDLK_ESCAPE}},
};

// The gptokeyb buttons the pad's names stand for.
const std::map<std::string, std::vector<std::string>> kPadNames = {
    {"D-PAD", {"up", "down", "left", "right"}},
    {"LEFT/RIGHT", {"left", "right"}},
    {"A", {"a"}},
    {"B", {"b"}},
    {"X", {"x"}},
    {"Y", {"y"}},
    {"L1", {"l1"}},
    {"R1", {"r1"}},
    {"L2", {"l2"}},
    {"R2", {"r2"}},
    {"SELECT", {"back"}},
    {"START", {"start"}},
};
// gptokeyb's own exit combination: it ends the game itself, whatever the
// mapping file says.
const char kExitCombination[] = "SELECT+START";

// The key names gptokeyb mapping files use, as SDL's keys.
const std::map<std::string, SDLKey> kGptkKeys = {
    {"up", SDLK_UP},      {"down", SDLK_DOWN},         {"left", SDLK_LEFT},       {"right", SDLK_RIGHT},
    {"space", SDLK_SPACE}, {"backspace", SDLK_BACKSPACE}, {"tab", SDLK_TAB},        {"r", SDLK_r},
    {"pageup", SDLK_PAGEUP}, {"pagedown", SDLK_PAGEDOWN}, {"u", SDLK_u},           {"y", SDLK_y},
    {"n", SDLK_n},        {"h", SDLK_h},               {"esc", SDLK_ESCAPE},
};

// What a key does in the game: its button, or QUIT for Escape.
int action_of_key(SDLKey key) { return key == SDLK_ESCAPE ? QUIT : button_for_key(key); }

// dist/port/twinfall.gptk: each pad button with the key it sends.
std::map<std::string, std::string> gptk_mapping()
{
    std::ifstream in(std::string(TWINFALL_SOURCE_DIR) + "/dist/port/twinfall.gptk");
    std::map<std::string, std::string> mapping;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string button, equals, key;
        if (words >> button >> equals >> key && equals == "=")
            mapping[button] = key;
    }
    return mapping;
}

TEST(Controls, KeyboardNamesAreKeysTheGameMapsToTheAction)
{
    for (int a = 0; a < CONTROL_ACTIONS; a++) {
        const std::string label = CONTROL_LABELS[a][CONTROLS_KEYBOARD];
        SCOPED_TRACE(label);
        auto keys = kKeyNames.find(label);
        ASSERT_NE(keys, kKeyNames.end()) << "a keyboard name these tests do not know";
        for (SDLKey key : keys->second)
            EXPECT_EQ(kButtons.at(ControlAction(a)).count(action_of_key(key)), 1u) << SDL_GetKeyName(key);
    }
}

TEST(Controls, PadNamesAreButtonsThePortMapsToTheActionsKey)
{
    const std::map<std::string, std::string> mapping = gptk_mapping();
    ASSERT_FALSE(mapping.empty()) << "no dist/port/twinfall.gptk";
    for (int a = 0; a < CONTROL_ACTIONS; a++) {
        const std::string label = CONTROL_LABELS[a][CONTROLS_PAD];
        SCOPED_TRACE(label);
        if (label == kExitCombination) {
            // Only quitting may be named by gptokeyb's exit combination,
            // and its two buttons are the pad's.
            EXPECT_EQ(a, ACTION_QUIT);
            EXPECT_EQ(mapping.count("back") + mapping.count("start"), 2u);
            continue;
        }
        auto buttons = kPadNames.find(label);
        ASSERT_NE(buttons, kPadNames.end()) << "a pad name these tests do not know";
        for (const std::string& button : buttons->second) {
            SCOPED_TRACE(button);
            auto key = mapping.find(button);
            ASSERT_NE(key, mapping.end()) << "the pad's button sends no key";
            ASSERT_EQ(kGptkKeys.count(key->second), 1u) << key->second;
            EXPECT_EQ(kButtons.at(ControlAction(a)).count(action_of_key(kGptkKeys.at(key->second))), 1u) << key->second;
        }
    }
}

}  // namespace
