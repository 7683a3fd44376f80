// Telling the eight kinds of block apart without full colour vision: their
// colours under simulated protanopia, deuteranopia and tritanopia, and their
// symbols in plain grey.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "colour.h"
#include "image_files.h"

using artgen::Rgb;
using arttest::Vision;

namespace {

// Two kinds must differ at least this much (CIEDE2000) in every vision; 10
// is far past a just-noticeable difference (about 2) and reads at a glance.
constexpr double MIN_KIND_DIFFERENCE = 10.0;
// Grey pictures of two kinds' symbols may correlate at most this much.
constexpr double MAX_SHAPE_CORRELATION = 0.8;

const Vision* const VISIONS[] = {&arttest::NORMAL, &arttest::PROTANOPIA, &arttest::DEUTERANOPIA,
                                 &arttest::TRITANOPIA};

struct Pair {
    double difference;
    int a, b;
};

// The closest two of `colours` as seen with `vision`.
Pair closest_pair(const std::vector<Rgb>& colours, const Vision& vision)
{
    Pair p = {1e9, -1, -1};
    for (std::size_t i = 0; i < colours.size(); i++)
        for (std::size_t j = i + 1; j < colours.size(); j++) {
            double d = arttest::ciede2000(arttest::lab_of(arttest::simulate(vision, colours[i])),
                                          arttest::lab_of(arttest::simulate(vision, colours[j])));
            if (d < p.difference)
                p = {d, static_cast<int>(i), static_cast<int>(j)};
        }
    return p;
}

// The resting tile of block code c as colours.
std::vector<Rgb> resting_tile(SDL_Surface* sheet, int code)
{
    std::vector<Rgb> px;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            px.push_back(arttest::rgb_of_565(arttest::pixel16(sheet, code * 32 + x, y)));
    return px;
}

// A block's colour: the one that covers most of its tile (its face).
Rgb face_colour(const std::vector<Rgb>& tile)
{
    std::map<int, int> counts;
    for (Rgb c : tile)
        counts[c.r << 16 | c.g << 8 | c.b]++;
    int best = 0, n = 0;
    for (auto& [v, k] : counts)
        if (k > n) {
            n = k;
            best = v;
        }
    return {best >> 16, best >> 8 & 255, best & 255};
}

// Grey level (luma) of the middle 20 x 20 of a tile, where the symbol is.
std::vector<double> grey_middle(const std::vector<Rgb>& tile)
{
    std::vector<double> g;
    for (int y = 6; y < 26; y++)
        for (int x = 6; x < 26; x++) {
            Rgb c = tile[y * 32 + x];
            g.push_back(0.299 * c.r + 0.587 * c.g + 0.114 * c.b);
        }
    return g;
}

// Pearson correlation: 1 when two grey pictures differ only in brightness
// and contrast, that is when the shapes are the same.
double correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); i++) {
        ma += a[i] / a.size();
        mb += b[i] / b.size();
    }
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); i++) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

} // namespace

// Reference pairs published with CIEDE2000 (Sharma, Wu and Dalal, 2005).
TEST(ColourScience, Ciede2000MatchesPublishedPairs)
{
    struct Case {
        arttest::Lab x, y;
        double expected;
    };
    const Case cases[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{50.0, 2.5, 0.0}, {61.0, -5.0, 29.0}, 22.8977},
        {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
        {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(arttest::ciede2000(c.x, c.y), c.expected, 1e-4);
        EXPECT_NEAR(arttest::ciede2000(c.y, c.x), c.expected, 1e-4);
    }
}

// The simulation keeps greys grey, and finds a red and an olive that anyone
// tells apart but a deuteranope hardly can: the check can fail.
TEST(ColourScience, SimulationFindsAKnownConfusion)
{
    for (const Vision* v : VISIONS) {
        Rgb grey = arttest::simulate(*v, {128, 128, 128});
        EXPECT_NEAR(grey.r, 128, 2) << v->name;
        EXPECT_NEAR(grey.g, 128, 2) << v->name;
        EXPECT_NEAR(grey.b, 128, 2) << v->name;
    }
    const std::vector<Rgb> red_olive = {{190, 80, 60}, {120, 125, 60}};
    EXPECT_GT(closest_pair(red_olive, arttest::NORMAL).difference, 30.0);
    EXPECT_LT(closest_pair(red_olive, arttest::DEUTERANOPIA).difference, MIN_KIND_DIFFERENCE);
}

TEST(ColourBlindness, EveryPairOfKindsStaysApartInEveryVision)
{
    arttest::Surface sheet = arttest::load_data_image("block1.bmp");
    ASSERT_TRUE(sheet);
    std::vector<Rgb> faces;
    for (int code = 2; code <= 9; code++)
        faces.push_back(face_colour(resting_tile(sheet.get(), code)));

    for (const Vision* v : VISIONS) {
        Pair p = closest_pair(faces, *v);
        std::printf("%-13s closest kinds: codes %d and %d, CIEDE2000 %.1f\n", v->name, p.a + 2, p.b + 2,
                    p.difference);
        EXPECT_GE(p.difference, MIN_KIND_DIFFERENCE)
            << v->name << ": codes " << p.a + 2 << " and " << p.b + 2;
    }
}

// In plain grey the kinds still differ by their symbols. The measure is
// checked first on a tile against a copy of itself in other colours,
// which it must call the same shape.
TEST(ColourBlindness, KindsDifferByShapeNotColourAlone)
{
    arttest::Surface sheet = arttest::load_data_image("block1.bmp");
    ASSERT_TRUE(sheet);
    std::vector<std::vector<Rgb>> tiles;
    for (int code = 2; code <= 9; code++)
        tiles.push_back(resting_tile(sheet.get(), code));

    std::vector<Rgb> recoloured = tiles[0];
    for (Rgb& c : recoloured)
        c = {c.b, c.r, c.g};
    EXPECT_GT(correlation(grey_middle(tiles[0]), grey_middle(recoloured)), 0.9);

    double worst = -1;
    for (std::size_t i = 0; i < tiles.size(); i++)
        for (std::size_t j = i + 1; j < tiles.size(); j++) {
            double r = correlation(grey_middle(tiles[i]), grey_middle(tiles[j]));
            worst = std::max(worst, r);
            EXPECT_LE(r, MAX_SHAPE_CORRELATION) << "codes " << i + 2 << " and " << j + 2;
        }
    std::printf("highest grey-picture correlation between two kinds: %.2f\n", worst);
}
