/*
 * Tests the enemy-matching rules against one fixed scene of four labelled boxes. The rules cover
 * which box owns a point, how detections are tallied, what a jungler pick counts as, and how
 * analysed pixels scale back to the labelled image. The boxes are ahri (0), zed (1), lux (2) and
 * nami (3), and their order matters because ties go to the earlier box.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tarvelin/realdata/EnemyMatching.h"

namespace tarvelin::realdata {
namespace {

using veldrin::core::Point;

// Every box has radius 12, so the distance cases below are measured against 12.
LabelledIcon box(const char* champion, double cx, double cy, Team team) {
    LabelledIcon icon;
    icon.champion = champion;
    icon.cx = cx;
    icon.cy = cy;
    icon.r = 12.0;
    icon.team = team;
    return icon;
}

// Two overlapping enemy boxes (their centres 20 px apart, r 12), one ally, one unknown.
LabelledImage scene() {
    LabelledImage image;
    image.width = 256;
    image.height = 256;
    image.icons = {box("ahri", 50, 50, Team::ENEMY), box("zed", 70, 50, Team::ENEMY),
                   box("lux", 150, 150, Team::ALLY), box("nami", 200, 50, Team::UNKNOWN)};
    return image;
}

TEST(EnemyMatching, DetectionBelongsToNearestBoxWithinItsRadius) {
    const LabelledImage image = scene();
    struct Case {
        Point p;
        std::optional<std::size_t> box;
    };
    // Worked distances: (50,62) is exactly 12 from ahri. (59.9,50) is 9.9 from ahri and 10.1 from
    // zed. (62,50) is 12 from ahri and 8 from zed. (60,50) is 10 from both.
    const Case cases[] = {
        {{50, 50}, 0},
        {{50, 62}, 0},  // exactly r away still belongs
        {{50, 62.001}, std::nullopt},
        {{59.9, 50}, 0},  // inside both boxes: the nearer centre wins
        {{62, 50}, 1},
        {{60, 50}, 0},  // equally near both: the earlier box
        {{100, 100}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(owningBox(image, c.p), c.box) << "at " << c.p.x << "," << c.p.y;
    }
}

TEST(EnemyMatching, CountsFirstHitPerEnemyBoxAndIgnoresUnknownBoxes) {
    const LabelledImage image = scene();
    // (52,50) hits ahri, (51,50) hits ahri again, and (63,50) is 7 from zed but 13 from ahri.
    // (150,150) is on lux, (200,50) is on nami, and (100,100) is on nothing.
    const std::vector<Point> detections{{52, 50}, {51, 50}, {63, 50}, {150, 150}, {200, 50}, {100, 100}};
    const EnemyMatch m = matchEnemies(image, detections);

    using V = DetectionVerdict;
    EXPECT_EQ(m.verdicts, (std::vector<V>{V::TRUE_POSITIVE, V::DUPLICATE, V::TRUE_POSITIVE, V::ON_ALLY,
                                          V::ON_UNKNOWN, V::ON_NOTHING}));
    EXPECT_EQ(m.tally.enemies, 2);
    EXPECT_EQ(m.tally.truePositives, 2);
    // The three false positives are the duplicate, the ally hit and the empty hit; the unknown-box
    // hit counts as neither kind. Precision is therefore 2 / (2 + 3) = 0.4.
    EXPECT_EQ(m.tally.falsePositives, 3);
    EXPECT_DOUBLE_EQ(m.tally.recall(), 1.0);
    EXPECT_DOUBLE_EQ(m.tally.precision(), 0.4);
}

TEST(EnemyMatching, UnfoundEnemyIsAMiss) {
    const LabelledImage image = scene();
    const std::vector<Point> detections{{70, 50}};
    const EnemyMatch m = matchEnemies(image, detections);
    // found is indexed by box and covers every box. Only zed is hit, so the one enemy box left,
    // ahri, is the miss, and recall is 1/2.
    EXPECT_EQ(m.found, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(m.tally.misses(), 1);
    EXPECT_DOUBLE_EQ(m.tally.recall(), 0.5);
}

TEST(EnemyMatching, JunglerPickOutcome) {
    const LabelledImage image = scene();
    struct Case {
        std::optional<Point> pick;
        JunglerOutcome outcome;
    };
    const Case cases[] = {
        {Point{69, 51}, JunglerOutcome::CORRECT}, {Point{50, 50}, JunglerOutcome::WRONG},  // another enemy
        {Point{200, 50}, JunglerOutcome::WRONG},   // an unknown box is still not the champion's
        {Point{100, 100}, JunglerOutcome::WRONG},  // nowhere
        {std::nullopt, JunglerOutcome::MISSED},
    };
    for (const Case& c : cases) {
        // Box 1, zed, is the champion's, so only a pick that zed's box owns is CORRECT.
        EXPECT_EQ(junglerOutcome(image, 1, c.pick), c.outcome) << name(c.outcome);
    }
}

TEST(EnemyMatching, ScalesAnalysedPixelsBackToTheLabelledImage) {
    const LabelledImage image = scene();
    // The scale is 256/320 = 0.8, so 160.5 maps to 128.4 and 40 maps to 32.
    const Point p = toLabelPixels(image, 160.5, 40.0, 320);
    EXPECT_DOUBLE_EQ(p.x, 128.4);
    EXPECT_DOUBLE_EQ(p.y, 32.0);
}

}  // namespace
}  // namespace tarvelin::realdata
