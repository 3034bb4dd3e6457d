/*
 * Tests how preferredSpanishLocale picks a voice locale from those an engine offers. The order is
 * Mexico, then the United States, then Latin America (region 419), then Spain. Spanish of any
 * other country, non-Spanish locales or an empty list give no choice. Region 419 is recognised
 * whether written with an underscore or a hyphen.
 */
#include "output/SpanishVoice.h"

#include <gtest/gtest.h>

namespace tarvelin::app {
namespace {

// Builds QLocale values from locale names so each case can list its offers as plain strings.
QList<QLocale> locales(const std::vector<const char*>& names) {
    QList<QLocale> result;
    for (const char* name : names) {
        result.append(QLocale(QString::fromLatin1(name)));
    }
    return result;
}

TEST(SpanishVoice, PrefersMexicoThenUnitedStatesThenLatinAmericaThenSpain) {
    struct Case {
        std::vector<const char*> offered;
        std::optional<QLocale::Territory> chosen;
    };
    const std::vector<Case> cases{
        // What speech-dispatcher with espeak-ng offers: the Latin American voice wins over Spain's.
        {{"en_US", "es_ES", "es_419", "fr_FR"}, QLocale::LatinAmerica},
        {{"es_ES", "es_MX", "es_419"}, QLocale::Mexico},
        {{"es_ES", "es_US", "es_419"}, QLocale::UnitedStates},
        {{"es_ES"}, QLocale::Spain},
        // Another country's Spanish is not one of the wanted variants.
        {{"es_AR", "es_CO"}, std::nullopt},
        {{"en_US", "pt_BR"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        const QList<QLocale> offered = locales(c.offered);
        const std::optional<QLocale> chosen = preferredSpanishLocale(offered);
        // Names how many locales were offered and the first one, so a failing case can be told
        // apart from the others.
        SCOPED_TRACE(testing::Message()
                     << "offered " << offered.size() << " locales, first "
                     << (offered.isEmpty() ? std::string() : offered.front().name().toStdString()));
        // Presence is asserted first, so a missing choice stops the case before the optional is
        // dereferenced.
        ASSERT_EQ(chosen.has_value(), c.chosen.has_value());
        if (chosen) {
            EXPECT_EQ(chosen->language(), QLocale::Spanish);
            EXPECT_EQ(chosen->territory(), *c.chosen);
        }
    }
}

TEST(SpanishVoice, LatinAmericaIsRegion419WhicheverWayItIsWritten) {
    // Both separators must parse to the LatinAmerica territory.
    for (const char* name : {"es_419", "es-419"}) {
        const std::optional<QLocale> chosen = preferredSpanishLocale({QLocale(QString::fromLatin1(name))});
        ASSERT_TRUE(chosen.has_value()) << name;
        EXPECT_EQ(chosen->territory(), QLocale::LatinAmerica) << name;
    }
}

}  // namespace
}  // namespace tarvelin::app
