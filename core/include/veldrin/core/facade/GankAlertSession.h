#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "veldrin/core/alerts/Alert.h"
#include "veldrin/core/alerts/AlertEngine.h"
#include "veldrin/core/analysis/Analysis.h"
#include "veldrin/core/analysis/ChampionTemplate.h"
#include "veldrin/core/analysis/MinimapAnalyzer.h"
#include "veldrin/core/analysis/RingDetectorConfig.h"
#include "veldrin/core/detail/AtomicSharedPtr.h"
#include "veldrin/core/facade/AppSettings.h"
#include "veldrin/core/geometry/Quad.h"
#include "veldrin/core/image/RgbImage.h"

namespace veldrin::core {

// The outcome of one analysed frame.
struct FrameUpdate {
    Analysis analysis;
    std::vector<Alert> alerts;  // empty or one
    JunglerStatus status;       // the alert engine's status after this frame
    std::optional<Side> side;   // effective side: fixed in the settings, else estimated, else absent

    static constexpr std::string_view RECORD_NAME = "FrameUpdate";
    static constexpr std::array<std::string_view, 4> FIELD_NAMES{"analysis", "alerts", "status", "side"};
    auto fields() const { return std::tie(analysis, alerts, status, side); }
};

// Joins the per-frame analysis and the alert engine with the system's fixed tuning. The analyzer and the
// alert engine are built once and never replaced; settings and template are published whole, so configuration
// may come from another thread while frames run on one (update, processMinimap and process on one thread at a
// time).
class GankAlertSession {
public:
    // The minimap side the analyzer works on, in pixels.
    static constexpr std::int32_t MINIMAP_SIZE = 320;

    // The ring detector tuning: red hue 340..40 degrees, saturation >= 90/255, value >= 80/255, ring radii of
    // 3.4 % to 5.2 % of the minimap side, 60 % of 48 probe angles red.
    static RingDetectorConfig ringConfig();

    GankAlertSession(AppSettings settings, std::shared_ptr<const ChampionTemplate> championTemplate);
    GankAlertSession(const GankAlertSession&) = delete;
    GankAlertSession& operator=(const GankAlertSession&) = delete;

    // Publishes, in this order, the settings, the analyzer's recognition threshold and the alert settings.
    // Tracking state is kept.
    void applySettings(AppSettings s);

    // Replaces the jungler's template (absent: no icon can be the jungler) and drops the alert history,
    // even when the template is the same one.
    void setTemplate(std::shared_ptr<const ChampionTemplate> championTemplate);

    // One analysed frame: the jungler's position and the estimated side go to the alert engine.
    //
    // An analysis made with a template that has been replaced since (its templateGeneration is no longer the
    // analyzer's) is not handed to the alert engine: its sighting belongs to the previous champion and would
    // otherwise start a confirmation in the history the change has just cleared. Such a frame comes back as
    // it was analysed, with no alert and the engine's status. A change that lands while the engine takes the
    // frame is caught as well: the history is cleared again and the frame's alerts dropped.
    FrameUpdate update(Analysis analysis, std::int64_t nowMs);

    // A ready square minimap.
    FrameUpdate processMinimap(const RgbImage& minimap, std::int64_t nowMs);

    // A full frame: the quad (the whole frame when absent) is warped to the analyzer's square, reusing the
    // analyzer's warp buffer.
    FrameUpdate process(const RgbImage& frame, std::int64_t nowMs, const std::optional<Quad>& quad);

    MinimapAnalyzer& analyzer() { return analyzer_; }
    const MinimapAnalyzer& analyzer() const { return analyzer_; }
    AlertEngine& engine() { return engine_; }
    const AlertEngine& engine() const { return engine_; }
    AppSettings settings() const { return *settings_.load(); }

private:
    MinimapAnalyzer analyzer_;
    AlertEngine engine_;
    detail::AtomicSharedPtr<AppSettings> settings_;
};

}  // namespace veldrin::core
