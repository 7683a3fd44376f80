// Colour science for the colour-blindness check: sRGB to CIELAB, the
// CIEDE2000 colour difference, and dichromat vision simulated with the
// Machado, Oliveira and Fernandes (2009) matrices at full severity.
#pragma once

#include "image.h"

namespace arttest {

struct Lab {
    double L, a, b;
};

Lab lab_of(artgen::Rgb c);
double ciede2000(Lab x, Lab y);

struct Vision {
    const char* name;
    double m[3][3]; // applied to linear RGB
};
extern const Vision NORMAL, PROTANOPIA, DEUTERANOPIA, TRITANOPIA;

// How a colour looks to someone with the given vision, as an sRGB colour.
artgen::Rgb simulate(const Vision& v, artgen::Rgb c);

} // namespace arttest
