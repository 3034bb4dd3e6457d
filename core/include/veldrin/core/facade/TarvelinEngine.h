#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "veldrin/core/facade/EngineFrame.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {

class GankAlertSession;

// The core's single entry point. A host configures it with the settings key/value map, gives it the enemy
// jungler's portrait, and hands it one square minimap per analysed frame, receiving one EngineFrame back.
//
// Per-frame calls (processPixels, processBgra) must be serialised by the caller. Configuration calls
// (configure, setChampionIcon, setChampionIconBgra, clearChampion, reset) may come from another thread: they
// only replace atomically published values and use the alert engine's and side estimator's own locks.
class TarvelinEngine {
public:
    TarvelinEngine();
    ~TarvelinEngine();
    TarvelinEngine(const TarvelinEngine&) = delete;
    TarvelinEngine& operator=(const TarvelinEngine&) = delete;

    // Applies the settings map (read leniently, never fails); tracking state is kept.
    void configure(const std::map<std::string, std::string>& settings);

    // Builds the jungler's template from a packed 0xAARRGGBB portrait and resets the alert engine. Fails with
    // std::invalid_argument on bad dimensions or a short array, leaving the previous template and alert
    // state.
    void setChampionIcon(const std::string& championId, std::span<std::int32_t> argb, std::int32_t width,
                         std::int32_t height);

    // No jungler can be recognised any more; the alert engine is reset.
    void clearChampion();

    // Clears the alert engine's tracking and the side estimate; keeps the template and the settings.
    void reset();

    // Analyses the frame currently in pixels(). nowMs must not decrease from call to call.
    EngineFrame processPixels(std::int64_t nowMs);

    // Side in pixels of the square minimap the engine expects (320).
    std::int32_t size() const { return size_; }

    // The frame buffer itself (size·size packed pixels), rewritten in place by every processBgra.
    std::span<std::int32_t> pixels() { return pixels_; }

private:
    std::unique_ptr<GankAlertSession> session_;
    std::int32_t size_;
    std::vector<std::int32_t> pixels_;
    RgbImage frame_;  // views pixels_
};

// Copies 4·size·size BGRA bytes (rows back to back, no padding) into the engine's buffer in one pass and
// analyses them. Fails with "Buffer BGRA incompleto: N bytes" before touching the buffer when too short.
EngineFrame processBgra(TarvelinEngine& engine, std::span<const std::uint8_t> bgra, std::int64_t nowMs);

// Converts a width×height BGRA portrait in a buffer of its own and sets it as the jungler's template.
void setChampionIconBgra(TarvelinEngine& engine, const std::string& championId,
                         std::span<const std::uint8_t> bgra, std::int32_t width, std::int32_t height);

}  // namespace veldrin::core
