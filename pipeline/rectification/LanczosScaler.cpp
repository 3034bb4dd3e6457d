#include "rectification/LanczosScaler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace tarvelin::pipeline {

namespace {

// One pixel's channels as one SIMD value (GCC/Clang vector extension): a tap is one multiply and one add over
// the whole pixel. may_alias: the working rows are stored as four-float units and read through these.
template <int N>
struct Lanes;
template <>
struct Lanes<1> {
    using Pixel = float __attribute__((vector_size(4), may_alias));
    using Bytes = std::uint8_t __attribute__((vector_size(1)));
    using Ints = std::int32_t __attribute__((vector_size(4)));
};
template <>
struct Lanes<2> {
    using Pixel = float __attribute__((vector_size(8), may_alias));
    using Bytes = std::uint8_t __attribute__((vector_size(2)));
    using Ints = std::int32_t __attribute__((vector_size(8)));
};
template <>
struct Lanes<4> {
    using Pixel = float __attribute__((vector_size(16), may_alias));
    using Bytes = std::uint8_t __attribute__((vector_size(4)));
    using Ints = std::int32_t __attribute__((vector_size(16)));
};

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
    if (axis.srcLength == srcLength && axis.dstLength == dstLength) {
        return;
    }
    const double scale = static_cast<double>(srcLength) / dstLength;  // source pixels per output pixel
    const double stretch = std::max(scale, 1.0);                      // kernel widening when shrinking
    const double support = LOBES * stretch;
    axis.srcLength = srcLength;
    axis.dstLength = dstLength;
    // An open interval of length 2·support holds at most ceil(2·support) pixel centres.
    axis.taps = static_cast<int>(std::ceil(2.0 * support));
    axis.first.assign(static_cast<std::size_t>(dstLength), 0);
    axis.weight.assign(static_cast<std::size_t>(dstLength) * axis.taps, 0.0f);
    std::vector<double> w(axis.taps);
    for (int i = 0; i < dstLength; ++i) {
        // Centre of output pixel i in source pixel coordinates (pixel centres at j + 0.5); the first source
        // pixel whose centre lies inside the kernel's support.
        const double centre = (i + 0.5) * scale;
        const int first = static_cast<int>(std::floor(centre - 0.5 - support)) + 1;
        double sum = 0.0;
        for (int k = 0; k < axis.taps; ++k) {
            w[k] = lanczos((first + k + 0.5 - centre) / stretch);
            sum += w[k];
        }
        axis.first[i] = first;
        for (int k = 0; k < axis.taps; ++k) {
            axis.weight[static_cast<std::size_t>(i) * axis.taps + k] = static_cast<float>(w[k] / sum);
        }
    }
}

void LanczosScaler::resize(const cv::Mat& src, cv::Mat& dst) {
    CV_Assert(src.type() == dst.type() &&
              (src.type() == CV_8UC1 || src.type() == CV_8UC2 || src.type() == CV_8UC4));
    switch (src.channels()) {
        case 1:
            resizeChannels<1>(src, dst);
            break;
        case 2:
            resizeChannels<2>(src, dst);
            break;
        default:
            resizeChannels<4>(src, dst);
            break;
    }
}

