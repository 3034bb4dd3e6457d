/*
 * Wraps a row-major grid of packed 32-bit ARGB pixels. The grid is either a span the caller keeps
 * alive, or a vector held through a shared owner so that copies of the image share one buffer. The
 * constructors check the dimensions and buffer size, get and set check indexes against the flat
 * buffer, copy makes an owning deep copy, and sampleBilinear reads three colour channels between
 * pixel centres. The free functions at the end give the record hooks: equality through sameImage,
 * a hash of the buffer address, and a text showing only the size.
 */
#include "veldrin/core/image/RgbImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "common/Rounding.h"

namespace veldrin::core {
namespace {

std::string dimensions(std::int32_t width, std::int32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Needs width and height of at least 1 and at least width·height entries; extra entries are
// allowed. The product is taken in 64 bits, so 50000×50000 is compared as 2.5e9 rather than
// wrapping.
void checkSize(std::int32_t width, std::int32_t height, std::size_t entries) {
    if (width < 1 || height < 1) {
        throw std::invalid_argument("Dimensiones inválidas: " + dimensions(width, height));
    }
    if (entries < static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height)) {
        throw std::invalid_argument("Buffer muy chico para " + dimensions(width, height));
    }
}

}  // namespace

// Does no checking of its own. When owner is set, it keeps the memory behind data alive for every
// copy of this image.
RgbImage::RgbImage(std::int32_t width, std::int32_t height, std::int32_t* data, std::size_t size,
                   std::shared_ptr<std::vector<std::int32_t>> owner)
    : width_(width), height_(height), data_(data), size_(size), owner_(std::move(owner)) {}

// Owns nothing, so the span's storage must outlive the image and all its copies.
RgbImage::RgbImage(std::int32_t width, std::int32_t height, std::span<std::int32_t> pixels)
    : RgbImage(width, height, pixels.data(), pixels.size(), nullptr) {
    checkSize(width, height, pixels.size());
}

RgbImage::RgbImage(std::int32_t width, std::int32_t height, std::vector<std::int32_t> pixels)
    : RgbImage(width, height, nullptr, 0, nullptr) {
    checkSize(width, height, pixels.size());
    // The pointer is taken from the vector after the move into shared storage, so it stays valid
    // as the image is copied or moved.
    owner_ = std::make_shared<std::vector<std::int32_t>>(std::move(pixels));
    data_ = owner_->data();
    size_ = owner_->size();
}

RgbImage RgbImage::blank(std::int32_t width, std::int32_t height) {
    // Invalid sizes go through checkSize for its message. Otherwise a negative side would convert
    // to a huge size_t and be used as an allocation size.
    if (width < 1 || height < 1) {
        checkSize(width, height, 0);
    }
    return RgbImage(
        width, height,
        std::vector<std::int32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)));
}

std::int32_t RgbImage::get(std::int32_t x, std::int32_t y) const {
    // Only the flat index is bounds-checked, so the test is against size_, not against width_ per
    // row.
    const std::int64_t index = static_cast<std::int64_t>(y) * width_ + x;
    if (index < 0 || static_cast<std::uint64_t>(index) >= size_) {
        throw std::out_of_range("Índice fuera de la imagen: " + std::to_string(index));
    }
    return data_[index];
}

void RgbImage::set(std::int32_t x, std::int32_t y, std::int32_t argb) {
    const std::int64_t index = static_cast<std::int64_t>(y) * width_ + x;
    if (index < 0 || static_cast<std::uint64_t>(index) >= size_) {
        throw std::out_of_range("Índice fuera de la imagen: " + std::to_string(index));
    }
    data_[index] = argb;
}

RgbImage RgbImage::copy() const {
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    return RgbImage(width_, height_, std::vector<std::int32_t>(data_, data_ + count));
}

void RgbImage::sampleBilinear(double x, double y, std::span<double> out, std::int32_t offset) const {
    if (offset < 0 || static_cast<std::size_t>(offset) + 3 > out.size()) {
        throw std::out_of_range("Sin lugar para 3 canales en la posición " + std::to_string(offset));
    }
    // Pixel i is centred at i + 0.5. For x = 3.5: fx = 3, x0 = 3, tx = 0, which gives pixel 3
    // alone. For x = 4.0: tx = 0.5, which mixes columns 3 and 4 equally.
    const double fx = x - 0.5;
    const double fy = y - 0.5;
    const std::int32_t x0 = saturatingInt(std::floor(fx));
    const std::int32_t y0 = saturatingInt(std::floor(fy));
    const double tx = fx - x0;
    const double ty = fy - y0;
    std::int32_t c00 = 0;
    std::int32_t c10 = 0;
    std::int32_t c01 = 0;
    std::int32_t c11 = 0;
    // Fast path, taken only when x0+1 and y0+1 are also inside the image.
    if (x0 >= 0 && y0 >= 0 && x0 < width_ - 1 && y0 < height_ - 1) {
        const std::int32_t* row =
            data_ + static_cast<std::size_t>(y0) * static_cast<std::size_t>(width_) + x0;
        c00 = row[0];
        c10 = row[1];
        c01 = row[width_];
        c11 = row[width_ + 1];
    } else {
        // Near or past the border: neighbours outside the image are black. 64-bit so x0 + 1 cannot overflow.
        const auto at = [this](std::int64_t col, std::int64_t row) -> std::int32_t {
            if (col < 0 || col >= width_ || row < 0 || row >= height_) {
                return 0;
            }
            return data_[row * width_ + col];
        };
        c00 = at(x0, y0);
        c10 = at(std::int64_t{x0} + 1, y0);
        c01 = at(x0, std::int64_t{y0} + 1);
        c11 = at(std::int64_t{x0} + 1, std::int64_t{y0} + 1);
    }
    // The four weights always sum to 1.
    const double w00 = (1 - tx) * (1 - ty);
    const double w10 = tx * (1 - ty);
    const double w01 = (1 - tx) * ty;
    const double w11 = tx * ty;
    out[offset] = w00 * red(c00) + w10 * red(c10) + w01 * red(c01) + w11 * red(c11);
    out[offset + 1] = w00 * green(c00) + w10 * green(c10) + w01 * green(c01) + w11 * green(c11);
    out[offset + 2] = w00 * blue(c00) + w10 * blue(c10) + w01 * blue(c01) + w11 * blue(c11);
}

std::int32_t RgbImage::rgb(std::int32_t r, std::int32_t g, std::int32_t b) {
    // Each channel is clamped to 0..255 and alpha is forced to 0xFF, so rgb(300, -5, 128) gives
    // 0xFFFF0080.
    const auto clamp = [](std::int32_t v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return static_cast<std::int32_t>(0xFF000000u | (clamp(r) << 16) | (clamp(g) << 8) | clamp(b));
}

bool fieldEquals(const RgbImage& a, const RgbImage& b) {
    return a.sameImage(b);
}

std::int32_t fieldHash(const RgbImage& image) {
    // The address is folded down to 32 bits, so images sharing a buffer get the same hash.
    const auto address = reinterpret_cast<std::uintptr_t>(image.data());
    return static_cast<std::int32_t>(address ^ (address >> 32));
}

void appendFieldText(std::string& out, const RgbImage& image) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "RgbImage@%dx%d", image.width(), image.height());
    out += buffer;
}

}  // namespace veldrin::core
