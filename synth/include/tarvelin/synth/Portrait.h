#pragma once

#include <array>
#include <cstdint>

#include "veldrin/core/image/RgbImage.h"

namespace tarvelin::synth {

// A procedural champion portrait: a function of a seed that paints a square in normalised coordinates
// u, v in -1..1 (x right, y down, the square's edges at ±1). Distinct seeds give visibly distinct faces: a
// two-colour gradient backdrop under a few ellipses, stripes and soft blobs, all large enough to survive
// being shrunk to a minimap icon of about 10 px face radius.
//
// The palette keeps clear of the ring red (hues 340..40 degrees): a face never adds ring-coloured pixels, so
// a scene's red pixels are exactly its red rings and red distractors.
class Portrait {
public:
    explicit Portrait(std::uint32_t seed);

    std::uint32_t seed() const { return seed_; }

    // The colour at (u, v) as 0xFFRRGGBB; any u, v is valid (the pattern simply continues past ±1).
    std::int32_t colourAt(double u, double v) const;

    // The portrait as a size×size square image, each pixel sampled at its centre. 120×120 is the size of the
    // champion portraits the app downloads.
    veldrin::core::RgbImage render(std::int32_t size = 120) const;

private:
    enum class ShapeKind : std::uint8_t { ELLIPSE, STRIPE, BLOB };
    struct Shape {
        ShapeKind kind;
        double cx, cy;      // centre (ellipse, blob) or a point on the stripe's axis
        double a, b;        // half-axes (ellipse), half-width (stripe: a), radius (blob: a)
        double cosT, sinT;  // orientation
        std::array<double, 3> rgb;
    };
    static constexpr std::size_t MAX_SHAPES = 5;

    std::uint32_t seed_;
    std::array<double, 3> top_;
    std::array<double, 3> bottom_;
    std::array<Shape, MAX_SHAPES> shapes_{};
    std::size_t shapeCount_ = 0;
};

}  // namespace tarvelin::synth
