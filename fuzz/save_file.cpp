// Fuzz target: the save file reader and the progress writer on any bytes as
// "data/save.sav". Properties:
//  - read_save starts at a stage of the table (0..59), current and highest
//    alike, with an animation step of 1, 2, 4, 8, 16 or 32;
//  - save_progress for a stage one above the highest changes byte 0 only
//    (an empty file gains it), and raises the highest stage;
//  - save_progress at or below the highest stage leaves the file alone.
#include <string.h>

#include <string>

#include "fuzz_support.h"
#include "twinfall.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enter_scratch_dir();
    const std::string file(reinterpret_cast<const char*>(data), size);
    fuzz::write_file(SAVE_FILE, file);
    game = initial_game_state();

    read_save();
    FUZZ_CHECK(game.current_stage == game.highest_stage);
    FUZZ_CHECK(game.highest_stage < STAGE_COUNT);
    const int32_t s = game.anim_step;
    FUZZ_CHECK(s == 1 || s == 2 || s == 4 || s == 8 || s == 16 || s == 32);
    FUZZ_CHECK(fuzz::read_file(SAVE_FILE) == file);

    game.current_stage = game.highest_stage;  // a replay writes nothing
    save_progress();
    FUZZ_CHECK(fuzz::read_file(SAVE_FILE) == file);

    const uint32_t won = game.highest_stage + 1;  // 1..60, as a won stage makes it
    game.current_stage = won;
    save_progress();
    FUZZ_CHECK(game.highest_stage == won);
    std::string want = file.empty() ? std::string(1, '\0') : file;
    want[0] = static_cast<char>(won & 0xFF);
    FUZZ_CHECK(fuzz::read_file(SAVE_FILE) == want);
    return 0;
}
