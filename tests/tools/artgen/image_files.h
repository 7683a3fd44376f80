// Loading the committed images with SDL, as the game does, and reading
// their pixels.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "image.h"

namespace arttest {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The repository's data/ directory.
std::string data_dir();
// SDL_LoadBMP of data/<name>; null when it cannot be read.
Surface load_data_image(const std::string& name);

// The 16-bit pixel at (x, y) of a 16 bpp surface.
Uint16 pixel16(SDL_Surface* s, int x, int y);
// The colour a 565 value stands for, each channel widened to 8 bits.
artgen::Rgb rgb_of_565(Uint16 v);
// The key colour 85, 85, 84 in the surface's format, as the game maps it.
Uint16 key_of(SDL_Surface* s);

} // namespace arttest
