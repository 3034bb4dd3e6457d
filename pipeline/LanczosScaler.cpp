/*
 * Resizes 8-bit four-channel images with a separable Lanczos filter. prepare builds, for each
 * axis, a table of source indices and normalised weights for every output pixel, and keeps it
 * until that axis's lengths change. resize uses the horizontal table to turn source rows into
 * float rows held in a ring. It then blends those rows with the vertical table into each output
 * row, clamps the result and rounds it to bytes. The tables and working buffers are members reused
 * across calls.
 */
#include "LanczosScaler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace tarvelin::pipeline {

namespace {

// Windowed sinc, sinc(x)·sinc(x/LOBES), zero outside ±LOBES; x == 0 returns 1 directly because the
// formula would give 0/0.
double lanczos(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    if (x <= -LanczosScaler::LOBES || x >= LanczosScaler::LOBES) {
        return 0.0;
    }
    const double px = std::numbers::pi * x;
    return LanczosScaler::LOBES * std::sin(px) * std::sin(px / LanczosScaler::LOBES) / (px * px);
}

}  // namespace

void LanczosScaler::prepare(Axis& axis, int srcLength, int dstLength) {
    // The table depends only on the two lengths, so an unchanged size reuses it.
    if (axis.srcLength == srcLength && axis.dstLength == dstLength) {
        return;
    }
    const double scale = static_cast<double>(srcLength) / dstLength;  // source pixels per output pixel
    // When shrinking, widening the kernel by the scale averages every source pixel an output pixel
    // covers. Example: 640 to 320 gives scale 2, so the support is twice LOBES.
    const double stretch = std::max(scale, 1.0);                       // kernel widening when shrinking
    const double support = LOBES * stretch;
    axis.srcLength = srcLength;
    axis.dstLength = dstLength;
    // A support of 6 gives ceil(12) + 1 = 13 taps, from floor(centre − 6) onward.
    axis.taps = static_cast<int>(std::ceil(2.0 * support)) + 1;
    axis.index.assign(static_cast<std::size_t>(dstLength) * axis.taps, 0);
    axis.weight.assign(static_cast<std::size_t>(dstLength) * axis.taps, 0.0f);
    std::vector<double> w(axis.taps);
    for (int i = 0; i < dstLength; ++i) {
        // Centre of output pixel i in source pixel coordinates (pixel centres at j + 0.5).
        const double centre = (i + 0.5) * scale;
        const int first = static_cast<int>(std::floor(centre - support));
        double sum = 0.0;
        for (int k = 0; k < axis.taps; ++k) {
            w[k] = lanczos((first + k + 0.5 - centre) / stretch);
            sum += w[k];
        }
        for (int k = 0; k < axis.taps; ++k) {
            const std::size_t at = static_cast<std::size_t>(i) * axis.taps + k;
            // Taps past either border reuse the edge pixel. Dividing by the sum makes each pixel's
            // weights add to 1, so a flat area keeps its value.
            axis.index[at] = std::clamp(first + k, 0, srcLength - 1);
            axis.weight[at] = static_cast<float>(w[k] / sum);
        }
    }
}

void LanczosScaler::resize(const cv::Mat& src, cv::Mat& dst) {
    CV_Assert(src.type() == CV_8UC4 && dst.type() == CV_8UC4);
    prepare(horizontal_, src.cols, dst.cols);
    prepare(vertical_, src.rows, dst.rows);
    const int hTaps = horizontal_.taps;
    const int vTaps = vertical_.taps;
    // Source rows resampled horizontally are kept in a small ring, keyed by source row: output rows move
    // down the source monotonically, so each source row is resampled once and the working set stays in
    // cache however tall the source is.
    const int slots = vTaps + 1;
    ring_.resize(static_cast<std::size_t>(slots) * dst.cols * 4);
    // Marked empty on every call, because the source pixels may differ even when the sizes repeat.
    ringRow_.assign(static_cast<std::size_t>(slots), -1);
    rowIn_.resize(static_cast<std::size_t>(src.cols) * 4);
    rowOut_.resize(static_cast<std::size_t>(dst.cols) * 4);
    auto* ring = reinterpret_cast<Pixel*>(ring_.data());
    auto* rowIn = reinterpret_cast<Pixel*>(rowIn_.data());
    auto* acc = reinterpret_cast<Pixel*>(rowOut_.data());

    const auto resampledRow = [&](int r) -> const Pixel* {
        // Each output row needs at most vTaps consecutive source rows, and r % slots puts those in
        // distinct slots. A row leaves the ring only after every output row that needs it is done.
        const int slot = r % slots;
        Pixel* out = ring + static_cast<std::size_t>(slot) * dst.cols;
        if (ringRow_[slot] == r) {
            return out;
        }
        ringRow_[slot] = r;
        const std::uint8_t* in = src.ptr<std::uint8_t>(r);
        for (int x = 0; x < src.cols; ++x) {
            Bytes b;
            std::memcpy(&b, in + 4 * x, 4);
            rowIn[x] = __builtin_convertvector(b, Pixel);
        }
        const int* index = horizontal_.index.data();
        const float* weight = horizontal_.weight.data();
        for (int x = 0; x < dst.cols; ++x, index += hTaps, weight += hTaps) {
            Pixel sum = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int k = 0; k < hTaps; ++k) {
                sum += weight[k] * rowIn[index[k]];
            }
            out[x] = sum;
        }
        return out;
    };

    // Accumulation starts at 0.5 so the truncating conversion below rounds to nearest.
    const Pixel half = {0.5f, 0.5f, 0.5f, 0.5f};
    const Pixel zero = {0.0f, 0.0f, 0.0f, 0.0f};
    const Pixel top = {255.0f, 255.0f, 255.0f, 255.0f};
    for (int y = 0; y < dst.rows; ++y) {
        const int* index = vertical_.index.data() + static_cast<std::size_t>(y) * vTaps;
        const float* weight = vertical_.weight.data() + static_cast<std::size_t>(y) * vTaps;
        for (int x = 0; x < dst.cols; ++x) {
            acc[x] = half;
        }
        for (int k = 0; k < vTaps; ++k) {
            const float w = weight[k];
            // Skipping zero weights avoids resampling source rows that contribute nothing.
            if (w == 0.0f) {
                continue;
            }
            const Pixel* in = resampledRow(index[k]);
            for (int x = 0; x < dst.cols; ++x) {
                acc[x] += w * in[x];
            }
        }
        std::uint8_t* out = dst.ptr<std::uint8_t>(y);
        for (int x = 0; x < dst.cols; ++x) {
            Pixel v = acc[x];
            // Negative lobes can push sums below 0 or above 255, so they are clamped before
            // converting to bytes.
            v = v < zero ? zero : v;
            v = v > top ? top : v;
            const Bytes b = __builtin_convertvector(v, Bytes);  // truncating v + 0.5 rounds
            std::memcpy(out + 4 * x, &b, 4);
        }
    }
}

}  // namespace tarvelin::pipeline
