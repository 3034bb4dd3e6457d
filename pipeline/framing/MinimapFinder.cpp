#include "tarvelin/pipeline/framing/MinimapFinder.h"

namespace tarvelin::pipeline {

struct MinimapFinder::Work {};

MinimapFinder::MinimapFinder() : work_(std::make_unique<Work>()) {}
MinimapFinder::~MinimapFinder() = default;

std::optional<FoundMinimap> MinimapFinder::find(const FramePlanes& frame) {
    checkFramePlanes(frame);
    return std::nullopt;
}

std::optional<FoundMinimap> MinimapFinder::refit(const FramePlanes& frame, const FrameQuad& near) {
    checkFramePlanes(frame);
    return FoundMinimap{near, 1.0};
}

}  // namespace tarvelin::pipeline
