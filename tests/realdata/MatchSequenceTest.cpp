#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "MatchReplay.h"
#include "tarvelin/realdata/FilmedSet.h"
#include "tarvelin/realdata/RealDataSet.h"

namespace tarvelin::realdata {
namespace {

// The real minimaps as one match: the analysis learns the icons' size and the player's side as frames go by,
// and what it learns must not cost what each frame shows alone. Replayed in label order through one pipeline
// they score as they do one at a time (measured: recall and precision equal to four decimals, clean and
// filmed, enhanced or not); the floors sit 0.01 under the frame-by-frame figures measured in the same run.
constexpr double MATCH_SLACK = 0.01;

// The side settles as soon as the estimate may speak (its third frame) on the clean minimaps; a camera must
// not delay it.
constexpr std::size_t SIDE_SETTLES_BY = 3;

// Real icons measure about 0.047 of the minimap's side: the range the match ends with must still cover them.
constexpr double ICON_RADIUS = 0.047;

class MatchSequence : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!RealDataSet::missing(TARVELIN_REALDATA_DIR)) {
            clean_ = std::make_unique<RealDataSet>(TARVELIN_REALDATA_DIR);
        }
        if (!FilmedSet::missing(TARVELIN_REALDATA_DIR, FilmedSet::SEQUENCE)) {
            filmed_ = std::make_unique<FilmedSet>(TARVELIN_REALDATA_DIR, FilmedSet::SEQUENCE);
        }
    }
    void SetUp() override {
        for (const auto& why : {RealDataSet::missing(TARVELIN_REALDATA_DIR),
                                FilmedSet::missing(TARVELIN_REALDATA_DIR, FilmedSet::SEQUENCE)}) {
            if (why) {
                GTEST_SKIP() << *why;
            }
        }
    }
    static void TearDownTestSuite() {
        clean_.reset();
        filmed_.reset();
    }

    // The filmed match through the camera path, each frame decoded once for both replays.
    static MatchFigures replayFilmed(bool enhancement) {
        const std::optional<pipeline::FrameQuad> quad =
            pipeline::FrameQuad::parse(filmed_->cases().at(0).quad);
        if (!quad) {
            throw std::runtime_error("bad quad in the filmed sequence");
        }
        std::optional<std::size_t> decoded;
        cv::Mat frame;
        return replayMatch(
            filmed_->labels(),
            [&](pipeline::FramePipeline& p) {
                p.setEnhancement(enhancement);
                p.configure({}, *quad, 0);
            },
            [&](pipeline::FramePipeline& p, std::size_t index, std::int64_t tMs) {
                if (decoded != index) {
                    frame = filmed_->frame(index);
                    decoded = index;
                }
                const std::span<const std::uint8_t> bytes(frame.data, frame.total() * frame.elemSize());
                return p.processFrame(bytes, frame.cols, frame.rows, static_cast<std::int32_t>(frame.step[0]),
                                      tMs);
            });
    }

    static void expectAsGoodAsSingleFrames(const MatchFigures& f, const char* what) {
        std::printf(
            "%s: one match recall %.4f, precision %.4f; frame by frame recall %.4f, precision %.4f; side %s "
            "from frame %zu; radius range at the end %.4f..%.4f\n",
            what, f.match.recall(), f.match.precision(), f.single.recall(), f.single.precision(),
            f.sides.back().value_or("(ninguno)").c_str(), f.settledOn("BLUE"), f.lastRange.first,
            f.lastRange.second);
        EXPECT_GE(f.match.recall(), f.single.recall() - MATCH_SLACK);
        EXPECT_GE(f.match.precision(), f.single.precision() - MATCH_SLACK);
        // The red team holds the top right in every one of these minimaps: the player is blue.
        EXPECT_GE(f.settledOn("BLUE"), 1u);
        EXPECT_LE(f.settledOn("BLUE"), SIDE_SETTLES_BY);
        EXPECT_LE(f.lastRange.first, ICON_RADIUS);
        EXPECT_GE(f.lastRange.second, ICON_RADIUS);
    }

    static std::unique_ptr<RealDataSet> clean_;
    static std::unique_ptr<FilmedSet> filmed_;
};

std::unique_ptr<RealDataSet> MatchSequence::clean_;
std::unique_ptr<FilmedSet> MatchSequence::filmed_;

TEST_F(MatchSequence, CleanMinimapsScoreAsOneMatchAsTheyDoAlone) {
    const MatchFigures f = replayMatch(
        clean_->labels(), [](pipeline::FramePipeline& p) { p.setEnhancement(false); },
        [&](pipeline::FramePipeline& p, std::size_t index, std::int64_t tMs) {
            return p.processMinimap(clean_->minimaps().at(index), tMs);
        });
    expectAsGoodAsSingleFrames(f, "clean minimaps");
    // Frame by frame these are the analysis' known figures on this set.
    EXPECT_NEAR(f.single.recall(), 0.9615, 0.5e-4);
    EXPECT_NEAR(f.single.precision(), 0.4815, 0.5e-4);
}

TEST_F(MatchSequence, FilmedMatchScoresAsItsFramesDoAloneWithEnhancement) {
    expectAsGoodAsSingleFrames(replayFilmed(true), "filmed match, enhanced");
}

TEST_F(MatchSequence, FilmedMatchScoresAsItsFramesDoAloneWithoutEnhancement) {
    expectAsGoodAsSingleFrames(replayFilmed(false), "filmed match, not enhanced");
}

}  // namespace
}  // namespace tarvelin::realdata
