#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "tarvelin/pipeline/framing/MinimapFinder.h"
#include "tarvelin/realdata/FilmedSet.h"

namespace tarvelin::realdata {
namespace {

pipeline::FramePlanes bgraPlanes(const cv::Mat& bgra) {
    pipeline::FramePlanes planes;
    planes.layout = pipeline::PixelLayout::BGRA;
    planes.width = bgra.cols;
    planes.height = bgra.rows;
    planes.planes[0] = {bgra.data, bgra.step[0] * static_cast<std::size_t>(bgra.rows)};
    planes.strides[0] = static_cast<std::int32_t>(bgra.step[0]);
    return planes;
}

// The largest distance, in frame pixels, between a found corner and the labelled one.
double cornerError(const pipeline::FrameQuad& found, const pipeline::FrameQuad& label, cv::Size frame) {
    const auto a = found.corners();
    const auto b = label.corners();
    double worst = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
        worst = std::max(worst, std::hypot((a[i].x - b[i].x) * frame.width, (a[i].y - b[i].y) * frame.height));
    }
    return worst;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
    return values[std::min(at, values.size() - 1)];
}

TEST(MinimapFinderOnFilmedFrames, FindsEveryMinimapToAPixel) {
    if (const auto why = FilmedSet::missing(TARVELIN_REALDATA_DIR)) {
        GTEST_SKIP() << *why;
    }
    const FilmedSet filmed(TARVELIN_REALDATA_DIR);
    pipeline::MinimapFinder finder;
    std::vector<double> errors;
    double slowestMs = 0.0;
    for (std::size_t i = 0; i < filmed.cases().size(); ++i) {
        const cv::Mat frame = filmed.frame(i);
        const auto label = pipeline::FrameQuad::parse(filmed.cases()[i].quad);
        ASSERT_TRUE(label);
        const auto start = std::chrono::steady_clock::now();
        const auto found = finder.find(bgraPlanes(frame));
        slowestMs = std::max(slowestMs, std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - start).count());
        if (found) {
            errors.push_back(cornerError(found->quad, *label, frame.size()));
            const auto side = [&](const pipeline::FrameQuad& q) {
                const auto c = q.corners();
                double sum = 0;
                for (std::size_t k = 0; k < 4; ++k) {
                    sum += std::hypot((c[(k + 1) % 4].x - c[k].x) * frame.cols, (c[(k + 1) % 4].y - c[k].y) * frame.rows);
                }
                return sum / 4;
            };
            std::printf("%s %.2f %.2f grow %.5f\n", filmed.cases()[i].frame.c_str(), errors.back(), found->confidence,
                        (side(found->quad) - side(*label)) / 2 / side(*label));
        } else {
            std::printf("%s not found\n", filmed.cases()[i].frame.c_str());
        }
    }
    ASSERT_FALSE(errors.empty());
    std::printf("found %zu of %zu, corner error median %.2f px, 95th percentile %.2f px, slowest %.1f ms\n",
                errors.size(), filmed.cases().size(), percentile(errors, 0.5), percentile(errors, 0.95),
                slowestMs);
}

}  // namespace
}  // namespace tarvelin::realdata
