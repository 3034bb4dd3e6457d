/*
 * Builds the frame sets and camera frames the benchmarks run on. realFrames and syntheticFrames
 * each fill a FrameSet's square ARGB frames, champion name and portrait, then hand it to finish,
 * which adds the BGR copies for the OpenCV reference and the champion template. cameraFrames draws
 * those squares into 1920×1080 BGRA pictures and their I420 form. i420Planes and toBgraBytes turn
 * a picture or an image into the inputs the pipeline takes.
 */
#include "BenchFrames.h"

#include <algorithm>
#include <map>

#include <opencv2/imgproc.hpp>

#include "ReferencePipeline.h"
#include "tarvelin/realdata/ImageFiles.h"
#include "tarvelin/realdata/Labels.h"
#include "tarvelin/synth/MinimapScene.h"
#include "tarvelin/synth/Portrait.h"
#include "veldrin/core/geometry/Quad.h"
#include "veldrin/core/geometry/Warp.h"

namespace tarvelin::bench {

namespace {

// Needs frames, champion and portrait already set: it appends one BGR Mat per frame in order, so
// bgr[i] is always frames[i], and builds one template at the default zooms that every benchmark of
// the set shares as const.
void finish(FrameSet& set) {
    for (const core::RgbImage& f : set.frames) {
        set.bgr.push_back(ReferencePipeline::toBgr(f));
    }
    set.championTemplate = std::make_shared<const core::ChampionTemplate>(
        core::ChampionTemplate::fromIcon(set.champion, set.portrait, core::ChampionTemplate::DEFAULT_ZOOMS));
}

}  // namespace

FrameSet realFrames(const std::string& dir) {
    const std::vector<realdata::LabelledImage> labels = realdata::readLabels(dir + "/labels.json");
    FrameSet set;
    set.name = "real";
    // Counts enemy icons per champion name over all labelled images; a name labelled twice in one
    // image counts twice.
    std::map<std::string, int> seen;
    for (const realdata::LabelledImage& image : labels) {
        const core::RgbImage source =
            realdata::readImage(dir + "/minimaps/" + image.image, realdata::AlphaMode::STRAIGHT);
        // The source quad is the whole image, so the warp only resamples it to SIZE×SIZE and crops
        // nothing.
        set.frames.push_back(
            core::Warp::toSquare(source, core::Quad::rect(0, 0, source.width(), source.height()), SIZE));
        for (const realdata::LabelledIcon& icon : image.icons) {
            if (icon.team == realdata::Team::ENEMY)
                ++seen[icon.champion];
        }
    }
    // Takes the name with the highest count; on a tie max_element keeps the first, which in the
    // map is the alphabetically smallest name.
    set.champion = std::max_element(seen.begin(), seen.end(), [](const auto& a, const auto& b) {
                       return a.second < b.second;
                   })->first;
    // The portrait is read premultiplied, unlike the straight-alpha minimaps, because the template
    // and the pipeline take it that way.
    set.portrait =
        realdata::readImage(dir + "/icons/" + set.champion + ".png", realdata::AlphaMode::PREMULTIPLIED);
    finish(set);
    return set;
}

FrameSet syntheticFrames(std::uint32_t count) {
    FrameSet set;
    set.name = "synthetic";
    // Seeds run from 1 to count, one scene each; a count of 0 leaves frames empty.
    for (std::uint32_t seed = 1; seed <= count; ++seed) {
        set.frames.push_back(tarvelin::synth::renderScene(tarvelin::synth::busyScene(seed, SIZE)));
    }
    // Rebuilds the seed-1 scene only to read its first icon's portrait seed, which also names the
    // champion.
    const std::uint32_t portraitSeed = tarvelin::synth::busyScene(1, SIZE).icons.front().portraitSeed;
    set.champion = "synthetic-" + std::to_string(portraitSeed);
    set.portrait = tarvelin::synth::Portrait(portraitSeed).render(120);
    finish(set);
    return set;
}

CameraFrames cameraFrames(const FrameSet& minimaps, std::size_t count) {
    CameraFrames camera;
    // A minimap in the lower right of the picture, seen slightly from the side: about 560 px across, so the
    // rectifier shrinks it by area averaging, as it does for a phone held close to the monitor.
    camera.quad = {{0.60, 0.40}, {0.89, 0.38}, {0.91, 0.93}, {0.58, 0.95}};
    // Source corners follow the same order as quad.corners(), so getPerspectiveTransform maps
    // square corner i to quad corner i.
    const cv::Point2f src[4] = {{0, 0}, {SIZE, 0}, {SIZE, SIZE}, {0, SIZE}};
    cv::Point2f dst[4];
    const auto corners = camera.quad.corners();
    // Scales the normalised quad to pixels: the first corner (0.60, 0.40) lands at (1152, 432).
    for (int i = 0; i < 4; ++i) {
        dst[i] = {static_cast<float>(corners[static_cast<std::size_t>(i)].x * CameraFrames::WIDTH),
                  static_cast<float>(corners[static_cast<std::size_t>(i)].y * CameraFrames::HEIGHT)};
    }
    // One homography serves every frame, since all share the quad.
    const cv::Mat h = cv::getPerspectiveTransform(src, dst);
    // Stops at count or at the set's size, whichever is smaller.
    for (std::size_t i = 0; i < count && i < minimaps.frames.size(); ++i) {
        const core::RgbImage& m = minimaps.frames[i];
        // Wraps the image's pixels without copying them; the ARGB words read as B, G, R, A bytes,
        // as in ReferencePipeline::toBgr.
        const cv::Mat bgra(m.height(), m.width(), CV_8UC4, const_cast<std::int32_t*>(m.data()));
        // The rest of the screen: a dim grey desktop.
        cv::Mat frame(CameraFrames::HEIGHT, CameraFrames::WIDTH, CV_8UC4, cv::Scalar(40, 40, 40, 255));
        // BORDER_TRANSPARENT leaves the pixels outside the warped square untouched, so the grey
        // desktop stays around the minimap.
        cv::warpPerspective(bgra, frame, h, frame.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
        camera.frames.push_back(frame);
        cv::Mat i420;
        // The result is a single-channel Mat of 1620 rows by 1920 columns: the Y plane, then U,
        // then V.
        cv::cvtColor(frame, i420, cv::COLOR_BGRA2YUV_I420);
        camera.i420.push_back(i420);
    }
    return camera;
}

// Only views into the Mat's bytes, so the Mat must outlive the returned planes.
tarvelin::pipeline::FramePlanes i420Planes(const cv::Mat& i420) {
    const int w = i420.cols;
    // Recovers the picture height from the I420 rows: 1620·2/3 = 1080.
    const int h = i420.rows * 2 / 3;
    const std::size_t luma = static_cast<std::size_t>(w) * h;
    // Each chroma plane holds a quarter of the luma bytes, 1920·1080/4 = 518400; U starts at
    // offset luma and V right after it.
    const std::size_t chroma = luma / 4;
    tarvelin::pipeline::FramePlanes planes;
    planes.layout = tarvelin::pipeline::PixelLayout::YUV420P;
    planes.width = w;
    planes.height = h;
    planes.planes = {std::span<const std::uint8_t>(i420.data, luma),
                     std::span<const std::uint8_t>(i420.data + luma, chroma),
                     std::span<const std::uint8_t>(i420.data + luma + chroma, chroma)};
    // The strides assume a continuous Mat with no row padding, chroma rows being half as wide.
    planes.strides = {w, w / 2, w / 2};
    return planes;
}

std::vector<std::uint8_t> toBgraBytes(const core::RgbImage& image) {
    std::vector<std::uint8_t> bytes;
    // Reserves width·height·4 bytes up front, so the push_backs never reallocate.
    bytes.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()) * 4);
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (std::int32_t x = 0; x < image.width(); ++x) {
            const std::int32_t p = image.get(x, y);
            bytes.push_back(static_cast<std::uint8_t>(core::RgbImage::blue(p)));
            bytes.push_back(static_cast<std::uint8_t>(core::RgbImage::green(p)));
            bytes.push_back(static_cast<std::uint8_t>(core::RgbImage::red(p)));
            // Casts to unsigned before shifting, so the top byte comes out as alpha without sign
            // extension.
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(p) >> 24));
        }
    }
    return bytes;
}

}  // namespace tarvelin::bench
