#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include <QVideoFrame>

#include <opencv2/core.hpp>

#include "tarvelin/pipeline/rectification/FrameQuad.h"
#include "veldrin/core/image/RgbImage.h"

namespace tarvelin::app {

// The demo's camera: what a phone on a holder would film of a monitor showing the game. The scripted
// minimap (synth::DemoScript) sits in a perspective quad (demoQuad()) on a dark game screen; the picture is a
// little soft, grainy and shakes by about a pixel, and it arrives as YUV420P 1920×1080, the format decoders
// and many cameras deliver.
//
// Everything that never moves is made once at construction: the game screen already in YUV, the map under
// the icons, and the perspective warp as a lookup table. A frame then costs the icons, one table lookup
// and one colour conversion of the minimap's box, and one copy of the screen into the new frame (about 4 ms
// on one core). Not thread-safe: one thread renders at a time (any thread).
class DemoScene {
public:
    static constexpr int WIDTH = 1920;
    static constexpr int HEIGHT = 1080;
    // Side of the minimap as the game draws it, px, before the camera's perspective.
    static constexpr int MINIMAP_SIZE = 320;

    DemoScene();

    // The camera's view at `ms` of the script (ms since the demo started).
    QVideoFrame frameAt(std::int64_t ms);

private:
    // Paints the minimap at `ms`, warps it into the box with this frame's shake, converts the box to I420 and
    // softens its luma.
    void composeBox(std::int64_t ms);

    veldrin::core::RgbImage map_;      // the map without icons (MINIMAP_SIZE², rendered once)
    veldrin::core::RgbImage minimap_;  // this frame's minimap (reused)
    cv::Mat screen_;                   // the game screen, BGRA, without the minimap's content
    cv::Rect roi_;                     // the minimap's box on the screen (even edges, for 4:2:0)
    cv::Mat warpMap_;      // box pixel -> minimap position (fixed point), for the box minus the shake
    cv::Mat warpWeights_;  // interpolation weights of the same
    cv::Mat box_;          // this frame's box, BGRA (reused)
    cv::Mat boxYuv_;       // the same, I420 (reused)
    std::array<std::vector<std::uint8_t>, 3> screenPlanes_;  // the game screen in I420: Y, U, V
    std::vector<std::int8_t> grain_;                         // luma noise, sampled at a new offset per frame
    std::minstd_rand random_{20240611};
    cv::Point2d shake_{0.0, 0.0};  // px, rounded when applied
};

}  // namespace tarvelin::app
