#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "veldrin/core/common/EnumNames.h"

namespace veldrin::core {

// How readily the best-scoring icon is taken for the jungler, in ordinal order LOW, NORMAL, HIGH. A higher
// sensitivity accepts a weaker face match (more sightings, more mistakes).
enum class Sensitivity { LOW, NORMAL, HIGH };

inline constexpr std::array<std::string_view, 3> SENSITIVITY_NAMES{"LOW", "NORMAL", "HIGH"};
inline constexpr std::array<Sensitivity, 3> ALL_SENSITIVITIES{Sensitivity::LOW, Sensitivity::NORMAL,
                                                              Sensitivity::HIGH};

inline std::string_view name(Sensitivity v) {
    return SENSITIVITY_NAMES[static_cast<std::size_t>(v)];
}

inline std::optional<Sensitivity> sensitivityFromName(std::string_view text) {
    return enumFromName<Sensitivity>(SENSITIVITY_NAMES, text);
}

// Least adjusted face score at which the best icon counts as the jungler: 0.48, 0.42, 0.39.
double threshold(Sensitivity sensitivity);

}  // namespace veldrin::core
