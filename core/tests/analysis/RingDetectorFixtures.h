#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "veldrin/core/image/RgbImage.h"

// Pixel-exact red shapes on black for ring detector tests: a pixel is red when the distance from its centre
// (i + 0.5, j + 0.5) to the shape's centre lies in the band; nothing is anti-aliased.
namespace veldrin::core::ring_fixtures {

inline constexpr std::int32_t RED = static_cast<std::int32_t>(0xFFE02020u);

struct Band {
    double cx;  // centre, px (a pixel centre is i + 0.5)
    double cy;
    double inner;  // least distance of a red pixel centre
    double outer;  // greatest distance
};

inline void paint(RgbImage& image, std::initializer_list<Band> bands, std::int32_t colour = RED) {
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (std::int32_t x = 0; x < image.width(); ++x) {
            for (const Band& b : bands) {
                const double d = std::hypot(x + 0.5 - b.cx, y + 0.5 - b.cy);
                if (d >= b.inner && d <= b.outer) {
                    image.set(x, y, colour);
                }
            }
        }
    }
}

inline RgbImage withBands(std::int32_t width, std::int32_t height, std::initializer_list<Band> bands) {
    RgbImage image = RgbImage::blank(width, height);
    paint(image, bands);
    return image;
}

}  // namespace veldrin::core::ring_fixtures
