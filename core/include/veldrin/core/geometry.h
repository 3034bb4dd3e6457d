#pragma once

// Points, quads, homographies, the perspective warp and frame rotation.
#include "veldrin/core/geometry/FrameRotation.h"
#include "veldrin/core/geometry/Homography.h"
#include "veldrin/core/geometry/Point.h"
#include "veldrin/core/geometry/Quad.h"
#include "veldrin/core/geometry/Warp.h"
