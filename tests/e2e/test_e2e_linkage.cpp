// The preload library can only stand in for the game's calls when it defines
// them as plain C symbols and the game takes them from shared libraries at
// run time: checked on the built files with the toolchain's nm and readelf.
#include <gtest/gtest.h>

#include <cstdio>

#include "runner.h"

namespace e2e {
namespace {

const char* const WRAPPED[] = {"SDL_PollEvent",     "SDL_Delay", "SDL_GetTicks", "SDL_Flip", "SDL_SetVideoMode",
                               "SDL_WM_SetCaption", "ppoll",     "chdir",        "execl"};

TEST(Linkage, PreloadDefinesTheWrappersAsCSymbols)
{
    std::string symbols = output_of(std::string(TWINFALL_NM) + " -D --defined-only " + preload_library());
    for (const char* name : WRAPPED)
        EXPECT_NE(symbols.find(std::string(" T ") + name + "\n"), std::string::npos) << name << " in\n" << symbols;
}

TEST(Linkage, GameTakesTheWrappedCallsFromSharedLibraries)
{
    std::string symbols = output_of(std::string(TWINFALL_NM) + " -D --undefined-only " + game_binary());
    for (const char* name : WRAPPED) {
        std::string want = std::string(" U ") + name;
        EXPECT_NE(symbols.find(want + "\n") == std::string::npos ? symbols.find(want + "@") : 0, std::string::npos)
            << name << " in\n" << symbols;
    }
    std::string dynamic = output_of(std::string(TWINFALL_READELF) + " -d " + game_binary());
    EXPECT_NE(dynamic.find("Shared library: [libSDL-1.2.so.0]"), std::string::npos) << dynamic;
}

}  // namespace
}  // namespace e2e
