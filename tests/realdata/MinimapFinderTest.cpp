#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "FilmedEvaluation.h"
#include "tarvelin/pipeline/framing/MinimapFinder.h"
#include "tarvelin/realdata/FilmedSet.h"

namespace tarvelin::realdata {
namespace {

// The largest distance, in frame pixels, between a found corner and the labelled one.
double cornerError(const pipeline::FrameQuad& found, const pipeline::FrameQuad& label, cv::Size frame) {
    const auto a = found.corners();
    const auto b = label.corners();
    double worst = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
        worst =
            std::max(worst, std::hypot((a[i].x - b[i].x) * frame.width, (a[i].y - b[i].y) * frame.height));
    }
    return worst;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
    return values[std::min(at, values.size() - 1)];
}

// What the finder reaches on the 75 filmed frames, kept as floors a little below it: all 75 found, corner
// error median 0.34 px, 95th percentile 1.0 px (the worst corners are in the most blurred frames, where the
// frame's line beside the monitor's edge barely stands out).
constexpr std::size_t FOUND_FLOOR = 74;
constexpr double MEDIAN_CEILING = 0.5;
constexpr double P95_CEILING = 1.5;
// Frames with the minimap painted over: at most this many may claim one.
constexpr std::size_t PAINTED_CLAIMS_CEILING = 1;

class MinimapFinderOnFilmedFrames : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = FilmedSet::missing(TARVELIN_REALDATA_DIR)) {
            GTEST_SKIP() << *why;
        }
        filmed_ = std::make_unique<FilmedSet>(TARVELIN_REALDATA_DIR);
    }

    std::unique_ptr<FilmedSet> filmed_;
    pipeline::MinimapFinder finder_;
};

TEST_F(MinimapFinderOnFilmedFrames, FindsTheMinimapsCorners) {
    std::vector<double> errors;
    for (std::size_t i = 0; i < filmed_->cases().size(); ++i) {
        const cv::Mat frame = filmed_->frame(i);
        const auto label = pipeline::FrameQuad::parse(filmed_->cases()[i].quad);
        ASSERT_TRUE(label);
        if (const auto found = finder_.find(bgraPlanes(frame))) {
            errors.push_back(cornerError(found->quad, *label, frame.size()));
        } else {
            std::printf("%s: not found\n", filmed_->cases()[i].frame.c_str());
        }
    }
    ASSERT_FALSE(errors.empty());
    const double median = percentile(errors, 0.5);
    const double p95 = percentile(errors, 0.95);
    std::printf("found %zu of %zu; largest corner error: median %.2f px, 95th percentile %.2f px\n",
                errors.size(), filmed_->cases().size(), median, p95);
    EXPECT_GE(errors.size(), FOUND_FLOOR);
    EXPECT_LE(median, MEDIAN_CEILING);
    EXPECT_LE(p95, P95_CEILING);
}

// The minimap and its frame painted over with the frame's mean colour, as a menu or a hand would hide it:
// nothing there may be claimed as a minimap.
TEST_F(MinimapFinderOnFilmedFrames, ClaimsNothingWhereTheMinimapIsPaintedOver) {
    std::size_t claims = 0;
    for (std::size_t i = 0; i < filmed_->cases().size(); ++i) {
        cv::Mat frame = filmed_->frame(i);
        const auto label = pipeline::FrameQuad::parse(filmed_->cases()[i].quad);
        ASSERT_TRUE(label);
        const auto corners = label->corners();
        cv::Point2d centre(0, 0);
        for (const auto& c : corners) {
            centre += cv::Point2d(c.x * frame.cols, c.y * frame.rows) / 4.0;
        }
        std::vector<cv::Point> cover;
        for (const auto& c : corners) {
            const cv::Point2d p(c.x * frame.cols, c.y * frame.rows);
            cover.emplace_back(centre + (p - centre) * 1.12);
        }
        cv::fillConvexPoly(frame, cover, cv::mean(frame));
        if (const auto found = finder_.find(bgraPlanes(frame))) {
            ++claims;
            std::printf("%s: claimed %s\n", filmed_->cases()[i].frame.c_str(),
                        found->quad.serialized().c_str());
        }
    }
    EXPECT_LE(claims, PAINTED_CLAIMS_CEILING);
}

}  // namespace
}  // namespace tarvelin::realdata
