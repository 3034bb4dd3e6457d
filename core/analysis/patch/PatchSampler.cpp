#include "analysis/patch/PatchSampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "analysis/patch/PatchNormaliser.h"
#include "common/Rounding.h"
#include "veldrin/core/common/Errors.h"

namespace veldrin::core {
namespace {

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

// A pixel of the plane: red, green, blue and an unused 0 as doubles, one vector, so that the bilinear blend
// runs on all three channels at once. Each lane performs exactly the scalar operations of
// RgbImage::sampleBilinear in the same order, so the results are bit-identical. (32 bytes: two SSE2 or NEON
// registers, which the compiler splits the operations across.)
using Channels4 = double __attribute__((vector_size(32)));

struct PatchSampler::Pixel {
    Channels4 value;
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

// A pixel of the image as a plane pixel (int to double is exact).
[[gnu::always_inline]] inline PatchSampler::Pixel planePixel(std::int32_t argb) {
    using Ints = std::int32_t __attribute__((vector_size(16)));
    const Ints channels = ((Ints{} + argb) >> Ints{16, 8, 0, 0}) & Ints{0xFF, 0xFF, 0xFF, 0};
    return {__builtin_convertvector(channels, Channels4)};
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
    const Pixel black{};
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
            out[px] = planePixel(data[rowStart + px]);
        }
        std::fill(out + inEnd, out + planeWidth_, black);
    }
}

template <std::int32_t F>
void PatchSampler::cellsFromPlane(std::size_t xi, std::size_t yi, const std::uint16_t* cells,
                                  std::size_t count, const CellSink& sink) {
    const Pixel* plane = scratch_->plane.data();
    const std::int64_t stride = planeWidth_;
    const std::int64_t origin = planeY_ * stride + planeX_;
    const MaskCells& mask = maskCells();
    for (std::size_t m = 0; m < count; ++m) {
        const std::size_t i = cells[m];
        const AxisSample* xs = x_.samples[xi].data() + std::size_t{mask.columns[i]} * F;
        const AxisSample* ys = y_.samples[yi].data() + std::size_t{mask.rows[i]} * F;
        Channels4 sum{};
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
                sum +=
                    w00 * p[0].value + w10 * p[1].value + w01 * p[stride].value + w11 * p[stride + 1].value;
            }
        }
        // Dividing by 4 or 16 is the same as multiplying by their exact reciprocals; 9, 25, 36 divide.
        constexpr double SAMPLES = F * F;
        constexpr bool EXACT_INVERSE = F == 2 || F == 4;
        const Channels4 mean = EXACT_INVERSE ? sum * (1.0 / SAMPLES) : sum / SAMPLES;
        const std::array<float, 3> value{static_cast<float>(mean[0]), static_cast<float>(mean[1]),
                                         static_cast<float>(mean[2])};
        // Whether every mean within REUSE_MARGIN rounds to the same float (see roundsAlikeNearby).
        using Floats4 = float __attribute__((vector_size(16)));
        const Floats4 low = __builtin_convertvector(mean - REUSE_MARGIN, Floats4);
        const Floats4 high = __builtin_convertvector(mean + REUSE_MARGIN, Floats4);
        const auto alike = low == high;  // -1 per lane that rounds alike; the unused lane is ignored
        sink.put(i, mask.rows[i], mask.columns[i], value, (alike[0] & alike[1] & alike[2]) != 0);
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
    PatchNormaliser::normalise(colours, scratch_->patch.channels_);
    return scratch_->patch;
}

}  // namespace veldrin::core
