#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tarvelin/realdata/Evaluation.h"
#include "tarvelin/realdata/RealDataSet.h"

namespace tarvelin::realdata {
namespace {

// Measured by the analysis on this set (recall 0.9615, precision 0.4815, correct 0.8045, wrong 0.0449); the
// bounds sit 0.01 away (0.01 of 312 trials is about three icons).
constexpr double RECALL_FLOOR = 0.9515;
constexpr double PRECISION_FLOOR = 0.4715;
constexpr double CORRECT_FLOOR = 0.7945;
constexpr double WRONG_CEILING = 0.0549;

// The figures the analysis gives on this set (one fresh analyzer per image, the 256-pixel image resampled to
// 320 by the analyzer's own warp, premultiplied portraits), to four decimals. The analysis is exact
// arithmetic, so any difference is a change in the detector, the matcher or the decoding, never noise: a
// change of these figures must be deliberate.
struct ExpectedFigures {
    double recall = 0.9615;
    double precision = 0.4815;
    double correct = 0.8045;
    double wrong = 0.0449;
    double missed = 0.1506;
};
constexpr double FOUR_DECIMALS = 0.5e-4;

// The decoded set, shared by the tests below. gtest_discover_tests runs every test in its own process, so
// each test analyses only what it checks. Without the set (it lives beside the repository) the tests are
// skipped and say what is missing.
class RealMinimaps : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!RealDataSet::missing(TARVELIN_REALDATA_DIR)) {
            data_ = std::make_unique<RealDataSet>(TARVELIN_REALDATA_DIR);
        }
    }
    void SetUp() override {
        if (const std::optional<std::string> why = RealDataSet::missing(TARVELIN_REALDATA_DIR)) {
            GTEST_SKIP() << *why;
        }
    }
    static void TearDownTestSuite() { data_.reset(); }

    static std::unique_ptr<RealDataSet> data_;
};

std::unique_ptr<RealDataSet> RealMinimaps::data_;

TEST_F(RealMinimaps, DatasetIsComplete) {
    ASSERT_EQ(data_->labels().size(), 75U);
    int enemies = 0;
    for (std::size_t i = 0; i < data_->labels().size(); ++i) {
        EXPECT_EQ(data_->minimaps()[i].width(), data_->labels()[i].width);
        EXPECT_EQ(data_->minimaps()[i].height(), data_->labels()[i].height);
        for (const LabelledIcon& icon : data_->labels()[i].icons) {
            enemies += icon.team == Team::ENEMY ? 1 : 0;
        }
    }
    EXPECT_EQ(enemies, 312);
}

// Red-ringed icons found, and how many detections are red-ringed icons. The floors sit just under what the
// analysis measures, so a regression of the detector fails here; the figures above must be met exactly.
TEST_F(RealMinimaps, EnemyRecallAndPrecision) {
    const Figures f = summarise(evaluateAll(*data_, Scope::ENEMIES));
    const EnemyTally& t = f.enemies;
    std::printf("enemy icons: %d of %d found, %d false detections: recall %.4f, precision %.4f\n",
                t.truePositives, t.enemies, t.falsePositives, t.recall(), t.precision());
    RecordProperty("recall", std::to_string(t.recall()));
    RecordProperty("precision", std::to_string(t.precision()));
    EXPECT_GE(t.recall(), RECALL_FLOOR);
    EXPECT_GE(t.precision(), PRECISION_FLOOR);

    const ExpectedFigures expected;
    EXPECT_NEAR(t.recall(), expected.recall, FOUR_DECIMALS);
    EXPECT_NEAR(t.precision(), expected.precision, FOUR_DECIMALS);
}

// Each enemy champion of each image taken as the jungler in turn: the analyzer must pick that champion's
// icon. A floor on correct picks and a ceiling on wrong ones, then the figures above.
TEST_F(RealMinimaps, JunglerRecognition) {
    const Figures f = summarise(evaluateAll(*data_, Scope::ENEMIES_AND_JUNGLER));
    std::printf("jungler over %d trials: correct %.4f, wrong %.4f, missed %.4f\n", f.trials, f.correctRate(),
                f.wrongRate(), f.missedRate());
    RecordProperty("correct", std::to_string(f.correctRate()));
    RecordProperty("wrong", std::to_string(f.wrongRate()));
    RecordProperty("missed", std::to_string(f.missedRate()));
    ASSERT_EQ(f.trials, 312);
    EXPECT_GE(f.correctRate(), CORRECT_FLOOR);
    EXPECT_LE(f.wrongRate(), WRONG_CEILING);

    const ExpectedFigures expected;
    EXPECT_NEAR(f.correctRate(), expected.correct, FOUR_DECIMALS);
    EXPECT_NEAR(f.wrongRate(), expected.wrong, FOUR_DECIMALS);
    EXPECT_NEAR(f.missedRate(), expected.missed, FOUR_DECIMALS);
}

}  // namespace
}  // namespace tarvelin::realdata
