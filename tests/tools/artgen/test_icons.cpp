// The desktop icon files in dist/icons: every size is the 16 x 16 icon
// scaled up by a whole factor with sharp pixels, see-through only outside
// its rounded frame, and it looks like the game (the red heart block).
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>

#include <string>
#include <vector>

#include "art.h"
#include "icon.h"
#include "png_file.h"

namespace {

struct Rgba {
    std::vector<uint8_t> px; // 4 bytes a pixel
    int w = 0, h = 0;
    const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

// Decoded by libpng, independently of the writer's palette handling.
Rgba decode(const std::string& path)
{
    Rgba out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return out;
    image.format = PNG_FORMAT_RGBA;
    out.px.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.px.data(), 0, nullptr)) {
        png_image_free(&image);
        out.px.clear();
        return out;
    }
    out.w = static_cast<int>(image.width);
    out.h = static_cast<int>(image.height);
    return out;
}

std::string icon_path(const artgen::IconFile& f)
{
    return std::string(TWINFALL_SOURCE_DIR) + "/dist/icons/" + f.name;
}

TEST(Icons, EverySizeIsThe16PixelIconScaledByAWholeFactor)
{
    ASSERT_EQ(artgen::icon_files().size(), 6u);
    const Rgba base = decode(icon_path(artgen::icon_files()[0]));
    ASSERT_EQ(base.w, 16);
    ASSERT_EQ(base.h, 16);
    for (const artgen::IconFile& f : artgen::icon_files()) {
        SCOPED_TRACE(f.name);
        const Rgba icon = decode(icon_path(f));
        ASSERT_EQ(icon.w, f.size);
        ASSERT_EQ(icon.h, f.size);
        ASSERT_EQ(f.size % 16, 0);
        const int factor = f.size / 16;
        int differing = 0;
        for (int y = 0; y < icon.h; y++)
            for (int x = 0; x < icon.w; x++)
                differing += std::memcmp(icon.at(x, y), base.at(x / factor, y / factor), 4) != 0;
        EXPECT_EQ(differing, 0) << "pixels that are not the 16-pixel icon's, scaled";
    }
}

TEST(Icons, SeeThroughOnlyInTheFourCornersAndOtherwiseOpaque)
{
    const Rgba icon = decode(icon_path(artgen::icon_files()[0]));
    ASSERT_EQ(icon.w, 16);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            const bool corner = (x == 0 || x == 15) && (y == 0 || y == 15);
            EXPECT_EQ(icon.at(x, y)[3], corner ? 0 : 255) << "at " << x << "," << y;
        }
}

// The icon shows the game's red heart block: its face colour and the white
// heart on it, and the night-blue field, cover most of it.
TEST(Icons, ShowTheRedHeartBlockOnTheField)
{
    const Rgba icon = decode(icon_path(artgen::icon_files()[0]));
    ASSERT_EQ(icon.w, 16);
    const artgen::Rgb face = artgen::kind(artgen::FIRST_BLOCK).face;
    int faces = 0, whites = 0, fields = 0;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            const uint8_t* p = icon.at(x, y);
            const artgen::Rgb c = {p[0], p[1], p[2]};
            faces += c == face;
            whites += c == artgen::WHITE;
            fields += c == artgen::FIELD;
        }
    EXPECT_GE(faces, 20);
    EXPECT_GE(whites, 16);  // two hearts of 8 pixels
    EXPECT_GE(fields, 50);
}

TEST(Icons, EncoderRefusesMoreColoursThanAPaletteHolds)
{
    artgen::Image img(32, 16);
    for (int i = 0; i < 512; i++)
        img.set(i % 32, i / 32, {i % 256, i / 256, 0});
    std::string error;
    EXPECT_TRUE(artgen::encode_png(img, &error).empty());
    EXPECT_NE(error.find("colours"), std::string::npos) << error;
}

} // namespace
