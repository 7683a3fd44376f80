// Encoding an Image as an indexed-colour PNG file through libpng: the
// palette in the order colours first appear, see-through pixels as entry 0
// with full transparency, no time stamp, fixed compression settings, so the
// same image always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace artgen {

// The PNG file's bytes; empty when the image has more than 256 colours
// (with `error` set) or libpng fails.
std::vector<uint8_t> encode_png(const Image& img, std::string* error);

} // namespace artgen
