#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "TestFrames.h"
#include "frames/FrameProcessor.h"
#include "frames/MappedFrame.h"

namespace tarvelin::app::test {
namespace {

using pipeline::PixelLayout;
using Format = QVideoFrameFormat::PixelFormat;

struct LayoutCase {
    const char* name;
    Format format;
    std::optional<PixelLayout> layout;  // absent: through Qt's own conversion
    double previewTolerance;            // mean difference per channel allowed against the BGRA picture
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

// The analysis and the preview of one picture, as a processor gives them for a frame of this format.
struct Seen {
    pipeline::FrameResult result;
    QImage preview;
};

Seen see(const Picture& picture, const QVideoFrame& frame) {
    std::atomic<std::int64_t> now{0};
    FrameProcessor processor([&] { return now.load(); });
    ProcessorLog log(processor);
    processor.setEnhancement(
        false);  // the formats are compared on the exact analysis of a pixel-sharp picture
    processor.configure({{"role", "MID"}}, picture.quad);
    processor.setChampion(QStringLiteral("Prueba"), portraitBgra(JUNGLER_SEED), 120, 120);
    EXPECT_TRUE(submitAndWait(processor, frame));
    EXPECT_EQ(log.results.size(), 1);
    EXPECT_EQ(log.previews.size(), 1);
    if (log.results.isEmpty() || log.previews.isEmpty()) {
        return {};
    }
    return {log.results.front(), log.previews.front()};
}

class FrameLayouts : public testing::TestWithParam<LayoutCase> {
protected:
    static void SetUpTestSuite() {
        picture_ = new Picture(minimapPicture());
        reference_ = new Seen(see(*picture_, videoFrame(*picture_, Format::Format_BGRA8888)));
    }
    static void TearDownTestSuite() {
        delete picture_;
        delete reference_;
    }
    static Picture* picture_;
    static Seen* reference_;
};

Picture* FrameLayouts::picture_ = nullptr;
Seen* FrameLayouts::reference_ = nullptr;

TEST_P(FrameLayouts, ReadLikeTheBgraPicture) {
    const LayoutCase c = GetParam();
    const QVideoFrame frame = videoFrame(*picture_, c.format);
    ASSERT_TRUE(frame.isValid());
    // The test's own frame agrees with Qt's reading of the format.
    EXPECT_LT(meanDifference(frame.toImage(), *picture_), c.previewTolerance);

    EXPECT_EQ(pixelLayout(c.format), c.layout);
    {
        const MappedFrame mapped(frame);
        ASSERT_TRUE(mapped.planes().has_value());
        EXPECT_EQ(mapped.planes()->layout, c.layout.value_or(PixelLayout::BGRA));
        EXPECT_EQ(mapped.converted(), !c.layout.has_value());
        EXPECT_EQ(mapped.planes()->width, picture_->width);
        EXPECT_EQ(mapped.planes()->height, picture_->height);
    }

    const Seen seen = see(*picture_, frame);
    EXPECT_LT(meanDifference(seen.preview, *picture_), c.previewTolerance);
    const pipeline::FrameResult& want = reference_->result;
    ASSERT_EQ(seen.result.icons.size(), want.icons.size());
    for (std::size_t i = 0; i < want.icons.size(); ++i) {
        // Within a pixel of the 320-pixel minimap: chroma shared between pixels moves ring edges a little.
        EXPECT_NEAR(seen.result.icons[i].x, want.icons[i].x, 1.0 / 320) << i;
        EXPECT_NEAR(seen.result.icons[i].y, want.icons[i].y, 1.0 / 320) << i;
        EXPECT_EQ(seen.result.icons[i].isJungler, want.icons[i].isJungler) << i;
    }
    EXPECT_TRUE(seen.result.junglerVisible || !want.junglerVisible);
}

// YUV tolerances allow for chroma shared by 2 or 4 pixels at the icons' sharp edges and for rounding. (Qt 6.4
// sizes YUV422P chroma planes as if they were 4:2:0, so that format cannot be made here.)
INSTANTIATE_TEST_SUITE_P(
    Formats, FrameLayouts,
    testing::Values(LayoutCase{"BGRA", Format::Format_BGRA8888, PixelLayout::BGRA, 0.01},
                    LayoutCase{"BGRAPremultiplied", Format::Format_BGRA8888_Premultiplied, PixelLayout::BGRA,
                               0.01},
                    LayoutCase{"BGRX", Format::Format_BGRX8888, PixelLayout::BGRX, 0.01},
                    LayoutCase{"RGBA", Format::Format_RGBA8888, PixelLayout::RGBA, 0.01},
                    LayoutCase{"RGBX", Format::Format_RGBX8888, PixelLayout::RGBA, 0.01},
                    LayoutCase{"YUV420P", Format::Format_YUV420P, PixelLayout::YUV420P, 3.0},
                    LayoutCase{"YV12", Format::Format_YV12, PixelLayout::YUV420P, 3.0},
                    LayoutCase{"NV12", Format::Format_NV12, PixelLayout::NV12, 3.0},
                    LayoutCase{"NV21", Format::Format_NV21, PixelLayout::NV21, 3.0},
                    LayoutCase{"YUYV", Format::Format_YUYV, PixelLayout::YUYV, 2.0},
                    LayoutCase{"UYVY", Format::Format_UYVY, PixelLayout::UYVY, 2.0},
                    LayoutCase{"ARGBThroughQt", Format::Format_ARGB8888, std::nullopt, 0.01},
                    LayoutCase{"ABGRThroughQt", Format::Format_ABGR8888, std::nullopt, 0.01}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvelin::app::test
