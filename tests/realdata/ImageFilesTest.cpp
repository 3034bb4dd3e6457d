/*
 * Checks premultiply's rounding on worked products, and checks readImage on a small PNG written to
 * the temp directory. The file is read back as packed 0xAARRGGBB in both straight and
 * premultiplied alpha. An unreadable path must raise an error that names it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "tarvelin/realdata/ImageFiles.h"

namespace tarvelin::realdata {
namespace {

TEST(ImageFiles, PremultiplyRoundsHalfUp) {
    struct Case {
        int c, a, expected;
    };
    // Worked quotients c·a/255: 255·128 gives 128, 3·85 and 51·5 are exactly 1, and 100·51 gives
    // 20.
    const Case cases[] = {
        {255, 255, 255}, {200, 0, 0}, {255, 128, 128}, {1, 127, 0},  // 0.498 rounds down
        {1, 128, 1},                                                 // 0.502 rounds up
        {3, 85, 1},                                                  // exactly 1.0
        {51, 5, 1},  // exactly 1.0: no off-by-one at exact quotients
        {100, 51, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(premultiply(static_cast<std::uint8_t>(c.c), static_cast<std::uint8_t>(c.a)), c.expected)
            << c.c << "·" << c.a;
    }
}

// A 2×1 RGBA file: an opaque orange pixel and a half-transparent one, so a swapped channel order or a
// dropped/misapplied alpha shows up in the packed value.
class ImageFilesRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed file name in the temp directory, written in SetUp and removed in TearDown.
        path_ = (std::filesystem::temp_directory_path() / "tarvelin_imagefiles_test.png").string();
        cv::Mat bgra(1, 2, CV_8UC4);
        // Vec4b is in OpenCV's B, G, R, A order, so this pixel is red 250, green 120, blue 10.
        bgra.at<cv::Vec4b>(0, 0) = {10, 120, 250, 255};  // B, G, R, A
        bgra.at<cv::Vec4b>(0, 1) = {10, 120, 250, 128};
        ASSERT_TRUE(cv::imwrite(path_, bgra));
    }
    void TearDown() override { std::filesystem::remove(path_); }
    std::string path_;
};

TEST_F(ImageFilesRoundTrip, PacksAsArgbStraightOrPremultiplied) {
    const veldrin::core::RgbImage straight = readImage(path_, AlphaMode::STRAIGHT);
    ASSERT_EQ(straight.width(), 2);
    ASSERT_EQ(straight.height(), 1);
    // 250, 120 and 10 are FA, 78 and 0A in hex, packed under alpha FF as A, R, G, B.
    EXPECT_EQ(static_cast<std::uint32_t>(straight.get(0, 0)), 0xFFFA780Au);
    EXPECT_EQ(static_cast<std::uint32_t>(straight.get(1, 0)), 0x80FA780Au);

    const veldrin::core::RgbImage pre = readImage(path_, AlphaMode::PREMULTIPLIED);
    EXPECT_EQ(static_cast<std::uint32_t>(pre.get(0, 0)), 0xFFFA780Au);
    // 250·128/255 = 125.49 -> 125, 120·128/255 = 60.2 -> 60, 10·128/255 = 5.02 -> 5.
    EXPECT_EQ(static_cast<std::uint32_t>(pre.get(1, 0)), 0x807D3C05u);
}

TEST(ImageFiles, UnreadableFileNamesThePath) {
    try {
        // It must throw a runtime_error whose message contains the path; returning normally fails
        // the test.
        readImage("/nonexistent/minimap.png", AlphaMode::STRAIGHT);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/minimap.png"), std::string::npos);
    }
}

}  // namespace
}  // namespace tarvelin::realdata
