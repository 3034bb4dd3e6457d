#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include <opencv2/core.hpp>

#include "tarvelin/pipeline/conditioning/ImageConditioner.h"

namespace tarvelin::pipeline {
namespace {

constexpr int SIDE = 320;
constexpr int PIXELS = SIDE * SIDE;
// The black level samples every other pixel of every other row: the first 16 rows hold 8·160 = 1280 samples,
// ⌊0.05·N⌋ of the N = 25600, which may all lie below the black level.
constexpr int BLACK_COUNT = 16 * SIDE;

cv::Mat flat(cv::Scalar bgra) {
    return cv::Mat(SIDE, SIDE, CV_8UC4, bgra);
}

// The first `count` pixels in row order set to `value` in every colour channel.
void darken(cv::Mat& square, int count, std::uint8_t value) {
    for (int i = 0; i < count; ++i) {
        cv::Vec4b& p = square.at<cv::Vec4b>(i / SIDE, i % SIDE);
        p[0] = p[1] = p[2] = value;
    }
}

TEST(ImageConditioner, BlackLevelIsTheLowestLevelBelowWhichMoreThanOneTwentiethOfTheSamplesLies) {
    const struct {
        const char* name;
        int darkCount;  // pixels at 0, the rest at 40
        std::uint8_t level;
    } cases[] = {
        {"none dark", 0, 40},
        {"exactly a twentieth dark", BLACK_COUNT, 40},
        {"one more", BLACK_COUNT + 1, 0},  // row 16, column 0: a sampled pixel
        {"half dark", PIXELS / 2, 0},
    };
    for (const auto& c : cases) {
        cv::Mat square = flat({40, 40, 40, 255});
        darken(square, c.darkCount, 0);
        const std::array<std::uint8_t, 3> levels = ImageConditioner::blackLevels(square);
        EXPECT_EQ(levels, (std::array<std::uint8_t, 3>{c.level, c.level, c.level})) << c.name;
    }
    // Pixels between the samples do not count: every odd row dark leaves the level where it was.
    cv::Mat oddRowsDark = flat({40, 40, 40, 255});
    for (int row = 1; row < SIDE; row += 2) {
        oddRowsDark.row(row).setTo(cv::Scalar(0, 0, 0, 255));
    }
    EXPECT_EQ(ImageConditioner::blackLevels(oddRowsDark), (std::array<std::uint8_t, 3>{40, 40, 40}));
    // Each channel has its own level.
    EXPECT_EQ(ImageConditioner::blackLevels(flat({3, 12, 200, 255})),
              (std::array<std::uint8_t, 3>{3, 12, 200}));
}

TEST(ImageConditioner, LiftedBackgroundReturnsToBlackAndAlphaIsLeftAlone) {
    cv::Mat square = flat({18, 25, 31, 77});
    ImageConditioner conditioner;
    conditioner.conditionSquare(square);
    EXPECT_EQ(cv::countNonZero(square.reshape(1) != 0), PIXELS);  // only the alpha bytes are non-zero
    EXPECT_EQ(square.at<cv::Vec4b>(160, 160), cv::Vec4b(0, 0, 0, 77));
}

TEST(ImageConditioner, SharpeningOvershootsAnEdgeAndLeavesFlatAreasAlone) {
    // A dark background (the black level, 20) with a bright vertical band: after subtracting 20, the band's
    // edges overshoot on both sides while the middle of either area keeps its level.
    cv::Mat square = flat({20, 20, 20, 255});
    square(cv::Rect(120, 0, 80, SIDE)).setTo(cv::Scalar(120, 120, 120, 255));
    ImageConditioner conditioner;
    conditioner.conditionSquare(square);
    const auto blue = [&](int x) { return static_cast<int>(square.at<cv::Vec4b>(160, x)[0]); };
    EXPECT_EQ(blue(40), 0);     // background, far from the band
    EXPECT_EQ(blue(160), 100);  // band, far from its edges
    EXPECT_EQ(blue(119), 0);    // undershoot clamps at black
    EXPECT_GT(blue(120), 100);  // overshoot inside the edge
    EXPECT_GT(blue(199), 100);
    EXPECT_LE(blue(120), 255);
}

TEST(ImageConditioner, PortraitIsSharpenedButKeepsItsLevels) {
    // A flat portrait has nothing to sharpen and no black level is taken off it.
    const std::vector<std::uint8_t> flatPortrait(120 * 120 * 4, 30);
    EXPECT_EQ(ImageConditioner::conditionPortrait(flatPortrait, 120, 120), flatPortrait);

    // A transparent corner (premultiplied black, alpha 0) beside an opaque face: alpha untouched, the
    // face's edge overshoots.
    cv::Mat portrait(120, 120, CV_8UC4, cv::Scalar(100, 100, 100, 255));
    portrait(cv::Rect(0, 0, 30, 30)).setTo(cv::Scalar(0, 0, 0, 0));
    const std::vector<std::uint8_t> bytes(portrait.data, portrait.data + portrait.total() * 4);
    const std::vector<std::uint8_t> out = ImageConditioner::conditionPortrait(bytes, 120, 120);
    const cv::Mat sharpened(120, 120, CV_8UC4, const_cast<std::uint8_t*>(out.data()));
    EXPECT_EQ(sharpened.at<cv::Vec4b>(10, 10)[3], 0);
    EXPECT_EQ(sharpened.at<cv::Vec4b>(10, 30)[3], 255);
    EXPECT_GT(sharpened.at<cv::Vec4b>(10, 30)[0], 100);
    EXPECT_EQ(sharpened.at<cv::Vec4b>(100, 100), cv::Vec4b(100, 100, 100, 255));
}

TEST(ImageConditioner, RefusesPicturesItCannotRead) {
    ImageConditioner conditioner;
    cv::Mat grey(SIDE, SIDE, CV_8UC1, cv::Scalar(0));
    cv::Mat empty;
    EXPECT_THROW(conditioner.conditionSquare(grey), std::invalid_argument);
    EXPECT_THROW(conditioner.conditionSquare(empty), std::invalid_argument);
    const std::vector<std::uint8_t> shortBytes(120 * 120 * 4 - 1, 0);
    EXPECT_THROW(ImageConditioner::conditionPortrait(shortBytes, 120, 120), std::invalid_argument);
    EXPECT_THROW(ImageConditioner::conditionPortrait(shortBytes, 0, 120), std::invalid_argument);
}

}  // namespace
}  // namespace tarvelin::pipeline
