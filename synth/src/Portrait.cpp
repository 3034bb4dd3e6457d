/*
 * Paints a procedural face from a seed. The constructor draws two backdrop colours and then 3 to 5
 * shapes from one Stream, in a fixed order, so each seed always gives the same face. colourAt
 * starts from a vertical gradient between the two backdrop colours and blends each shape over it
 * in the order drawn, so later shapes cover earlier ones. render samples colourAt at each pixel's
 * centre.
 */
#include "tarvelin/synth/Portrait.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tarvelin/synth/Noise.h"

namespace tarvelin::synth {
namespace {

using Rgb = std::array<double, 3>;

// HSV (hue in degrees, saturation and value 0..1) to RGB 0..255.
Rgb fromHsv(double hue, double saturation, double value) {
    // Picks the 60-degree sector from the integer part of hue/60. For example, hue 120 with full
    // saturation and value gives h = 2, x = 0 and case 2, so the colour is (0, 255, 0).
    const double c = value * saturation;
    const double h = hue / 60.0;
    const double x = c * (1 - std::abs(std::fmod(h, 2.0) - 1));
    Rgb rgb{};
    switch (static_cast<int>(h) % 6) {
        case 0:
            rgb = {c, x, 0};
            break;
        case 1:
            rgb = {x, c, 0};
            break;
        case 2:
            rgb = {0, c, x};
            break;
        case 3:
            rgb = {0, x, c};
            break;
        case 4:
            rgb = {x, 0, c};
            break;
        default:
            rgb = {c, 0, x};
            break;
    }
    const double m = value - c;
    return {(rgb[0] + m) * 255, (rgb[1] + m) * 255, (rgb[2] + m) * 255};
}

// Hues 60..240 degrees only: any blend of two such colours keeps its hue on that half circle, far from the
// ring red around 0 degrees.
Rgb paletteColour(noise::Stream& random) {
    // Hues 60..240 only reach cases 1 to 4 of fromHsv.
    return fromHsv(random.uniform(60.0, 240.0), random.uniform(0.2, 0.85), random.uniform(0.3, 0.95));
}

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

// 1 inside, 0 outside, a soft edge of `width` around the level set f = 1.
double softInside(double f, double width) {
    // With width 0.1, f = 1 gives 0.5, f ≤ 0.95 gives 1 and f ≥ 1.05 gives 0.
    return std::clamp((1.0 - f) / width + 0.5, 0.0, 1.0);
}

}  // namespace

Portrait::Portrait(std::uint32_t seed) : seed_(seed) {
    noise::Stream random(seed);
    top_ = paletteColour(random);
    bottom_ = paletteColour(random);
    // The count is a uniform draw from 3 to MAX_SHAPES inclusive, so it always fits shapes_.
    shapeCount_ = static_cast<std::size_t>(random.between(3, static_cast<std::int32_t>(MAX_SHAPES)));
    for (std::size_t i = 0; i < shapeCount_; ++i) {
        Shape& shape = shapes_[i];
        // The draws 0, 1 and 2 map to the enum's order: ELLIPSE, STRIPE, BLOB.
        shape.kind = static_cast<ShapeKind>(random.between(0, 2));
        shape.cx = random.uniform(-0.6, 0.6);
        shape.cy = random.uniform(-0.6, 0.6);
        const double angle = random.uniform(0.0, std::numbers::pi);
        shape.cosT = std::cos(angle);
        shape.sinT = std::sin(angle);
        switch (shape.kind) {
            case ShapeKind::ELLIPSE:
                shape.a = random.uniform(0.2, 0.6);
                shape.b = random.uniform(0.2, 0.6);
                break;
            case ShapeKind::STRIPE:
                shape.a = random.uniform(0.1, 0.25);
                shape.b = 0.0;
                break;
            case ShapeKind::BLOB:
                shape.a = random.uniform(0.25, 0.5);
                shape.b = 0.0;
                break;
        }
        shape.rgb = paletteColour(random);
    }
}

std::int32_t Portrait::colourAt(double u, double v) const {
    // At v = -1 the backdrop is entirely top_ and at v = 1 it is entirely bottom_; beyond ±1 it
    // stays that colour.
    Rgb colour = mix(top_, bottom_, std::clamp((v + 1) * 0.5, 0.0, 1.0));
    for (std::size_t i = 0; i < shapeCount_; ++i) {
        const Shape& s = shapes_[i];
        const double du = u - s.cx;
        const double dv = v - s.cy;
        // Rotates the offset into the shape's frame: along follows the orientation angle and
        // across is perpendicular to it.
        const double along = du * s.cosT + dv * s.sinT;
        const double across = -du * s.sinT + dv * s.cosT;
        double weight = 0.0;
        switch (s.kind) {
            case ShapeKind::ELLIPSE:
                weight = softInside(
                    std::sqrt((along * along) / (s.a * s.a) + (across * across) / (s.b * s.b)), 0.1);
                break;
            case ShapeKind::STRIPE:
                // The stripe is the band within a of the line through (cx, cy) along the
                // orientation, and it has no ends.
                weight = softInside(std::abs(across) / s.a, 0.15);
                break;
            case ShapeKind::BLOB:
                // A Gaussian on the unrotated distance: weight 1 at the centre and about 0.37 at
                // distance a, never reaching 0.
                weight = std::exp(-(du * du + dv * dv) / (s.a * s.a));
                break;
        }
        colour = mix(colour, s.rgb, weight);
    }
    return veldrin::core::RgbImage::rgb(static_cast<std::int32_t>(std::lround(colour[0])),
                                        static_cast<std::int32_t>(std::lround(colour[1])),
                                        static_cast<std::int32_t>(std::lround(colour[2])));
}

veldrin::core::RgbImage Portrait::render(std::int32_t size) const {
    veldrin::core::RgbImage image = veldrin::core::RgbImage::blank(size, size);
    for (std::int32_t y = 0; y < size; ++y) {
        for (std::int32_t x = 0; x < size; ++x) {
            // Maps the centre of each pixel into -1..1; at size 120, x = 0 gives about -0.9917 and
            // x = 119 about 0.9917.
            image.set(x, y, colourAt((x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1));
        }
    }
    return image;
}

}  // namespace tarvelin::synth
