#include <cmath>

#include <gtest/gtest.h>
#include <QImage>

#include "ui/FrameView.h"

namespace tarvelin::app {
namespace {

QVariantList defaultCorners() {
    return {QPointF(0.3, 0.25), QPointF(0.7, 0.25), QPointF(0.7, 0.75), QPointF(0.3, 0.75)};
}

QVariantMap icon(double x, double y, double radius, bool jungler) {
    return {{QStringLiteral("id"), 0},
            {QStringLiteral("x"), x},
            {QStringLiteral("y"), y},
            {QStringLiteral("radius"), radius},
            {QStringLiteral("isJungler"), jungler}};
}

// A phone-shaped view showing a 16:9 picture: full width, centred vertically.
class FrameViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.setSize(QSizeF(400, 820));
        view.setFrame(QImage(960, 540, QImage::Format_ARGB32_Premultiplied));
    }
    FrameView view;
};

TEST_F(FrameViewTest, LetterboxesThePictureAndConvertsBothWays) {
    ASSERT_TRUE(view.ready());
    EXPECT_EQ(view.pictureRect(), QRectF(0, 297.5, 400, 225));
    EXPECT_EQ(view.toItem({0, 0}), QPointF(0, 297.5));
    EXPECT_EQ(view.toItem({1, 1}), QPointF(400, 522.5));
    EXPECT_EQ(view.toFrame({200, 410}), QPointF(0.5, 0.5));
    // Points beyond the picture convert to frame points beyond 0..1 (the screen clamps a drag).
    const QPointF above = *view.toFrame({-40, 100});
    EXPECT_LT(above.x(), 0.0);
    EXPECT_LT(above.y(), 0.0);
}

TEST_F(FrameViewTest, IsNotReadyWithoutAPictureOrFrameSize) {
    FrameView empty;
    empty.setSize(QSizeF(400, 820));
    EXPECT_FALSE(empty.ready());
    EXPECT_FALSE(empty.toItem({0.5, 0.5}));
    EXPECT_FALSE(empty.itemPoint({0.5, 0.5}).isValid());
    EXPECT_TRUE(empty.detectionCircles(defaultCorners(), {icon(0.5, 0.5, 0.05, true)}).isEmpty());
    // The frame size alone is enough to place points.
    empty.setFrameSize(QSize(1920, 1080));
    EXPECT_TRUE(empty.ready());
}

TEST_F(FrameViewTest, FramesTurnedAQuarterAreShownUpright) {
    FrameView turned;
    turned.setSize(QSizeF(400, 820));
    turned.setFrameSize(QSize(1920, 1080));  // raw landscape frames from a sensor turned 90° clockwise
    turned.setFrameRotation(90);
    // The upright picture is portrait 1080×1920: 400×711.1 centred.
    EXPECT_NEAR(turned.pictureRect().height(), 400.0 * 1920 / 1080, 1e-9);
    // The raw top-left corner is the upright top-right one.
    const QPointF p = *turned.toItem({0, 0});
    EXPECT_NEAR(p.x(), 400, 1e-9);
    EXPECT_NEAR(p.y(), turned.pictureRect().top(), 1e-9);
    const QPointF back = *turned.toFrame(p);
    EXPECT_NEAR(back.x(), 0, 1e-12);
    EXPECT_NEAR(back.y(), 0, 1e-12);
}

TEST_F(FrameViewTest, DetectionCirclesGoThroughTheQuadScaledAndWithAFloor) {
    const QVariantList circles =
        view.detectionCircles(defaultCorners(), {icon(0.0, 0.0, 0.1, true), icon(0.5, 0.5, 0.001, false)});
    ASSERT_EQ(circles.size(), 2);
    const QVariantMap jungler = circles[0].toMap();
    // The quad's top-left corner (0.3, 0.25) sits at (120, 353.75); 0.1 of the quad's width (160 pt) is 16
    // pt.
    EXPECT_DOUBLE_EQ(jungler.value(QStringLiteral("x")).toDouble(), 120);
    EXPECT_DOUBLE_EQ(jungler.value(QStringLiteral("y")).toDouble(), 353.75);
    EXPECT_NEAR(jungler.value(QStringLiteral("radius")).toDouble(), 16 * 1.25, 1e-9);
    EXPECT_TRUE(jungler.value(QStringLiteral("isJungler")).toBool());
    const QVariantMap tiny = circles[1].toMap();
    EXPECT_DOUBLE_EQ(tiny.value(QStringLiteral("radius")).toDouble(), FrameView::MIN_CIRCLE_RADIUS);
    EXPECT_FALSE(tiny.value(QStringLiteral("isJungler")).toBool());
}

TEST_F(FrameViewTest, IconsOfADegenerateQuadAreSkipped) {
    // tr, br and bl on one line: no projective map exists and every mapped point is non-finite.
    const QVariantList line{QPointF(0.0, 0.0), QPointF(1.0, 0.0), QPointF(0.5, 0.5), QPointF(0.0, 1.0)};
    EXPECT_TRUE(
        view.detectionCircles(line, {icon(0.3, 0.3, 0.05, true), icon(0.6, 0.2, 0.05, false)}).isEmpty());
    // A quad that is not four points draws nothing either.
    EXPECT_TRUE(view.detectionCircles({QPointF(0, 0)}, {icon(0.3, 0.3, 0.05, true)}).isEmpty());
}

TEST_F(FrameViewTest, UprightMapRelabelsCornersByWhereTheyLie) {
    // Handles dragged so that the "tl" handle sits bottom-right: icons still map by position.
    const QVariantList crossed{QPointF(0.7, 0.75), QPointF(0.3, 0.75), QPointF(0.3, 0.25),
                               QPointF(0.7, 0.25)};
    const QPointF topLeft = view.uprightMap(crossed).map(QPointF(0, 0));
    EXPECT_DOUBLE_EQ(topLeft.x(), 0.3);
    EXPECT_DOUBLE_EQ(topLeft.y(), 0.25);
}

}  // namespace
}  // namespace tarvelin::app
