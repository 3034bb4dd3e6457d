#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {
namespace {

std::string constructionError(std::int32_t width, std::int32_t height, std::size_t entries) {
    std::vector<std::int32_t> pixels(entries);
    try {
        RgbImage(width, height, std::span<std::int32_t>(pixels));
    } catch (const std::invalid_argument& e) {
        const std::string viewMessage = e.what();
        try {
            RgbImage(width, height, std::move(pixels));
        } catch (const std::invalid_argument& owned) {
            EXPECT_EQ(viewMessage, owned.what()) << "views and owned images check alike";
        }
        return viewMessage;
    }
    return "<no error>";
}

TEST(RgbImage, ChecksDimensionsBeforeTheBuffer) {
    const struct {
        std::int32_t width, height;
        std::size_t entries;
        const char* message;
    } cases[] = {
        {0, 5, 100, "Dimensiones inválidas: 0x5"},
        {5, 0, 100, "Dimensiones inválidas: 5x0"},
        {-2, 3, 0, "Dimensiones inválidas: -2x3"},
        {4, 4, 15, "Buffer muy chico para 4x4"},
        {70000, 70000, 16, "Buffer muy chico para 70000x70000"},  // the product does not wrap around
        {4, 4, 16, "<no error>"},
        {4, 4, 20, "<no error>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(constructionError(c.width, c.height, c.entries), c.message) << c.width << "x" << c.height;
    }
    EXPECT_THROW(RgbImage::blank(3, 0), std::invalid_argument);
}

// Constness means read-only: a const image hands out its pixels to read only and has no set.
template <class Image>
concept Writable = requires(Image& image) {
    image.set(0, 0, 0);
};
static_assert(Writable<RgbImage> && !Writable<const RgbImage>);
static_assert(
    std::is_same_v<decltype(std::declval<const RgbImage&>().pixels()), std::span<const std::int32_t>>);
static_assert(std::is_same_v<decltype(std::declval<const RgbImage&>().data()), const std::int32_t*>);

TEST(RgbImage, SharesTheArrayItIsGiven) {
    std::vector<std::int32_t> buffer(20, 0);
    RgbImage image(4, 4, std::span<std::int32_t>(buffer));
    buffer[5] = 0x123456;
    EXPECT_EQ(image.get(1, 1), 0x123456);  // a write into the array is seen by the image
    image.set(2, 3, 77);
    EXPECT_EQ(buffer[14], 77);  // and a write through the image lands in the array
    const RgbImage alias = image;
    EXPECT_TRUE(alias.sameImage(image));
    EXPECT_EQ(image.pixels().size(), 20u);

    const RgbImage copy = image.copy();  // a real copy, trimmed to width·height
    EXPECT_FALSE(copy.sameImage(image));
    EXPECT_EQ(copy.pixels().size(), 16u);
    buffer[5] = 0;
    EXPECT_EQ(copy.get(1, 1), 0x123456);
    EXPECT_EQ(copy.get(2, 3), 77);
}

TEST(RgbImage, GetAndSetCheckOnlyTheArrayBound) {
    std::vector<std::int32_t> buffer(12);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        buffer[i] = static_cast<std::int32_t>(i);
    }
    RgbImage image(3, 3, std::span<std::int32_t>(buffer));
    EXPECT_EQ(image.get(4, 0), 4);   // past the row end reads into the next row
    EXPECT_EQ(image.get(0, 3), 9);   // entries beyond width·height are still in the array
    EXPECT_EQ(image.get(-1, 1), 2);  // one row down, one back
    EXPECT_THROW(image.get(0, 4), std::out_of_range);
    EXPECT_THROW(image.get(-1, 0), std::out_of_range);
    EXPECT_THROW(image.set(12, 0, 1), std::out_of_range);
    EXPECT_THROW(
        image.get(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()),
        std::out_of_range);
}

TEST(RgbImage, PacksAndUnpacksChannels) {
    EXPECT_EQ(static_cast<std::uint32_t>(RgbImage::rgb(300, -5, 128)), 0xFFFF0080u);
    EXPECT_EQ(static_cast<std::uint32_t>(RgbImage::rgb(1, 2, 3)), 0xFF010203u);
    const auto c = static_cast<std::int32_t>(0x80302010u);  // alpha's top bit set: a negative int
    EXPECT_EQ(RgbImage::red(c), 0x30);
    EXPECT_EQ(RgbImage::green(c), 0x20);
    EXPECT_EQ(RgbImage::blue(c), 0x10);
}

// A 3×2 image with distinct channels per pixel.
RgbImage smallImage(std::vector<std::int32_t>& storage) {
    storage = {RgbImage::rgb(10, 20, 30),    RgbImage::rgb(50, 60, 70),    RgbImage::rgb(90, 100, 110),
               RgbImage::rgb(130, 140, 150), RgbImage::rgb(170, 180, 190), RgbImage::rgb(210, 220, 230)};
    return RgbImage(3, 2, std::span<std::int32_t>(storage));
}

std::array<double, 3> sampleAt(const RgbImage& image, double x, double y) {
    std::array<double, 5> out{-1, -1, -1, -1, -1};
    image.sampleBilinear(x, y, out, 1);
    EXPECT_EQ(out[0], -1) << "writes only its three entries";
    EXPECT_EQ(out[4], -1) << "writes only its three entries";
    return {out[1], out[2], out[3]};
}

TEST(RgbImage, BilinearSamplingUsesPixelCentresAndBlackBorders) {
    std::vector<std::int32_t> storage;
    const RgbImage image = smallImage(storage);
    const struct {
        double x, y;
        std::array<double, 3> rgb;
    } cases[] = {
        {0.5, 0.5, {10, 20, 30}},     // a pixel centre is the pixel itself
        {2.5, 1.5, {210, 220, 230}},  // also at the far corner, where the neighbours are outside
        {1.0, 0.5, {30, 40, 50}},     // halfway between two pixels of a row
        {1.5, 1.0, {110, 120, 130}},  // halfway between two rows
        {1.0, 1.0, {90, 100, 110}},   // the point shared by four pixels: their mean
        {0.75, 0.5, {20, 30, 40}},    // a quarter of the way: 0.75·10 + 0.25·50
        {3.0, 0.5, {45, 50, 55}},     // the right border: half the edge pixel, half black
        {0.0, 0.0, {2.5, 5, 7.5}},    // the top-left corner: a quarter of the pixel
        {-5.0, 0.5, {0, 0, 0}},       // far outside
        {1e12, -1e12, {0, 0, 0}},     // very far outside: indices saturate, no wrap-around
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sampleAt(image, c.x, c.y), c.rgb) << c.x << "," << c.y;
    }

