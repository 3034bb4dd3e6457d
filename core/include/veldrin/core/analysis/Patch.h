#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {

// A fixed-geometry colour descriptor of a round region: a 24×24 grid of cells over the square of half-side
// `radius` around a centre, keeping only the 448 cells whose centres lie inside the inscribed circle. Each
// cell holds the mean red, green and blue of f×f bilinear samples (f = ceil(cell side) limited to 2..6), and
// each channel is then centred to mean 0 and scaled to Euclidean length 1 (a flat channel becomes all zeros).
// Because both sides of a comparison are normalised alike, zncc() does not change when a channel is scaled
// by a positive factor or shifted by a constant over the whole patch. The plain version of extract and zncc,
// in analysis/reference/FaceMatching.cpp, is the definition: both give exactly its floats and doubles.
//
// The channels are fixed-size float arrays (no heap memory), so a patch can be extracted every frame
// without allocating.
class Patch {
public:
    // Cells per side of the grid, and cells inside the inscribed circle.
    static constexpr std::int32_t GRID = 24;
    static constexpr std::int32_t CELLS = 448;
    // Most sub-samples per cell side (large patches average 6×6 samples per cell, not more).
    static constexpr std::int32_t MAX_SUB_SAMPLES = 6;

    using Channel = std::array<float, CELLS>;
    using Channels = std::array<Channel, 3>;

    // The all-zero patch (what a radius of 0 or a uniformly coloured region yields).
    Patch() = default;

    // The patch of the square of half-side `radius` centred at (cx, cy), in image pixel coordinates (pixel
    // centres at i + 0.5). Samples outside the image blend towards black. Nothing is validated: a radius of 0
    // samples the centre only and gives the all-zero patch.
    static Patch extract(const RgbImage& image, double cx, double cy, double radius);

    // Zero-mean normalised cross-correlation: the mean over red, green and blue of the channels' dot
    // products (products in float, summed in double). In -1..1 for extracted patches; a flat channel adds 0.
    double zncc(const Patch& other) const;

    // Red, green and blue; entry i belongs to the i-th cell of cellMask().
    const Channels& channels() const { return channels_; }

    // Indices row·24 + column of the cells inside the inscribed circle, increasing (rows outer, columns
    // inner): ((row + 0.5)/24·2 − 1)² + ((column + 0.5)/24·2 − 1)² ≤ 1. Computed once, shared by all patches.
    static const std::vector<std::int32_t>& cellMask();

    // Sub-samples per cell side for a patch of the given half-side: ceil((radius + radius)/24), with values
    // above 6 taken as 6 and values below 3 as 2.
    static std::int32_t subSamples(double radius);

private:
    friend class PatchSampler;  // extracts several patches of one image with shared work

    Channels channels_{};
};

}  // namespace veldrin::core
