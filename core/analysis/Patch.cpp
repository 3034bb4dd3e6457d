#include "veldrin/core/analysis/Patch.h"

#include <cmath>

#include "veldrin/core/common/Rounding.h"

namespace veldrin::core {
namespace {

// Most sub-samples per cell side, so the per-extraction position tables have a fixed size.
constexpr std::int32_t MAX_SUB_SAMPLES = 6;

// One axis of a sample position, split as RgbImage::sampleBilinear splits it: the integer pixel whose centre
// lies at or before the position (x0) and the fraction towards the next pixel (t).
struct AxisSample {
    std::int32_t index;
    double t;
};

AxisSample axisSample(double position) {
    const double f = position - 0.5;
    const std::int32_t i = saturatingInt(std::floor(f));
    return {i, f - i};
}

// Adds the bilinear red, green and blue at (x, y) to sums. The arithmetic is exactly that of
// RgbImage::sampleBilinear (same weights, same order of the four products, black outside the image); it is
// repeated here only so that the 1 800-odd samples of one patch skip the per-call range check and reuse the
// per-column and per-row position tables.
void addSample(const RgbImage& image, AxisSample x, AxisSample y, double sums[3]) {
    const std::int32_t width = image.width();
    const std::int32_t height = image.height();
    const std::int32_t* data = image.data();
    std::int32_t c00 = 0;
    std::int32_t c10 = 0;
    std::int32_t c01 = 0;
    std::int32_t c11 = 0;
    if (x.index >= 0 && y.index >= 0 && x.index < width - 1 && y.index < height - 1) {
        const std::int32_t* row = data + static_cast<std::size_t>(y.index) * static_cast<std::size_t>(width) + x.index;
        c00 = row[0];
        c10 = row[1];
        c01 = row[width];
        c11 = row[width + 1];
    } else {
        // 64-bit so that index + 1 cannot overflow at the saturation limit.
        const auto at = [&](std::int64_t col, std::int64_t r) -> std::int32_t {
            if (col < 0 || col >= width || r < 0 || r >= height) {
                return 0;
            }
            return data[r * width + col];
        };
        c00 = at(x.index, y.index);
        c10 = at(std::int64_t{x.index} + 1, y.index);
        c01 = at(x.index, std::int64_t{y.index} + 1);
        c11 = at(std::int64_t{x.index} + 1, std::int64_t{y.index} + 1);
    }
    const double tx = x.t;
    const double ty = y.t;
    const double w00 = (1 - tx) * (1 - ty);
    const double w10 = tx * (1 - ty);
    const double w01 = (1 - tx) * ty;
    const double w11 = tx * ty;
    sums[0] += w00 * RgbImage::red(c00) + w10 * RgbImage::red(c10) + w01 * RgbImage::red(c01) +
               w11 * RgbImage::red(c11);
    sums[1] += w00 * RgbImage::green(c00) + w10 * RgbImage::green(c10) + w01 * RgbImage::green(c01) +
               w11 * RgbImage::green(c11);
    sums[2] += w00 * RgbImage::blue(c00) + w10 * RgbImage::blue(c10) + w01 * RgbImage::blue(c01) +
               w11 * RgbImage::blue(c11);
}

// Centres a channel to mean 0 and scales it to length 1; a channel whose centred length is below 1e-6 is
// flat and becomes all zeros. The mean and the length are summed in double over the float cell values.
void normalise(Patch::Channel& channel) {
    double sum = 0.0;
    for (const float v : channel) {
        sum += static_cast<double>(v);
    }
    const double mean = sum / Patch::CELLS;
    double squares = 0.0;
    for (float& v : channel) {
        const double centred = static_cast<double>(v) - mean;
        v = static_cast<float>(centred);
        squares += centred * centred;
    }
    const double norm = std::sqrt(squares);
    if (norm < 1e-6) {
        channel.fill(0.0f);
        return;
    }
    for (float& v : channel) {
        v = static_cast<float>(static_cast<double>(v) / norm);
    }
}

}  // namespace

const std::vector<std::int32_t>& Patch::cellMask() {
    static const std::vector<std::int32_t> mask = [] {
        std::vector<std::int32_t> cells;
        cells.reserve(CELLS);
        for (std::int32_t row = 0; row < GRID; ++row) {
            for (std::int32_t column = 0; column < GRID; ++column) {
                const double v = (row + 0.5) / GRID * 2 - 1;
                const double u = (column + 0.5) / GRID * 2 - 1;
                if (v * v + u * u <= 1) {
                    cells.push_back(row * GRID + column);
                }
            }
        }
        return cells;
    }();
    return mask;
}

std::int32_t Patch::subSamples(double radius) {
    const double cell = (radius + radius) / GRID;
    const std::int32_t f = saturatingInt(std::ceil(cell));
    if (f > MAX_SUB_SAMPLES) {
        return MAX_SUB_SAMPLES;
    }
    if (f < 3) {
        return 2;
    }
    return f;
}

Patch Patch::extract(const RgbImage& image, double cx, double cy, double radius) {
    const double cell = (radius + radius) / GRID;
    const std::int32_t f = subSamples(radius);
    const double left = cx - radius;
    const double top = cy - radius;

    // Sample positions depend only on (column, k) horizontally and (row, j) vertically:
    // x = left + cell·(column + (k + 0.5)/f), y = top + cell·(row + (j + 0.5)/f).
    std::array<AxisSample, GRID * MAX_SUB_SAMPLES> xs;
    std::array<AxisSample, GRID * MAX_SUB_SAMPLES> ys;
    for (std::int32_t c = 0; c < GRID; ++c) {
        for (std::int32_t k = 0; k < f; ++k) {
            const double within = (k + 0.5) / f;
            xs[static_cast<std::size_t>(c * f + k)] = axisSample(left + cell * (c + within));
            ys[static_cast<std::size_t>(c * f + k)] = axisSample(top + cell * (c + within));
        }
    }

    Patch patch;
    const std::vector<std::int32_t>& mask = cellMask();
    const double samples = static_cast<double>(f * f);
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const std::int32_t column = mask[i] % GRID;
        const std::int32_t row = mask[i] / GRID;
        double sums[3] = {0.0, 0.0, 0.0};
        for (std::int32_t j = 0; j < f; ++j) {
            const AxisSample y = ys[static_cast<std::size_t>(row * f + j)];
            for (std::int32_t k = 0; k < f; ++k) {
                addSample(image, xs[static_cast<std::size_t>(column * f + k)], y, sums);
            }
        }
        for (std::size_t c = 0; c < 3; ++c) {
            patch.channels_[c][i] = static_cast<float>(sums[c] / samples);
        }
    }
    for (Channel& channel : patch.channels_) {
        normalise(channel);
    }
    return patch;
}

double Patch::zncc(const Patch& other) const {
    double total = 0.0;
    for (std::size_t c = 0; c < 3; ++c) {
        const Channel& a = channels_[c];
        const Channel& b = other.channels_[c];
        double dot = 0.0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const float product = a[i] * b[i];
            dot += static_cast<double>(product);
        }
        total += dot;
    }
    return total / 3;
}

}  // namespace veldrin::core
