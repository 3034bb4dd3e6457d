#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

#include "tarvelin/pipeline/planes/FramePlanes.h"
#include "veldrin/core/geometry/Point.h"

namespace tarvelin::pipeline {

// Pictures of a camera frame for the screens, made on the frame worker from the frame's own planes. Both
// give 8-bit BGRA (CV_8UC4) with opaque alpha, turned upright for a source whose frames arrive turned
// rotationDegrees (0, 90, 180, 270) clockwise away from what the user sees, and write into `out`, which is
// reallocated only when its size or type differs. YUV frames are converted with BT.601 (limited range), as
// the platform's own conversion does. Not thread-safe with themselves across threads sharing `out`; the
// working buffers are kept per thread, so a steady stream of frames allocates nothing.
//
// Both fail with std::invalid_argument for a frame that fails checkFramePlanes ("Cuadro … inválido") or a
// rotation other than the four ("Rotación no soportada: " + degrees), and leave out alone.

// Side of the loupe, px.
inline constexpr std::int32_t LOUPE_SIDE = 120;

// The LOUPE_SIDE×LOUPE_SIDE frame pixels around `centre` (normalised raw-frame coordinates, as the quad's
// corners), one frame pixel per loupe pixel: centre lands on the loupe's middle (between its pixels 59 and
// 60, at the frame pixel boundary nearest to it). Beyond the frame the edge pixels are repeated, so a corner
// dragged onto or past the frame's edge still fills the loupe. Fails also for a centre that is not finite
// ("Punto de lupa inválido").
void renderLoupe(const FramePlanes& frame, veldrin::core::Point centre, std::int32_t rotationDegrees,
                 cv::Mat& out);

// The whole frame, its longer side shrunk to at most maxSide by area averaging (never enlarged); the sides
// are rounded to whole pixels, at least 1. A YUV frame's planes are shrunk first and only the small picture
// is converted. Fails also for maxSide below 1 ("Tamaño de vista previa inválido").
void renderPreview(const FramePlanes& frame, std::int32_t rotationDegrees, std::int32_t maxSide,
                   cv::Mat& out);

}  // namespace tarvelin::pipeline
