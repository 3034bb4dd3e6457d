#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "LayoutFrames.h"
#include "tarvelin/pipeline/facade/FramePipeline.h"
#include "tarvelin/synth/Portrait.h"

namespace tarvelin::pipeline {
namespace {

using testing::LayoutFrame;
using testing::makeLayoutFrame;

constexpr std::uint32_t SCENE_SEED = 3;
constexpr std::array<PixelLayout, 5> YUV_LAYOUTS{PixelLayout::YUV420P, PixelLayout::NV12, PixelLayout::NV21,
                                                 PixelLayout::YUYV, PixelLayout::UYVY};

// Where the minimap sits in the frame: about 560 px across, so the rectifier shrinks it by 2×2 area
// averaging, and about 390 px, shrunk by the widened Lanczos.
const FrameQuad AREA_QUAD{{0.60, 0.40}, {0.89, 0.38}, {0.91, 0.93}, {0.58, 0.95}};
const FrameQuad LANCZOS_QUAD{{0.20, 0.20}, {0.40, 0.21}, {0.41, 0.58}, {0.19, 0.57}};

// Two pipelines watching the same synthetic scene with its jungler's portrait: the reference takes whole
// frames converted to BGRA (what the app would do without the planar path), the other the frames' planes.
// Both hand the engine the rectified bytes unenhanced, so that the squares compare the rectification alone.
class PlanarPipeline : public ::testing::Test {
protected:
    void SetUp() override {
        minimap_ = testing::sceneMinimap(SCENE_SEED);
        const std::uint32_t seed = tarvelin::synth::busyScene(SCENE_SEED, 320).icons.front().portraitSeed;
        const veldrin::core::RgbImage portrait = tarvelin::synth::Portrait(seed).render(120);
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(portrait.data()),
                                                  portrait.pixels().size() * 4);
        for (FramePipeline* p : {&reference_, &planar_}) {
            p->setEnhancement(false);
            p->setChampion("synthetic", bytes, portrait.width(), portrait.height());
        }
    }

    void configure(const FrameQuad& quad) {
        reference_.configure({}, quad, 0);
        planar_.configure({}, quad, 0);
    }

    static std::optional<PipelineOutput> processBgra(FramePipeline& pipeline, const cv::Mat& bgra,
                                                     std::int64_t t) {
        return pipeline.processFrame({bgra.data, bgra.total() * 4}, bgra.cols, bgra.rows,
                                     static_cast<std::int32_t>(bgra.step), t);
    }

    // The square the pipeline analysed last, as BGRA bytes (the engine keeps 0xAARRGGBB pixels).
    static cv::Mat lastSquare(FramePipeline& pipeline) {
        const std::span<const std::int32_t> pixels = pipeline.lastMinimap();
        return cv::Mat(pipeline.size(), pipeline.size(), CV_8UC4, const_cast<std::int32_t*>(pixels.data()))
            .clone();
    }

