#include "veldrin/core/facade/GankAlertSession.h"

#include <utility>

#include "veldrin/core/alerts/Messages.h"

namespace veldrin::core {

RingDetectorConfig GankAlertSession::ringConfig() {
    RingDetectorConfig config;
    config.hueFrom = 340.0f;
    config.hueTo = 40.0f;
    config.minSaturation = 90.0f / 255.0f;
    config.minValue = 80.0f / 255.0f;
    config.minRadiusFrac = 0.034;
    config.maxRadiusFrac = 0.052;
    config.minCoverage = 0.6;
    config.angles = 48;
    return config;
}

GankAlertSession::GankAlertSession(AppSettings settings,
                                   std::shared_ptr<const ChampionTemplate> championTemplate)
    : analyzer_(MINIMAP_SIZE, ringConfig()),
      // The engine starts with what the all-defaults settings yield; applySettings replaces it at once.
      engine_(AppSettings{}.alertSettings(), SpanishMessages::instance()),
      settings_(std::make_shared<const AppSettings>(settings)) {
    analyzer_.setChampionTemplate(std::move(championTemplate));
    applySettings(std::move(settings));
}

void GankAlertSession::applySettings(AppSettings s) {
    const auto published = std::make_shared<const AppSettings>(std::move(s));
    settings_.store(published);
    analyzer_.setThreshold(threshold(published->sensitivity));
    engine_.setSettings(published->alertSettings());
}

void GankAlertSession::setTemplate(std::shared_ptr<const ChampionTemplate> championTemplate) {
    // The new generation is published before the history is cleared: a frame that reaches the engine after
    // the reset then finds its generation outdated (see update).
    analyzer_.setChampionTemplate(std::move(championTemplate));
    engine_.reset();
}

FrameUpdate GankAlertSession::update(Analysis analysis, std::int64_t nowMs) {
    const std::shared_ptr<const AppSettings> settings = settings_.load();
    const std::optional<Side> side = settings->side ? settings->side : analysis.estimatedSide;
    const auto current = [this, &analysis] {
        return analysis.templateGeneration == analyzer_.templateGeneration();
    };
    if (!current()) {
        JunglerStatus status = engine_.status();
        return FrameUpdate{std::move(analysis), {}, std::move(status), side};
    }
    std::optional<double> x;
    std::optional<double> y;
    if (analysis.jungler) {
        x = analysis.jungler->x;
        y = analysis.jungler->y;
    }
    // The alert engine gets the estimated side; it applies the side fixed in its own settings itself.
    std::vector<Alert> alerts = engine_.update(nowMs, x, y, analysis.estimatedSide);
    if (!current()) {
        // The template changed while the engine took the frame, perhaps after the change's reset: clear the
        // history again, so the old champion's sighting does not stay in the new one. (Frames run on one
        // thread, so nothing of the new champion can have reached the engine yet.)
        engine_.reset();
        alerts.clear();
    }
    JunglerStatus status = engine_.status();
    return FrameUpdate{std::move(analysis), std::move(alerts), std::move(status), side};
}

FrameUpdate GankAlertSession::processMinimap(const RgbImage& minimap, std::int64_t nowMs) {
    return update(analyzer_.analyzeMinimap(minimap), nowMs);
}

FrameUpdate GankAlertSession::process(const RgbImage& frame, std::int64_t nowMs,
                                      const std::optional<Quad>& quad) {
    const Quad region = quad ? *quad : Quad::rect(0, 0, frame.width(), frame.height());
    return update(analyzer_.analyze(frame, region), nowMs);
}

}  // namespace veldrin::core
