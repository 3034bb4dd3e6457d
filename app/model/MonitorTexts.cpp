/*
 * Builds the monitor screen's two status lines from a frame result. The first line takes the first
 * case that applies, in a fixed order of checks. The second line joins the enemy count, the map
 * side and the analysis time into Spanish text.
 */
#include "model/MonitorTexts.h"

#include <cmath>

#include "veldrin/core/alerts/Messages.h"

namespace tarvelin::app {

namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// A missing side is read as UNKNOWN, so both an absent side and UNKNOWN give "lado ?". The return
// after the switch also covers any value the switch does not list.
QString sideText(std::optional<pipeline::MapSide> side) {
    switch (side.value_or(pipeline::MapSide::UNKNOWN)) {
        case pipeline::MapSide::BLUE:
            return QStringLiteral("lado azul");
        case pipeline::MapSide::RED:
            return QStringLiteral("lado rojo");
        case pipeline::MapSide::UNKNOWN:
            break;
    }
    return QStringLiteral("lado ?");
}

}  // namespace

QString monitorStatusText(const pipeline::FrameResult& result, bool hasChampion, bool monitoring) {
    if (!hasChampion) {
        return QStringLiteral("Elige al jungla enemigo");
    }
    // Both the sighting rule and the seen-before rule need a zone text. A visible jungler without
    // a zone therefore falls through to the later rules.
    if (result.junglerVisible && result.zoneText) {
        // The engine's own sentence for a sighting.
        return fromStd(veldrin::core::SpanishMessages::instance().appeared(*result.zoneText));
    }
    if (result.lastSeenAgo && result.zoneText) {
        // Whole seconds, truncated: 12.7 s reads "12 s".
        const auto seconds = static_cast<long long>(std::trunc(*result.lastSeenAgo));
        return QStringLiteral("Visto hace ") + QString::number(seconds) + QStringLiteral(" s en ") +
               fromStd(*result.zoneText);
    }
    if (monitoring) {
        return QStringLiteral("Vigilando…");
    }
    return QStringLiteral("Encuadra el minimapa");
}

QString monitorDetailText(const pipeline::FrameResult& result, bool minimapInView) {
    if (!minimapInView) {
        return QStringLiteral("Sin minimapa a la vista · no se analiza");
    }
    // Only a count of exactly 1 takes the singular; 0 reads "0 enemigos".
    const auto count = result.icons.size();
    QString text =
        count == 1 ? QStringLiteral("1 enemigo") : QString::number(count) + QStringLiteral(" enemigos");
    text += QStringLiteral(" · ");
    text += sideText(result.side);
    // elapsedMs is printed as it is, with no rounding or unit change, e.g. 42 gives "42 ms".
    text += QStringLiteral(" · ") + QString::number(result.elapsedMs) + QStringLiteral(" ms");
    return text;
}

}  // namespace tarvelin::app
