/*
 * Sharpens two kinds of picture with an unsharp mask. For rectified minimap squares, it first
 * estimates each colour channel's black level from a sparse histogram. It then hands those levels
 * to the member mask, which subtracts them before sharpening. Champion portraits are sharpened on
 * a copy by a fresh mask whose sigma grows with the portrait's size relative to ICON_RADIUS.
 */
#include "tarvelin/pipeline/conditioning/ImageConditioner.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tarvelin::pipeline {

namespace {

constexpr int CHANNELS = 4;
constexpr int COLOUR_CHANNELS = 3;  // blue, green, red; alpha is left alone

}  // namespace

ImageConditioner::ImageConditioner() : mask_(SHARPEN_SIGMA, SHARPEN_AMOUNTS) {}

std::array<std::uint8_t, 3> ImageConditioner::blackLevels(const cv::Mat& square) {
    if (square.type() != CV_8UC4 || square.empty()) {
        throw std::invalid_argument("Imagen que no es BGRA de 8 bits");
    }
    // Two sets of histograms, pixels taken in turn: neighbouring pixels of the flat background fall in the
    // same bin, and alternating sets keeps each increment from waiting for the previous one.
    std::array<std::array<std::array<std::uint32_t, 256>, COLOUR_CHANNELS>, 2> sets{};
    std::uint64_t samples = 0;
    for (int row = 0; row < square.rows; row += BLACK_SAMPLE_STEP) {
        const std::uint8_t* p = square.ptr<std::uint8_t>(row);
        // `set` flips with each sampled pixel and restarts at 0 on each row, so the two histogram
        // sets split the samples roughly in half.
        for (int x = 0, set = 0; x < square.cols; x += BLACK_SAMPLE_STEP, set ^= 1) {
            const std::uint8_t* pixel = p + CHANNELS * x;
            for (std::size_t c = 0; c < COLOUR_CHANNELS; ++c) {
                ++sets[static_cast<std::size_t>(set)][c][pixel[c]];
            }
            ++samples;
        }
    }
    // The number of samples allowed to lie strictly below the black level.
    const auto below = static_cast<std::uint64_t>(BLACK_FRACTION * static_cast<double>(samples));
    std::array<std::uint8_t, 3> levels{};
    for (std::size_t c = 0; c < COLOUR_CHANNELS; ++c) {
        std::uint64_t count = 0;
        int level = 0;
        // Walks up the bins summing both sets and stops at the first level whose running count
        // exceeds `below`, or at 255. Example: with below = 10 and bins 0, 1, 2 holding 4, 5, 3,
        // the counts run 4, 9, 12, giving level 2.
        while (level < 255 && (count += sets[0][c][static_cast<std::size_t>(level)] +
                                        sets[1][c][static_cast<std::size_t>(level)]) <= below) {
            ++level;
        }
        levels[c] = static_cast<std::uint8_t>(level);
    }
    return levels;
}

void ImageConditioner::conditionSquare(cv::Mat& square) {
    mask_.apply(square, blackLevels(square));
}

std::vector<std::uint8_t> ImageConditioner::conditionPortrait(std::span<const std::uint8_t> bgra,
                                                              std::int32_t width, std::int32_t height) {
    // Divides the buffer size instead of multiplying width by height, so large dimensions cannot
    // overflow. Example: 10×10 needs 400 bytes, and 399 / 4 / 10 = 9 < 10 is rejected.
    if (width < 1 || height < 1 ||
        bgra.size() / 4 / static_cast<std::uint64_t>(width) < static_cast<std::uint64_t>(height)) {
        throw std::invalid_argument("Retrato BGRA inválido: " + std::to_string(width) + "x" +
                                    std::to_string(height) + ", " + std::to_string(bgra.size()) + " bytes");
    }
    // Only the first width·height·4 bytes are kept; any trailing bytes are dropped.
    std::vector<std::uint8_t> out(bgra.begin(), bgra.begin() + 4LL * width * height);
    cv::Mat portrait(height, width, CV_8UC4, out.data());
    // Half the shorter side. Larger portraits get a proportionally wider blur, so the sharpening
    // looks alike at any portrait size.
    const double radius = std::min(width, height) / 2.0;
    UnsharpMask(SHARPEN_SIGMA * radius / ICON_RADIUS, SHARPEN_AMOUNTS).apply(portrait);
    return out;
}

}  // namespace tarvelin::pipeline
