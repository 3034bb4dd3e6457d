/*
 * Replays the demo's scripted round through a frame pipeline, either as the rendered minimaps or
 * as a virtual camera films them, and logs each analysed frame's alerts and state. The constructor
 * renders the map background once into map_. minimapAt copies that background into minimap_ and
 * paints the moment's marks over it, so the reference it returns holds only until its next call.
 * clean and filmed each build a fresh pipeline and set it up with setUp. Each then steps ms from 0
 * in FRAME_MS steps below LOOP_MS and throws on any frame the pipeline leaves unanalysed. describe
 * turns a log's alerts into text.
 */
#include "RoundReplay.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "tarvelin/pipeline/facade/FramePipeline.h"
#include "tarvelin/synth/DemoScript.h"
#include "tarvelin/synth/MinimapScene.h"
#include "tarvelin/synth/Portrait.h"

namespace tarvelin::match {

namespace {

using synth::DemoScript;
using veldrin::core::RgbImage;

// SIZE is both sides of the map and the minimap, and the side sceneAt lays the marks out on.
constexpr std::int32_t SIZE = 320;
constexpr std::int32_t PORTRAIT_SIZE = 120;

// A pipeline set up as the demo sets the app's, with the demo's jungler as the champion.
void setUp(pipeline::FramePipeline& pipeline, const pipeline::FrameQuad& quad) {
    pipeline.configure(RoundReplay::demoSettings(), quad, 0);
    // The portrait is square, so the span handed on below is 120·120·4 = 57,600 bytes: four per
    // pixel, matching the width and height passed with it.
    const RgbImage portrait = synth::Portrait(DemoScript::JUNGLER_SEED).render(PORTRAIT_SIZE);
    // Packed 0xAARRGGBB pixels are the bytes B, G, R, A on a little-endian machine; an opaque portrait is
    // its own premultiplied form.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(portrait.data());
    pipeline.setChampion("Demojungla", {bytes, static_cast<std::size_t>(PORTRAIT_SIZE) * PORTRAIT_SIZE * 4},
                         PORTRAIT_SIZE, PORTRAIT_SIZE);
    pipeline.setMonitoring(true);
}

// Records one analysed frame: its alerts, and what the analyser saw with the radius range it has learnt.
void record(const pipeline::PipelineOutput& out, std::int64_t ms, RoundLog& log) {
    // Each engine alert becomes one HeardAlert stamped with the frame's ms, so a frame with
    // several alerts gives several entries with the same ms.
    for (const veldrin::core::EngineAlert& alert : out.engineFrame.alerts) {
        log.alerts.push_back({ms, alert.level, alert.kind, alert.text});
    }
    // One note per analysed frame whether or not it raised alerts; the enemy list is kept only as
    // its count.
    log.frames.push_back({ms, out.engineFrame.junglerVisible, out.engineFrame.enemies.size(),
                          out.engineFrame.bestScore, out.engineFrame.radiusRange});
}

}  // namespace

std::map<std::string, std::string> RoundReplay::demoSettings() {
    // The app's defaults (Settings), the demo's champion, and missing-jungler announcements on, as the demo's
    // round is written for.
    return {{"role", "MID"},
            {"side", "AUTO"},
            {"sensitivity", "NORMAL"},
            {"voice", "true"},
            {"sounds", "true"},
            {"vibrate", "true"},
            {"announceZoneChanges", "true"},
            {"announceMissing", "true"},
            {"championId", "Demojungla"},
            {"championName", "Jungla de prueba"}};
}

// Both images start blank at SIZE×SIZE; minimap_ is the working buffer that minimapAt overwrites.
RoundReplay::RoundReplay() : map_(RgbImage::blank(SIZE, SIZE)), minimap_(RgbImage::blank(SIZE, SIZE)) {
    synth::renderBackground(SIZE, DemoScript::MAP_SEED, map_);
}

const RgbImage& RoundReplay::minimapAt(std::int64_t ms) {
    // Copying the whole background first erases the previous moment's marks; it relies on both
    // images having the same pixel count.
    std::ranges::copy(map_.pixels(), minimap_.pixels().begin());
    synth::renderMarks(DemoScript::sceneAt(ms, SIZE), minimap_);
    return minimap_;
}

RoundLog RoundReplay::clean() {
    pipeline::FramePipeline pipeline;
    // Enhancement is turned off before setUp, so the engine gets the rendered minimap untouched.
    pipeline.setEnhancement(false);
    setUp(pipeline, pipeline::FrameQuad::wholeFrame());
    RoundLog log;
    // Frames fall at 0, 200, 400 … ms, each below LOOP_MS.
    for (std::int64_t ms = 0; ms < DemoScript::LOOP_MS; ms += FRAME_MS) {
        const std::optional<pipeline::PipelineOutput> out = pipeline.processMinimap(minimapAt(ms), ms);
        if (!out.has_value()) {
            // A skipped frame would leave a gap in the log that a comparison of two replays could
            // not line up, so it aborts the replay.
            throw std::logic_error("Cuadro sin analizar en " + std::to_string(ms) + " ms");
        }
        record(*out, ms, log);
    }
    return log;
}

RoundLog RoundReplay::filmed(synth::VirtualCamera& camera) {
    pipeline::FramePipeline pipeline;
    // Unlike clean, enhancement is left as the pipeline has it, and the quad is the camera's, not
    // the whole frame.
    setUp(pipeline, camera.quad());
    RoundLog log;
    synth::FilmedFrame frame;
    for (std::int64_t ms = 0; ms < DemoScript::LOOP_MS; ms += FRAME_MS) {
        // The frame index ms / FRAME_MS runs 0, 1, 2 …, which ties the round's frame i to the
        // camera's frame i; frame is reused across iterations.
        camera.film(minimapAt(ms), static_cast<std::uint32_t>(ms / FRAME_MS), frame);
        const std::optional<pipeline::PipelineOutput> out =
            pipeline.processFrame({frame.bgra.data, frame.bgra.total() * 4}, frame.bgra.cols, frame.bgra.rows,
                                  static_cast<std::int32_t>(frame.bgra.step), ms);
        if (!out.has_value()) {
            throw std::logic_error("Cuadro sin analizar en " + std::to_string(ms) + " ms");
        }
        record(*out, ms, log);
    }
    return log;
}

std::string describe(const std::vector<HeardAlert>& alerts) {
    std::string text;
    for (const HeardAlert& a : alerts) {
        char ms[16];
        // For example, ms 12400 prints as "  12.4 s": the seconds right-aligned in six characters,
        // which fits the 16-byte buffer.
        std::snprintf(ms, sizeof ms, "%6.1f s", static_cast<double>(a.ms) / 1000.0);
        text += std::string("  ") + ms + "  " + a.level + "  " + a.kind + "  «" + a.text + "»\n";
    }
    // An empty alert list gives a "(ninguna)" line rather than an empty string, so a message never
    // shows a blank list.
    return text.empty() ? "  (ninguna)\n" : text;
}

}  // namespace tarvelin::match
