#pragma once

#include <array>
#include <optional>

#include <opencv2/core.hpp>

namespace tarvelin::pipeline {

// The homography taking the pixels of a rectangle of `size` onto a quadrilateral of a picture: output pixel
// (i, j) -> picture point, both in OpenCV's convention (pixel centres at integer coordinates), with the
// rectangle's outer corners (−½, −½) … (w − ½, h − ½) on the quad's corners tl, tr, br, bl given in
// continuous coordinates (pixel i spanning i..i+1). Solved as the usual 8×8 linear system in double
// precision; absent when it is singular or not finite.
std::optional<cv::Matx33d> rectangleToQuad(const std::array<cv::Point2d, 4>& quad, cv::Size size);

}  // namespace tarvelin::pipeline
