#include "analysis/colour/RedTable.h"

#include <algorithm>
#include <bit>
#include <mutex>

#include "analysis/colour/Lanes.h"
#include "veldrin/core/image/Hsv.h"

namespace veldrin::core {
namespace {

// Answers of the three colour tests, filled lazily while the table is built: each entry is computed once,
// with the Hsv helpers, on the first colour that needs it, and reused for every colour of the same class.
enum class Memo : std::uint8_t { UNKNOWN, NO, YES };

// Hsv::hue depends only on which channel is the maximum (r on ties with g or b, then g on a tie with b), on
// the difference of the two other channels and on max - min; grey (max == min) is a class of its own.
// Classes: 3 cases × 511 differences (-255..255) × 256 spans.
constexpr std::size_t HUE_CLASSES = 3 * 511 * 256;

std::int32_t hueBranch(std::int32_t r, std::int32_t g, std::int32_t b) {
    if (r >= g && r >= b) {
        return 0;
    }
    return g >= b ? 1 : 2;
}

std::size_t hueClass(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t max, std::int32_t min) {
    std::int32_t branch = 0;
    std::int32_t diff = 0;
    if (r >= g && r >= b) {
        diff = g - b;
    } else if (g >= b) {
        branch = 1;
        diff = b - r;
    } else {
        branch = 2;
        diff = r - g;
    }
    return (static_cast<std::size_t>(branch) * 511 + static_cast<std::size_t>(diff + 255)) * 256 +
           static_cast<std::size_t>(max - min);
}

bool memoized(Memo& slot, auto&& compute) {
    if (slot == Memo::UNKNOWN) {
        slot = compute() ? Memo::YES : Memo::NO;
    }
    return slot == Memo::YES;
}

// A few recently used tables stay alive even when no detector holds them, so a detector built, used and
// dropped per call does not rebuild its table. 4 tables = 8 MiB at most.
class TableCache {
public:
    std::shared_ptr<const RedTable> get(const RingDetectorConfig& config) {
        const RedTable::Key key = RedTable::keyOf(config);
        const std::lock_guard<std::mutex> lock(mutex_);
        auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&key](const auto& table) { return table->key() == key; });
        std::shared_ptr<const RedTable> table;
        if (found != entries_.end()) {
            table = *found;
            entries_.erase(found);
        } else {
            table = std::make_shared<const RedTable>(config);
            if (entries_.size() == CAPACITY) {
                entries_.pop_back();
            }
        }
        entries_.insert(entries_.begin(), table);  // most recently used first
        return table;
    }

private:
    static constexpr std::size_t CAPACITY = 4;
    std::mutex mutex_;
    std::vector<std::shared_ptr<const RedTable>> entries_;
};

}  // namespace

RedTable::Key RedTable::keyOf(const RingDetectorConfig& config) {
    return {std::bit_cast<std::uint32_t>(config.hueFrom), std::bit_cast<std::uint32_t>(config.hueTo),
            std::bit_cast<std::uint32_t>(config.minSaturation),
            std::bit_cast<std::uint32_t>(config.minValue)};
}

std::shared_ptr<const RedTable> RedTable::forConfig(const RingDetectorConfig& config) {
    static TableCache cache;
    return cache.get(config);
}

