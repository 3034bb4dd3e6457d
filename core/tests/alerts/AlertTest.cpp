/*
 * Checks the alert vocabulary: each level and kind name parses back to its value, and parsing
 * takes only the exact text. The record types print their fields in declaration order, with an
 * empty optional shown as null. Equality and hashing take every field into account.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "veldrin/core/alerts/Alert.h"

namespace veldrin::core {
namespace {

TEST(Alert, LevelAndKindNamesReadBackExactly) {
    for (const AlertLevel level : ALL_ALERT_LEVELS) {
        // Round trip over every listed enumerator, so a value added without a matching name fails
        // here.
        EXPECT_EQ(alertLevelFromName(name(level)), level);
    }
    for (const AlertKind kind : ALL_ALERT_KINDS) {
        EXPECT_EQ(alertKindFromName(name(kind)), kind);
    }
    // The host keys its tones on these exact texts.
    EXPECT_EQ(name(AlertLevel::WARNING), "WARNING");
    EXPECT_EQ(name(AlertKind::ZONE_CHANGE), "ZONE_CHANGE");
    // A lowercase name and a trailing space both give nullopt, so lookup is exact and does no case
    // folding or trimming.
    EXPECT_EQ(alertLevelFromName("danger"), std::nullopt);
    EXPECT_EQ(alertKindFromName("GANK "), std::nullopt);
}

TEST(Alert, RecordsPrintTheirFieldsInOrder) {
    EXPECT_EQ(toString(AlertSettings{}),
              "AlertSettings(role=MID, side=null, announceZoneChanges=true, announceMissing=false, "
              "dangerRadius=0.13, approachRadius=0.3)");
    EXPECT_EQ(
        toString(Alert{AlertKind::MISSING, AlertLevel::WARNING, "Jungla desaparecido", std::nullopt, 12000}),
        "Alert(kind=MISSING, level=WARNING, text=Jungla desaparecido, zone=null, timeMs=12000)");
    EXPECT_EQ(toString(JunglerStatus{true, 0.5, 0.25, Zone::MID_LANE, -1}),
              "JunglerStatus(visible=true, x=0.5, y=0.25, zone=MID_LANE, lastSeenMs=-1)");
}

TEST(Alert, RecordsCompareEveryField) {
    const Alert a{AlertKind::DANGER, AlertLevel::DANGER, "¡Cuidado! Jungla en mid", Zone::MID_LANE, 100};
    Alert b = a;
    EXPECT_EQ(a, b);
    // Only equal records are checked for equal hashes; no claim is made about unequal ones.
    EXPECT_EQ(hashCode(a), hashCode(b));
    b.zone = std::nullopt;
    EXPECT_NE(a, b);
    AlertSettings s;
    AlertSettings t = s;
    // Under plain double == these two would be equal, so the expected inequality below holds only
    // if the fields are compared by their bits.
    t.dangerRadius = -0.0;
    s.dangerRadius = 0.0;
    EXPECT_NE(s, t);  // doubles compare by bit pattern
}

}  // namespace
}  // namespace veldrin::core
