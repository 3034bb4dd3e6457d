#pragma once

#include <cstdint>

#include "veldrin/core/analysis/ChampionTemplate.h"
#include "veldrin/core/analysis/EnemyIcon.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {

// Scores the face inside a detected ring against the jungler's template: the best ZNCC between the icon's
// face patch and any template patch. The plain version, in analysis/reference/FaceMatching.cpp, is the
// definition: score returns exactly its value. Stateless; one instance may serve any number of threads.
class IconMatcher {
public:
    // Radius of the face patch as a fraction of the ring radius: the face without the ring itself.
    static constexpr double FACE_FRACTION = 0.78;
    // Cells per side of the patch grid.
    static constexpr std::int32_t PATCH = 24;
    // Least centred score worth refining: below it the icon is clearly someone else and costs one extraction;
    // from it on the eight positions one grid cell away are tried as well, to absorb the ring's centring
    // error.
    static constexpr double REFINE_MIN_SCORE = 0.15;

    // Best ZNCC of the icon's face against the template's patches, in -1..1; -1 when the template has none.
    double score(const RgbImage& minimap, const EnemyIcon& icon,
                 const ChampionTemplate& championTemplate) const;
};

}  // namespace veldrin::core