RedTable::RedTable(const RingDetectorConfig& config)
    : key_(keyOf(config)), bits_(std::size_t{1} << 18, 0), cubes_(std::size_t{1} << 15, MIXED) {
    std::vector<Memo> valueOk(256, Memo::UNKNOWN);             // by max
    std::vector<Memo> saturationOk(256 * 256, Memo::UNKNOWN);  // by (max, min)
    std::vector<Memo> hueOk(HUE_CLASSES, Memo::UNKNOWN);
    for (std::int32_t r = 0; r < 256; ++r) {
        for (std::int32_t g = 0; g < 256; ++g) {
            for (std::int32_t b = 0; b < 256; ++b) {
                const std::int32_t max = std::max({r, g, b});
                const std::int32_t min = std::min({r, g, b});
                if (max == min) {
                    continue;  // grey: hue -1 is never in range
                }
                const bool red = memoized(valueOk[static_cast<std::size_t>(max)],
                                          [&] { return Hsv::value(r, g, b) >= config.minValue; }) &&
                                 memoized(saturationOk[static_cast<std::size_t>(max * 256 + min)],
                                          [&] { return Hsv::saturation(r, g, b) >= config.minSaturation; }) &&
                                 memoized(hueOk[hueClass(r, g, b, max, min)], [&] {
                                     return Hsv::hueInRange(Hsv::hue(r, g, b), config.hueFrom, config.hueTo);
                                 });
                if (red) {
                    const auto rgb = static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
                    bits_[rgb >> 6] |= std::uint64_t{1} << (rgb & 63u);
                    widenBounds(r, g, b, max, min);
                }
            }
        }
    }
    // A cube is 8 runs of 8 bits along blue, in the words of its 8 × 8 (red, green) pairs.
    for (std::uint32_t cube = 0; cube < cubes_.size(); ++cube) {
        const std::uint32_t r0 = (cube >> 10) << 3;
        const std::uint32_t g0 = ((cube >> 5) & 31u) << 3;
        const std::uint32_t b0 = (cube & 31u) << 3;
        std::uint32_t red = 0;
        for (std::uint32_t r = r0; r < r0 + 8; ++r) {
            for (std::uint32_t g = g0; g < g0 + 8; ++g) {
                const std::uint32_t rgb = (r << 16) | (g << 8) | b0;
                red += static_cast<std::uint32_t>(std::popcount((bits_[rgb >> 6] >> (rgb & 63u)) & 0xFFu));
            }
        }
        cubes_[cube] = red == 0 ? NONE_RED : (red == 512 ? ALL_RED : MIXED);
    }
    bounds_.exact = boundsAreExact();
}

void RedTable::widenBounds(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t max,
                           std::int32_t min) {
    RedBounds& bounds = bounds_;
    const std::int32_t span = max - min;
    bounds.leastMax = std::min(bounds.leastMax, max);
    if (span * bounds.satDen < bounds.satNum * max) {
        bounds.satNum = span;
        bounds.satDen = max;
    }
    const std::int32_t branch = hueBranch(r, g, b);
    const std::int32_t diff = branch == 0 ? g - b : (branch == 1 ? b - r : r - g);
    const auto k = static_cast<std::size_t>(branch);
    if (diff * bounds.hueLoDen[k] < bounds.hueLoNum[k] * span) {
        bounds.hueLoNum[k] = diff;
        bounds.hueLoDen[k] = span;
    }
    if (diff * bounds.hueHiDen[k] > bounds.hueHiNum[k] * span) {
        bounds.hueHiNum[k] = diff;
        bounds.hueHiDen[k] = span;
    }
    bounds.maxChannels |= 1u << branch;
}

namespace {

// Whether the colours within the bounds are exactly the set ones of `bits`: the vector test that the passes
// run, four colours at a time, 64 colours per word.
bool sameAsBits(const RedBounds& bounds, const std::vector<std::uint64_t>& bits) {
    const RedBoundLanes lanes(bounds);
    for (std::size_t word = 0; word < bits.size(); ++word) {
        const auto first = static_cast<std::int32_t>(word << 6);
        std::uint64_t within = 0;
        for (std::int32_t i = 0; i < 64; i += LANES) {
            const LaneColours colours(Lanes{0, 1, 2, 3} + (first + i));
            within |= std::uint64_t{laneBits(withinRedBounds<HueBranches::ALL>(colours, lanes))} << i;
        }
        if (within != bits[word]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool RedTable::boundsAreExact() const {
    return sameAsBits(bounds_, bits_);
}

}  // namespace veldrin::core
