/*
 * Puts a GankAlertSession behind a flat interface of strings, numbers and pixel buffers. The
 * engine holds a square pixel buffer of the analyzer's minimap size. processBgra fills that buffer
 * from BGRA bytes, then processPixels runs the session on it and flattens the FrameUpdate into an
 * EngineFrame. In the EngineFrame, coordinates are scaled to 0..1 of the minimap, level, kind and
 * side become names, and the zone becomes Spanish text. Settings arrive as a string map through
 * AppSettings::fromMap, and champion portraits become templates that replace the session's current
 * one.
 */
#include "veldrin/core/facade/TarvelinEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "common/TotalOrder.h"
#include "veldrin/core/alerts/Messages.h"
#include "veldrin/core/analysis/ChampionTemplate.h"
#include "veldrin/core/facade/GankAlertSession.h"
#include "veldrin/core/image/Bgra.h"

namespace veldrin::core {
namespace {

std::vector<EngineEnemy> enemiesOf(const Analysis& analysis, double size) {
    std::vector<EngineEnemy> enemies;
    enemies.reserve(analysis.enemies.size());
    // The jungler is one of the scored icons; two detected icons never share a centre (overlap suppression),
    // so the first equal icon is that very icon.
    bool junglerMarked = false;
    for (const ScoredIcon& e : analysis.enemies) {
        // Only the first icon equal to the jungler's icon is flagged; junglerMarked keeps any
        // later equal icon from being flagged too.
        const bool isJungler = !junglerMarked && analysis.jungler && analysis.jungler->icon == e.icon;
        junglerMarked = junglerMarked || isJungler;
        enemies.push_back(
            EngineEnemy{e.icon.x / size, e.icon.y / size, e.icon.radius / size, e.score, isJungler});
    }
    return enemies;
}

// The highest score in the total order of doubles (a NaN score wins, 0.0 beats -0.0, so the maximum never
// hides a broken score); 0.0 for no enemies.
double bestScoreOf(const Analysis& analysis) {
    if (analysis.enemies.empty()) {
        return 0.0;
    }
    // Starting from the first score, not from -infinity, keeps a lone NaN or -0.0 score exactly as
    // it is.
    double best = analysis.enemies.front().score;
    for (const ScoredIcon& e : analysis.enemies) {
        best = total_order::max(best, e.score);
    }
    return best;
}

}  // namespace

// Each initializer here uses a member set before it: size_ comes from the session, pixels_ is
// sized from size_, and frame_ is built over pixels_. This relies on the members being declared in
// this order.
TarvelinEngine::TarvelinEngine()
    : session_(std::make_unique<GankAlertSession>(AppSettings{}, nullptr)),
      size_(session_->analyzer().size()),
      pixels_(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_), 0),
      frame_(size_, size_, std::span<std::int32_t>(pixels_)) {}

TarvelinEngine::~TarvelinEngine() = default;

void TarvelinEngine::configure(const std::map<std::string, std::string>& settings) {
    session_->applySettings(AppSettings::fromMap(settings));
}

void TarvelinEngine::setChampionIcon(const std::string& championId, std::span<std::int32_t> argb,
                                     std::int32_t width, std::int32_t height) {
    // The portrait is built over the caller's argb span, and the template is made from it before
    // this call returns.
    const RgbImage icon(width, height, argb);
    auto championTemplate = std::make_shared<const ChampionTemplate>(
        ChampionTemplate::fromIcon(championId, icon, ChampionTemplate::DEFAULT_ZOOMS));
    session_->setTemplate(std::move(championTemplate));
}

void TarvelinEngine::clearChampion() {
    session_->setTemplate(nullptr);
}

void TarvelinEngine::reset() {
    // Clears the alert history and the analyzer's side estimate; settings and the champion
    // template stay.
    session_->engine().reset();
    session_->analyzer().resetSide();
}

EngineFrame TarvelinEngine::processPixels(std::int64_t nowMs) {
    // The buffer is analysed as it stands now. A frame whose template generation is outdated comes
    // back from update with no alerts.
    FrameUpdate update = session_->update(session_->analyzer().analyzeMinimap(frame_), nowMs);
    const Analysis& analysis = update.analysis;

    EngineFrame frame;
    frame.enemies = enemiesOf(analysis, static_cast<double>(size_));
    if (update.status.zone) {
        frame.zoneText = SpanishMessages::instance().zone(*update.status.zone, update.side);
    }
    frame.alerts.reserve(update.alerts.size());
    for (const Alert& a : update.alerts) {
        frame.alerts.push_back(EngineAlert{a.text, std::string(name(a.level)), std::string(name(a.kind))});
    }
    // -1 stands for a jungler never seen.
    frame.lastSeenMs = update.status.lastSeenMs.value_or(-1);
    if (update.side) {
        frame.side = std::string(name(*update.side));
    }
    frame.junglerVisible = update.status.visible;
    frame.bestScore = bestScoreOf(analysis);
    frame.elapsedMs = analysis.elapsedMs;
    frame.radiusRange = session_->analyzer().radiusRange();
    return frame;
}

EngineFrame processBgra(TarvelinEngine& engine, std::span<const std::uint8_t> bgra, std::int64_t nowMs) {
    copyBgra(bgra, engine.pixels());
    return engine.processPixels(nowMs);
}

void setChampionIconBgra(TarvelinEngine& engine, const std::string& championId,
                         std::span<const std::uint8_t> bgra, std::int32_t width, std::int32_t height) {
    // The product is taken in 64 bits, so 70000 x 70000 = 4.9e9 is caught as too large instead of
    // overflowing; one negative dimension gives n < 0.
    const std::int64_t n = static_cast<std::int64_t>(width) * height;
    if (n < 0 || n > std::numeric_limits<std::int32_t>::max()) {
        throw std::invalid_argument("Dimensiones inválidas: " + std::to_string(width) + "x" +
                                    std::to_string(height));
    }
    // The length is checked before the portrait's own buffer is allocated, so a short buffer never costs
    // memory.
    if (bgra.size() / 4 < static_cast<std::uint64_t>(n)) {
        throw std::invalid_argument("Buffer BGRA incompleto: " + std::to_string(bgra.size()) + " bytes");
    }
    std::vector<std::int32_t> argb(static_cast<std::size_t>(n), 0);
    // copyBgra checks the length again and packs each 4-byte pixel into one int.
    copyBgra(bgra, argb);
    engine.setChampionIcon(championId, argb, width, height);
}

}  // namespace veldrin::core
