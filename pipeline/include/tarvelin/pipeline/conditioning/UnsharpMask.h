#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace tarvelin::pipeline {

// Sharpens an 8-bit BGRA picture in place, with two amounts counted in halves: each colour byte c becomes
//   c + ⌊(colour·(c − g) + luma·d_y + 1) / 2⌋, clamped to 0..255,
// g being c's Gaussian blur and d_y the luma of the pixel's detail, ⌊(15·d_b + 75·d_g + 38·d_r + 64) / 128⌋
// with d = c − g per channel (BT.601 weights in 128ths: the luma a JPEG keeps at full resolution); alpha
// bytes are kept. The colour term sharpens each channel on its own; the luma term adds the same light/dark
// detail to all three, which turns no hue. Optionally a black level per colour channel is first subtracted
// from every pixel (clamped at 0), the mask then working on what remains.
//
// The blur is separable and in 16-bit integers, so that every machine and compiler gives the same bytes:
// radius r = (round(6σ + 1) | 1 − 1) / 2 taps each side, weights w_k = round(256·e^(−k²/2σ²) / Σ) for
// 0 < |k| ≤ r and the centre weight whatever makes them sum to exactly 256; the rows pass first and the
// columns second, each rounding its result half up, (Σ w_k·p_k + 128) >> 8. Pixels beyond the border are
// reflected with the edge pixel repeated (fedcba|abcdef), as often as a small picture needs.
//
// Vectorised with the compiler's portable vector types (SSE on x86, NEON on ARM, AVX2 where the processor
// has it). The working rows are kept, so a steady stream of same-sized pictures allocates nothing. Not
// thread-safe.
class UnsharpMask {
public:
    // Weights of the detail added back, in halves (4 is c + 2·(c − g)).
    struct Amounts {
        int colour = 0;  // of each channel's own detail, c − g
        int luma = 0;    // of the luma detail y − y_g, added to every colour channel
    };

    // Fails with std::invalid_argument for σ outside 0.1..64 or an amount outside 0..16.
    UnsharpMask(double sigma, Amounts amounts);

    // Fails with std::invalid_argument when `picture` is not CV_8UC4 or is empty.
    void apply(cv::Mat& picture, const std::array<std::uint8_t, 3>& blackLevel = {});

    int radius() const { return radius_; }
    // Weights w_0 … w_r (the kernel is symmetric); they sum to 256 counted on both sides.
    const std::vector<std::uint16_t>& weights() const { return weights_; }

private:
    int radius_;
    Amounts amounts_;
    std::vector<std::uint16_t> weights_;
    std::vector<std::uint16_t> splat_;        // each weight repeated over a vector's lanes
    std::vector<std::uint16_t> padded_;       // one row widened, with its reflected borders
    std::vector<std::uint16_t> rows_;         // the picture blurred along its rows, `stride_` lanes a row
    std::vector<const std::uint16_t*> taps_;  // the lines a weighted sum reads
    std::size_t stride_ = 0;
};

}  // namespace tarvelin::pipeline
