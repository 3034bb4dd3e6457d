#include "model/AlertPick.h"

namespace tarvelin::app {

int alertRank(const std::string& level) {
    if (level == "DANGER") {
        return 2;
    }
    if (level == "WARNING") {
        return 1;
    }
    return 0;
}

std::optional<pipeline::PipelineAlert> mostSevereAlert(std::span<const pipeline::PipelineAlert> alerts) {
    if (alerts.empty()) {
        return std::nullopt;
    }
    const pipeline::PipelineAlert* pick = &alerts.front();
    for (const auto& alert : alerts.subspan(1)) {
        // Strictly higher only: among equals the first one wins.
        if (alertRank(alert.level) > alertRank(pick->level)) {
            pick = &alert;
        }
    }
    return *pick;
}

}  // namespace tarvelin::app
