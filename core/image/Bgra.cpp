/*
 * Packs BGRA bytes into 32-bit pixels: B goes in the low byte and A in the high byte, giving
 * 0xAARRGGBB. The call throws when there are fewer than four bytes per destination pixel.
 */
#include "veldrin/core/image/Bgra.h"

#include <stdexcept>
#include <string>

namespace veldrin::core {

void copyBgra(std::span<const std::uint8_t> bgra, std::span<std::int32_t> dst) {
    // Bytes beyond four per destination pixel are ignored.
    if (bgra.size() / 4 < dst.size()) {
        throw std::invalid_argument("Buffer BGRA incompleto: " + std::to_string(bgra.size()) + " bytes");
    }
    const std::uint8_t* b = bgra.data();
    for (std::size_t i = 0; i < dst.size(); ++i, b += 4) {
        dst[i] = static_cast<std::int32_t>(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                                           std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24);
    }
}

}  // namespace veldrin::core
