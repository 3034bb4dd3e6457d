#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tarvelin/synth/camera/VirtualCamera.h"
#include "veldrin/core/image/RgbImage.h"

namespace tarvelin::match {

// One alert as the player hears it.
struct HeardAlert {
    std::int64_t ms = 0;  // media time of the frame that raised it
    std::string level;
    std::string kind;
    std::string text;
};

// One analysed frame, to tell why two replays part ways.
struct FrameNote {
    std::int64_t ms = 0;
    bool junglerVisible = false;
    std::size_t enemies = 0;
    double bestScore = 0.0;
    // The analyser's ring radius range, fractions of the minimap side, as its self-calibration leaves it
    // after this frame.
    std::pair<double, double> radiusRange;
};

struct RoundLog {
    std::vector<HeardAlert> alerts;
    std::vector<FrameNote> frames;
};

// The demo's scripted round (synth::DemoScript), ms 0 up to LOOP_MS at five analyses a second, through the
// app's frame pipeline set up as the demo sets it: a mid player with the app's other defaults who wants to
// hear about a missing jungler, the demo's jungler (its 120-px portrait) as the champion, monitoring on.
class RoundReplay {
public:
    static constexpr std::int64_t FRAME_MS = 200;

    // The settings the demo gives the engine.
    static std::map<std::string, std::string> demoSettings();

    RoundReplay();

    // The minimaps as they are (processMinimap, enhancement off).
    RoundLog clean();
    // The minimaps filmed by `camera` (processFrame with the camera's quad, enhancement on); frame i of the
    // round is the camera's frame i.
    RoundLog filmed(synth::VirtualCamera& camera);

private:
    // The round's minimap at `ms`: the map rendered once, this moment's marks painted over it.
    const veldrin::core::RgbImage& minimapAt(std::int64_t ms);

    veldrin::core::RgbImage map_;
    veldrin::core::RgbImage minimap_;
};

// "ms nivel tipo «texto»" lines, one per alert.
std::string describe(const std::vector<HeardAlert>& alerts);

}  // namespace tarvelin::match
