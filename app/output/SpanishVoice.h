#pragma once

#include <optional>

#include <QList>
#include <QLocale>
#include <QVoice>

class QTextToSpeech;

namespace tarvelin::app {

// The Spanish variants an alert is spoken in, most wanted first: Mexico, the United States, Latin America
// (UN M.49 region 419), Spain. A locale matches on language and territory exactly, so
// another country's Spanish (Argentina's, say) does not count.
const QList<QLocale>& spanishLocalesByPreference();

// The first of the wanted variants that `available` offers; absent when it offers none of them.
std::optional<QLocale> preferredSpanishLocale(const QList<QLocale>& available);

// The voice for alerts: the engine's first voice of the most wanted variant that has one. Leaves the engine
// on that voice's locale; when no variant has a voice the result is absent and the engine keeps its own
// locale (its default voice then speaks). Call on the engine's thread.
std::optional<QVoice> chooseSpanishVoice(QTextToSpeech& engine);

}  // namespace tarvelin::app
