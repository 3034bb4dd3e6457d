#include "rectification/PerspectiveMap.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include <opencv2/imgproc.hpp>

#include "rectification/ComponentWarp.h"

namespace tarvelin::pipeline {

namespace {

// How far ahead of the row being warped its source pixels are fetched: enough rows to cover the memory's
// latency, few enough that they are still in cache when used.
constexpr int PREFETCH_ROWS = 4;

bool sameBits(const cv::Matx33d& a, const cv::Matx33d& b) {
    return std::memcmp(a.val, b.val, sizeof a.val) == 0;
}

}  // namespace

void PerspectiveMap::warp(const cv::Mat& frame, const cv::Matx33d& transform, cv::Mat& out,
                          const cv::Scalar& border) {
    prepare(transform, out.size());
    cv::remap(frame, out, positions_, fractions_, cv::INTER_LINEAR, cv::BORDER_CONSTANT, border);
}

void PerspectiveMap::warpComponent(const cv::Mat& plane, int channel, const cv::Matx33d& transform,
                                   cv::Mat& out, std::uint8_t border) {
    CV_Assert(plane.depth() == CV_8U && channel >= 0 && channel < plane.channels() && out.type() == CV_8UC1);
    prepare(transform, out.size());
    const ComponentView source{plane.data, plane.step[0], plane.cols, plane.rows, plane.channels(), channel};
    for (int y = 0; y < out.rows; ++y) {
        if (y + PREFETCH_ROWS < out.rows) {
            prefetchRow(source, positions_.ptr<std::int16_t>(y + PREFETCH_ROWS), out.cols);
        }
        bilinearRow(source, positions_.ptr<std::int16_t>(y), fractions_.ptr<std::uint16_t>(y), border,
                    out.ptr<std::uint8_t>(y), out.cols);
    }
}

bool PerspectiveMap::prepare(const cv::Matx33d& transform, cv::Size size) {
    if (built_ && size == size_ && sameBits(transform, transform_)) {
        return false;
    }
    build(transform, size);
    return true;
}

void PerspectiveMap::build(const cv::Matx33d& transform, cv::Size size) {
    positions_.create(size, CV_16SC2);
    fractions_.create(size, CV_16UC1);
    const double* m = transform.val;
    constexpr int TAB = cv::INTER_TAB_SIZE;
    constexpr double LOWEST = INT_MIN;
    constexpr double HIGHEST = INT_MAX;
    // warpPerspective's own arithmetic, to the order of its operations: the output is cut into blocks of
    // 64 columns (fewer for images under 16 rows), each row of a block starts from the block's first
    // column, and the position, scaled by the table size, is rounded to the nearest fixed-point value.
    const int blockRows = std::min(16, size.height);
    const int blockColumns = std::min(1024 / blockRows, size.width);
    for (int y = 0; y < size.height; ++y) {
        auto* position = positions_.ptr<std::int16_t>(y);
        auto* fraction = fractions_.ptr<std::uint16_t>(y);
        for (int block = 0; block < size.width; block += blockColumns) {
            const double x0 = m[0] * block + m[1] * y + m[2];
            const double y0 = m[3] * block + m[4] * y + m[5];
            const double w0 = m[6] * block + m[7] * y + m[8];
            const int columns = std::min(blockColumns, size.width - block);
            for (int x1 = 0; x1 < columns; ++x1) {
                double w = w0 + m[6] * x1;
                w = w != 0.0 ? TAB / w : 0.0;
                const double fx = std::max(LOWEST, std::min(HIGHEST, (x0 + m[0] * x1) * w));
                const double fy = std::max(LOWEST, std::min(HIGHEST, (y0 + m[3] * x1) * w));
                const int ix = cv::saturate_cast<int>(fx);
                const int iy = cv::saturate_cast<int>(fy);
                const int x = block + x1;
                position[2 * x] = cv::saturate_cast<std::int16_t>(ix >> cv::INTER_BITS);
                position[2 * x + 1] = cv::saturate_cast<std::int16_t>(iy >> cv::INTER_BITS);
                fraction[x] = static_cast<std::uint16_t>((iy & (TAB - 1)) * TAB + (ix & (TAB - 1)));
            }
        }
    }
    transform_ = transform;
    size_ = size;
    built_ = true;
}

}  // namespace tarvelin::pipeline
