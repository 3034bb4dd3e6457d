#include "veldrin/core/analysis/Patch.h"

#include <algorithm>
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

// One pixel's red, green and blue as doubles in two 2-lane vectors ({red, green}, {blue, unused}), so that
// the bilinear blend runs on all three channels at once with plain 128-bit vector instructions (SSE2, NEON).
// Every lane performs exactly the scalar operations of RgbImage::sampleBilinear in the same order, so the
// results are bit-identical.
using Pair = double __attribute__((vector_size(16)));
struct Rgb {
    Pair redGreen;
    Pair blueUnused;
};

// Largest region, in pixels, that is copied into a plane of doubles before sampling: enough for a face of
// radius ~40 px (a minimap icon's face is ~12 px). Larger patches (portraits) sample the image directly.
constexpr std::int64_t MAX_PLANE_PIXELS = 84 * 84;

// Per-thread scratch plane, grown once and reused, so that extraction allocates nothing per frame.
std::vector<Rgb>& planeScratch() {
    thread_local std::vector<Rgb> plane;
    return plane;
}

// Centres the three channels to mean 0 and scales each to length 1; a channel whose centred length is below
// 1e-6 is flat and becomes all zeros. Means and lengths are summed in double, in cell order, over the float
// cell values; the three channels are walked together only so that their sums proceed side by side.
void normalise(std::array<Patch::Channel, 3>& channels) {
    Patch::Channel& red = channels[0];
    Patch::Channel& green = channels[1];
    Patch::Channel& blue = channels[2];
    double sumRed = 0.0;
    double sumGreen = 0.0;
    double sumBlue = 0.0;
    for (std::size_t i = 0; i < Patch::CELLS; ++i) {
        sumRed += static_cast<double>(red[i]);
        sumGreen += static_cast<double>(green[i]);
        sumBlue += static_cast<double>(blue[i]);
    }
    const double meanRed = sumRed / Patch::CELLS;
    const double meanGreen = sumGreen / Patch::CELLS;
    const double meanBlue = sumBlue / Patch::CELLS;
    double squaresRed = 0.0;
    double squaresGreen = 0.0;
    double squaresBlue = 0.0;
    for (std::size_t i = 0; i < Patch::CELLS; ++i) {
        const double r = static_cast<double>(red[i]) - meanRed;
        const double g = static_cast<double>(green[i]) - meanGreen;
        const double b = static_cast<double>(blue[i]) - meanBlue;
        red[i] = static_cast<float>(r);
        green[i] = static_cast<float>(g);
        blue[i] = static_cast<float>(b);
        squaresRed += r * r;
        squaresGreen += g * g;
        squaresBlue += b * b;
    }
    const double squares[3] = {squaresRed, squaresGreen, squaresBlue};
    for (std::size_t c = 0; c < 3; ++c) {
        const double norm = std::sqrt(squares[c]);
        if (norm < 1e-6) {
            channels[c].fill(0.0f);
            continue;
        }
        for (float& v : channels[c]) {
            v = static_cast<float>(static_cast<double>(v) / norm);
        }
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
    const std::size_t positions = static_cast<std::size_t>(GRID * f);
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
    const bool exactInverse = f == 2 || f == 4;  // 1/4 and 1/16 are exact, so x·(1/n) equals x/n
    const double inverse = 1.0 / samples;

    // The pixels any sample can touch: from the smallest to one past the largest index on each axis.
    const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(positions),
                                                  [](AxisSample a, AxisSample b) { return a.index < b.index; });
    const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(positions),
                                                  [](AxisSample a, AxisSample b) { return a.index < b.index; });
    const std::int64_t x0 = minX->index;
    const std::int64_t y0 = minY->index;
    const std::int64_t planeWidth = std::int64_t{maxX->index} - x0 + 2;
    const std::int64_t planeHeight = std::int64_t{maxY->index} - y0 + 2;

    if (planeWidth * planeHeight <= MAX_PLANE_PIXELS) {
        // Copy the region once into doubles (black outside the image), then blend from the plane.
        std::vector<Rgb>& plane = planeScratch();
        plane.resize(static_cast<std::size_t>(planeWidth * planeHeight));
        const std::int32_t width = image.width();
        const std::int32_t height = image.height();
        const std::int32_t* data = image.data();
        for (std::int64_t py = 0; py < planeHeight; ++py) {
            const std::int64_t y = y0 + py;
            Rgb* out = plane.data() + py * planeWidth;
            for (std::int64_t px = 0; px < planeWidth; ++px) {
                const std::int64_t x = x0 + px;
                if (x < 0 || x >= width || y < 0 || y >= height) {
                    out[px] = Rgb{{0.0, 0.0}, {0.0, 0.0}};
                    continue;
                }
                const std::int32_t argb = data[y * width + x];
                out[px] = Rgb{{static_cast<double>(RgbImage::red(argb)), static_cast<double>(RgbImage::green(argb))},
                              {static_cast<double>(RgbImage::blue(argb)), 0.0}};
            }
        }
        for (std::size_t i = 0; i < mask.size(); ++i) {
            const std::int32_t column = mask[i] % GRID;
            const std::int32_t row = mask[i] / GRID;
            Pair sumRedGreen{0.0, 0.0};
            Pair sumBlue{0.0, 0.0};
            for (std::int32_t j = 0; j < f; ++j) {
                const AxisSample y = ys[static_cast<std::size_t>(row * f + j)];
                const Rgb* rowPixels = plane.data() + (y.index - y0) * planeWidth - x0;
                const double ty = y.t;
                for (std::int32_t k = 0; k < f; ++k) {
                    const AxisSample x = xs[static_cast<std::size_t>(column * f + k)];
                    const Rgb* p = rowPixels + x.index;
                    const double tx = x.t;
                    const double w00 = (1 - tx) * (1 - ty);
                    const double w10 = tx * (1 - ty);
                    const double w01 = (1 - tx) * ty;
                    const double w11 = tx * ty;
                    const Rgb& p00 = p[0];
                    const Rgb& p10 = p[1];
                    const Rgb& p01 = p[planeWidth];
                    const Rgb& p11 = p[planeWidth + 1];
                    sumRedGreen += w00 * p00.redGreen + w10 * p10.redGreen + w01 * p01.redGreen + w11 * p11.redGreen;
                    sumBlue += w00 * p00.blueUnused + w10 * p10.blueUnused + w01 * p01.blueUnused + w11 * p11.blueUnused;
                }
            }
            // Dividing by 4 or 16 is the same as multiplying by their exact reciprocals; 9, 25, 36 divide.
            const Pair meanRedGreen = exactInverse ? sumRedGreen * inverse : sumRedGreen / samples;
            const Pair meanBlue = exactInverse ? sumBlue * inverse : sumBlue / samples;
            patch.channels_[0][i] = static_cast<float>(meanRedGreen[0]);
            patch.channels_[1][i] = static_cast<float>(meanRedGreen[1]);
            patch.channels_[2][i] = static_cast<float>(meanBlue[0]);
        }
    } else {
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
    }
    normalise(patch.channels_);
    return patch;
}

double Patch::zncc(const Patch& other) const {
    // Products in float, each channel's dot product summed in double in cell order; the three channels are
    // walked together only so that their sums proceed side by side.
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    for (std::size_t i = 0; i < CELLS; ++i) {
        const float r = channels_[0][i] * other.channels_[0][i];
        const float g = channels_[1][i] * other.channels_[1][i];
        const float b = channels_[2][i] * other.channels_[2][i];
        red += static_cast<double>(r);
        green += static_cast<double>(g);
        blue += static_cast<double>(b);
    }
    return (0.0 + red + green + blue) / 3;
}

}  // namespace veldrin::core
