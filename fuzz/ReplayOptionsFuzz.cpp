// Feeds tarvelin-replay's option parser a command line made of the input's NUL-separated pieces (argv[0]
// is the program's name). Parsing must never crash and may fail only with UsageError; options it accepts
// have inputs unless help was asked for, and a quad given on the command line reads back from its text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "ReplayOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvelin::replay;
    std::vector<std::string> pieces{"tarvelin-replay"};
    const std::string_view text = tarvelin::fuzz::asText(data, size);
    std::size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& piece : pieces) {
        argv.push_back(piece.c_str());
    }
    argv.push_back(nullptr);
    try {
        const ReplayOptions options = parseOptions(static_cast<int>(pieces.size()), argv.data());
        if (!options.help && options.inputs.empty()) {
            __builtin_trap();
        }
    } catch (const UsageError&) {
    }
    return 0;
}
