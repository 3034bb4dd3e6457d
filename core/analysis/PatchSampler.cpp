#include "PatchSampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "PatchNormaliser.h"
#include "WideVectors.h"
#include "veldrin/core/common/Errors.h"
#include "veldrin/core/common/Rounding.h"

namespace veldrin::core {
namespace {

// Two doubles in one 128-bit vector (SSE2, NEON).
using Pair = double __attribute__((vector_size(16)));

// Largest pixel plane (a face of radius ~40 px and its neighbours one cell away); larger patches, such as a
// portrait's, sample the image directly.
constexpr std::int64_t MAX_PLANE_PIXELS = 96 * 96;

// Row and column of every cell of the mask, in mask order; and, the disc being convex, each grid row's cells
// as one run of columns.
struct MaskCells {
    std::array<std::uint8_t, Patch::CELLS> rows;
    std::array<std::uint8_t, Patch::CELLS> columns;
    std::array<std::uint8_t, Patch::GRID> runFirst;   // first column of the row's run
    std::array<std::uint8_t, Patch::GRID> runLength;  // cells of the row's run
};

const MaskCells& maskCells() {
    static const MaskCells cells = [] {
        MaskCells m{};
        const std::vector<std::int32_t>& mask = Patch::cellMask();
        for (std::size_t i = 0; i < mask.size(); ++i) {
            const auto row = static_cast<std::uint8_t>(mask[i] / Patch::GRID);
            const auto column = static_cast<std::uint8_t>(mask[i] % Patch::GRID);
            m.rows[i] = row;
            m.columns[i] = column;
            if (m.runLength[row] == 0) {
                m.runFirst[row] = column;
            }
            ++m.runLength[row];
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

// A cached cell's tag: the variants (row variant · 4 + column variant) of the positions it was computed at,
// and whether it may serve near positions.
constexpr std::uint8_t VARIANTS = 0x0F;
constexpr std::uint8_t SERVES_NEAR = 0x10;

struct PatchSampler::Scratch {
    std::vector<Pixel> plane;
    std::vector<std::array<float, 3>> cells = std::vector<std::array<float, 3>>(MAX_IDS * MAX_IDS);
    std::vector<std::uint32_t> stamps = std::vector<std::uint32_t>(MAX_IDS * MAX_IDS, 0);
    std::vector<std::uint8_t> tags = std::vector<std::uint8_t>(MAX_IDS * MAX_IDS, 0);
    // The mask cells of the patch being extracted that are still to compute.
    std::array<std::uint16_t, Patch::CELLS> missing{};
    Patch patch;
    std::uint32_t generation = 0;
    bool busy = false;
};

// Where a computed cell of the patch being extracted goes: entry i of the patch's colours, and the cache slot
// of its row and column ids, tagged with the variants of its positions.
struct PatchSampler::CellSink {
    const std::uint8_t* rowIds;
    const std::uint8_t* columnIds;
    const std::uint8_t* rowVariants;
    const std::uint8_t* columnVariants;
    std::array<float, 3>* cells;
    std::uint8_t* tags;
    std::array<Patch::Channel, 3>* colours;

    [[gnu::always_inline]] void put(std::size_t i, std::size_t row, std::size_t column,
                                    const std::array<float, 3>& value, bool servesNear) const {
        const std::size_t slot = std::size_t{rowIds[row]} * MAX_IDS + columnIds[column];
        (*colours)[0][i] = value[0];
        (*colours)[1][i] = value[1];
        (*colours)[2][i] = value[2];
        cells[slot] = value;
        tags[slot] = static_cast<std::uint8_t>((rowVariants[row] << 2) | columnVariants[column] |
                                               (servesNear ? SERVES_NEAR : 0));
    }
};

namespace {

// Every mask cell, in order: what a sampler's first patch computes.
constexpr std::array<std::uint16_t, Patch::CELLS> ALL_CELLS = [] {
    std::array<std::uint16_t, Patch::CELLS> all{};
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<std::uint16_t>(i);
    }
    return all;
}();

// Whether every mean within REUSE_MARGIN of m rounds to the float m rounds to (false for NaN).
[[gnu::always_inline]] inline bool roundsAlikeNearby(double m) {
    return static_cast<float>(m - PatchSampler::REUSE_MARGIN) ==
           static_cast<float>(m + PatchSampler::REUSE_MARGIN);
}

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
                                               const std::uint16_t* missing, std::size_t count,
                                               const PatchSampler::CellSink& sink) {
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
        const std::array<float, 3> out{static_cast<float>(mean[0]), static_cast<float>(mean[1]),
                                       static_cast<float>(mean[2])};
        using FloatQuad = float __attribute__((vector_size(16)));
        const FloatQuad low = __builtin_convertvector(mean - PatchSampler::REUSE_MARGIN, FloatQuad);
        const FloatQuad high = __builtin_convertvector(mean + PatchSampler::REUSE_MARGIN, FloatQuad);
        const auto alike = low == high;  // -1 per lane that rounds alike; the unused lane is ignored
        sink.put(i, mask.rows[i], mask.columns[i], out, (alike[0] & alike[1] & alike[2]) != 0);
    }
}

#endif

#ifdef VELDRIN_WIDE_CELLS
// n packed pixels into plane pixels {red, green, blue, 0}, one 256-bit vector each (int to double is exact).
__attribute__((target("avx2"))) void widenPixels(const std::int32_t* pixels, PatchSampler::Pixel* out,
                                                 std::int64_t n) {
    using Ints = std::int32_t __attribute__((vector_size(16)));
    for (std::int64_t i = 0; i < n; ++i) {
        const Ints channels = (Ints{} + pixels[i]) >> Ints{16, 8, 0, 0} & Ints{0xFF, 0xFF, 0xFF, 0};
        const Quad wide = __builtin_convertvector(channels, Quad);
        std::memcpy(&out[i], &wide, sizeof wide);
    }
}
#endif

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

PatchSampler::~PatchSampler() {
    if (ownScratch_ == nullptr) {
        scratch_->busy = false;
    }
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
#ifdef VELDRIN_WIDE_CELLS
        if (useWideVectors()) {
            widenPixels(data + rowStart + inFirst, out + inFirst, inEnd - inFirst);
        } else
#endif
        {
            for (std::int64_t px = inFirst; px < inEnd; ++px) {
                const std::int32_t argb = data[rowStart + px];
                out[px] = Pixel{
                    {static_cast<double>(RgbImage::red(argb)), static_cast<double>(RgbImage::green(argb))},
                    {static_cast<double>(RgbImage::blue(argb)), 0.0}};
            }
        }
        std::fill(out + inEnd, out + planeWidth_, black);
    }
}

template <std::int32_t F>
bool PatchSampler::cellFromPlane(const Pixel* plane, const AxisSample* xs, const AxisSample* ys,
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
    return roundsAlikeNearby(meanRedGreen[0]) && roundsAlikeNearby(meanRedGreen[1]) &&
           roundsAlikeNearby(meanBlue[0]);
}

template <std::int32_t F>
void PatchSampler::cellsFromPlane(std::size_t xi, std::size_t yi, const std::uint16_t* cells,
                                  std::size_t count, const CellSink& sink) {
    const Pixel* plane = scratch_->plane.data();
    const MaskCells& mask = maskCells();
    const AxisSample* xs = x_.samples[xi].data();
    const AxisSample* ys = y_.samples[yi].data();
#ifdef VELDRIN_WIDE_CELLS
    if (useWideVectors()) {
        wideCells<F>(plane, planeWidth_, planeY_ * planeWidth_ + planeX_, xs, ys, cells, count, sink);
        return;
    }
#endif
    for (std::size_t m = 0; m < count; ++m) {
        const std::size_t i = cells[m];
        std::array<float, 3> value;
        const bool servesNear = cellFromPlane<F>(plane, xs + std::size_t{mask.columns[i]} * F,
                                                 ys + std::size_t{mask.rows[i]} * F, value.data());
        sink.put(i, mask.rows[i], mask.columns[i], value, servesNear);
    }
}

bool PatchSampler::computeCell(const AxisSample* xs, const AxisSample* ys, float out[3]) const {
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
    bool servesNear = true;
    for (std::size_t c = 0; c < 3; ++c) {
        const double mean = sums[c] / samples_;
        out[c] = static_cast<float>(mean);
        servesNear = servesNear && roundsAlikeNearby(mean);
    }
    return servesNear;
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
    const std::array<std::uint8_t, Patch::GRID>& rowVariants = y_.variants[yi];
    const std::array<std::uint8_t, Patch::GRID>& columnVariants = x_.variants[xi];
    std::uint32_t* stamps = scratch_->stamps.data();
    const std::uint8_t* tags = scratch_->tags.data();
    const std::array<float, 3>* cached = scratch_->cells.data();
    std::uint16_t* missing = scratch_->missing.data();
    // The cells' colours in mask order, one array per channel (every entry written below).
    std::array<Patch::Channel, 3> colours;
    const CellSink sink{rowIds.data(),
                        columnIds.data(),
                        rowVariants.data(),
                        columnVariants.data(),
                        scratch_->cells.data(),
                        scratch_->tags.data(),
                        &colours};
    // The cells to compute: those not cached yet, and those cached at near positions whose mean is too close
    // to a float boundary to serve this patch. The cached ones are copied into the colours on the way (the
    // copies of the others are overwritten when they are computed). The slots of one patch are distinct: the
    // columns, and the rows, of one centre all have different ids. The sampler's first patch finds nothing
    // cached.
    const bool first = !extracted_;
    extracted_ = true;
    // Locals, so that the byte stores below (which may alias anything) do not force reloads.
    const std::uint32_t generation = generation_;
    const std::uint16_t* toCompute = ALL_CELLS.data();
    std::size_t count = Patch::CELLS;
    if (first) {
        for (std::size_t row = 0; row < Patch::GRID; ++row) {
            const std::size_t rowSlot = std::size_t{rowIds[row]} * MAX_IDS;
            const std::size_t end = std::size_t{mask.runFirst[row]} + mask.runLength[row];
            for (std::size_t column = mask.runFirst[row]; column < end; ++column) {
                stamps[rowSlot + columnIds[column]] = generation;
            }
        }
    } else {
        count = 0;
        std::size_t i = 0;
        for (std::size_t row = 0; row < Patch::GRID; ++row) {
            const std::size_t rowSlot = std::size_t{rowIds[row]} * MAX_IDS;
            const std::uint32_t rowVariant = std::uint32_t{rowVariants[row]} << 2;
            const std::size_t end = std::size_t{mask.runFirst[row]} + mask.runLength[row];
            for (std::size_t column = mask.runFirst[row]; column < end; ++column, ++i) {
                const std::size_t slot = rowSlot + columnIds[column];
                const std::uint32_t tag = tags[slot];
                // Bitwise rather than short-circuit operators: whether a cell is cached is data-dependent, a
                // branch on it would be mispredicted.
                const std::uint32_t usable =
                    static_cast<std::uint32_t>(stamps[slot] == generation) &
                    (static_cast<std::uint32_t>((tag & VARIANTS) == (rowVariant | columnVariants[column])) |
                     static_cast<std::uint32_t>((tag & SERVES_NEAR) != 0));
                const std::array<float, 3> value = cached[slot];
                colours[0][i] = value[0];
                colours[1][i] = value[1];
                colours[2][i] = value[2];
                missing[count] = static_cast<std::uint16_t>(i);
                count += usable ^ 1u;
                stamps[slot] = generation;
            }
        }
        toCompute = missing;
    }
    if (plane_) {
        switch (f_) {
            case 2:
                cellsFromPlane<2>(xi, yi, toCompute, count, sink);
                break;
            case 3:
                cellsFromPlane<3>(xi, yi, toCompute, count, sink);
                break;
            case 4:
                cellsFromPlane<4>(xi, yi, toCompute, count, sink);
                break;
            case 5:
                cellsFromPlane<5>(xi, yi, toCompute, count, sink);
                break;
            default:
                cellsFromPlane<6>(xi, yi, toCompute, count, sink);
                break;
        }
    } else {
        const std::size_t f = static_cast<std::size_t>(f_);
        for (std::size_t m = 0; m < count; ++m) {
            const std::size_t i = toCompute[m];
            std::array<float, 3> value;
            const bool servesNear = computeCell(&x_.samples[xi][mask.columns[i] * f],
                                                &y_.samples[yi][mask.rows[i] * f], value.data());
            sink.put(i, mask.rows[i], mask.columns[i], value, servesNear);
        }
    }
    PatchNormaliser::normalise(colours, scratch_->patch.channels_, useWideVectors());
    return scratch_->patch;
}

}  // namespace veldrin::core
