#pragma once

#include <opencv2/core.hpp>

#include "tarvelin/pipeline/planes/FramePlanes.h"

namespace tarvelin::pipeline {

// One colour component of a frame: the OpenCV view of the plane that holds it and the channel it occupies
// there (interleaved layouts hold several components in one plane).
struct Component {
    cv::Mat mat;
    int channel = 0;
};

// Where the components of a checked frame lie, as views of the caller's bytes (nothing is copied; OpenCV
// only reads through them).
//
//   layout   luma view                         chroma view(s)
//   YUV420P  Y: w×h, 1 ch                      U, V: cw×ch, 1 ch each
//   NV12/21  Y: w×h, 1 ch                      UV: cw×ch, 2 ch (U at 0 / 1)
//   YUYV     (Y, U|V): w×h, 2 ch, Y at 0       (Y0, U, Y1, V): cw×h, 4 ch
//   UYVY     (U|V, Y): w×h, 2 ch, Y at 1       (U, Y0, V, Y1): cw×h, 4 ch
//   packed   the picture: w×h, 4 ch
//
// with cw = ceil(w / 2) and ch = ceil(h / 2). Viewing a packed 4:2:2 row as two-byte pixels puts each Y in
// channel 0 (YUYV) or 1 (UYVY); viewing it as four-byte pairs puts U and V in fixed channels.
struct PlaneViews {
    bool yuv = false;
    cv::Mat picture;  // packed layouts
    Component y;      // YUV layouts
    Component u;
    Component v;
    bool chromaHalfHeight = false;  // 4:2:0 (chroma rows cover two luma rows) or 4:2:2 (one)
};

// The views of a frame that passed checkFramePlanes.
PlaneViews planeViews(const FramePlanes& frame);

// Makes a small picture warped or copied from a packed frame BGRA: RGBA has red and blue swapped, BGRX gets
// an opaque alpha; BGRA is left alone. Working on the small picture is the same as on the frame, because
// every resampling step treats channels alike.
void packedToBgra(PixelLayout layout, cv::Mat& picture);

}  // namespace tarvelin::pipeline
