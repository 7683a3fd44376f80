// Loading the committed images for the tests.
#include "image_files.h"

namespace arttest {

std::string data_dir()
{
    return std::string(TWINFALL_SOURCE_DIR) + "/data";
}

Surface load_data_image(const std::string& name)
{
    return Surface(SDL_LoadBMP((data_dir() + "/" + name).c_str()));
}

Uint16 pixel16(SDL_Surface* s, int x, int y)
{
    // Pitch counts bytes, row padding included, so the row is found through a byte pointer before
    // x counts 16-bit pixels.
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    return reinterpret_cast<const Uint16*>(row)[x];
}

artgen::Rgb rgb_of_565(Uint16 v)
{
    int r = v >> 11 & 31, g = v >> 5 & 63, b = v & 31;
    // Adding half the divisor rounds to nearest: full 31 or 63 gives 255, and red 10 gives 2565 /
    // 31 = 82.
    return {(r * 255 + 15) / 31, (g * 255 + 31) / 63, (b * 255 + 15) / 31};
}

Uint16 key_of(SDL_Surface* s)
{
    return static_cast<Uint16>(SDL_MapRGB(s->format, 85, 85, 84));
}

} // namespace arttest
