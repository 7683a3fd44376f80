// Indexed-colour PNG encoding with libpng, written to memory.
#include "png_file.h"

#include <png.h>

#include <csetjmp>

namespace artgen {

namespace {

// Turns an Image into a palette and one index per pixel, then has libpng pack and compress them
// into a byte vector. The palette is built in full first, because its size decides the bit depth
// in the header. libpng hands over its output in pieces to append, which finds the vector through
// the pointer registered with png_set_write_fn. An error inside libpng jumps back to the setjmp,
// where the structures are freed and an empty vector is returned.
void append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// The count includes the see-through entry, so 16 visible colours make 17 entries and need 8 bits.
int bit_depth_for(std::size_t colours)
{
    return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

} // namespace

std::vector<uint8_t> encode_png(const Image& img, std::string* error)
{
    // Entry 0 is the see-through colour; the others follow in the order they
    // first appear, row by row.
    std::vector<Rgb> palette = {KEY_RGB};
    std::vector<uint8_t> indices(static_cast<std::size_t>(img.width()) * img.height());
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++) {
            std::size_t i = 0;
            if (img.visible(x, y)) {
                // Starting at 1 gives a visible pixel of the key's colour an entry of its own
                // instead of the transparent entry 0.
                i = 1;
                while (i < palette.size() && !(palette[i] == img.get(x, y)))
                    i++;
                if (i == palette.size()) {
                    // An index must fit in one byte, and entry 0 is taken, which leaves 255
                    // visible colours.
                    if (palette.size() == 256) {
                        *error = "more than 255 colours in one icon";
                        return {};
                    }
                    palette.push_back(img.get(x, y));
                }
            }
            indices[static_cast<std::size_t>(y) * img.width() + x] = static_cast<uint8_t>(i);
        }

    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        *error = "libpng cannot start";
        return {};
    }
    std::vector<png_color> colours;
    for (const Rgb& c : palette)
        colours.push_back({static_cast<png_byte>(c.r), static_cast<png_byte>(c.g), static_cast<png_byte>(c.b)});
    png_byte see_through = 0;
    // These point into indices, which must not be resized before png_write_png has read the rows.
    std::vector<png_bytep> rows;
    for (int y = 0; y < img.height(); y++)
        rows.push_back(indices.data() + static_cast<std::size_t>(y) * img.width());

    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *error = "libpng cannot encode the image";
        return {};
    }
    png_set_write_fn(png, &out, append, no_flush);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width()), static_cast<png_uint_32>(img.height()),
                 bit_depth_for(palette.size()), PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    // One alpha value covers entry 0 alone; palette entries beyond the tRNS list are opaque.
    png_set_tRNS(png, info, &see_through, 1, nullptr);
    png_set_rows(png, info, rows.data());
    // The rows hold a whole byte per pixel; PACKING squeezes them to the bit depth set above.
    png_write_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace artgen
