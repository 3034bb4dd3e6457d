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
//   cell to the right reuses most columns of the centred one) is taken from a cache instead of resampled.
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

    // Whether cells may be computed, channels normalised and patches correlated with 256-bit vectors on
    // processors that have them (the default). The results are the same either way; tests turn it off to run
    // the 128-bit path on such processors too.
    static void allowWideVectors(bool allowed);
    // Whether the 256-bit paths run: allowed, and the processor has AVX2.
    static bool wideVectors();

    struct Pixel;
    struct Scratch;
    // One axis of a sample position as RgbImage::sampleBilinear splits it: the pixel whose centre lies at or
    // before the position, the fraction t towards the next one, and 1 − t.
    struct AxisSample {
        std::int32_t index;
        double t;
        double oneMinusT;
    };

private:
    static constexpr std::size_t TABLE = Patch::GRID * Patch::MAX_SUB_SAMPLES;
    static constexpr std::size_t MAX_IDS = MAX_CENTRES * Patch::GRID;

    struct Axis {
        std::array<double, MAX_CENTRES> centres{};
        std::size_t count = 0;
        std::array<bool, MAX_CENTRES> prepared{};
        // Left uninitialised (written before use): zeroing 14 KB per sampler would cost more than sampling.
        std::array<std::array<AxisSample, TABLE>, MAX_CENTRES> samples;
        // Cache key of each column (or row) of each centre: equal keys have identical sample positions.
        std::array<std::array<std::uint8_t, Patch::GRID>, MAX_CENTRES> ids{};
        std::size_t nextId = 0;
    };

    void prepare(Axis& axis, std::size_t centre);
    void buildPlane();
    void computeCell(const AxisSample* xs, const AxisSample* ys, float out[3]) const;
    template <std::int32_t F>
    void cellFromPlane(const Pixel* plane, const AxisSample* xs, const AxisSample* ys, float out[3]) const;
    // The scratch's missing cells of patch (xi, yi), the first `count`, from the plane.
    template <std::int32_t F>
    void cellsFromPlane(std::size_t xi, std::size_t yi, std::size_t count);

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
};

}  // namespace veldrin::core