    std::vector<std::int32_t> white{RgbImage::rgb(255, 255, 255)};
    const RgbImage one(1, 1, std::span<std::int32_t>(white));
    EXPECT_EQ(sampleAt(one, 0.0, 0.0), (std::array<double, 3>{63.75, 63.75, 63.75}));
    EXPECT_EQ(sampleAt(one, 0.5, 0.5), (std::array<double, 3>{255, 255, 255}));
}

TEST(RgbImage, BilinearInteriorAndBorderPathsAgree) {
    // The interior reads neighbours directly, the border checks each one; both must give the same weights.
    std::vector<std::int32_t> storage(5 * 4);
    for (std::size_t i = 0; i < storage.size(); ++i) {
        storage[i] = RgbImage::rgb(static_cast<std::int32_t>(i * 11), static_cast<std::int32_t>(255 - i * 7),
                                   static_cast<std::int32_t>(i * 3));
    }
    const RgbImage image(5, 4, std::span<std::int32_t>(storage));
    for (double y = -0.75; y <= 4.75; y += 0.25) {
        for (double x = -0.75; x <= 5.75; x += 0.25) {
            const double fx = x - 0.5;
            const double fy = y - 0.5;
            const auto x0 = static_cast<std::int32_t>(std::floor(fx));
            const auto y0 = static_cast<std::int32_t>(std::floor(fy));
            const double tx = fx - x0;
            const double ty = fy - y0;
            const auto at = [&](std::int32_t col, std::int32_t row) {
                return col < 0 || col >= 5 || row < 0 || row >= 4
                           ? 0
                           : storage[static_cast<std::size_t>(row * 5 + col)];
            };
            const auto channel = [&](std::int32_t (*ch)(std::int32_t)) {
                return (1 - tx) * (1 - ty) * ch(at(x0, y0)) + tx * (1 - ty) * ch(at(x0 + 1, y0)) +
                       (1 - tx) * ty * ch(at(x0, y0 + 1)) + tx * ty * ch(at(x0 + 1, y0 + 1));
            };
            const std::array<double, 3> expected{channel(RgbImage::red), channel(RgbImage::green),
                                                 channel(RgbImage::blue)};
            ASSERT_EQ(sampleAt(image, x, y), expected) << x << "," << y;
        }
    }
}

TEST(RgbImage, BilinearSamplingChecksTheOutputRoom) {
    std::vector<std::int32_t> storage;
    const RgbImage image = smallImage(storage);
    std::array<double, 3> out{};
    EXPECT_NO_THROW(image.sampleBilinear(1, 1, out, 0));
    EXPECT_THROW(image.sampleBilinear(1, 1, out, 1), std::out_of_range);
    EXPECT_THROW(image.sampleBilinear(1, 1, out, -1), std::out_of_range);
    EXPECT_THROW(image.sampleBilinear(1, 1, std::span<double>(out.data(), 2), 0), std::out_of_range);
}

}  // namespace
}  // namespace veldrin::core
