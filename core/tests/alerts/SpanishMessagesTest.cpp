/*
 * Checks the Spanish texts through the shared Messages instance. It covers zone names with and
 * without the player's side, and the sentence builders that wrap a zone or lane text. It also
 * covers the labels for roles, lanes and sides. Each test is table-driven, with one row per zone
 * or role, so a new enumerator needs a new row here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "veldrin/core/alerts/Messages.h"

namespace veldrin::core {
namespace {

// Every test goes through the one SpanishMessages::instance(), seen only through the Messages
// interface, so only virtual texts are checked.
const Messages& spanish() {
    return SpanishMessages::instance();
}

TEST(SpanishMessages, WordsEveryZoneForEachSide) {
    struct Case {
        Zone zone;
        const char* noSide;
        const char* blue;
        const char* red;
    };
    // Only the bases and jungle quarters depend on the side: neutral colour words without one, "tu" for the
    // owner's side, "enemiga" for the other.
    const std::vector<Case> cases{
        {Zone::BLUE_BASE, "base azul", "tu base", "base enemiga"},
        {Zone::RED_BASE, "base roja", "base enemiga", "tu base"},
        {Zone::TOP_LANE, "top", "top", "top"},
        {Zone::MID_LANE, "mid", "mid", "mid"},
        {Zone::BOT_LANE, "bot", "bot", "bot"},
        {Zone::RIVER_TOP, "río top", "río top", "río top"},
        {Zone::RIVER_BOT, "río bot", "río bot", "río bot"},
        {Zone::JUNGLE_BLUE_TOP, "jungla azul top", "tu jungla top", "jungla enemiga top"},
        {Zone::JUNGLE_BLUE_BOT, "jungla azul bot", "tu jungla bot", "jungla enemiga bot"},
        {Zone::JUNGLE_RED_TOP, "jungla roja top", "jungla enemiga top", "tu jungla top"},
        {Zone::JUNGLE_RED_BOT, "jungla roja bot", "jungla enemiga bot", "tu jungla bot"},
    };
    for (const Case& c : cases) {
        // Tags any failure with the zone's name, since the three expectations below otherwise look
        // alike in the output.
        SCOPED_TRACE(name(c.zone));
        EXPECT_EQ(spanish().zone(c.zone, std::nullopt), c.noSide);
        // The side passed is the player's own. BLUE turns blue-side places into "tu" and red-side
        // places into "enemiga", and RED swaps them. Lanes and river stay the same either way.
        EXPECT_EQ(spanish().zone(c.zone, Side::BLUE), c.blue);
        EXPECT_EQ(spanish().zone(c.zone, Side::RED), c.red);
    }
}

TEST(SpanishMessages, BuildsSentencesFromZoneAndLaneTexts) {
    const Messages& m = spanish();
    // Sentences are built from texts the same object returns, so a change in zone wording shows up
    // in both tests.
    EXPECT_EQ(m.appeared(m.zone(Zone::RIVER_TOP, std::nullopt)), "Jungla en río top");
    EXPECT_EQ(m.inLane(m.lane(Role::MID)), "¡Cuidado! Jungla en mid");
    EXPECT_EQ(m.nearLane(m.lane(Role::TOP)), "¡Cuidado! Jungla cerca de top");
    EXPECT_EQ(m.gank(m.lane(Role::SUPPORT)), "¡Gank! Jungla viene a bot");
    // SUPPORT and BOT share the lane text "bot", so their gank sentences come out identical.
    EXPECT_EQ(m.gank(m.lane(Role::SUPPORT)), m.gank(m.lane(Role::BOT)));
    // The zone text is built for the blue side, so the invasion sentence ends in "tu jungla bot".
    EXPECT_EQ(m.invade(m.zone(Zone::JUNGLE_BLUE_BOT, Side::BLUE)),
              "¡Invasión! Jungla enemigo en tu jungla bot");
    EXPECT_EQ(m.missing(), "Jungla desaparecido");
    // The prefixes are joined to whatever text they are given, unchanged.
    EXPECT_EQ(m.appeared(""), "Jungla en ");
}

TEST(SpanishMessages, LabelsRolesLanesAndSides) {
    struct Case {
        Role role;
        const char* lane;
        const char* label;
    };
    const std::vector<Case> cases{
        {Role::TOP, "top", "Top"},       {Role::JUNGLE, "tu jungla", "Jungla"},   {Role::MID, "mid", "Mid"},
        {Role::BOT, "bot", "ADC (bot)"}, {Role::SUPPORT, "bot", "Support (bot)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spanish().lane(c.role), c.lane) << name(c.role);
        EXPECT_EQ(spanish().roleLabel(c.role), c.label) << name(c.role);
    }
    // An empty optional side is labelled as automatic detection, not as either colour.
    EXPECT_EQ(spanish().sideLabel(std::nullopt), "Automático");
    EXPECT_EQ(spanish().sideLabel(Side::BLUE), "Azul (abajo-izquierda)");
    EXPECT_EQ(spanish().sideLabel(Side::RED), "Rojo (arriba-derecha)");
}

}  // namespace
}  // namespace veldrin::core
