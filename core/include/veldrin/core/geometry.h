#pragma once

// Points, quads, homographies, the perspective warp and frame rotation.
#include "veldrin/core/geometry/Point.h"
