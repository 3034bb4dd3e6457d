/*
 * Tests copyBgra, which reads four bytes per pixel in blue, green, red, alpha order and packs each
 * pixel into one int32 as 0xAARRGGBB. Only as many bytes as the destination has pixels are read,
 * and extra bytes are ignored. A buffer too short for the destination throws std::invalid_argument
 * naming its byte count, before any destination entry changes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "veldrin/core/image/Bgra.h"

namespace veldrin::core {
namespace {

TEST(Bgra, PacksBlueGreenRedAlphaAsArgb) {
    // The first pixel's bytes 10, 20, 30, FF give 0xFF302010: the fourth byte goes to the top,
    // followed by red, green and blue.
    const std::vector<std::uint8_t> bytes{0x10, 0x20, 0x30, 0xFF, 0x01, 0x02,
                                          0x03, 0x00, 0xAA, 0xBB, 0xCC, 0x80};
    std::vector<std::int32_t> dst(3);
    copyBgra(bytes, dst);
    EXPECT_EQ(static_cast<std::uint32_t>(dst[0]), 0xFF302010u);
    EXPECT_EQ(static_cast<std::uint32_t>(dst[1]), 0x00030201u);  // the fourth byte is carried through as is
    EXPECT_EQ(static_cast<std::uint32_t>(dst[2]), 0x80CCBBAAu);
}

TEST(Bgra, IgnoresBytesPastThePixels) {
    // Two pixels need 8 bytes, so the 100 extra bytes are never read.
    std::vector<std::uint8_t> bytes(4 * 2 + 100, 0x7F);
    bytes[0] = 1;
    std::vector<std::int32_t> dst(2);
    copyBgra(bytes, dst);
    EXPECT_EQ(static_cast<std::uint32_t>(dst[0]), 0x7F7F7F01u);
    EXPECT_EQ(static_cast<std::uint32_t>(dst[1]), 0x7F7F7F7Fu);
    std::vector<std::int32_t> none;
    // An empty source with an empty destination needs no bytes, so it does not throw.
    EXPECT_NO_THROW(copyBgra({}, none));
}

TEST(Bgra, ShortBufferFailsBeforeTouchingTheDestination) {
    // 19 bytes is one short of the 20 that five pixels need, and the message reports the 19.
    const std::vector<std::uint8_t> bytes(4 * 5 - 1, 0xFF);
    std::vector<std::int32_t> dst(5, 42);
    try {
        copyBgra(bytes, dst);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "Buffer BGRA incompleto: 19 bytes");
    }
    EXPECT_EQ(dst, std::vector<std::int32_t>(5, 42));
}

}  // namespace
}  // namespace veldrin::core
