/*
 * Measures enemy recognition and jungler picks on the filmed frames through the frame pipeline's
 * camera path. Each frame gets one analysis without a champion, whose enemies are matched against
 * the labels. It then gets one more analysis per enemy box with that box's champion portrait, and
 * the enemy flagged as jungler becomes the pick. Every analysis uses a fresh pipeline at media
 * time 0 on the same quad. That quad is the labelled one, a jittered copy of it, or the one the
 * minimap finder finds. The pipeline's normalised enemy positions are scaled back to
 * labelled-image pixels before matching.
 */
#include "FilmedEvaluation.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "tarvelin/pipeline/facade/FramePipeline.h"
#include "tarvelin/pipeline/framing/MinimapFinder.h"
#include "tarvelin/realdata/EnemyMatching.h"

namespace tarvelin::realdata {

namespace {

// The premultiplied 0xAARRGGBB portrait as the BGRA bytes the app hands the pipeline.
std::vector<std::uint8_t> bgraBytes(const veldrin::core::RgbImage& image) {
    // The low byte goes first, so 0xAARRGGBB comes out as B, G, R, A; for example 0xFF102030
    // becomes 0x30, 0x20, 0x10, 0xFF.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(image.pixels().size() * 4);
    for (const std::int32_t pixel : image.pixels()) {
        const auto p = static_cast<std::uint32_t>(pixel);
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                                   static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 24)});
    }
    return bytes;
}

struct Portrait {
    std::string championId;
    std::vector<std::uint8_t> bgra;
    int width = 0;
    int height = 0;
};

veldrin::core::EngineFrame analyse(const cv::Mat& frame, const pipeline::FrameQuad& quad, bool enhancement,
                                   const Portrait* portrait) {
    // A new pipeline per call means nothing one analysis learns reaches the next.
    pipeline::FramePipeline pipeline;
    pipeline.setEnhancement(enhancement);
    // Empty settings: the analyses run on the engine's defaults.
    pipeline.configure({}, quad, 0);
    if (portrait != nullptr) {
        pipeline.setChampion(portrait->championId, portrait->bgra, portrait->width, portrait->height);
    }
    const std::span<const std::uint8_t> bytes(frame.data, frame.total() * frame.elemSize());
    std::optional<pipeline::PipelineOutput> output =
        pipeline.processFrame(bytes, frame.cols, frame.rows, static_cast<std::int32_t>(frame.step[0]), 0);
    if (!output) {
        throw std::runtime_error("the filmed quad could not be rectified");
    }
    return std::move(output->engineFrame);
}

veldrin::core::Point labelPoint(const LabelledImage& labels, const veldrin::core::EngineEnemy& e) {
    // Enemy x and y are fractions of the analysed image; multiplying by ANALYSIS_SIZE gives
    // analysis pixels, which toLabelPixels rescales to the labelled image.
    return toLabelPixels(labels, e.x * ANALYSIS_SIZE, e.y * ANALYSIS_SIZE, ANALYSIS_SIZE);
}

}  // namespace

pipeline::FrameQuad jitterQuad(const pipeline::FrameQuad& quad, cv::Size frame, double maxPixels,
                               std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    pipeline::FrameQuad moved = quad;
    for (veldrin::core::Point* corner : {&moved.tl, &moved.tr, &moved.br, &moved.bl}) {
        const double angle = 2.0 * std::numbers::pi * unit(random);
        // Taking the square root of a uniform draw spreads points evenly by area, so half the
        // corners land within about 0.71·maxPixels; the raw draw would crowd them near the corner.
        const double distance = maxPixels * std::sqrt(unit(random));  // uniform over the disc
        // Pixels become normalised units through the frame's size; for example, 3 px on a
        // 1920-wide frame is 0.0015625.
        corner->x += distance * std::cos(angle) / frame.width;
        corner->y += distance * std::sin(angle) / frame.height;
    }
    return moved;
}

pipeline::FramePlanes bgraPlanes(const cv::Mat& bgra) {
    pipeline::FramePlanes planes;
    planes.layout = pipeline::PixelLayout::BGRA;
    planes.width = bgra.cols;
    planes.height = bgra.rows;
    // The plane spans step·rows bytes, so it covers every row, including any row padding.
    planes.planes[0] = {bgra.data, bgra.step[0] * static_cast<std::size_t>(bgra.rows)};
    planes.strides[0] = static_cast<std::int32_t>(bgra.step[0]);
    return planes;
}

Figures evaluateFilmed(const FilmedSet& filmed, RealDataSet& portraits, const FilmedRun& run) {
    // One generator for the whole run, seeded from run.seed, makes the jitter repeatable; its
    // draws run in frame order.
    std::mt19937 random(run.seed);
    pipeline::MinimapFinder finder;
    Figures figures;
    for (std::size_t i = 0; i < filmed.cases().size(); ++i) {
        const LabelledImage& labels = filmed.labels().at(i);
        const cv::Mat frame = filmed.frame(i);
        // The labelled quad is parsed even in a found-quad run, where it only fills quad for
        // frames that are not analysed.
        const std::optional<pipeline::FrameQuad> exact = pipeline::FrameQuad::parse(filmed.cases()[i].quad);
        if (!exact) {
            throw std::runtime_error("bad quad for " + filmed.cases()[i].frame);
        }
        std::optional<pipeline::FrameQuad> found;
        if (run.foundQuad) {
            if (const auto minimap = finder.find(bgraPlanes(frame))) {
                found = minimap->quad;
            }
        }
        // The quad is chosen, and jittered, once per frame, so the enemy count and every jungler
        // trial of that frame share it.
        const pipeline::FrameQuad quad =
            run.foundQuad
                ? found.value_or(*exact)
                : (run.quadJitter > 0.0 ? jitterQuad(*exact, frame.size(), run.quadJitter, random) : *exact);
        // A frame whose quad the finder missed is not analysed: its detections stay empty and its
        // picks stay absent.
        const bool analysed = !run.foundQuad || found.has_value();

        std::vector<veldrin::core::Point> detections;
        if (analysed) {
            for (const veldrin::core::EngineEnemy& e :
                 analyse(frame, quad, run.enhancement, nullptr).enemies) {
                detections.push_back(labelPoint(labels, e));
            }
        }
        // The tally is added even without detections, so an unanalysed frame's enemies all count
        // as misses.
        figures.enemies.add(matchEnemies(labels, detections).tally);

        for (std::size_t box = 0; box < labels.icons.size(); ++box) {
            const LabelledIcon& icon = labels.icons[box];
            // Each enemy box is one jungler trial; ally and unknown boxes give none.
            if (icon.team != Team::ENEMY) {
                continue;
            }
            const veldrin::core::RgbImage& image = portraits.portrait(icon);
            const Portrait portrait{icon.champion, bgraBytes(image), image.width(), image.height()};
            std::optional<veldrin::core::Point> pick;
            if (analysed) {
                for (const veldrin::core::EngineEnemy& e :
                     analyse(frame, quad, run.enhancement, &portrait).enemies) {
                    // When several enemies are flagged as jungler, the last one is the pick.
                    if (e.isJungler) {
                        pick = labelPoint(labels, e);
                    }
                }
            }
            // An absent pick counts as a missed trial.
            figures.addTrial(junglerOutcome(labels, box, pick));
        }
    }
    return figures;
}

}  // namespace tarvelin::realdata
