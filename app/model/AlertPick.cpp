#include "model/AlertPick.h"

namespace tarvelin::app {

std::optional<pipeline::PipelineAlert> mostSevereAlert(std::span<const pipeline::PipelineAlert> alerts) {
    if (alerts.empty()) {
        return std::nullopt;
    }
    const pipeline::PipelineAlert* pick = &alerts.front();
    for (const auto& alert : alerts.subspan(1)) {
        // Strictly higher only: among equals the first one wins.
        if (pipeline::alertRank(alert.level) > pipeline::alertRank(pick->level)) {
            pick = &alert;
        }
    }
    return *pick;
}

}  // namespace tarvelin::app
