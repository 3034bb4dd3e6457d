// Feeds arbitrary text to the core's quad reader (Quad::parse, "x,y;x,y;x,y;x,y"). It must never crash, may
// fail only with NumberFormatError or std::out_of_range as documented, and a quad it reads must read back
// from its own text form as the same quad, bit for bit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "FuzzInput.h"
#include "veldrin/core/common/Errors.h"
#include "veldrin/core/geometry/Quad.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldrin::core;
    std::optional<Quad> quad;
    try {
        quad = Quad::parse(tarvelin::fuzz::asText(data, size));
    } catch (const NumberFormatError&) {
        return 0;
    } catch (const std::out_of_range&) {
        return 0;
    }
    if (quad && Quad::parse(quad->serialize()) != quad) {
        __builtin_trap();
    }
    return 0;
}
