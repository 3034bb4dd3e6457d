// Feeds MinimapAnalyzer::analyzeMinimap small pictures. Input: the analyzer's side (24 + byte % 137 pixels),
// the picture's width and height (1 + byte % 64 each), a flags byte (bit 0: the picture itself is also the
// jungler's portrait), then the pixels as 0xAARRGGBB words, repeated when the input runs out. Each picture is
// analysed three times, so the third frame runs the radius calibration too. No picture may crash the
// analysis, and every reported enemy must lie on the analysed square.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzInput.h"
#include "veldrin/core/analysis/ChampionTemplate.h"
#include "veldrin/core/analysis/MinimapAnalyzer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldrin::core;
    tarvelin::fuzz::FuzzInput input(data, size);
    const std::int32_t side = 24 + input.byte() % 137;
    const std::int32_t width = 1 + input.byte() % 64;
    const std::int32_t height = 1 + input.byte() % 64;
    const std::uint8_t flags = input.byte();
    const std::span<const std::uint8_t> bytes = input.rest();

    std::vector<std::int32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    if (!bytes.empty()) {
        for (std::size_t i = 0; i < pixels.size() * 4; ++i) {
            const std::uint32_t b = bytes[i % bytes.size()];
            pixels[i / 4] =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(pixels[i / 4]) | b << (8 * (i % 4)));
        }
    }
    const RgbImage picture(width, height, pixels);

    MinimapAnalyzer analyzer(side, RingDetectorConfig{});
    if (flags & 1) {
        analyzer.setChampionTemplate(std::make_shared<const ChampionTemplate>(
            ChampionTemplate::fromIcon("fuzz", picture, ChampionTemplate::DEFAULT_ZOOMS)));
    }
    for (int frame = 0; frame < 3; ++frame) {
        const Analysis analysis = analyzer.analyzeMinimap(picture);
        for (const ScoredIcon& e : analysis.enemies) {
            if (!(e.icon.x >= 0 && e.icon.x <= side && e.icon.y >= 0 && e.icon.y <= side)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
