#pragma once

#include <cstdint>
#include <span>

namespace veldrin::core {

// Fills every entry of dst from consecutive 4-byte groups of bgra (blue, green, red, alpha; rows back to back
// with no padding), giving 0xAARRGGBB pixels. Bytes past the first 4·dst.size() are ignored. Fails with
// std::invalid_argument "Buffer BGRA incompleto: N bytes" before touching dst when bgra is too short.
void copyBgra(std::span<const std::uint8_t> bgra, std::span<std::int32_t> dst);

}  // namespace veldrin::core
