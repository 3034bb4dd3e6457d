#pragma once

#include <optional>
#include <span>

#include "tarvelin/pipeline/facade/FrameResult.h"

namespace tarvelin::app {

// How much an alert level weighs when a frame brings several: "INFO" 0, "WARNING" 1, "DANGER" 2; any other
// level counts as 0.
int alertRank(const std::string& level);

// The one alert of a frame that is spoken and shown: the first of the highest rank. Absent for no alerts.
std::optional<pipeline::PipelineAlert> mostSevereAlert(std::span<const pipeline::PipelineAlert> alerts);

}  // namespace tarvelin::app
