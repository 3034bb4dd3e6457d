#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <QVideoFrame>

#include <opencv2/core.hpp>

#include "tarvelin/pipeline/rectification/FrameQuad.h"
#include "tarvelin/synth/camera/CameraSetup.h"
#include "tarvelin/synth/camera/VirtualCamera.h"
#include "veldrin/core/image/RgbImage.h"

namespace tarvelin::app {

// The demo's camera: a phone on a stand filming a monitor that shows the game (synth::VirtualCamera, in a
// mild, friendly setup: a little from the right and below, soft and evenly lit), the scripted minimap
// (synth::DemoScript) in it. Frames arrive as YUV420P 1920×1080, the format decoders and many cameras
// deliver. The script's mishaps are filmed too: after the bump the phone films from its second place (the
// minimap tens of pixels away, demoQuad(true)), and while a hand covers the lens the frame is dark and
// nearly uniform.
//
// Each place's camera is made once (the first at construction, the second when first needed: a few tenths
// of a second each), with the game screen around the minimap already in YUV. A frame then costs the
// camera's redraw of the minimap's part of the picture, one colour conversion of the minimap's box and one
// copy of the screen into the new frame: well under the 33 ms of a 30 fps preview on one core. Not
// thread-safe: one thread renders at a time (any thread).
class DemoScene {
public:
    static constexpr int WIDTH = 1920;
    static constexpr int HEIGHT = 1080;
    // Side of the minimap as the game draws it, px, before the camera's perspective.
    static constexpr int MINIMAP_SIZE = 320;

    // The camera's setup before the bump (false) and after it (true).
    static synth::CameraSetup cameraSetup(bool bumped);

    DemoScene();
    ~DemoScene();
    DemoScene(const DemoScene&) = delete;
    DemoScene& operator=(const DemoScene&) = delete;

    // The camera's view at `ms` of the script (ms since the demo started).
    QVideoFrame frameAt(std::int64_t ms);

private:
    // One place of the phone: its camera and what never changes in its picture.
    struct Place {
        std::unique_ptr<synth::VirtualCamera> camera;
        cv::Rect box;                                     // the minimap's box (even edges, for 4:2:0)
        std::array<std::vector<std::uint8_t>, 3> screen;  // the still picture in I420: Y, U, V
    };

    Place& place(bool bumped);
    static Place makePlace(bool bumped, const veldrin::core::RgbImage& blank);
    // Paints the minimap at `ms` and films it from `at`: the box in I420 in boxYuv_.
    void composeBox(Place& at, std::int64_t ms);
    QVideoFrame covered();

    veldrin::core::RgbImage map_;      // the map without icons (MINIMAP_SIZE², rendered once)
    veldrin::core::RgbImage minimap_;  // this frame's minimap (reused)
    std::array<std::unique_ptr<Place>, 2> places_;
    synth::FilmedFrame filmed_;       // the camera's frame (reused)
    cv::Mat boxYuv_;                  // the box, I420 (reused)
    std::vector<std::int8_t> grain_;  // luma noise, sampled at a new offset per frame
    std::minstd_rand random_{20240611};
    std::uint32_t frameIndex_ = 0;
};

}  // namespace tarvelin::app
