#pragma once

#include <optional>
#include <span>

#include "tarvelin/pipeline/facade/FrameResult.h"

namespace tarvelin::app {

// The one alert of a frame that is spoken and shown: the first of the highest rank (pipeline::alertRank).
// Absent for no alerts.
std::optional<pipeline::PipelineAlert> mostSevereAlert(std::span<const pipeline::PipelineAlert> alerts);

}  // namespace tarvelin::app
