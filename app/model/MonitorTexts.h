#pragma once

#include <QString>

#include "tarvelin/pipeline/facade/FrameResult.h"

namespace tarvelin::app {

// The monitor screen's two status lines, worked out from the latest frame so that the screen only shows them.

// First line, first rule that applies: no champion chosen → "Elige al jungla enemigo"; jungler visible with a
// zone → "Jungla en <zone>"; seen before with a zone → "Visto hace <whole seconds> s en <zone>"; watching →
// "Vigilando…"; otherwise "Encuadra el minimapa".
QString monitorStatusText(const pipeline::FrameResult& result, bool hasChampion, bool monitoring);

// Second line: "<n> enemigos" ("1 enemigo"), the side ("lado azul", "lado rojo", "lado ?") and the analysis
// time, joined by " · ", e.g. "3 enemigos · lado azul · 42 ms"; while watching with the minimap out of view
// (searched for or lost, so nothing is analysed) "Sin minimapa a la vista · no se analiza".
QString monitorDetailText(const pipeline::FrameResult& result, bool minimapInView = true);

}  // namespace tarvelin::app
