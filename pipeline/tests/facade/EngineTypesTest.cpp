/*
 * Checks the conversions between engine texts and the AlertLevel, AlertKind and MapSide enums:
 * each known text reads to its value and name() writes it back unchanged, and any other text reads
 * as that type's UNKNOWN with a report on stderr. A final test fixes alertRank's ordering, in
 * which UNKNOWN weighs as INFO.
 */
#include "tarvelin/pipeline/facade/EngineTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvelin::pipeline {
namespace {

TEST(EngineTypes, EveryEngineTextReadsAsItsValueAndWritesBackTheSame) {
    for (const char* text : {"INFO", "WARNING", "DANGER"}) {
        EXPECT_EQ(name(alertLevelOf(text)), text);
    }
    for (const char* text : {"APPEARED", "ZONE_CHANGE", "DANGER", "GANK", "INVADE", "MISSING"}) {
        EXPECT_EQ(name(alertKindOf(text)), text);
    }
    EXPECT_EQ(alertLevelOf("DANGER"), AlertLevel::DANGER);
    EXPECT_EQ(alertKindOf("ZONE_CHANGE"), AlertKind::ZONE_CHANGE);
    // A present text reads to a side, while an absent one stays absent rather than becoming
    // UNKNOWN.
    EXPECT_EQ(mapSideOf(std::string("BLUE")), MapSide::BLUE);
    EXPECT_EQ(mapSideOf(std::string("RED")), MapSide::RED);
    EXPECT_EQ(mapSideOf(std::nullopt), std::nullopt);
}

TEST(EngineTypes, AnUnknownTextIsATypedUnknownReportedOnce) {
    const struct {
        const char* what;
        bool (*readsUnknown)(const std::string&);
    } cases[] = {
        {"level", [](const std::string& t) { return alertLevelOf(t) == AlertLevel::UNKNOWN; }},
        {"kind", [](const std::string& t) { return alertKindOf(t) == AlertKind::UNKNOWN; }},
        {"side", [](const std::string& t) { return mapSideOf(t) == MapSide::UNKNOWN; }},
    };
    for (const auto& c : cases) {
        // Case matters, and a neighbour's name is no name of this kind.
        for (const std::string text : {"", "danger", "Loud", "AUTO", "INFO "}) {
            // The same text is read twice under one capture; find equal to rfind means the two
            // reads left exactly one report.
            testing::internal::CaptureStderr();
            EXPECT_TRUE(c.readsUnknown(text)) << c.what << " «" << text << "»";
            EXPECT_TRUE(c.readsUnknown(text));
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_NE(said.find("desconocido"), std::string::npos) << c.what << " «" << text << "»";
            EXPECT_EQ(said.find("desconocido"), said.rfind("desconocido")) << said;
        }
    }
    EXPECT_EQ(name(AlertLevel::UNKNOWN), "UNKNOWN");
}

TEST(EngineTypes, LevelsWeighInRisingOrderAndUnknownWeighsAsInfo) {
    // UNKNOWN weighs the same as INFO, so an unreadable level never outranks a known one.
    EXPECT_EQ(alertRank(AlertLevel::UNKNOWN), 0);
    EXPECT_EQ(alertRank(AlertLevel::INFO), 0);
    EXPECT_EQ(alertRank(AlertLevel::WARNING), 1);
    EXPECT_EQ(alertRank(AlertLevel::DANGER), 2);
}

}  // namespace
}  // namespace tarvelin::pipeline