    cv::Mat minimap_;
    FramePipeline reference_;
    FramePipeline planar_;
};

bool hasJungler(const PipelineOutput& output) {
    for (const DetectedIcon& icon : output.result.icons) {
        if (icon.isJungler) {
            return true;
        }
    }
    return false;
}

// BT.601 luma of each pixel of a BGRA picture.
cv::Mat lumaPlane(const cv::Mat& bgra) {
    cv::Mat y(bgra.size(), CV_64F);
    for (int j = 0; j < bgra.rows; ++j) {
        for (int i = 0; i < bgra.cols; ++i) {
            const cv::Vec4b p = bgra.at<cv::Vec4b>(j, i);
            y.at<double>(j, i) = testing::lumaOf(p[2], p[1], p[0]);
        }
    }
    return y;
}

// BT.601 blue and red differences of each pixel of a BGRA picture.
std::array<cv::Mat, 2> chromaPlanes(const cv::Mat& bgra) {
    std::array<cv::Mat, 2> out{cv::Mat(bgra.size(), CV_64F), cv::Mat(bgra.size(), CV_64F)};
    for (int j = 0; j < bgra.rows; ++j) {
        for (int i = 0; i < bgra.cols; ++i) {
            const cv::Vec4b p = bgra.at<cv::Vec4b>(j, i);
            out[0].at<double>(j, i) = testing::blueDiffOf(p[2], p[1], p[0]);
            out[1].at<double>(j, i) = testing::redDiffOf(p[2], p[1], p[0]);
        }
    }
    return out;
}

TEST_F(PlanarPipeline, YuvLayoutsShowTheEngineWhatTheWholeFrameConversionShows) {
    // Bounds, and why. Luma goes through the same corners, rectangle, warp and resampling on both paths,
    // so the squares' luma differs only by the rounding of the two conversions (measured at most 2.4
    // levels): a misplaced luma sample would show as tens of levels along every edge. Chroma is read the
    // way the whole-frame conversion reads it (each sample the colour of its block) through the same
    // homography, but once per square pixel where the whole-frame path averages four samples (area) or
    // filters them (Lanczos), and it is converted after resampling rather than before: a small mean
    // (measured at most 0.65 in blue and red, 0.43 in green; 0.40 in Cb and Cr) and a few larger differences
    // along the rings' edges (at most 54; 0.004 % of pixels by more than 32). Chroma a luma pixel off, or
    // interpolated between sample centres instead of read per block, lifts the chroma mean well past its
    // bound. The alpha is opaque on both.
    constexpr double MAX_LUMA = 3.0;
    constexpr double MEAN_BLUE_RED = 1.0;
    constexpr double MEAN_GREEN = 0.7;
    constexpr double MAX_BLUE_RED = 72.0;
    constexpr double MAX_GREEN = 32.0;
    constexpr double SHARE_OVER_32 = 0.0005;
    constexpr double MEAN_CHROMA = 0.6;
    // The analysis finds the same icons in the same order, to within a pixel of the square.
    constexpr double POSITION = 1.0 / 320.0;

    const struct {
        const char* name;
        FrameQuad quad;
    } quads[] = {{"area", AREA_QUAD}, {"lanczos", LANCZOS_QUAD}};
    std::int64_t t = 0;
    for (const auto& q : quads) {
        configure(q.quad);
        const cv::Mat bgra = testing::sceneFrame(minimap_, q.quad);
        for (PixelLayout layout : YUV_LAYOUTS) {
            SCOPED_TRACE(std::string(q.name) + " " + std::string(name(layout)));
            const LayoutFrame frame = makeLayoutFrame(bgra, layout, 32);
            const std::optional<PipelineOutput> expected =
                processBgra(reference_, testing::convertWholeFrame(frame), t);
            const std::optional<PipelineOutput> actual = planar_.processPlanes(frame.planes, t);
            t += 200;
            ASSERT_TRUE(expected && actual);

            const cv::Mat want = lastSquare(reference_);
            const cv::Mat got = lastSquare(planar_);
            double lumaMax = 0.0;
            cv::minMaxLoc(cv::abs(lumaPlane(want) - lumaPlane(got)), nullptr, &lumaMax);
            EXPECT_LE(lumaMax, MAX_LUMA);
            cv::Mat diff;
            cv::absdiff(want, got, diff);
            std::vector<cv::Mat> channels;
            cv::split(diff, channels);
            const cv::Scalar mean = cv::mean(diff);
            const double maxOf[4] = {cv::norm(channels[0], cv::NORM_INF), cv::norm(channels[1], cv::NORM_INF),
                                     cv::norm(channels[2], cv::NORM_INF),
                                     cv::norm(channels[3], cv::NORM_INF)};
            EXPECT_LE(mean[0], MEAN_BLUE_RED);
            EXPECT_LE(mean[1], MEAN_GREEN);
            EXPECT_LE(mean[2], MEAN_BLUE_RED);
            EXPECT_LE(maxOf[0], MAX_BLUE_RED);
            EXPECT_LE(maxOf[1], MAX_GREEN);
            EXPECT_LE(maxOf[2], MAX_BLUE_RED);
            EXPECT_EQ(maxOf[3], 0.0);
            const cv::Mat worst = cv::max(channels[0], cv::max(channels[1], channels[2]));
            EXPECT_LE(cv::countNonZero(worst > 32), SHARE_OVER_32 * static_cast<double>(worst.total()));
            const std::array<cv::Mat, 2> wantChroma = chromaPlanes(want);
            const std::array<cv::Mat, 2> gotChroma = chromaPlanes(got);
            for (std::size_t c = 0; c < 2; ++c) {
                EXPECT_LE(cv::mean(cv::abs(wantChroma[c] - gotChroma[c]))[0], MEAN_CHROMA)
                    << (c == 0 ? "Cb" : "Cr");
            }

            const std::vector<DetectedIcon>& found = actual->result.icons;
            const std::vector<DetectedIcon>& wanted = expected->result.icons;
            ASSERT_EQ(found.size(), wanted.size());
            ASSERT_FALSE(found.empty());
            for (std::size_t i = 0; i < found.size(); ++i) {
                EXPECT_NEAR(found[i].x, wanted[i].x, POSITION) << i;
                EXPECT_NEAR(found[i].y, wanted[i].y, POSITION) << i;
                EXPECT_NEAR(found[i].radius, wanted[i].radius, POSITION) << i;
                EXPECT_EQ(found[i].isJungler, wanted[i].isJungler) << i;
            }
            EXPECT_TRUE(hasJungler(*actual));
        }
    }
}

TEST_F(PlanarPipeline, PackedLayoutsGiveTheBgraPathsBytes) {
    configure(LANCZOS_QUAD);
    const cv::Mat bgra = testing::sceneFrame(minimap_, LANCZOS_QUAD);
    std::int64_t t = 0;
    for (PixelLayout layout : {PixelLayout::BGRA, PixelLayout::RGBA, PixelLayout::BGRX}) {
        for (int padding : {0, 64}) {
            SCOPED_TRACE(std::string(name(layout)) + " padding " + std::to_string(padding));
            const LayoutFrame frame = makeLayoutFrame(bgra, layout, padding);
            const std::optional<PipelineOutput> expected = processBgra(reference_, bgra, t);
            const std::optional<PipelineOutput> actual = planar_.processPlanes(frame.planes, t);
            t += 200;
            ASSERT_TRUE(expected && actual);
            EXPECT_EQ(cv::norm(lastSquare(reference_), lastSquare(planar_), cv::NORM_INF), 0.0);
            EXPECT_EQ(actual->result.icons, expected->result.icons);
        }
    }
}

TEST_F(PlanarPipeline, TightOddSizedFramesAreRead) {
    // Odd sizes round the chroma up (ceil(w / 2) columns), and planes that end with their last pixel are
    // complete: the check and the views must agree on both.
    configure(AREA_QUAD);
    const cv::Mat bgra = testing::sceneFrame(minimap_, AREA_QUAD)(cv::Rect(0, 0, 1919, 1079)).clone();
    std::int64_t t = 0;
    for (PixelLayout layout : YUV_LAYOUTS) {
        const LayoutFrame frame = makeLayoutFrame(bgra, layout, 16, true);
        const std::optional<PipelineOutput> out = planar_.processPlanes(frame.planes, t);
        t += 200;
        ASSERT_TRUE(out) << name(layout);
        EXPECT_TRUE(hasJungler(*out)) << name(layout);
    }
}

TEST_F(PlanarPipeline, ImpossibleFramesAreRejectedBeforeTheThrottle) {
    configure(AREA_QUAD);
    const cv::Mat bgra = testing::sceneFrame(minimap_, AREA_QUAD);
    const LayoutFrame i420 = makeLayoutFrame(bgra, PixelLayout::YUV420P);
    const LayoutFrame nv12 = makeLayoutFrame(bgra, PixelLayout::NV12);
    const LayoutFrame yuyv = makeLayoutFrame(bgra, PixelLayout::YUYV);
    const auto with = [](const FramePlanes& base, auto change) {
        FramePlanes frame = base;
        change(frame);
        return frame;
    };
    const struct {
        const char* name;
        FramePlanes frame;
    } cases[] = {
        {"no width", with(i420.planes, [](FramePlanes& f) { f.width = 0; })},
        {"negative height", with(i420.planes, [](FramePlanes& f) { f.height = -1080; })},
        {"unknown layout", with(i420.planes, [](FramePlanes& f) { f.layout = static_cast<PixelLayout>(8); })},
        {"luma stride short", with(i420.planes, [](FramePlanes& f) { f.strides[0] = 1919; })},
        {"U stride short", with(i420.planes, [](FramePlanes& f) { f.strides[1] = 959; })},
        {"V plane short",
         with(i420.planes, [](FramePlanes& f) { f.planes[2] = f.planes[2].first(960 * 539); })},
        {"V plane missing", with(i420.planes, [](FramePlanes& f) { f.planes[2] = {}; })},
        {"NV12 chroma at half width", with(nv12.planes, [](FramePlanes& f) { f.strides[1] = 960; })},
        {"NV12 chroma short",
         with(nv12.planes, [](FramePlanes& f) { f.planes[1] = f.planes[1].first(1920 * 539); })},
        {"YUYV as one byte a pixel", with(yuyv.planes, [](FramePlanes& f) { f.strides[0] = 1920; })},
        {"YUYV one byte short",
         with(yuyv.planes, [](FramePlanes& f) { f.planes[0] = f.planes[0].first(f.planes[0].size() - 1); })},
        {"NV12 read as BGRA", with(nv12.planes, [](FramePlanes& f) { f.layout = PixelLayout::BGRA; })},
        {"negative stride", with(i420.planes, [](FramePlanes& f) { f.strides[0] = -1920; })},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(planar_.processPlanes(c.frame, 0), std::invalid_argument) << c.name;
    }
    try {
        planar_.processPlanes(cases[4].frame, 0);
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "Cuadro YUV420P inválido: 1920x1080, plano 1 con 959 bytes por fila y 518400 bytes (se "
                     "necesitan al menos 960 por fila y 518400 en total)");
    }
    // None of them used up the interval.
    EXPECT_TRUE(planar_.processPlanes(i420.planes, 0));
}

}  // namespace
}  // namespace tarvelin::pipeline
