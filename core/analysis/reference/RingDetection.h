#pragma once

#include <cstdint>
#include <vector>

#include "veldrin/core/analysis/EnemyIcon.h"
#include "veldrin/core/analysis/RingDetectorConfig.h"
#include "veldrin/core/image/RgbImage.h"

// The ring detector written the plain way: the definition of what RingDetector computes. It is meant to be
// read from top to bottom (RingDetection.cpp), one step after another, with no shortcut: the red test through
// the HSV formulas pixel by pixel, probes rebuilt per call, every sample checked against the image's bounds,
// a full map of coverages. RingDetector::detect must return exactly the same icons, bit for bit, and the
// equivalence tests hold it to that.
namespace veldrin::core::reference {

// Whether a packed 0xAARRGGBB pixel has the config's ring colour: value, saturation and hue in range (HSV in
// 32-bit float, as Hsv computes it); alpha is ignored.
bool isRingRed(const RingDetectorConfig& config, std::int32_t argb);

// isRingRed of every pixel: width·height entries of 0 or 1, row-major.
std::vector<std::uint8_t> redMask(const RingDetectorConfig& config, const RgbImage& image);

// The red-ringed icons of a square minimap, as RingDetector::detect documents them (and with its errors).
std::vector<EnemyIcon> detect(const RingDetectorConfig& config, const RgbImage& minimap);

}  // namespace veldrin::core::reference
