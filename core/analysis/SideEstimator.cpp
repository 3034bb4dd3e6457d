#include "veldrin/core/analysis/SideEstimator.h"

#include <algorithm>
#include <limits>

#include "analysis/colour/RedTable.h"
#include "analysis/colour/SideCounts.h"
#include "veldrin/core/image/Hsv.h"

namespace veldrin::core {
namespace {

// Least smoothed red count (both triangles together) worth a verdict: a few stray red pixels say nothing.
constexpr double MIN_EVIDENCE = 40.0;
// Images averaged with equal weight before the 10 % moving average takes over.
constexpr std::int32_t EQUAL_WEIGHT_FRAMES = 10;
constexpr double STEADY_WEIGHT = 0.1;

}  // namespace

SideEstimator::SideEstimator() : table_(RedTable::forConfig(strictRedColours())) {}

SideEstimator::~SideEstimator() = default;

RingDetectorConfig SideEstimator::strictRedColours() {
    RingDetectorConfig colours;
    colours.hueFrom = 345.0f;
    colours.hueTo = 15.0f;
    colours.minSaturation = 0.5f;
    colours.minValue = 0.4f;
    return colours;
}

bool SideEstimator::isRed(std::int32_t argb) {
    const std::int32_t r = RgbImage::red(argb);
    const std::int32_t g = RgbImage::green(argb);
    const std::int32_t b = RgbImage::blue(argb);
    // Only a pixel whose red channel is the maximum can have a hue within 345°..15° (green or blue as the
    // maximum puts the hue in 60°..300°), and value ≥ 0.4 needs that maximum to be at least 102. This cheap
    // necessary condition skips the float work for the map's greens, greys and blues; the float test below
    // decides.
    if (r < g || r < b || r < 100) {
        return false;
    }
    if (r == std::min(g, b)) {
        return false;  // grey
    }
    return Hsv::value(r, g, b) >= 0.4f && Hsv::saturation(r, g, b) >= 0.5f &&
           Hsv::hueInRange(Hsv::hue(r, g, b), 345.0f, 15.0f);
}

void SideEstimator::add(const RgbImage& minimap) {
    // The count runs under the lock too (about 20 µs at 320 px): a reset() that arrives meanwhile waits and
    // then clears this frame as well, so the fresh estimate never holds a frame taken before it.
    const std::lock_guard<std::mutex> lock(mutex_);
    const SideCounts counts = countSideRed(minimap, *table_);
    const std::int32_t topRight = counts.topRight;
    const std::int32_t bottomLeft = counts.bottomLeft;
    const double alpha = frames_ < EQUAL_WEIGHT_FRAMES ? 1.0 / (frames_ + 1) : STEADY_WEIGHT;
    redTopRight_ = alpha * topRight + redTopRight_ * (1 - alpha);
    redBottomLeft_ = alpha * bottomLeft + (1 - alpha) * redBottomLeft_;
    if (frames_ < std::numeric_limits<std::int32_t>::max()) {  // saturates after 13 years at 5 frames/s
        ++frames_;
    }
}

std::optional<Side> SideEstimator::side() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (frames_ < 3) {
        return std::nullopt;
    }
    const double a = redTopRight_;
    const double b = redBottomLeft_;
    if (a + b < MIN_EVIDENCE) {
        return std::nullopt;
    }
    if (a >= 2 * b) {
        return Side::BLUE;
    }
    if (b >= 2 * a) {
        return Side::RED;
    }
    return std::nullopt;
}

void SideEstimator::reset() {
    const std::lock_guard<std::mutex> lock(mutex_);
    redTopRight_ = 0.0;
    redBottomLeft_ = 0.0;
    frames_ = 0;
}

}  // namespace veldrin::core
