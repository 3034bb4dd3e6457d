#pragma once

#include <cstdint>

#include "veldrin/core/geometry/Quad.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {

// Perspective resampling of a quadrilateral region into an upright square.
struct Warp {
    // A size×size image of the quad's content (quad in the frame's continuous pixel coordinates, where pixel
    // (i, j) spans i..i+1 × j..j+1). Each output pixel samples the quad bilinearly at the centre of its cell
    // of the unit square; when the quad's mean side is at least 1.5 times size (ratio rounded half up above
    // 1) it averages a 2×2 grid of samples instead. Channels are rounded half up and clamped to 0..255; alpha
    // is always 0xFF. Parts of the quad outside the frame blend towards black.
    //
    // When reuse is exactly size×size its pixels are overwritten and a handle to that same array is returned
    // (sameImage() is true), so a caller that passes back the last output allocates nothing; otherwise a new
    // image is made and reuse is left untouched. reuse must not share the frame's pixels (the output is
    // written while the frame is still being read).
    //
    // Fails with the image's "Dimensiones inválidas" for size < 1, "Esquinas degeneradas (colineales)" for a
    // quad whose corners are all collinear, and "Cannot round NaN value." for a NaN side ratio or channel
    // average (a reused image may then be partly overwritten).
    static RgbImage toSquare(const RgbImage& frame, const Quad& quad, std::int32_t size,
                             RgbImage* reuse = nullptr);
};

}  // namespace veldrin::core