template <int N>
void LanczosScaler::resizeChannels(const cv::Mat& src, cv::Mat& dst) {
    using Pixel = typename Lanes<N>::Pixel;
    using Bytes = typename Lanes<N>::Bytes;
    using Ints = typename Lanes<N>::Ints;
    // Working rows hold N floats a pixel in four-float storage units.
    const auto units = [](std::size_t pixels) { return (pixels * N + 3) / 4; };

    prepare(horizontal_, src.cols, dst.cols);
    prepare(vertical_, src.rows, dst.rows);
    const int hTaps = horizontal_.taps;
    const int vTaps = vertical_.taps;
    // Source rows resampled horizontally are kept in a small ring, keyed by source row: output rows move
    // down the source monotonically, so each source row is resampled once and the working set stays in
    // cache however tall the source is.
    const int slots = vTaps + 1;
    const std::size_t ringStride = units(static_cast<std::size_t>(dst.cols));  // storage units per ring row
    ring_.resize(static_cast<std::size_t>(slots) * ringStride);
    ringRow_.assign(static_cast<std::size_t>(slots), -1);
    // Taps reach at most `taps` pixels past either end; the padding repeats the edge pixels there, so the
    // horizontal taps read contiguously without clamping.
    const int pad = hTaps;
    rowIn_.resize(units(static_cast<std::size_t>(src.cols + 2 * pad)));
    rows_.resize(static_cast<std::size_t>(vTaps));
    auto* rowIn = reinterpret_cast<Pixel*>(rowIn_.data());

    const auto resampledRow = [&](int r) -> const Pixel* {
        const int slot = r % slots;
        auto* out = reinterpret_cast<Pixel*>(ring_.data() + static_cast<std::size_t>(slot) * ringStride);
        if (ringRow_[slot] == r) {
            return out;
        }
        ringRow_[slot] = r;
        const std::uint8_t* in = src.ptr<std::uint8_t>(r);
        for (int x = 0; x < src.cols; ++x) {
            Bytes b;
            std::memcpy(&b, in + N * x, N);
            rowIn[pad + x] = __builtin_convertvector(b, Pixel);
        }
        std::fill(rowIn, rowIn + pad, rowIn[pad]);
        std::fill(rowIn + pad + src.cols, rowIn + 2 * pad + src.cols, rowIn[pad + src.cols - 1]);
        // Four output pixels per step: four independent sums keep the adder busy.
        const float* weight = horizontal_.weight.data();
        const int* first = horizontal_.first.data();
        int x = 0;
        for (; x + 4 <= dst.cols; x += 4) {
            const float* w0 = weight + static_cast<std::size_t>(x) * hTaps;
            const float* w1 = w0 + hTaps;
            const float* w2 = w1 + hTaps;
            const float* w3 = w2 + hTaps;
            const Pixel* p0 = rowIn + pad + first[x];
            const Pixel* p1 = rowIn + pad + first[x + 1];
            const Pixel* p2 = rowIn + pad + first[x + 2];
            const Pixel* p3 = rowIn + pad + first[x + 3];
            Pixel s0 = w0[0] * p0[0];
            Pixel s1 = w1[0] * p1[0];
            Pixel s2 = w2[0] * p2[0];
            Pixel s3 = w3[0] * p3[0];
            for (int k = 1; k < hTaps; ++k) {
                s0 += w0[k] * p0[k];
                s1 += w1[k] * p1[k];
                s2 += w2[k] * p2[k];
                s3 += w3[k] * p3[k];
            }
            out[x] = s0;
            out[x + 1] = s1;
            out[x + 2] = s2;
            out[x + 3] = s3;
        }
        for (; x < dst.cols; ++x) {
            const float* w = weight + static_cast<std::size_t>(x) * hTaps;
            const Pixel* p = rowIn + pad + first[x];
            Pixel sum = w[0] * p[0];
            for (int k = 1; k < hTaps; ++k) {
                sum += w[k] * p[k];
            }
            out[x] = sum;
        }
        return out;
    };

    Pixel half{};
    Pixel zero{};
    Pixel top{};
    for (int c = 0; c < N; ++c) {
        half[c] = 0.5f;
        zero[c] = 0.0f;
        top[c] = 255.0f;
    }
    for (int y = 0; y < dst.rows; ++y) {
        const int first = vertical_.first[y];
        const float* weight = vertical_.weight.data() + static_cast<std::size_t>(y) * vTaps;
        for (int k = 0; k < vTaps; ++k) {
            rows_[k] = resampledRow(std::clamp(first + k, 0, src.rows - 1));
        }
        std::uint8_t* out = dst.ptr<std::uint8_t>(y);
        const auto store = [&](int x, Pixel v) {
            v = v < zero ? zero : v;
            v = v > top ? top : v;
            const Ints i = __builtin_convertvector(v, Ints);  // truncating v + 0.5 rounds
            for (int c = 0; c < N; ++c) {
                out[N * x + c] = static_cast<std::uint8_t>(i[c]);
            }
        };
        int x = 0;
        for (; x + 4 <= dst.cols; x += 4) {
            Pixel v0 = half;
            Pixel v1 = half;
            Pixel v2 = half;
            Pixel v3 = half;
            for (int k = 0; k < vTaps; ++k) {
                const Pixel* row = static_cast<const Pixel*>(rows_[k]) + x;
                v0 += weight[k] * row[0];
                v1 += weight[k] * row[1];
                v2 += weight[k] * row[2];
                v3 += weight[k] * row[3];
            }
            store(x, v0);
            store(x + 1, v1);
            store(x + 2, v2);
            store(x + 3, v3);
        }
        for (; x < dst.cols; ++x) {
            Pixel v = half;
            for (int k = 0; k < vTaps; ++k) {
                v += weight[k] * static_cast<const Pixel*>(rows_[k])[x];
            }
            store(x, v);
        }
    }
}

}  // namespace tarvelin::pipeline
