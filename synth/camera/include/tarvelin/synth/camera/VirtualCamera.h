#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "tarvelin/pipeline/rectification/FrameQuad.h"
#include "tarvelin/synth/camera/CameraSetup.h"
#include "veldrin/core/geometry/Point.h"
#include "veldrin/core/image/RgbImage.h"

namespace tarvelin::synth {

struct FilmedFrame {
    cv::Mat bgra;  // WIDTH × HEIGHT, CV_8UC4, opaque: the JPEG decoded as a replay decodes it
    std::vector<std::uint8_t> jpeg;  // baseline JPEG with 4:2:0 chroma; empty when the look has no JPEG
};

// A phone on a stand filming a monitor on which the game shows its minimap, frame after frame:
//
//   minimap (its own pixels on a 1080p game screen, with the game's interface around it, in a bezel, in a
//   room) -> perspective of the pose (a pinhole camera, CameraPose) -> defocus (Gaussian, in linear light)
//   -> exposure, white balance, vignette, moiré, black level, glare (CameraLook) -> tone curve to bytes ->
//   sensor noise, new in every frame -> JPEG round trip (4:2:0 chroma) -> 1920×1080 BGRA
//
// The pose and look are fixed at construction, as a phone on a stand films a whole match from one place;
// what changes from frame to frame is the minimap and the noise. The quad is where the minimap's four corners
// land, exactly: the camera draws the frame through that same homography, so rectifying the quad gives the
// minimap back up to the look's own blur, noise and compression.
//
// Deterministic: the same setup, minimap and frame index give the same bytes (on one machine; the JPEG codec
// and OpenCV's warp are the system's). Everything that never changes (the room, the screen, the lens's light)
// is drawn once at construction (about a tenth of a second); a frame redraws only the minimap's part of the
// picture and then adds the noise and the compression. Not thread-safe: one thread films at a time.
// I420Frame gives a filmed frame as the planes a video decoder would deliver.
class VirtualCamera {
public:
    static constexpr int WIDTH = 1920;
    static constexpr int HEIGHT = 1080;

    // minimapSize: the side of the minimaps to be filmed, px; the game draws them at that size. Fails with
    // std::invalid_argument for a side under 16 or over 1000 px.
    explicit VirtualCamera(const CameraSetup& setup, std::int32_t minimapSize = 320);
    // CameraSetup::fromSeed(seed).
    explicit VirtualCamera(std::uint32_t seed, std::int32_t minimapSize = 320);
    ~VirtualCamera();
    VirtualCamera(const VirtualCamera&) = delete;
    VirtualCamera& operator=(const VirtualCamera&) = delete;

    const CameraSetup& setup() const { return setup_; }

    // The quad a camera of this setup reports, without drawing anything (quad() of such a camera, at once).
    static pipeline::FrameQuad quadOf(const CameraSetup& setup, std::int32_t minimapSize = 320);

    // The minimap's corners tl, tr, br, bl in the frame, normalised (x / WIDTH, y / HEIGHT), as the app
    // stores a quad (serialized() gives "x,y;x,y;x,y;x,y").
    const pipeline::FrameQuad& quad() const { return quad_; }
    // The same in frame pixels (continuous: pixel (i, j) spans i..i+1 × j..j+1).
    const std::array<veldrin::core::Point, 4>& quadPixels() const { return quadPixels_; }

    // Films one frame of `minimap` (minimapSize × minimapSize, else std::invalid_argument). frameIndex seeds
    // the sensor noise.
    FilmedFrame film(const veldrin::core::RgbImage& minimap, std::uint32_t frameIndex);
    // The same into `frame`, reusing its buffers when they already have the frame's size.
    void film(const veldrin::core::RgbImage& minimap, std::uint32_t frameIndex, FilmedFrame& frame);

private:
    struct Parts;

    CameraSetup setup_;
    std::int32_t minimapSize_;
    pipeline::FrameQuad quad_;
    std::array<veldrin::core::Point, 4> quadPixels_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace tarvelin::synth
