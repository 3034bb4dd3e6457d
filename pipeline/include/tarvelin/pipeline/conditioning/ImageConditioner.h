#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <opencv2/core.hpp>

#include "tarvelin/pipeline/conditioning/UnsharpMask.h"

namespace tarvelin::pipeline {

// Gives back to a minimap filmed through a camera what the camera took from it, before the analysis sees it.
//
// A camera in front of a monitor lifts the map's near-black background (the sensor's black level, glare off
// the screen), which desaturates the red rings and flattens the faces, and its defocus blurs the thin rings
// and the faces' features. Two steps on the rectified size×size square undo most of it:
//  1. Black level: for each colour channel, the smallest level v such that more than ⌊BLACK_FRACTION·N⌋ of
//     N sampled pixels (every BLACK_SAMPLE_STEP-th pixel of every BLACK_SAMPLE_STEP-th row, from the top
//     left) are at or below v (the dark background), subtracted from every pixel of that channel, clamped
//     at 0. No stretch: the bright end stays where the camera put it.
//  2. Unsharp mask: each colour channel c becomes c + 2·(c − blur(c)) + 2.5·(y − blur(y)), clamped to
//     0..255, blur being an integer Gaussian of SHARPEN_SIGMA px and y the luma (UnsharpMask: the same bits
//     on every machine, SHARPEN_AMOUNTS in halves).
// The enemy jungler's portrait is sharpened by the same mask, its σ scaled from the square's icons to the
// portrait (SHARPEN_SIGMA · portrait radius / ICON_RADIUS), so that the two sides of the face comparison
// carry the same emphasis on edges; a clean portrait needs no black level.
//
// Why a luma term: a phone's JPEG keeps colour at half resolution, and its chroma noise, moiré and colour
// fringes are what a channel-by-channel mask turns into thin red arcs, which the ring detector takes for
// enemy icons (through the camera a frame gave a sixth more "enemies" than the same minimap clean). Light
// and dark detail added alike to the three channels sharpens rings and faces without turning any hue red,
// so part of the sharpening moves from the channels' own detail to the luma's.
//
// Measured on the 75 filmed real minimaps (1080p camera frames through the rectifier, a portrait per enemy
// icon), plain path → channels' own detail only (2·(c − blur)) → with the luma term: jungler found 0.673 →
// 0.808 → 0.840 of 312 trials, wrong picks 0.099 → 0.006 → 0.006, enemy recall 0.917 → 0.965 → 0.965,
// precision 0.390 → 0.414 → 0.497 (clean minimaps: 0.482). Either step alone recovers much less, the
// portrait's sharpening is what removes the wrong picks, and the luma alone (no channel term) loses recall
// (0.917 at 2·(y − blur(y))).
//
// Colour channels only: alpha passes through untouched. The working rows are kept, so a steady square size
// allocates nothing. Not thread-safe; each frame worker owns its own.
class ImageConditioner {
public:
    ImageConditioner();

    // Fraction of the square's pixels taken as the black level of each channel: the dark map background
    // covers far more than this on every minimap, the icons and lanes far less.
    static constexpr double BLACK_FRACTION = 0.05;
    // Rows and columns between the pixels sampled for the black level: a quarter of the square is plenty
    // for a twentieth of it.
    static constexpr int BLACK_SAMPLE_STEP = 2;
    // Gaussian of the unsharp mask, px of a 320-px square (about a third of an icon's ring-to-face
    // distance): wide enough to restore a defocus of 0.5–1.7 camera pixels, narrow enough to keep halos
    // off the neighbouring icons.
    static constexpr double SHARPEN_SIGMA = 2.0;
    // Detail added back, in halves: twice each channel's own, plus 2.5 times the luma's to all three
    // channels (more luma buys precision and loses recall, more of the channels' own the reverse).
    static constexpr UnsharpMask::Amounts SHARPEN_AMOUNTS{.colour = 4, .luma = 5};
    // Radius of a champion icon on the 320-px square, px; a portrait shows the same face over its half side.
    static constexpr double ICON_RADIUS = 15.0;

    // Both steps on a BGRA square (CV_8UC4, any size), in place. Fails with std::invalid_argument for
    // another type or an empty picture.
    void conditionSquare(cv::Mat& square);

    // The portrait's sharpened copy: width×height premultiplied BGRA bytes in, the same layout out. Fails
    // with std::invalid_argument when the bytes are fewer than width·height·4 or a side is below 1.
    static std::vector<std::uint8_t> conditionPortrait(std::span<const std::uint8_t> bgra, std::int32_t width,
                                                       std::int32_t height);

    // The black level of each colour channel (blue, green, red) of a BGRA square, as step 1 takes it.
    static std::array<std::uint8_t, 3> blackLevels(const cv::Mat& square);

private:
    UnsharpMask mask_;
};

}  // namespace tarvelin::pipeline
