#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace tarvelin::fuzz {

// Reads a fuzzer's bytes front to back: fixed-size numbers first, the rest as payload. Past the end every
// number reads as zero, so any input, the empty one included, is a valid input.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

    std::uint8_t byte() {
        if (bytes_.empty()) {
            return 0;
        }
        const std::uint8_t b = bytes_.front();
        bytes_ = bytes_.subspan(1);
        return b;
    }

    // Little-endian, whatever the machine's byte order, so seed files mean the same everywhere.
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        }
        return v;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }

    // The next n bytes (fewer when the input ends first).
    std::span<const std::uint8_t> take(std::size_t n) {
        const std::size_t count = n < bytes_.size() ? n : bytes_.size();
        const std::span<const std::uint8_t> out = bytes_.first(count);
        bytes_ = bytes_.subspan(count);
        return out;
    }

    std::span<const std::uint8_t> rest() const { return bytes_; }

private:
    std::span<const std::uint8_t> bytes_;
};

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace tarvelin::fuzz
