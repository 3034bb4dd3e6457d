#include "PatchSampler.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "PatchNormaliser.h"
#include "veldrin/core/common/Errors.h"
#include "veldrin/core/common/Rounding.h"

namespace veldrin::core {
namespace {

// Two doubles in one 128-bit vector (SSE2, NEON).
using Pair = double __attribute__((vector_size(16)));

// Largest pixel plane (a face of radius ~40 px and its neighbours one cell away); larger patches, such as a
// portrait's, sample the image directly.
constexpr std::int64_t MAX_PLANE_PIXELS = 96 * 96;

// Row and column of every cell of the mask, in mask order.
struct MaskCells {
    std::array<std::uint8_t, Patch::CELLS> rows;
    std::array<std::uint8_t, Patch::CELLS> columns;
};

const MaskCells& maskCells() {
    static const MaskCells cells = [] {
        MaskCells m{};
        const std::vector<std::int32_t>& mask = Patch::cellMask();
        for (std::size_t i = 0; i < mask.size(); ++i) {
            m.rows[i] = static_cast<std::uint8_t>(mask[i] / Patch::GRID);
            m.columns[i] = static_cast<std::uint8_t>(mask[i] % Patch::GRID);
        }
        return m;
    }();
    return cells;
}

}  // namespace

// A pixel's red, green and blue as doubles in two vectors ({red, green}, {blue, unused}), so that the
// bilinear blend runs on all three channels at once. Every lane performs exactly the scalar operations of
// RgbImage::sampleBilinear in the same order, so the results are bit-identical.
struct PatchSampler::Pixel {
    Pair redGreen;
    Pair blueUnused;
};

struct PatchSampler::Scratch {
    std::vector<Pixel> plane;
    std::vector<std::array<float, 3>> cells = std::vector<std::array<float, 3>>(MAX_IDS * MAX_IDS);
    std::vector<std::uint32_t> stamps = std::vector<std::uint32_t>(MAX_IDS * MAX_IDS, 0);
    // Per mask cell of the patch being extracted: its cache slot; and the mask cells still to compute.
    std::array<std::uint16_t, Patch::CELLS> slots{};
    std::array<std::uint16_t, Patch::CELLS> missing{};
    Patch patch;
    std::uint32_t generation = 0;
    bool busy = false;
};

namespace {

PatchSampler::Scratch& threadScratch() {
    thread_local PatchSampler::Scratch scratch;
    return scratch;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VELDRIN_WIDE_CELLS 1

// A pixel {red, green, blue, unused} in one 256-bit vector (the Pixel's two halves, loaded together).
using Quad = double __attribute__((vector_size(32)));

// The cells `missing[0..count)` of one patch from the plane, as PatchSampler::cellFromPlane computes them,
// on processors with 256-bit vectors: the four lanes perform each pixel's blend with the same scalar
// operations in the same order as the two 128-bit halves do, so the cells are bit-identical; a sample then
// takes four vector products instead of eight. No fused multiply-add is enabled here.
template <std::int32_t F>
__attribute__((target("avx2"))) void wideCells(const PatchSampler::Pixel* plane, std::int64_t stride,
                                               std::int64_t origin, const PatchSampler::AxisSample* xs,
                                               const PatchSampler::AxisSample* ys,
                                               const std::uint16_t* missing, const std::uint16_t* slots,
                                               std::size_t count, std::array<float, 3>* cells) {
    const MaskCells& mask = maskCells();
    for (std::size_t m = 0; m < count; ++m) {
        const std::size_t i = missing[m];
        const PatchSampler::AxisSample* cellXs = xs + std::size_t{mask.columns[i]} * F;
        const PatchSampler::AxisSample* cellYs = ys + std::size_t{mask.rows[i]} * F;
        Quad sum{0.0, 0.0, 0.0, 0.0};
#pragma GCC unroll 6
        for (std::int32_t j = 0; j < F; ++j) {
            const PatchSampler::AxisSample y = cellYs[j];
            const std::int64_t row = y.index * stride - origin;
#pragma GCC unroll 6
            for (std::int32_t k = 0; k < F; ++k) {
                const PatchSampler::AxisSample x = cellXs[k];
                const PatchSampler::Pixel* p = plane + (row + x.index);
                const double w00 = x.oneMinusT * y.oneMinusT;
                const double w10 = x.t * y.oneMinusT;
                const double w01 = x.oneMinusT * y.t;
                const double w11 = x.t * y.t;
                Quad p00;
                Quad p10;
                Quad p01;
                Quad p11;
                std::memcpy(&p00, p, sizeof p00);
                std::memcpy(&p10, p + 1, sizeof p10);
                std::memcpy(&p01, p + stride, sizeof p01);
                std::memcpy(&p11, p + stride + 1, sizeof p11);
                sum += w00 * p00 + w10 * p10 + w01 * p01 + w11 * p11;
            }
        }
        constexpr double SAMPLES = F * F;
        constexpr bool EXACT_INVERSE = F == 2 || F == 4;
        const Quad mean = EXACT_INVERSE ? sum * (1.0 / SAMPLES) : sum / SAMPLES;
        std::array<float, 3>& out = cells[slots[i]];
        out[0] = static_cast<float>(mean[0]);
        out[1] = static_cast<float>(mean[1]);
        out[2] = static_cast<float>(mean[2]);
    }
}

#endif

std::atomic<bool> wideVectorsAllowed{true};

bool hasWideVectors() {
#ifdef VELDRIN_WIDE_CELLS
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide && wideVectorsAllowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

}  // namespace

PatchSampler::PatchSampler(const RgbImage& image, double radius, std::span<const double> xs,
                           std::span<const double> ys)
    : image_(image), radius_(radius) {
    require(!xs.empty() && xs.size() <= MAX_CENTRES && !ys.empty() && ys.size() <= MAX_CENTRES);
    cell_ = (radius + radius) / Patch::GRID;
    f_ = Patch::subSamples(radius);
    samples_ = static_cast<double>(f_ * f_);
    std::copy(xs.begin(), xs.end(), x_.centres.begin());
    x_.count = xs.size();
    std::copy(ys.begin(), ys.end(), y_.centres.begin());
    y_.count = ys.size();

    Scratch& shared = threadScratch();
    if (shared.busy) {
        ownScratch_ = std::make_unique<Scratch>();
        scratch_ = ownScratch_.get();
    } else {
        shared.busy = true;
        scratch_ = &shared;
    }
    if (++scratch_->generation == 0) {  // wrapped: forget every stamp
        std::fill(scratch_->stamps.begin(), scratch_->stamps.end(), 0u);
        scratch_->generation = 1;
    }
    generation_ = scratch_->generation;

    prepare(x_, 0);
    prepare(y_, 0);
    buildPlane();
}

void PatchSampler::allowWideVectors(bool allowed) {
    wideVectorsAllowed.store(allowed, std::memory_order_relaxed);
}

bool PatchSampler::wideVectors() {
    return hasWideVectors();
}

PatchSampler::~PatchSampler() {
    if (ownScratch_ == nullptr) {
        scratch_->busy = false;
    }
}

void PatchSampler::prepare(Axis& axis, std::size_t centre) {
    const std::size_t f = static_cast<std::size_t>(f_);
    std::array<AxisSample, TABLE>& table = axis.samples[centre];
    // Position of sub-sample k of column c: (centre − radius) + cell·(c + (k + 0.5)/f), split as the bilinear
    // sampler splits it.
    const double first = axis.centres[centre] - radius_;
    std::array<double, Patch::MAX_SUB_SAMPLES> within{};
    for (std::size_t k = 0; k < f; ++k) {
        within[k] = (static_cast<double>(k) + 0.5) / f_;
    }
    for (std::size_t c = 0; c < Patch::GRID; ++c) {
        for (std::size_t k = 0; k < f; ++k) {
            const double shifted = first + cell_ * (static_cast<double>(c) + within[k]) - 0.5;
            const std::int32_t index = saturatingInt(std::floor(shifted));
            const double t = shifted - index;
            table[c * f + k] = {index, t, 1 - t};
        }
    }

    const auto sameColumn = [&](std::size_t otherCentre, std::size_t a, std::size_t b) {
        const AxisSample* p = &table[a * f];
        const AxisSample* q = &axis.samples[otherCentre][b * f];
        for (std::size_t k = 0; k < f; ++k) {
            if (p[k].index != q[k].index ||
                std::bit_cast<std::uint64_t>(p[k].t) != std::bit_cast<std::uint64_t>(q[k].t)) {
                return false;
            }
        }
        return true;
    };
    for (std::size_t c = 0; c < Patch::GRID; ++c) {
        bool found = false;
        // A centre one cell away repeats the neighbouring columns of the others, so only columns up to two
        // apart are compared.
        for (std::size_t other = 0; other < centre && !found; ++other) {
            if (!axis.prepared[other]) {
                continue;
            }
            for (const std::ptrdiff_t d : {0, -1, 1, -2, 2}) {
                const std::ptrdiff_t candidate = static_cast<std::ptrdiff_t>(c) + d;
                if (!found && candidate >= 0 && candidate < static_cast<std::ptrdiff_t>(Patch::GRID) &&
                    sameColumn(other, c, static_cast<std::size_t>(candidate))) {
                    axis.ids[centre][c] = axis.ids[other][static_cast<std::size_t>(candidate)];
                    found = true;
                }
            }
        }
        if (!found) {
            axis.ids[centre][c] = static_cast<std::uint8_t>(axis.nextId++);
        }
    }

    axis.prepared[centre] = true;
}

void PatchSampler::buildPlane() {
    // Every pixel a prepared centre's samples touch: from the lowest index to one past the highest.
    const auto bounds = [this](const Axis& axis, std::int64_t& first, std::int64_t& size) {
        std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
        std::int32_t highest = std::numeric_limits<std::int32_t>::min();
        for (std::size_t centre = 0; centre < axis.count; ++centre) {
            if (!axis.prepared[centre]) {
                continue;
            }
            for (std::size_t i = 0; i < Patch::GRID * static_cast<std::size_t>(f_); ++i) {
                lowest = std::min(lowest, axis.samples[centre][i].index);
                highest = std::max(highest, axis.samples[centre][i].index);
            }
        }
        first = lowest;
        size = std::int64_t{highest} + 2 - first;
    };
    bounds(x_, planeX_, planeWidth_);
    bounds(y_, planeY_, planeHeight_);
    plane_ = planeWidth_ > 0 && planeHeight_ > 0 && planeWidth_ <= MAX_PLANE_PIXELS &&
             planeWidth_ * planeHeight_ <= MAX_PLANE_PIXELS;
    if (!plane_) {
        return;  // sample the image directly
    }
    std::vector<Pixel>& plane = scratch_->plane;
    plane.resize(static_cast<std::size_t>(planeWidth_ * planeHeight_));
    const std::int64_t width = image_.width();
    const std::int64_t height = image_.height();
    const std::int32_t* data = image_.data();
    // Columns of the plane that lie inside the image.
    const std::int64_t inFirst = std::clamp<std::int64_t>(-planeX_, 0, planeWidth_);
    const std::int64_t inEnd = std::clamp<std::int64_t>(width - planeX_, inFirst, planeWidth_);
    const Pixel black{{0.0, 0.0}, {0.0, 0.0}};
    for (std::int64_t py = 0; py < planeHeight_; ++py) {
        const std::int64_t y = planeY_ + py;
        Pixel* out = plane.data() + py * planeWidth_;
        if (y < 0 || y >= height) {
            std::fill(out, out + planeWidth_, black);
            continue;
        }
        std::fill(out, out + inFirst, black);
        const std::int64_t rowStart = y * width + planeX_;  // image index of plane column 0 (may be negative)
        for (std::int64_t px = inFirst; px < inEnd; ++px) {
            const std::int32_t argb = data[rowStart + px];
            out[px] =
                Pixel{{static_cast<double>(RgbImage::red(argb)), static_cast<double>(RgbImage::green(argb))},
                      {static_cast<double>(RgbImage::blue(argb)), 0.0}};
        }
        std::fill(out + inEnd, out + planeWidth_, black);
    }
}

template <std::int32_t F>
void PatchSampler::cellFromPlane(const Pixel* plane, const AxisSample* xs, const AxisSample* ys,
                                 float out[3]) const {
    const std::int64_t stride = planeWidth_;
    const std::int64_t origin = planeY_ * stride + planeX_;
    Pair sumRedGreen{0.0, 0.0};
    Pair sumBlue{0.0, 0.0};
#pragma GCC unroll 6
    for (std::int32_t j = 0; j < F; ++j) {
        const AxisSample y = ys[j];
        const std::int64_t row = y.index * stride - origin;
#pragma GCC unroll 6
        for (std::int32_t k = 0; k < F; ++k) {
            const AxisSample x = xs[k];
            const Pixel* p = plane + (row + x.index);
            // The weights of RgbImage::sampleBilinear: (1 − tx)(1 − ty), tx(1 − ty), (1 − tx)ty, tx·ty.
            const double w00 = x.oneMinusT * y.oneMinusT;
            const double w10 = x.t * y.oneMinusT;
            const double w01 = x.oneMinusT * y.t;
            const double w11 = x.t * y.t;
            const Pixel& p00 = p[0];
            const Pixel& p10 = p[1];
            const Pixel& p01 = p[stride];
            const Pixel& p11 = p[stride + 1];
            sumRedGreen += w00 * p00.redGreen + w10 * p10.redGreen + w01 * p01.redGreen + w11 * p11.redGreen;
            sumBlue +=
                w00 * p00.blueUnused + w10 * p10.blueUnused + w01 * p01.blueUnused + w11 * p11.blueUnused;
        }
    }
    // Dividing by 4 or 16 is the same as multiplying by their exact reciprocals; 9, 25, 36 divide.
    constexpr double SAMPLES = F * F;
    constexpr bool EXACT_INVERSE = F == 2 || F == 4;
    const Pair meanRedGreen = EXACT_INVERSE ? sumRedGreen * (1.0 / SAMPLES) : sumRedGreen / SAMPLES;
    const Pair meanBlue = EXACT_INVERSE ? sumBlue * (1.0 / SAMPLES) : sumBlue / SAMPLES;
    out[0] = static_cast<float>(meanRedGreen[0]);
    out[1] = static_cast<float>(meanRedGreen[1]);
    out[2] = static_cast<float>(meanBlue[0]);
}

template <std::int32_t F>
void PatchSampler::cellsFromPlane(std::size_t xi, std::size_t yi, std::size_t count) {
    const Pixel* plane = scratch_->plane.data();
    const MaskCells& mask = maskCells();
    const AxisSample* xs = x_.samples[xi].data();
    const AxisSample* ys = y_.samples[yi].data();
#ifdef VELDRIN_WIDE_CELLS
    if (hasWideVectors()) {
        wideCells<F>(plane, planeWidth_, planeY_ * planeWidth_ + planeX_, xs, ys, scratch_->missing.data(),
                     scratch_->slots.data(), count, scratch_->cells.data());
        return;
    }
#endif
    for (std::size_t m = 0; m < count; ++m) {
        const std::size_t i = scratch_->missing[m];
        cellFromPlane<F>(plane, xs + std::size_t{mask.columns[i]} * F, ys + std::size_t{mask.rows[i]} * F,
                         scratch_->cells[scratch_->slots[i]].data());
    }
}

void PatchSampler::computeCell(const AxisSample* xs, const AxisSample* ys, float out[3]) const {
    // Directly from the image, with RgbImage::sampleBilinear's arithmetic (black outside the image).
    const std::int32_t width = image_.width();
    const std::int32_t height = image_.height();
    const std::int32_t* data = image_.data();
    const auto at = [&](std::int64_t col, std::int64_t r) -> std::int32_t {
        if (col < 0 || col >= width || r < 0 || r >= height) {
            return 0;
        }
        return data[r * width + col];
    };
    double sums[3] = {0.0, 0.0, 0.0};
    for (std::int32_t j = 0; j < f_; ++j) {
        const AxisSample y = ys[j];
        for (std::int32_t k = 0; k < f_; ++k) {
            const AxisSample x = xs[k];
            const std::int32_t c00 = at(x.index, y.index);
            const std::int32_t c10 = at(std::int64_t{x.index} + 1, y.index);
            const std::int32_t c01 = at(x.index, std::int64_t{y.index} + 1);
            const std::int32_t c11 = at(std::int64_t{x.index} + 1, std::int64_t{y.index} + 1);
            const double w00 = x.oneMinusT * y.oneMinusT;
            const double w10 = x.t * y.oneMinusT;
            const double w01 = x.oneMinusT * y.t;
            const double w11 = x.t * y.t;
            sums[0] += w00 * RgbImage::red(c00) + w10 * RgbImage::red(c10) + w01 * RgbImage::red(c01) +
                       w11 * RgbImage::red(c11);
            sums[1] += w00 * RgbImage::green(c00) + w10 * RgbImage::green(c10) + w01 * RgbImage::green(c01) +
                       w11 * RgbImage::green(c11);
            sums[2] += w00 * RgbImage::blue(c00) + w10 * RgbImage::blue(c10) + w01 * RgbImage::blue(c01) +
                       w11 * RgbImage::blue(c11);
        }
    }
    for (std::size_t c = 0; c < 3; ++c) {
        out[c] = static_cast<float>(sums[c] / samples_);
    }
}

const Patch& PatchSampler::extract(std::size_t xi, std::size_t yi) {
    require(xi < x_.count && yi < y_.count);
    if (!x_.prepared[xi] || !y_.prepared[yi]) {
        // The first patch away from the first centre: prepare every centre and widen the plane to all.
        for (std::size_t centre = 0; centre < x_.count; ++centre) {
            if (!x_.prepared[centre]) {
                prepare(x_, centre);
            }
        }
        for (std::size_t centre = 0; centre < y_.count; ++centre) {
            if (!y_.prepared[centre]) {
                prepare(y_, centre);
            }
        }
        buildPlane();
    }
    const MaskCells& mask = maskCells();
    const std::array<std::uint8_t, Patch::GRID>& rowIds = y_.ids[yi];
    const std::array<std::uint8_t, Patch::GRID>& columnIds = x_.ids[xi];
    std::uint32_t* stamps = scratch_->stamps.data();
    std::uint16_t* slots = scratch_->slots.data();
    std::uint16_t* missing = scratch_->missing.data();
    // The patch's cache slots (distinct: the columns, and the rows, of one centre all differ), and the cells
    // not computed yet, collected without a branch per cell.
    std::size_t count = 0;
    for (std::size_t i = 0; i < Patch::CELLS; ++i) {
        const std::size_t slot = std::size_t{rowIds[mask.rows[i]]} * MAX_IDS + columnIds[mask.columns[i]];
        slots[i] = static_cast<std::uint16_t>(slot);
        missing[count] = static_cast<std::uint16_t>(i);
        count += stamps[slot] != generation_ ? 1 : 0;
        stamps[slot] = generation_;
    }
    if (plane_) {
        switch (f_) {
            case 2:
                cellsFromPlane<2>(xi, yi, count);
                break;
            case 3:
                cellsFromPlane<3>(xi, yi, count);
                break;
            case 4:
                cellsFromPlane<4>(xi, yi, count);
                break;
            case 5:
                cellsFromPlane<5>(xi, yi, count);
                break;
            default:
                cellsFromPlane<6>(xi, yi, count);
                break;
        }
    } else {
        const std::size_t f = static_cast<std::size_t>(f_);
        for (std::size_t m = 0; m < count; ++m) {
            const std::size_t i = missing[m];
            computeCell(&x_.samples[xi][mask.columns[i] * f], &y_.samples[yi][mask.rows[i] * f],
                        scratch_->cells[slots[i]].data());
        }
    }

    // The cells' colours in mask order, one array per channel (every entry written here).
    const std::array<float, 3>* cells = scratch_->cells.data();
    std::array<Patch::Channel, 3> colours;
    for (std::size_t i = 0; i < Patch::CELLS; ++i) {
        const std::array<float, 3>& cell = cells[slots[i]];
        colours[0][i] = cell[0];
        colours[1][i] = cell[1];
        colours[2][i] = cell[2];
    }
    PatchNormaliser::normalise(colours, scratch_->patch.channels_, hasWideVectors());
    return scratch_->patch;
}

}  // namespace veldrin::core
