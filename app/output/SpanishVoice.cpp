/*
 * Picks a Spanish locale and voice for the speech engine by walking a fixed preference list.
 * Locales are compared by language and territory only.
 */
#include "output/SpanishVoice.h"

#include <QTextToSpeech>

namespace tarvelin::app {

namespace {

bool sameVariant(const QLocale& a, const QLocale& b) {
    return a.language() == b.language() && a.territory() == b.territory();
}

}  // namespace

const QList<QLocale>& spanishLocalesByPreference() {
    static const QList<QLocale> locales{
        QLocale(QLocale::Spanish, QLocale::Mexico),
        QLocale(QLocale::Spanish, QLocale::UnitedStates),
        QLocale(QLocale::Spanish, QLocale::LatinAmerica),
        QLocale(QLocale::Spanish, QLocale::Spain),
    };
    return locales;
}

// The preference order wins over the order of `available`. For example, [Spain, Mexico] yields
// Mexico, because each wanted variant is checked against every offered one. The offered locale
// itself is returned.
std::optional<QLocale> preferredSpanishLocale(const QList<QLocale>& available) {
    for (const QLocale& wanted : spanishLocalesByPreference()) {
        for (const QLocale& offered : available) {
            if (sameVariant(offered, wanted)) {
                return offered;
            }
        }
    }
    return std::nullopt;
}

std::optional<QVoice> chooseSpanishVoice(QTextToSpeech& engine) {
    const QLocale original = engine.locale();
    QList<QLocale> remaining = engine.availableLocales();
    // A variant can be listed without a voice of its own; then the next one is tried.
    while (const std::optional<QLocale> locale = preferredSpanishLocale(remaining)) {
        // availableVoices answers for the engine's current locale, so the locale is set before
        // asking for voices.
        engine.setLocale(*locale);
        for (const QVoice& voice : engine.availableVoices()) {
            if (sameVariant(voice.locale(), *locale)) {
                return voice;
            }
        }
        remaining.removeIf([&](const QLocale& l) { return sameVariant(l, *locale); });
    }
    // No wanted variant had a voice, so the locale in place before the search is put back.
    engine.setLocale(original);
    return std::nullopt;
}

}  // namespace tarvelin::app
