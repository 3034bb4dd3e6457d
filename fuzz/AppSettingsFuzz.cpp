// Builds the engine's key/value settings map from arbitrary text, one "key=value" per line (a line without
// '=' is a key present with an absent value), and reads it with AppSettings::fromMap. Reading never fails,
// the plain map and the map of optional values give the same settings, and the settings survive their own
// written form: fromMap(toMap(s)) == s.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "veldrin/core/facade/AppSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldrin::core;
    std::map<std::string, std::optional<std::string>> optionalMap;
    std::map<std::string, std::string> plainMap;
    std::string_view text = tarvelin::fuzz::asText(data, size);
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            optionalMap[std::string(line)] = std::nullopt;
            plainMap.erase(std::string(line));
            continue;
        }
        const std::string key(line.substr(0, equals));
        const std::string value(line.substr(equals + 1));
        optionalMap[key] = value;
        plainMap[key] = value;
    }
    // The plain map drops the keys with absent values, which read as missing in the other.
    const AppSettings settings = AppSettings::fromMap(optionalMap);
    if (!(AppSettings::fromMap(plainMap) == settings)) {
        __builtin_trap();
    }
    if (!(AppSettings::fromMap(settings.toMap()) == settings)) {
        __builtin_trap();
    }
    return 0;
}
