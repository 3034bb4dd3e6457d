/*
 * Rectifies a frame from its planes into a size×size BGRA square. YUV frames get their corners
 * computed once; the luma is rectified and the chroma sampled through those same corners before
 * conversion.
 */
#include "rectification/PlanarRectifier.h"

#include <optional>

#include "planes/Bt601.h"
#include "planes/PlaneViews.h"

namespace tarvelin::pipeline {

namespace {

// Black beyond the frame, as the BGRA path shows it: BT.601 limited-range luma 16, neutral chroma 128.
constexpr std::uint8_t LUMA_BLACK = 16;
constexpr std::uint8_t CHROMA_NEUTRAL = 128;

}  // namespace

bool PlanarRectifier::rectify(const FramePlanes& frame, const FrameQuad& uprightQuad, std::int32_t size,
                              cv::Mat& out) {
    const PlaneViews views = planeViews(frame);
    // Without YUV views the frame is packed, so the whole picture is rectified and only the small
    // square is reordered into BGRA.
    if (!views.yuv) {
        if (!luma_.rectify(views.picture, uprightQuad, size, out)) {
            return false;
        }
        packedToBgra(frame.layout, out);
        return true;
    }
    const std::optional<Rectifier::Corners> corners =
        Rectifier::frameCorners(uprightQuad, cv::Size(frame.width, frame.height));
    if (!corners) {
        return false;
    }
    const cv::Size square(size, size);
    y_.create(square, CV_8UC1);
    // The || skips chroma sampling when luma fails, and out is written only after both succeed.
    if (!luma_.rectifyComponent(views.y.mat, views.y.channel, *corners, square, LUMA_BLACK, y_) ||
        !chroma_.sample(views, *corners, square, CHROMA_NEUTRAL, u_, v_)) {
        return false;
    }
    yuvToBgra(y_, u_, v_, out);
    return true;
}

}  // namespace tarvelin::pipeline
