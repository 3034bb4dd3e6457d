#include "rectification/BoxChroma.h"

#include <optional>

#include "rectification/ComponentWarp.h"
#include "rectification/Homography.h"

namespace tarvelin::pipeline {

namespace {

// Rows of samples between the one being sampled and the one whose source pixels are fetched (as the luma
// warp does, see PerspectiveMap).
constexpr int PREFETCH_ROWS = 4;

// Where luma pixels i and i + 1 find their chroma along one axis of a side subsampled by two: the chroma
// sample (column or row) to read bilinearly from and whether to blend towards the next one (the fraction) or
// not (fraction 0). Pixels of one block show one sample; across a block boundary (i odd) they show two;
// beyond the frame's last pixel a luma pixel shows the neutral value, which the sampler gets from a chroma
// position outside the plane (an odd side's last block is only half inside, so i = length − 1 blends
// towards chroma sample length / 2 + 1, outside, and luma pixels from `length` on read past the plane).
struct ChromaStep {
    int sample;
    bool blend;
};

ChromaStep chromaStep(int i, int lumaLength, int chromaLength) {
    if (i >= lumaLength) {
        return {chromaLength, false};
    }
    return {i >> 1, (i & 1) != 0 || i + 1 >= lumaLength};
}

ComponentView componentView(const Component& c) {
    return {c.mat.data, c.mat.step[0], c.mat.cols, c.mat.rows, c.mat.channels(), c.channel};
}

}  // namespace

bool BoxChroma::sample(const PlaneViews& views, const Rectifier::Corners& lumaCorners, cv::Size size,
                       std::uint8_t neutral, cv::Mat& u, cv::Mat& v) {
    const std::optional<cv::Matx33d> transform = rectangleToQuad(lumaCorners, size);
    if (!transform) {
        return false;
    }
    const cv::Size luma = views.y.mat.size();
    const cv::Size chromaSize = views.u.mat.size();
    if (luma_.prepare(*transform, size) || halfHeight_ != views.chromaHalfHeight || luma != lumaSize_ ||
        positions_.size() != size) {
        halfHeight_ = views.chromaHalfHeight;
        lumaSize_ = luma;
        positions_.create(size, CV_16SC2);
        fractions_.create(size, CV_16UC1);
        for (int row = 0; row < size.height; ++row) {
            const auto* lumaAt = luma_.positions().ptr<std::int16_t>(row);
            const auto* lumaFraction = luma_.fractions().ptr<std::uint16_t>(row);
            auto* at = positions_.ptr<std::int16_t>(row);
            auto* fraction = fractions_.ptr<std::uint16_t>(row);
            for (int x = 0; x < size.width; ++x) {
                const int ix = lumaAt[2 * x];
                const int iy = lumaAt[2 * x + 1];
                const int fx = lumaFraction[x] & 31;
                const int fy = lumaFraction[x] >> 5;
                const ChromaStep across = chromaStep(ix, luma.width, chromaSize.width);
                at[2 * x] = static_cast<std::int16_t>(across.sample);
                const int chromaFx = across.blend ? fx : 0;
                int chromaFy = fy;
                if (halfHeight_) {
                    const ChromaStep down = chromaStep(iy, luma.height, chromaSize.height);
                    at[2 * x + 1] = static_cast<std::int16_t>(down.sample);
                    chromaFy = down.blend ? fy : 0;
                } else {
                    at[2 * x + 1] = static_cast<std::int16_t>(iy);
                }
                fraction[x] = static_cast<std::uint16_t>(chromaFy * 32 + chromaFx);
            }
        }
    }
    u.create(size, CV_8UC1);
    v.create(size, CV_8UC1);
    const ComponentView uSource = componentView(views.u);
    const ComponentView vSource = componentView(views.v);
    for (int row = 0; row < size.height; ++row) {
        if (row + PREFETCH_ROWS < size.height) {
            const auto* ahead = positions_.ptr<std::int16_t>(row + PREFETCH_ROWS);
            prefetchRow(uSource, ahead, size.width);
            if (vSource.data != uSource.data) {
                prefetchRow(vSource, ahead, size.width);
            }
        }
        const auto* at = positions_.ptr<std::int16_t>(row);
        const auto* fraction = fractions_.ptr<std::uint16_t>(row);
        bilinearRow(uSource, at, fraction, neutral, u.ptr<std::uint8_t>(row), size.width);
        bilinearRow(vSource, at, fraction, neutral, v.ptr<std::uint8_t>(row), size.width);
    }
    return true;
}

}  // namespace tarvelin::pipeline
