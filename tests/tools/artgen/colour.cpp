// sRGB -> linear -> XYZ (D65) -> CIELAB, CIEDE2000, and dichromacy matrices.
#include "colour.h"

#include <algorithm>
#include <cmath>

namespace arttest {

namespace {

const double PI = 3.14159265358979323846;

double to_linear(int c)
{
    // Matrices mix light, so the sRGB curve must be undone first. Near black the curve is a
    // straight line: 10 / 255 = 0.039 takes it, 11 / 255 = 0.043 takes the power.
    double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

int to_srgb(double v)
{
    // The vision matrices can leave the range 0 to 1: pure green under PROTANOPIA gives red
    // 1.052583, which is cut to 1 and so to 255.
    v = std::min(1.0, std::max(0.0, v));
    double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(s * 255.0));
}

double lab_f(double t)
{
    // Both branches give 6/29 at the threshold, so there is no jump. At t = 0 the line gives
    // 16/116, which makes L exactly 0 for black.
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
}

double deg(double rad)
{
    return rad * 180.0 / PI;
}

double rad(double d)
{
    return d * PI / 180.0;
}

} // namespace

// Rows are output channels and columns input channels, all in linear light. Each row sums to 1
// within rounding, so greys stay grey.
const Vision NORMAL = {"normal", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Vision PROTANOPIA = {"protanopia",
                           {{0.152286, 1.052583, -0.204868},
                            {0.114503, 0.786281, 0.099216},
                            {-0.003882, -0.048116, 1.051998}}};
const Vision DEUTERANOPIA = {"deuteranopia",
                             {{0.367322, 0.860646, -0.227968},
                              {0.280085, 0.672501, 0.047413},
                              {-0.011820, 0.042940, 0.968881}}};
const Vision TRITANOPIA = {"tritanopia",
                           {{1.255528, -0.076749, -0.178779},
                            {-0.078411, 0.930809, 0.147602},
                            {0.004733, 0.691367, 0.303900}}};

Lab lab_of(artgen::Rgb c)
{
    double r = to_linear(c.r), g = to_linear(c.g), b = to_linear(c.b);
    // Dividing by the white point brings x, y and z to 1 for white, hence L = 100 and a = b = 0.
    double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    double fx = lab_f(x), fy = lab_f(y), fz = lab_f(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double ciede2000(Lab x, Lab y)
{
    const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
    const double cbar7 = std::pow((c1 + c2) / 2.0, 7.0);
    // Near grey g approaches 0.5 and stretches a by up to half; for strong colours it fades to 0.
    const double g = 0.5 * (1.0 - std::sqrt(cbar7 / (cbar7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * x.a, a2 = (1.0 + g) * y.a;
    const double cp1 = std::hypot(a1, x.b), cp2 = std::hypot(a2, y.b);
    // A grey has no hue, so 0 stands in, and the product tests below keep it out of the hue
    // difference.
    double h1 = cp1 == 0 ? 0 : deg(std::atan2(x.b, a1));
    double h2 = cp2 == 0 ? 0 : deg(std::atan2(y.b, a2));
    if (h1 < 0)
        h1 += 360;
    if (h2 < 0)
        h2 += 360;

    const double dl = y.L - x.L, dc = cp2 - cp1;
    double dh = 0;
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        // Takes the short way round the circle: from 350 to 10 is -340, which becomes 20.
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    // Turns the angle into a distance comparable with dl and dc; it is 0 if either colour is grey.
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(rad(dh / 2.0));

    const double lbar = (x.L + y.L) / 2.0, cbar = (cp1 + cp2) / 2.0;
    double hbar = h1 + h2;
    if (cp1 * cp2 != 0) {
        // Hues 350 and 10 lie 340 apart, so their mean is (360 - 360) / 2 = 0, not 180. With a
        // grey, hbar stays the other colour's hue.
        if (std::fabs(h1 - h2) <= 180)
            hbar = (h1 + h2) / 2.0;
        else
            hbar = h1 + h2 < 360 ? (h1 + h2 + 360) / 2.0 : (h1 + h2 - 360) / 2.0;
    }
    const double t = 1 - 0.17 * std::cos(rad(hbar - 30)) + 0.24 * std::cos(rad(2 * hbar)) +
                     0.32 * std::cos(rad(3 * hbar + 6)) - 0.20 * std::cos(rad(4 * hbar - 63));
    const double dtheta = 30 * std::exp(-std::pow((hbar - 275) / 25, 2));
    const double cbar7p = std::pow(cbar, 7.0);
    const double rc = 2 * std::sqrt(cbar7p / (cbar7p + std::pow(25.0, 7.0)));
    const double sl = 1 + 0.015 * (lbar - 50) * (lbar - 50) / std::sqrt(20 + (lbar - 50) * (lbar - 50));
    const double sc = 1 + 0.045 * cbar;
    const double sh = 1 + 0.015 * cbar * t;
    // Couples the chroma and hue differences, mainly for strong blues: dtheta peaks at hue 275 and
    // rc grows with chroma.
    const double rt = -std::sin(rad(2 * dtheta)) * rc;
    const double ql = dl / sl, qc = dc / sc, qh = dH / sh;
    return std::sqrt(ql * ql + qc * qc + qh * qh + rt * qc * qh);
}

artgen::Rgb simulate(const Vision& v, artgen::Rgb c)
{
    const double in[3] = {to_linear(c.r), to_linear(c.g), to_linear(c.b)};
    double out[3];
    for (int i = 0; i < 3; i++)
        out[i] = v.m[i][0] * in[0] + v.m[i][1] * in[1] + v.m[i][2] * in[2];
    return {to_srgb(out[0]), to_srgb(out[1]), to_srgb(out[2])};
}

} // namespace arttest
