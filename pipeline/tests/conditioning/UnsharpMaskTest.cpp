/*
 * Checks UnsharpMask against plainMask, a byte-at-a-time reference of the same arithmetic. The
 * reference takes a per-channel black level off the colour bytes, blurs with one-sided 256ths
 * weights (across rows, then down columns, borders mirrored), and adds half of a colour-plus-luma
 * detail term. The tests check the kernel's shape and sum, byte equality with wide vectors on and
 * off over awkward sizes, and the constructor's and apply's refusals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <opencv2/core.hpp>

#include "common/WideVectors.h"
#include "tarvelin/pipeline/conditioning/UnsharpMask.h"

namespace tarvelin::pipeline {
namespace {

// Mirrors without repeating the edge pixel (n = 5: −1→0, −2→1, 5→4); the loop matters on pictures
// narrower than the kernel, e.g. n = 1, i = −3 goes to 2, then to 0.
int reflect(int i, int n) {
    while (i < 0 || i >= n) {
        i = i < 0 ? -i - 1 : 2 * n - 1 - i;
    }
    return i;
}

// The mask as its definition reads, one byte at a time.
cv::Mat plainMask(const cv::Mat& in, const UnsharpMask& mask, UnsharpMask::Amounts amounts,
                  std::array<std::uint8_t, 3> black) {
    const std::vector<std::uint16_t>& w = mask.weights();
    const int r = mask.radius();
    cv::Mat p = in.clone();
    for (int y = 0; y < p.rows; ++y) {
        for (int x = 0; x < p.cols; ++x) {
            for (int c = 0; c < 3; ++c) {
                std::uint8_t& v = p.at<cv::Vec4b>(y, x)[c];
                // Clamped at zero and applied to colour only, so alpha keeps its value through the
                // blur input.
                v = static_cast<std::uint8_t>(std::max(0, v - black[static_cast<std::size_t>(c)]));
            }
        }
    }
    // weights() holds only the centre and one side, so a tap at −k reads the same entry as +k.
    const auto weight = [&](int k) { return static_cast<int>(w[static_cast<std::size_t>(std::abs(k))]); };
    cv::Mat rows(p.size(), CV_32SC4);
    for (int y = 0; y < p.rows; ++y) {
        for (int x = 0; x < p.cols; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int k = -r; k <= r; ++k) {
                    sum += weight(k) * p.at<cv::Vec4b>(y, reflect(x + k, p.cols))[c];
                }
                // The weights sum to 256, so +128 then >>8 rounds to nearest; alpha is blurred too
                // but never read again.
                rows.at<cv::Vec4i>(y, x)[c] = (sum + 128) >> 8;
            }
        }
    }
    cv::Mat out = p.clone();
    for (int y = 0; y < p.rows; ++y) {
        for (int x = 0; x < p.cols; ++x) {
            std::array<int, 3> blurred{};
            for (std::size_t c = 0; c < 3; ++c) {
                int sum = 0;
                for (int k = -r; k <= r; ++k) {
                    // The column pass reads the row pass's already rounded values, so rounding
                    // happens twice, as the bytes under test must match.
                    sum += weight(k) * rows.at<cv::Vec4i>(reflect(y + k, p.rows), x)[static_cast<int>(c)];
                }
                blurred[c] = (sum + 128) >> 8;
            }
            const cv::Vec4b v = p.at<cv::Vec4b>(y, x);
            const std::array<int, 3> d{v[0] - blurred[0], v[1] - blurred[1], v[2] - blurred[2]};
            const int lumaDetail =
                static_cast<int>(std::floor((15 * d[0] + 75 * d[1] + 38 * d[2] + 64) / 128.0));
            for (std::size_t c = 0; c < 3; ++c) {
                const int detail = amounts.colour * d[c] + amounts.luma * lumaDetail;
                const int sharpened =
                    v[static_cast<int>(c)] + static_cast<int>(std::floor((detail + 1) / 2.0));
                out.at<cv::Vec4b>(y, x)[static_cast<int>(c)] =
                    static_cast<std::uint8_t>(std::clamp(sharpened, 0, 255));
            }
        }
    }
    return out;
}

// Turns wide vectors off for its scope when asked; the destructor always turns them back on.
class WideVectorsOff {
public:
    explicit WideVectorsOff(bool off) { allowWideVectors(!off); }
    ~WideVectorsOff() { allowWideVectors(true); }
};

TEST(UnsharpMask, KernelIsANormalisedGaussianIn256ths) {
    const struct {
        double sigma;
        int radius;
    } cases[] = {{0.5, 2}, {1.0, 3}, {2.0, 6}, {2.7, 8}, {8.0, 24}};
    for (const auto& c : cases) {
        const UnsharpMask mask(c.sigma, {4, 5});
        ASSERT_EQ(mask.radius(), c.radius) << c.sigma;
        const std::vector<std::uint16_t>& w = mask.weights();
        int total = w[0];
        for (std::size_t k = 1; k < w.size(); ++k) {
            total += 2 * w[k];
            // A tap may exceed the one before only at k = 1, by one, since rounding leftovers go
            // to the centre.
            EXPECT_LE(w[k], w[k - 1] + (k == 1 ? 1 : 0))
                << c.sigma << " tap " << k;  // the centre takes the rounding
        }
        // The centre counts once and each other tap twice, once per side, so 50 +
        // 2·(45+31+17+7+2+1) = 256 for σ = 2.
        EXPECT_EQ(total, 256) << c.sigma;
    }
    EXPECT_EQ(UnsharpMask(2.0, {4, 5}).weights(), (std::vector<std::uint16_t>{50, 45, 31, 17, 7, 2, 1}));
}

// Every vector width and both the unrolled radius (σ = 2) and the general loop give the bytes of the plain
// definition, on pictures whose rows end inside a vector and on pictures smaller than the kernel; the
// amounts include odd ones (the rounding of half-levels) and the largest (the range of the 16-bit lanes).
TEST(UnsharpMask, GivesTheBytesOfItsDefinitionAtEveryWidthAndSize) {
    const cv::Size sizes[] = {{320, 320}, {1, 1}, {3, 2}, {17, 5}, {33, 40}};
    const std::array<std::uint8_t, 3> blacks[] = {{0, 0, 0}, {5, 9, 13}};
    const UnsharpMask::Amounts amounts[] = {{4, 5}, {4, 0}, {0, 3}, {16, 16}};
    for (const double sigma : {2.0, 1.3}) {
        for (const cv::Size size : sizes) {
            cv::Mat picture(size, CV_8UC4);
            cv::randu(picture, 0, 256);
            for (const auto& black : blacks) {
                for (const UnsharpMask::Amounts amount : amounts) {
                    UnsharpMask mask(sigma, amount);
                    const cv::Mat want = plainMask(picture, mask, amount, black);
                    // Both runs reuse one mask, so the result cannot depend on state left by the
                    // previous width.
                    for (const bool plain : {false, true}) {
                        const WideVectorsOff off(plain);
                        cv::Mat got = picture.clone();
                        mask.apply(got, black);
                        // reshape(1) compares every byte, alpha included.
                        EXPECT_EQ(cv::countNonZero(got.reshape(1) != want.reshape(1)), 0)
                            << "σ " << sigma << ", " << size << ", black " << int{black[0]} << ", amounts "
                            << amount.colour << "/" << amount.luma << ", plain " << plain;
                    }
                }
            }
        }
    }
}

TEST(UnsharpMask, RefusesWhatItCannotDo) {
    EXPECT_THROW(UnsharpMask(0.0, {4, 5}), std::invalid_argument);
    EXPECT_THROW(UnsharpMask(65.0, {4, 5}), std::invalid_argument);
    EXPECT_THROW(UnsharpMask(std::nan(""), {4, 5}), std::invalid_argument);
    // Amounts outside 0 to 16 on either term are refused.
    for (const UnsharpMask::Amounts amounts : {UnsharpMask::Amounts{-1, 0}, UnsharpMask::Amounts{17, 0},
                                               UnsharpMask::Amounts{0, -1}, UnsharpMask::Amounts{0, 17}}) {
        EXPECT_THROW(UnsharpMask(2.0, amounts), std::invalid_argument)
            << amounts.colour << "/" << amounts.luma;
    }
    UnsharpMask mask(2.0, {4, 5});
    cv::Mat grey(8, 8, CV_8UC1, cv::Scalar(0));
    cv::Mat empty;
    EXPECT_THROW(mask.apply(grey), std::invalid_argument);
    EXPECT_THROW(mask.apply(empty), std::invalid_argument);
}

}  // namespace
}  // namespace tarvelin::pipeline
