// Feeds the engine's BGRA intake. Input: int32 portrait width, int32 portrait height, uint32 frame length in
// bytes, uint16 portrait length in bytes (all little-endian), then the portrait's bytes and the bytes the
// frame is drawn from. setChampionIconBgra gets the portrait bytes with the given (arbitrary) dimensions;
// processBgra gets a buffer of the given length (up to a little more than one 320×320 frame) whose pixels
// are the remaining bytes read as a small square picture stretched over the frame. Bad dimensions and short
// buffers must fail with std::invalid_argument and nothing else; no input may crash the engine.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "FuzzInput.h"
#include "veldrin/core/facade/TarvelinEngine.h"

namespace {

// The frame buffer: pixel (x, y) of the 320-wide frame takes the pixel of an s×s source picture that covers
// it, s being the side of the largest square the source bytes hold.
std::vector<std::uint8_t> stretchedFrame(std::span<const std::uint8_t> source, std::size_t length,
                                         std::size_t side) {
    std::vector<std::uint8_t> frame(length, 0);
    std::size_t s = 0;
    while ((s + 1) * (s + 1) * 4 <= source.size()) {
        ++s;
    }
    if (s == 0) {
        return frame;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t pixel = i / 4;
        const std::size_t x = pixel % side * s / side;
        const std::size_t y = pixel / side % side * s / side;
        frame[i] = source[(y * s + x) * 4 + i % 4];
    }
    return frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldrin::core;
    tarvelin::fuzz::FuzzInput input(data, size);
    const std::int32_t width = input.i32();
    const std::int32_t height = input.i32();
    const std::uint32_t frameLength = input.u32();
    const std::uint16_t portraitLength = input.u16();
    const std::span<const std::uint8_t> portrait = input.take(portraitLength);

    // A fresh engine per input, so a crash replays from its input alone.
    TarvelinEngine e;
    const std::size_t side = static_cast<std::size_t>(e.size());
    const std::size_t fullFrame = side * side * 4;
    try {
        setChampionIconBgra(e, "fuzz", portrait, width, height);
    } catch (const std::invalid_argument&) {
    }
    const std::vector<std::uint8_t> frame =
        stretchedFrame(input.rest(), frameLength % (fullFrame + 64), side);
    try {
        processBgra(e, frame, 0);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
