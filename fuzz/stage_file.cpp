// Fuzz target: the stage file scanner (scan_stages, the scanner of
// load_stages) on any bytes. Properties:
//  - every cell code it writes is a code of the game, 0..9;
//  - a file is either loaded completely or has run out: the scan reports
//    "ran out" only after reading every byte, which is when load_stages
//    takes the data-file failure path;
//  - a completely loaded file reads nothing after its end: the same bytes
//    with anything appended load the same stages.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "fuzz_support.h"
#include "twinfall.h"

namespace {

// Scans `bytes`; returns scan_stages's result and how many bytes it read.
int scan(const std::vector<unsigned char>& bytes, long* consumed)
{
    memset(game.stages, 0, sizeof game.stages);
    static unsigned char none = 0;
    FILE* fp = fmemopen(bytes.empty() ? &none : const_cast<unsigned char*>(bytes.data()), bytes.size(), "r");
    FUZZ_CHECK(fp != NULL);
    int loaded = scan_stages(fp, game.stages);
    *consumed = ftell(fp);
    fclose(fp);
    return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> bytes(data, data + size);
    long consumed = 0;
    const int loaded = scan(bytes, &consumed);
    FUZZ_CHECK(loaded == 0 || loaded == 1);
    for (int s = 0; s < STAGE_COUNT; s++)
        for (int i = 0; i < BOARD_CELLS; i++) FUZZ_CHECK(game.stages[s][i] <= CELL_LAST_BLOCK);
    if (!loaded) {
        FUZZ_CHECK(consumed == static_cast<long>(size));
        return 0;
    }
    FUZZ_CHECK(consumed >= 1 && consumed <= static_cast<long>(size));
    FUZZ_CHECK(data[consumed - 1] == ';' || data[consumed - 1] == '|');
    std::vector<CellCode> table(&game.stages[0][0], &game.stages[0][0] + STAGE_COUNT * BOARD_CELLS);
    bytes.insert(bytes.end(), {'|', ';', '=', 't', '1', 'a'});
    long again = 0;
    FUZZ_CHECK(scan(bytes, &again) == 1 && again == consumed);
    FUZZ_CHECK(memcmp(table.data(), game.stages, sizeof game.stages) == 0);
    return 0;
}
