// artgen: paints the game's images and writes them as 16-bit BMP files,
// and, with --icons, the desktop icon as PNG files in every size.
// Usage: artgen [DIR] [--icons ICON_DIR]   (default DIR: data)
#include <cstdio>
#include <string>

#include "art.h"
#include "icon.h"

int main(int argc, char** argv)
{
    std::string dir = "data", icon_dir;
    bool have_dir = false;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg == "--icons" && i + 1 < argc && icon_dir.empty()) {
            icon_dir = argv[++i];
        } else if (!have_dir && !arg.empty() && arg[0] != '-') {
            dir = arg;
            have_dir = true;
        } else {
            std::fprintf(stderr, "usage: %s [DIR] [--icons ICON_DIR]\n", argv[0]);
            return 2;
        }
    }
    std::string error;
    if (!artgen::write_all(dir, &error) || (!icon_dir.empty() && !artgen::write_icons(icon_dir, &error))) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    for (const artgen::ArtFile& f : artgen::art_files())
        std::printf("%s/%s\n", dir.c_str(), f.name);
    if (!icon_dir.empty())
        for (const artgen::IconFile& f : artgen::icon_files())
            std::printf("%s/%s\n", icon_dir.c_str(), f.name);
    return 0;
}
