#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tarvelin/pipeline/rectification/FrameQuad.h"

namespace tarvelin::replay {

// What the command line asked for.
struct ReplayOptions {
    bool minimap = false;  // inputs are minimap pictures, no quad
    pipeline::FrameQuad quad = pipeline::FrameQuad::wholeFrame();
    bool followQuad = false;    // --quad auto: the minimap found in the first frame and followed
    std::int32_t rotation = 0;  // of the frames, for upright
    // Camera-image enhancement (--enhance on|off); absent: on for camera frames, off for minimap pictures.
    std::optional<bool> enhance;
    std::optional<std::string> portrait;          // PNG of the enemy jungler
    std::optional<std::string> champion;          // its id; default the portrait's base name
    std::map<std::string, std::string> settings;  // engine key/value settings
    std::int64_t intervalMs = 200;                // media time between two still images
    std::optional<std::string> track;             // where to draw the jungler's path
    std::vector<std::string> inputs;
    bool help = false;
};

// A command line that cannot be run as given; the message is shown above the usage text.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the replay enhances the pictures: as asked, else for camera frames and not for minimap pictures
// (a clean minimap keeps its exact analysis).
bool enhancementOf(const ReplayOptions& options);

// Reads argv[1..argc-1]. Throws UsageError.
ReplayOptions parseOptions(int argc, const char* const* argv);

// The usage text, in Spanish.
const char* usageText();

}  // namespace tarvelin::replay
