#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "FilmedEvaluation.h"
#include "tarvelin/realdata/FilmedSet.h"
#include "tarvelin/realdata/RealDataSet.h"

namespace tarvelin::realdata {
namespace {

// The real minimaps filmed off a monitor by a phone camera, through the app's frame path. Without the
// camera-image enhancement the path scores recall 0.9167, precision 0.3896, jungler correct 0.6731, wrong
// 0.0994 (the clean minimaps: 0.9615, 0.4815, 0.8045, 0.0449): defocus and the lifted black level cost a
// fifth of the recognitions and double the wrong picks, which a player hears as false alarms.

// Bounds for the enhanced path, 0.01 inside what it measures (recall 0.9647, precision 0.4967, correct
// 0.8397, wrong 0.0064), so that a regression of the conditioning fails here; a hand-set quad is off by a
// few pixels, so a jittered quad must keep nearly as much.
constexpr double RECALL_FLOOR = 0.9547;
constexpr double PRECISION_FLOOR = 0.4867;
constexpr double CORRECT_FLOOR = 0.8297;
constexpr double WRONG_CEILING = 0.0164;
constexpr double JITTERED_CORRECT_FLOOR = 0.7900;
constexpr double JITTERED_WRONG_CEILING = 0.0300;
// What the enhanced path measures through the labelled quads (the floors above sit 0.01 inside it), and how
// far the figures with the finder's quads may fall behind (today 0.016 in recall and in correct picks,
// from the few frames whose found corners lie several pixels off).
struct ExactQuadFigures {
    double recall = 0.9647;
    double correct = 0.8397;
    double wrong = 0.0064;
};
constexpr double FOUND_QUAD_RECALL_GAP = 0.03;
constexpr double FOUND_QUAD_CORRECT_GAP = 0.025;
constexpr double FOUND_QUAD_WRONG_GAP = 0.005;
// Each corner of a hand-set quad may sit up to this many frame pixels off.
constexpr double QUAD_JITTER_PIXELS = 3.0;

// The rectified bytes as they are: the figures above, to four decimals.
struct UnenhancedFigures {
    double recall = 0.9167;
    double precision = 0.3896;
    double correct = 0.6731;
    double wrong = 0.0994;
};
constexpr double FOUR_DECIMALS = 0.5e-4;

class FilmedMinimaps : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!FilmedSet::missing(TARVELIN_REALDATA_DIR) && !RealDataSet::missing(TARVELIN_REALDATA_DIR)) {
            filmed_ = std::make_unique<FilmedSet>(TARVELIN_REALDATA_DIR);
            portraits_ = std::make_unique<RealDataSet>(TARVELIN_REALDATA_DIR);
        }
    }
    void SetUp() override {
        for (const auto& why :
             {RealDataSet::missing(TARVELIN_REALDATA_DIR), FilmedSet::missing(TARVELIN_REALDATA_DIR)}) {
            if (why) {
                GTEST_SKIP() << *why;
            }
        }
    }
    static void TearDownTestSuite() {
        filmed_.reset();
        portraits_.reset();
    }

    static Figures evaluate(const FilmedRun& run, const char* what) {
        const Figures f = evaluateFilmed(*filmed_, *portraits_, run);
        std::printf(
            "%s: enemies recall %.4f, precision %.4f; jungler over %d trials: correct %.4f, wrong %.4f, "
            "missed %.4f\n",
            what, f.enemies.recall(), f.enemies.precision(), f.trials, f.correctRate(), f.wrongRate(),
            f.missedRate());
        return f;
    }

    static std::unique_ptr<FilmedSet> filmed_;
    static std::unique_ptr<RealDataSet> portraits_;
};

std::unique_ptr<FilmedSet> FilmedMinimaps::filmed_;
std::unique_ptr<RealDataSet> FilmedMinimaps::portraits_;

TEST_F(FilmedMinimaps, SetMatchesTheCleanMinimaps) {
    ASSERT_EQ(filmed_->cases().size(), portraits_->labels().size());
    for (std::size_t i = 0; i < filmed_->cases().size(); ++i) {
        EXPECT_EQ(filmed_->labels()[i].image, portraits_->labels()[i].image);
        EXPECT_EQ(filmed_->labels()[i].icons.size(), portraits_->labels()[i].icons.size());
    }
    const cv::Mat frame = filmed_->frame(0);
    EXPECT_EQ(frame.size(), cv::Size(1920, 1080));
    EXPECT_EQ(frame.type(), CV_8UC4);
}

TEST_F(FilmedMinimaps, EnhancedCameraPathRecognisesNearlyAsWellAsCleanMinimaps) {
    const Figures f = evaluate(FilmedRun{}, "filmed, enhanced");
    RecordProperty("correct", std::to_string(f.correctRate()));
    RecordProperty("wrong", std::to_string(f.wrongRate()));
    ASSERT_EQ(f.trials, 312);
    EXPECT_GE(f.enemies.recall(), RECALL_FLOOR);
    EXPECT_GE(f.enemies.precision(), PRECISION_FLOOR);
    EXPECT_GE(f.correctRate(), CORRECT_FLOOR);
    EXPECT_LE(f.wrongRate(), WRONG_CEILING);
}

TEST_F(FilmedMinimaps, EnhancedCameraPathToleratesAHandSetQuad) {
    const Figures exact = evaluate(FilmedRun{}, "filmed, enhanced, exact quad");
    FilmedRun jittered;
    jittered.quadJitter = QUAD_JITTER_PIXELS;
    const Figures f = evaluate(jittered, "filmed, enhanced, quad corners off by up to 3 px");
    EXPECT_GE(f.correctRate(), JITTERED_CORRECT_FLOOR);
    EXPECT_LE(f.wrongRate(), JITTERED_WRONG_CEILING);
    EXPECT_GE(f.correctRate(), exact.correctRate() - 0.03);
}

// The quads the finder finds instead of the labelled ones, and a frame where it finds none analysed not at
// all: what a player gets who presses "Encuadrar". Measured: recall 0.9487, precision 0.4933, correct
// 0.8237, wrong 0.0064 (exact quads: 0.9647, 0.4967, 0.8397, 0.0064); the found corners lie within about a
// pixel of the labelled ones in all but three frames, 5-9 px off there.
TEST_F(FilmedMinimaps, EnhancedCameraPathWithTheFoundQuads) {
    FilmedRun found;
    found.foundQuad = true;
    const Figures f = evaluate(found, "filmed, enhanced, the finder's quads");
    const ExactQuadFigures exact;
    EXPECT_GE(f.enemies.recall(), exact.recall - FOUND_QUAD_RECALL_GAP);
    EXPECT_GE(f.correctRate(), exact.correct - FOUND_QUAD_CORRECT_GAP);
    EXPECT_LE(f.wrongRate(), exact.wrong + FOUND_QUAD_WRONG_GAP);
}

// Enhancement off hands the engine the rectified bytes untouched: exactly the figures of the plain path.
TEST_F(FilmedMinimaps, UnenhancedPathKeepsThePlainFigures) {
    FilmedRun plain;
    plain.enhancement = false;
    const Figures f = evaluate(plain, "filmed, not enhanced");
    const UnenhancedFigures expected;
    EXPECT_NEAR(f.enemies.recall(), expected.recall, FOUR_DECIMALS);
    EXPECT_NEAR(f.enemies.precision(), expected.precision, FOUR_DECIMALS);
    EXPECT_NEAR(f.correctRate(), expected.correct, FOUR_DECIMALS);
    EXPECT_NEAR(f.wrongRate(), expected.wrong, FOUR_DECIMALS);
}

}  // namespace
}  // namespace tarvelin::realdata
