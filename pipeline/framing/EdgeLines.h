#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace tarvelin::pipeline::framing {

// A straight edge found in a small picture, nearly horizontal or nearly vertical. Coordinates are pixel
// centres of that picture (pixel (i, j) at i + 0.5, j + 0.5). A horizontal edge is y = slope·x + offset over
// x in from..to; a vertical one x = slope·y + offset over y in from..to.
struct EdgeLine {
    bool horizontal = true;
    double slope = 0.0;
    double offset = 0.0;
    double from = 0.0;
    double to = 0.0;
    double pixels = 0.0;  // edge pixels that make it up: how much of from..to it really covers

    double across(double along) const { return slope * along + offset; }
    double length() const { return to - from; }
};

// Running sums of a run's pixels in the edge's own axes (a along the edge, c across it).
struct LineSums {
    double n = 0.0;
    double a = 0.0;
    double c = 0.0;
    double aa = 0.0;
    double ac = 0.0;
    double cc = 0.0;
    double from = 1e300;
    double to = -1e300;

    void add(double along, double across) {
        n += 1.0;
        a += along;
        c += across;
        aa += along * along;
        ac += along * across;
        cc += across * across;
        from = std::min(from, along);
        to = std::max(to, along);
    }
    void add(const LineSums& other) {
        n += other.n;
        a += other.a;
        c += other.c;
        aa += other.aa;
        ac += other.ac;
        cc += other.cc;
        from = std::min(from, other.from);
        to = std::max(to, other.to);
    }
};

// Working buffers, reused from search to search.
struct EdgeWork {
    cv::Mat gx;
    cv::Mat gy;
    cv::Mat mask;
    cv::Mat labels;
    cv::Mat stats;
    cv::Mat centroids;
    std::vector<int>
        firstPiece;  // per run: index in `pieces` of chunk 0 of its axis (a speck, left out: none)
    std::vector<LineSums> pieces;  // each kept run's pieces, CHUNK px of its axis each
};

// The straight edges of `small` (CV_8UC1) within MAX_TILT_DEGREES of the axes and at least minLength pixels
// long: pixels whose gradient is strong and points across the edge, thinned to the gradient's ridge, joined
// by their side of the edge (a dark-to-light and a light-to-dark edge never join), each run fitted with a
// straight line; pieces of one line broken by a gap are joined again. At most MAX_LINES per direction, the
// longest first.
std::vector<EdgeLine> findEdgeLines(const cv::Mat& small, double minLength, EdgeWork& work);

inline constexpr double MAX_TILT_DEGREES = 20.0;
inline constexpr std::size_t MAX_LINES = 60;
// Length of the pieces runs are cut into before fitting, px of the small picture.
inline constexpr int CHUNK = 16;

}  // namespace tarvelin::pipeline::framing
