#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "veldrin/core/analysis/RingDetectorConfig.h"
#include "veldrin/core/image/RgbImage.h"
#include "veldrin/core/map/MapEnums.h"

namespace veldrin::core {

class RedTable;

// Guesses the player's side from where strongly red pixels (enemy icon rings) gather on the minimap: red
// concentrated in the top-right triangle means the enemy holds the red base, so the player is BLUE; red in
// the bottom-left triangle means RED. Counts are smoothed over frames: the first ten images are averaged
// with equal weight, after that each new image weighs 10 %.
//
// Every operation holds the estimator's own lock for its whole duration, the counting of add() included, so
// reset() may come from another thread than add(): a reset that arrives while a frame is being counted waits
// for it and then clears it, and the estimate after a reset holds only frames added after it. add()
// allocates nothing.
class SideEstimator {
public:
    SideEstimator();
    ~SideEstimator();
    SideEstimator(const SideEstimator&) = delete;
    SideEstimator& operator=(const SideEstimator&) = delete;

    // Counts the red pixels of every second row and column of the minimap outside the diagonal band
    // |x − y| ≤ n/4 and folds the two counts into the smoothed values. The minimap is meant to be square;
    // for another shape only its top-left n×n square is read, n = min(width, height).
    void add(const RgbImage& minimap);

    // BLUE when the top-right count is at least twice the bottom-left one, RED for the converse; absent
    // before the third image, while the two counts sum to less than 40, or when neither side dominates.
    std::optional<Side> side() const;

    // Back to the state of a new estimator.
    void reset();

    // Strict red: value ≥ 0.4, saturation ≥ 0.5, not grey, hue within 345°..15° (32-bit float HSV).
    static bool isRed(std::int32_t argb);

    // isRed's thresholds as ring detector colours (hue 345°..15°, saturation 0.5, value 0.4; radii and
    // acceptance at their defaults): a ring detector with these colours calls exactly isRed's pixels red.
    static RingDetectorConfig strictRedColours();

private:
    std::shared_ptr<const RedTable> table_;  // strictRedColours(), never null
    mutable std::mutex mutex_;
    double redTopRight_ = 0.0;
    double redBottomLeft_ = 0.0;
    std::int32_t frames_ = 0;
};

}  // namespace veldrin::core
