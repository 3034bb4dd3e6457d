#pragma once

#include <opencv2/core.hpp>

namespace tarvelin::pipeline {

// BT.601 limited range (luma 16..235, chroma centred on 128) to 8-bit BGRA with opaque alpha, one pixel from
// its own Y, U and V (4:4:4 planes of equal size, CV_8UC1), in the fixed-point arithmetic of OpenCV's YUV
// conversions (20-bit coefficients, rounded once):
//
//   y' = max(Y − 16, 0)·1220542,  u = U − 128,  v = V − 128
//   R = (y' + 1673527·v + 2¹⁹) >> 20
//   G = (y' − 852492·v − 409993·u + 2¹⁹) >> 20
//   B = (y' + 2116026·u + 2¹⁹) >> 20,  each clamped to 0..255.
//
// cv::cvtColor's I420, NV12, NV21, YUY2 and UYVY conversions give exactly these bytes for every pixel (whose
// chroma is then its block's), which the tests check; this form takes a chroma sample per pixel. out is
// reallocated only when its size or type differs.
void yuvToBgra(const cv::Mat& y, const cv::Mat& u, const cv::Mat& v, cv::Mat& out);

}  // namespace tarvelin::pipeline
