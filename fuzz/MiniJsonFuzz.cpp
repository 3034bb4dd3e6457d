// Feeds arbitrary bytes to the core's JSON reader as UTF-8 text. It must never crash and may fail only with
// the kinds of error MiniJson documents: std::invalid_argument (NumberFormatError included),
// InvalidStateError and std::out_of_range. Any other exception escapes and the fuzzer reports it.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "FuzzInput.h"
#include "veldrin/core/common/Errors.h"
#include "veldrin/core/common/MiniJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldrin::core;
    try {
        const JsonValue value = MiniJson::parse(tarvelin::fuzz::asText(data, size));
        // A parsed value equals itself (numbers by bit pattern, NaN included).
        if (!(value == value)) {
            __builtin_trap();
        }
    } catch (const std::invalid_argument&) {
    } catch (const InvalidStateError&) {
    } catch (const std::out_of_range&) {
    }
    return 0;
}
