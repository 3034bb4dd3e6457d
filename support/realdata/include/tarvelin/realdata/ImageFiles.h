#pragma once

#include <cstdint>
#include <string>

#include "veldrin/core/image/RgbImage.h"

namespace tarvelin::realdata {

// What to do with a PNG's alpha channel when it becomes 0xAARRGGBB pixels.
enum class AlphaMode {
    // Colour channels kept as stored (minimaps: opaque screenshots).
    STRAIGHT,
    // Each colour channel multiplied by alpha and rounded half up, the way a platform image decoder hands
    // portraits to the engine as premultiplied BGRA (transparent corners of a round icon become black).
    PREMULTIPLIED,
};

// round(c·a/255) in integers: (2·c·a + 255) / 510.
constexpr std::uint8_t premultiply(std::uint8_t c, std::uint8_t a) {
    return static_cast<std::uint8_t>((2 * c * a + 255) / 510);
}

// Decodes an 8-bit grey, grey+alpha, RGB or RGBA image file (OpenCV imgcodecs, no colour management) into an
// image that owns its pixels. Images without alpha get alpha 0xFF. Fails with std::runtime_error naming the
// file when it cannot be read or has another depth.
veldrin::core::RgbImage readImage(const std::string& path, AlphaMode alpha);

// Writes the image as an RGB PNG (alpha dropped). Fails with std::runtime_error when the file is not written.
void writePng(const std::string& path, const veldrin::core::RgbImage& image);

}  // namespace tarvelin::realdata
