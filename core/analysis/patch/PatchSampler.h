#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "veldrin/core/analysis/Patch.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {

// Extracts patches of one half-side from one image, centred at any combination of a few x and y coordinates
// (the icon matcher's centre and its 3×3 neighbourhood one grid cell away). Every patch is bit for bit
// Patch::extract(image, xs[xi], ys[yi], radius); the sampler only avoids repeating work:
//
// - the pixels around the centres are converted once into a plane of doubles (black outside the image),
//   first around the first centre only and, once another centre is asked for, around all of them;
// - a cell's mean colour depends only on its f sample columns and f sample rows, so a cell whose sample
//   positions coincide bit for bit with those of a cell already computed for another centre (the patch one
//   cell to the right reuses most columns of the centred one) is taken from a cache instead of resampled;
// - a cell whose positions differ from a cached cell's only by rounding (the same pixels, fractions within
//   NEAR_FRACTION: the centre one cell to the right, cx + a/12, rarely lands on exactly the positions of the
//   next column) is taken from the cache too when the cached mean is so far from a float rounding boundary
//   that any mean within REUSE_MARGIN of it rounds to the same float; the margin bounds how far the two means
//   can be apart, so the reused float is the one sampling would give.
//
// Working memory is per thread and reused, so a steady stream of extractions allocates nothing.
class PatchSampler {
public:
    // Centre coordinates per axis.
    static constexpr std::size_t MAX_CENTRES = 4;

    // xs and ys hold 1..MAX_CENTRES coordinates each (std::invalid_argument "Failed requirement." otherwise).
    PatchSampler(const RgbImage& image, double radius, std::span<const double> xs,
                 std::span<const double> ys);
    ~PatchSampler();
    PatchSampler(const PatchSampler&) = delete;
    PatchSampler& operator=(const PatchSampler&) = delete;

    // The patch centred at (xs[xi], ys[yi]). The reference stays valid until the next extract call or the
    // sampler's end (the patch lives in the sampler's working memory).
    const Patch& extract(std::size_t xi, std::size_t yi);

    struct Pixel;
    struct Scratch;
    struct CellSink;
    // One axis of a sample position as RgbImage::sampleBilinear splits it: the pixel whose centre lies at or
    // before the position, the fraction t towards the next one, and 1 − t.
    struct AxisSample {
        std::int32_t index;
        double t;
        double oneMinusT;
    };

    // Sample fractions closer than this count as the same position up to rounding (about 16 ulps of a
    // coordinate near 320).
    static constexpr double NEAR_FRACTION = 0x1p-40;
    // Two positions of one cache entry lie at most three near matches apart on each axis (an entry's columns
    // come from at most four centres), so their fractions differ by at most 3·NEAR_FRACTION per axis. A
    // bilinear blend of channel values in 0..255 changes by at most 255 per unit of fraction on each axis, so
    // the exact means differ by at most 255·6·2^-40 ≈ 1.4e-9; each computed mean lies within 42·255·2^-53
    // ≈ 1.2e-12 of its exact value (weights, products and sums of up to 36 samples, rounded). The margin
    // covers both, and the rounding of mean ± margin, with room to spare.
    static constexpr double REUSE_MARGIN = 0x1p-29;

private:
    static constexpr std::size_t TABLE = Patch::GRID * Patch::MAX_SUB_SAMPLES;
    static constexpr std::size_t MAX_IDS = MAX_CENTRES * Patch::GRID;

    struct Axis {
        std::array<double, MAX_CENTRES> centres{};
        std::size_t count = 0;
        std::array<bool, MAX_CENTRES> prepared{};
        // Left uninitialised (written before use): zeroing 14 KB per sampler would cost more than sampling.
        std::array<std::array<AxisSample, TABLE>, MAX_CENTRES> samples;
        // Cache key of each column (or row) of each centre: equal keys have the same sample pixels and
        // fractions equal or within near matches; equal keys and equal variants have identical positions.
        std::array<std::array<std::uint8_t, Patch::GRID>, MAX_CENTRES> ids{};
        // The first centre whose column (row) has exactly these positions among those of its key (0..3).
        std::array<std::array<std::uint8_t, Patch::GRID>, MAX_CENTRES> variants{};
        std::size_t nextId = 0;
    };

    void prepare(Axis& axis, std::size_t centre);
    // The sample positions of one centre's columns (or rows), the grid starting at `first`.
    void fillPositions(double first, AxisSample* table) const;
    void buildPlane();
    // A cell's mean colour into out; returns whether the cell may serve positions near its own (see above).
    bool computeCell(const AxisSample* xs, const AxisSample* ys, float out[3]) const;
    // The given cells (mask indices, the first `count`) of patch (xi, yi), from the plane, into the sink.
    template <std::int32_t F>
    void cellsFromPlane(std::size_t xi, std::size_t yi, const std::uint16_t* cells, std::size_t count,
                        const CellSink& sink);

    const RgbImage& image_;
    double radius_;
    double cell_;
    std::int32_t f_;
    double samples_;
    Axis x_;
    Axis y_;
    // The plane covers pixels [planeX_, planeX_ + planeWidth_) × [planeY_, planeY_ + planeHeight_).
    bool plane_ = false;
    std::int64_t planeX_ = 0;
    std::int64_t planeY_ = 0;
    std::int64_t planeWidth_ = 0;
    std::int64_t planeHeight_ = 0;
    Scratch* scratch_;
    std::unique_ptr<Scratch> ownScratch_;  // only when this thread's scratch is already in use
    std::uint32_t generation_ = 0;
    bool extracted_ = false;
};

}  // namespace veldrin::core
