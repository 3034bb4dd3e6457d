#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace veldrin::core {

// The core's only image type: width, height and one packed 0xAARRGGBB value per pixel, row-major
// (pixel (x, y) is entry y·width + x). Bits 24-31 alpha, 16-23 red, 8-15 green, 0-7 blue; no reader in the
// core looks at alpha.
//
// An image refers to the pixel array it is given and never copies it: copies of an RgbImage share the
// array, and a frame written into that array is what the next reader sees. The engine builds one image over
// its frame buffer and rewrites the buffer every frame, so the frame path has no copy. An image made from a
// std::vector owns that array (shared among its copies); one made from a span views memory owned elsewhere,
// which must outlive it.
//
// Constness means read-only: a const image gives its pixels to read (get, the const pixels() and data());
// writing takes a non-const one (set, the non-const pixels() and data()).
class RgbImage {
public:
    // A view over pixels owned by the caller. Fails with "Dimensiones inválidas: WxH" when a side is below 1
    // and with "Buffer muy chico para WxH" when the array holds fewer than width·height entries.
    RgbImage(std::int32_t width, std::int32_t height, std::span<std::int32_t> pixels);

    // An image that owns its pixels; same checks.
    RgbImage(std::int32_t width, std::int32_t height, std::vector<std::int32_t> pixels);

    // A new zero-filled (transparent black) image of the given size; same checks.
    static RgbImage blank(std::int32_t width, std::int32_t height);

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    // The whole array the image was given (it may hold more than width·height entries).
    std::span<std::int32_t> pixels() { return {data_, size_}; }
    std::span<const std::int32_t> pixels() const { return {data_, size_}; }
    std::int32_t* data() { return data_; }
    const std::int32_t* data() const { return data_; }

    // pixels[y·width + x]. Only the array bound is checked (std::out_of_range), not x against the width:
    // an x past the row end reads into the next row.
    std::int32_t get(std::int32_t x, std::int32_t y) const;
    void set(std::int32_t x, std::int32_t y, std::int32_t argb);

    // A new image over a new array holding the first width·height entries.
    RgbImage copy() const;

    // Bilinear red, green and blue at the continuous position (x, y), written to out[offset..offset+2].
    // Pixel (i, j) covers i..i+1 × j..j+1, so sampling at (i + 0.5, j + 0.5) returns that pixel unchanged.
    // Neighbours outside the image read as black (the border blends towards black, it is not clamped).
    // Fails with std::out_of_range when out has no room for three values at offset.
    void sampleBilinear(double x, double y, std::span<double> out, std::int32_t offset) const;

    // Packing helpers. rgb clamps each channel to 0..255 and sets alpha to 0xFF.
    static std::int32_t rgb(std::int32_t r, std::int32_t g, std::int32_t b);
    static std::int32_t red(std::int32_t c) { return (c >> 16) & 0xFF; }
    static std::int32_t green(std::int32_t c) { return (c >> 8) & 0xFF; }
    static std::int32_t blue(std::int32_t c) { return c & 0xFF; }

    // Identity: both images are the same pixel array with the same dimensions.
    bool sameImage(const RgbImage& other) const {
        return data_ == other.data_ && width_ == other.width_ && height_ == other.height_;
    }

private:
    RgbImage(std::int32_t width, std::int32_t height, std::int32_t* data, std::size_t size,
             std::shared_ptr<std::vector<std::int32_t>> owner);

    std::int32_t width_;
    std::int32_t height_;
    std::int32_t* data_;
    std::size_t size_;
    std::shared_ptr<std::vector<std::int32_t>> owner_;  // empty for views
};

// Images inside value records compare and hash by identity; their text form names the array.
bool fieldEquals(const RgbImage& a, const RgbImage& b);
std::int32_t fieldHash(const RgbImage& image);
void appendFieldText(std::string& out, const RgbImage& image);

}  // namespace veldrin::core
