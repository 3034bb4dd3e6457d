#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvelin::pipeline {

// One 8-bit component of a plane: channel `channel` of pixels `channels` bytes wide (Y of a Y plane, U of an
// interleaved UV plane, Y of packed YUYV, …), cols × rows pixels, rows `stride` bytes apart.
struct ComponentView {
    const std::uint8_t* data = nullptr;
    std::size_t stride = 0;
    int cols = 0;
    int rows = 0;
    int channels = 1;
    int channel = 0;
};

// Bilinear samples of one component at positions given as OpenCV's fixed-point remap tables: a whole source
// pixel (x, y) and a fraction index f = 32·fy + fx in 1/32 pixel. The sample is
//
//   v = (Σ w_k · s_k + 512) >> 10,   w = ((32 − fx)(32 − fy), fx(32 − fy), (32 − fx)fy, fx·fy)
//
// over the four source pixels (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1); a pixel outside the plane
// counts as `border`. The weights sum to 1024, so this is exact bilinear interpolation at 1/32 pixel, rounded
// half up; it is also, bit for bit, what cv::remap computes for each channel (its 15-bit weights are these
// times 32). Reading one component straight from an interleaved plane spares splitting the plane first.
//
// count output bytes from `positions` (x, y pairs) and `fractions`. The wide path (AVX2, 8 samples at a time
// through gathers) gives the same bytes as the plain one; it takes samples whose four pixels lie inside the
// plane and away from its last row, so that its four-byte reads never pass the plane's end.
void bilinearRow(const ComponentView& source, const std::int16_t* positions, const std::uint16_t* fractions,
                 std::uint8_t border, std::uint8_t* out, int count);

// Asks for the source pixels that a row of samples reads (both source rows, a cache line's worth of samples
// apart) to be brought into cache. Warps call it a few rows ahead: a frame's pixels arrive fresh from the
// camera or decoder, and the wide path's gathers otherwise wait for memory one after another.
void prefetchRow(const ComponentView& source, const std::int16_t* positions, int count);

// The plain version, the definition above sample by sample.
void bilinearRowPlain(const ComponentView& source, const std::int16_t* positions,
                      const std::uint16_t* fractions, std::uint8_t border, std::uint8_t* out, int count);

}  // namespace tarvelin::pipeline
