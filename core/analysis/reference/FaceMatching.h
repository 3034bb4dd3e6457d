#pragma once

#include "veldrin/core/analysis/ChampionTemplate.h"
#include "veldrin/core/analysis/EnemyIcon.h"
#include "veldrin/core/analysis/Patch.h"
#include "veldrin/core/image/RgbImage.h"

// Face patches and their comparison written the plain way: the definition of what Patch::extract,
// Patch::zncc and IconMatcher::score compute. Read FaceMatching.cpp from top to bottom. The fast path must
// give the same floats and doubles bit for bit, and the equivalence tests hold it to that.
namespace veldrin::core::reference {

// The mean colour of each cell of the patch of half-side `radius` centred at (cx, cy): red, green and blue in
// the cells' mask order, before normalisation.
Patch::Channels cellColours(const RgbImage& image, double cx, double cy, double radius);

// Each channel centred to mean 0 and scaled to length 1 (a flat channel becomes all zeros).
Patch::Channels normalise(const Patch::Channels& colours);

// normalise(cellColours(...)): the channels of Patch::extract.
Patch::Channels extract(const RgbImage& image, double cx, double cy, double radius);

// The mean over red, green and blue of the channels' dot products: Patch::zncc.
double zncc(const Patch::Channels& a, const Patch::Channels& b);

// The icon's face against the template: IconMatcher::score.
double iconScore(const RgbImage& minimap, const EnemyIcon& icon, const ChampionTemplate& championTemplate);

}  // namespace veldrin::core::reference
