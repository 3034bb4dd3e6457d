/*
 * Checks reading and writing of AppSettings as a string map. Every key is optional, and each value
 * that does not parse falls back to its own default without affecting other keys. Enums need their
 * exact upper-case names and booleans exactly "true" or "false". fps must be an ASCII integer
 * clamped to 1..15, and a quad needs four coordinate pairs. toMap output read back by fromMap
 * gives an equal value, and alertSettings derives the engine's alert settings from the user
 * choices.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "veldrin/core/facade/AppSettings.h"

namespace veldrin::core {
namespace {

using Map = std::map<std::string, std::string>;

// A single-key map shows that key's effect against all other defaults.
AppSettings withOne(const std::string& key, const std::string& value) {
    return AppSettings::fromMap(Map{{key, value}});
}

TEST(AppSettings, EmptyMapGivesTheDefaults) {
    const AppSettings s = AppSettings::fromMap(Map{});
    EXPECT_EQ(s, AppSettings{});
    EXPECT_EQ(s.role, Role::MID);
    EXPECT_FALSE(s.side.has_value());
    EXPECT_EQ(s.sensitivity, Sensitivity::NORMAL);
    EXPECT_TRUE(s.voice && s.sounds && s.vibrate && s.announceZoneChanges);
    EXPECT_FALSE(s.announceMissing);
    EXPECT_FALSE(s.quad.has_value());
    EXPECT_EQ(s.fps, 5);
}

TEST(AppSettings, EnumerationsNeedTheirExactNames) {
    EXPECT_EQ(withOne("role", "TOP").role, Role::TOP);
    // Lowercase "mid" and the unknown "support" both fall back to the default MID. The match is on
    // "mid" only by accident of the default.
    EXPECT_EQ(withOne("role", "mid").role, Role::MID);
    EXPECT_EQ(withOne("role", "support").role, Role::MID);
    EXPECT_EQ(withOne("side", "RED").side, Side::RED);
    // Any side text other than exact RED or BLUE, including "AUTO" and a padded " RED", leaves the
    // side unset, meaning automatic.
    for (const char* automatic : {"AUTO", "blue", "", " RED"}) {
        EXPECT_FALSE(withOne("side", automatic).side.has_value()) << automatic;
    }
    EXPECT_EQ(withOne("sensitivity", "HIGH").sensitivity, Sensitivity::HIGH);
    EXPECT_EQ(withOne("sensitivity", "High").sensitivity, Sensitivity::NORMAL);
}

TEST(AppSettings, BooleansAreExactlyTrueOrFalse) {
    // "TRUE" leaves the default false and "0" leaves the default true: only the exact words change
    // a switch.
    EXPECT_FALSE(withOne("announceMissing", "TRUE").announceMissing);
    EXPECT_TRUE(withOne("announceMissing", "true").announceMissing);
    EXPECT_FALSE(withOne("voice", "false").voice);
    EXPECT_TRUE(withOne("voice", "0").voice);
    EXPECT_FALSE(withOne("announceZoneChanges", "false").announceZoneChanges);
}

TEST(AppSettings, FpsIsAnAsciiIntegerClampedToOneToFifteen) {
    // "0" and "-3" clamp to 1, "30" clamps to 15, and "+7" is accepted. Padding, a fraction, an
    // empty or bare sign and a non-ASCII entry give the default 5. "99999999999" does not fit in
    // int32 and also gives 5, while "2147483647" fits and clamps to 15.
    const struct {
        const char* text;
        int fps;
    } cases[] = {
        {"0", 1},           {"-3", 1},          {"30", 15},     {"7", 7}, {"+7", 7},  {" 7", 5},
        {"7 ", 5},          {"7.5", 5},         {"", 5},        {"+", 5}, {"+-7", 5}, {"99999999999", 5},
        {"2147483647", 15}, {"-2147483648", 1}, {"\xd9\xa7", 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(withOne("fps", c.text).fps, c.fps) << '"' << c.text << '"';
    }
}

TEST(AppSettings, ChampionTextsAreKeptUnlessBlank) {
    // Blankness uses the core whitespace set, so U+3000 counts as blank. Other text is kept
    // untrimmed, spaces included.
    EXPECT_FALSE(withOne("championId", "   ").championId.has_value());
    EXPECT_FALSE(withOne("championName", "\u3000").championName.has_value());
    EXPECT_EQ(withOne("championName", " Lee Sin ").championName, " Lee Sin ");
}

TEST(AppSettings, MalformedQuadMeansNoQuad) {
    // Three pairs, a trailing separator, a non-number, pairs without commas and blank text are
    // each rejected whole.
    for (const char* text : {"1,2;3,4;5,6", "0,0;1,0;1,1;0,1;", "a,0;1,0;1,1;0,1", "1;2;3;4", "   "}) {
        EXPECT_FALSE(withOne("quad", text).quad.has_value()) << text;
    }
    const auto quad = withOne("quad", "0.1,0.2;0.9,0.2;0.9,0.8;0.1,0.8").quad;
    ASSERT_TRUE(quad.has_value());
    // Points are taken in order, and the third pair becomes br.
    EXPECT_EQ(quad->br, (Point{0.9, 0.8}));
}

TEST(AppSettings, AbsentValueCountsAsMissing) {
    // A key present with no value is treated as if it were missing.
    const std::map<std::string, std::optional<std::string>> map{
        {"role", std::nullopt}, {"voice", std::nullopt}, {"fps", "9"}};
    const AppSettings s = AppSettings::fromMap(map);
    EXPECT_EQ(s.role, Role::MID);
    EXPECT_TRUE(s.voice);
    EXPECT_EQ(s.fps, 9);
}

TEST(AppSettings, DefaultsWriteNineKeys) {
    // The unset optionals championId, championName and quad are left out, while an unset side is
    // written as "AUTO".
    const Map expected{{"role", "MID"},
                       {"side", "AUTO"},
                       {"sensitivity", "NORMAL"},
                       {"voice", "true"},
                       {"sounds", "true"},
                       {"vibrate", "true"},
                       {"announceZoneChanges", "true"},
                       {"announceMissing", "false"},
                       {"fps", "5"}};
    EXPECT_EQ(AppSettings{}.toMap(), expected);
}

TEST(AppSettings, WrittenMapReadsBackEqual) {
    AppSettings s;
    s.championId = "LeeSin";
    s.championName = "Lee Sin";
    s.role = Role::SUPPORT;
    s.side = Side::RED;
    s.sensitivity = Sensitivity::LOW;
    s.voice = false;
    s.vibrate = false;
    s.announceZoneChanges = false;
    s.announceMissing = true;
    // 1.0E-4 and -0.0 must survive the text round trip bit for bit, since equality compares
    // doubles by bit pattern.
    s.quad = Quad{Point{0.1, 1.0E-4}, Point{0.9, 0.2}, Point{0.95, 0.8}, Point{-0.0, 0.8}};
    s.fps = 15;
    EXPECT_EQ(AppSettings::fromMap(s.toMap()), s);
    EXPECT_EQ(AppSettings::fromMap(AppSettings{}.toMap()), AppSettings{});
}

TEST(AppSettings, AlertSettingsCarryRoleSideSwitchesAndFixedRadii) {
    AppSettings s;
    s.role = Role::JUNGLE;
    s.side = Side::BLUE;
    s.sensitivity = Sensitivity::HIGH;
    s.announceMissing = true;
    const AlertSettings a = s.alertSettings();
    // The last two values stay 0.13 and 0.3 even with HIGH sensitivity. Sensitivity is not among
    // the fields carried here.
    EXPECT_EQ(a, (AlertSettings{Role::JUNGLE, Side::BLUE, true, true, 0.13, 0.3}));
}

TEST(AppSettings, TextFormNamesEveryField) {
    // All twelve fields are named, and each unset optional prints as "null".
    EXPECT_EQ(
        toString(AppSettings{}),
        "AppSettings(championId=null, championName=null, role=MID, side=null, sensitivity=NORMAL, "
        "voice=true, "
        "sounds=true, vibrate=true, announceZoneChanges=true, announceMissing=false, quad=null, fps=5)");
}

}  // namespace
}  // namespace veldrin::core
