#pragma once

#include <cstdint>
#include <vector>

#include "veldrin/core/analysis/EnemyIcon.h"
#include "veldrin/core/analysis/RingDetectorConfig.h"
#include "veldrin/core/image/RgbImage.h"

// The ring detection written the plain way, step by step and with no shortcut: the red test through the Hsv
// helpers pixel by pixel, probes rebuilt per call, every sample bounds-checked, a full coverage map of doubles.
// The detector's fast path must give exactly the same icons, bit for bit.
namespace veldrin::core::reference {

std::vector<std::uint8_t> redMask(const RingDetectorConfig& config, const RgbImage& img);

std::vector<EnemyIcon> detect(const RingDetectorConfig& config, const RgbImage& minimap);

}  // namespace veldrin::core::reference
