// artgen: paints the game's five images and writes them as 16-bit BMP files.
// Usage: artgen [DIR]   (default: data)
#include <cstdio>
#include <string>

#include "art.h"

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [DIR]\n", argv[0]);
        return 2;
    }
    const std::string dir = argc == 2 ? argv[1] : "data";
    std::string error;
    if (!artgen::write_all(dir, &error)) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    for (const artgen::ArtFile& f : artgen::art_files())
        std::printf("%s/%s\n", dir.c_str(), f.name);
    return 0;
}
