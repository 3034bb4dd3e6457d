#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "Evaluation.h"
#include "RealDataSet.h"

namespace veldrin::realdata {
namespace {

// Measured by the analysis on this set (recall 0.9615, precision 0.4815, correct 0.8045, wrong 0.0449); the
// bounds sit 0.01 away (0.01 of 312 trials is about three icons).
constexpr double RECALL_FLOOR = 0.9515;
constexpr double PRECISION_FLOOR = 0.4715;
constexpr double CORRECT_FLOOR = 0.7945;
constexpr double WRONG_CEILING = 0.0549;

// An independent implementation of the same analysis scores this set (one fresh analyzer per image, the
// 256-pixel image resampled to 320 by the analyzer's own warp, premultiplied portraits) to these figures,
// given to four decimals. The analysis is exact arithmetic, so any difference is a difference in the
// detector, the matcher or the decoding, not noise.
struct ReferenceFigures {
    double recall = 0.9615;
    double precision = 0.4815;
    double correct = 0.8045;
    double wrong = 0.0449;
    double missed = 0.1506;
};
constexpr double FOUR_DECIMALS = 0.5e-4;

// Every image of the set analysed once, shared by the tests below (a few seconds of work).
class RealMinimaps : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data_ = std::make_unique<RealDataSet>(TARVELIN_REALDATA_DIR);
        results_ = std::make_unique<std::vector<ImageResult>>(evaluateAll(*data_));
        figures_ = summarise(*results_);
    }
    static void TearDownTestSuite() {
        results_.reset();
        data_.reset();
    }

    static std::unique_ptr<RealDataSet> data_;
    static std::unique_ptr<std::vector<ImageResult>> results_;
    static Figures figures_;
};

std::unique_ptr<RealDataSet> RealMinimaps::data_;
std::unique_ptr<std::vector<ImageResult>> RealMinimaps::results_;
Figures RealMinimaps::figures_;

TEST_F(RealMinimaps, DatasetIsComplete) {
    ASSERT_EQ(data_->labels().size(), 75U);
    for (const core::RgbImage& m : data_->minimaps()) {
        EXPECT_EQ(m.width(), 256);
        EXPECT_EQ(m.height(), 256);
    }
    EXPECT_EQ(figures_.enemies.enemies, 312);
    EXPECT_EQ(figures_.trials, 312);
}

// Red-ringed icons found, and how many detections are red-ringed icons. Floors sit just under what the
// analysis measures, so any regression of the detector fails here.
TEST_F(RealMinimaps, EnemyRecallAndPrecision) {
    const EnemyTally& t = figures_.enemies;
    std::printf("enemy icons: %d of %d found, %d false detections: recall %.4f, precision %.4f\n",
                t.truePositives, t.enemies, t.falsePositives, t.recall(), t.precision());
    RecordProperty("recall", std::to_string(t.recall()));
    RecordProperty("precision", std::to_string(t.precision()));
    EXPECT_GE(t.recall(), RECALL_FLOOR);
    EXPECT_GE(t.precision(), PRECISION_FLOOR);
}

// Each enemy champion of each image taken as the jungler in turn: the analyzer must pick that champion's
// icon. Floors on correct picks, ceilings on wrong ones.
TEST_F(RealMinimaps, JunglerRecognition) {
    const Figures& f = figures_;
    std::printf("jungler over %d trials: correct %.4f, wrong %.4f, missed %.4f\n", f.trials, f.correctRate(),
                f.wrongRate(), f.missedRate());
    RecordProperty("correct", std::to_string(f.correctRate()));
    RecordProperty("wrong", std::to_string(f.wrongRate()));
    RecordProperty("missed", std::to_string(f.missedRate()));
    EXPECT_GE(f.correctRate(), CORRECT_FLOOR);
    EXPECT_LE(f.wrongRate(), WRONG_CEILING);
}

TEST_F(RealMinimaps, ReproducesTheIndependentImplementation) {
    const ReferenceFigures ref;
    const Figures& f = figures_;
    EXPECT_NEAR(f.enemies.recall(), ref.recall, FOUR_DECIMALS);
    EXPECT_NEAR(f.enemies.precision(), ref.precision, FOUR_DECIMALS);
    EXPECT_NEAR(f.correctRate(), ref.correct, FOUR_DECIMALS);
    EXPECT_NEAR(f.wrongRate(), ref.wrong, FOUR_DECIMALS);
    EXPECT_NEAR(f.missedRate(), ref.missed, FOUR_DECIMALS);
}

}  // namespace
}  // namespace veldrin::realdata
