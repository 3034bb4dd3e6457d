/*
 * Paints SymbolIcon items straight into images and checks the pixels. It covers where every
 * bundled symbol lands and what colour it has, crisp edges at several device pixel ratios, holes
 * inside filled symbols, unknown names that paint nothing, and a repaint after a colour change.
 * The helpers build an icon of a given size and name in the test ink, then call its paint method
 * on a transparent premultiplied image. Only the last test uses a scene graph: it loads the item
 * through the module's QML and grabs a real window.
 */
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <QDir>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include "ui/SymbolIcon.h"

namespace tarvelin::app {
namespace {

// A coloured ink that is neither black nor white, so a symbol painted in its file's own colour
// fails the colour check.
const QColor INK(40, 160, 220);

// What the item paints on a transparent picture of its size at this device pixel ratio.
QImage painted(SymbolIcon& icon, double ratio = 1.0) {
    // The image is sized in device pixels and carries the ratio, so the painter works in points.
    // For example, a 24×48 item at ratio 2 gives a 48×96 image.
    QImage image(static_cast<int>(icon.width() * ratio), static_cast<int>(icon.height() * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter);
    return image;
}

std::unique_ptr<SymbolIcon> symbol(const QString& name, QSizeF size) {
    auto icon = std::make_unique<SymbolIcon>();
    icon->setSize(size);
    icon->setName(name);
    icon->setColor(INK);
    return icon;
}

TEST(SymbolIcon, EverySymbolIsDrawnInTheItemsColourInsideItsCentredSquare) {
    // Every .svg in the module's icons resource is checked. An empty list fails at once instead of
    // passing with nothing tested.
    const QStringList files = QDir(QStringLiteral(":/Tarvelin/icons")).entryList({QStringLiteral("*.svg")});
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // A wide item: the 24×24 symbol keeps its aspect, centred in x 12–36.
        const auto icon = symbol(file.chopped(4), QSizeF(48, 24));
        EXPECT_TRUE(icon->valid());
        const QImage image = painted(*icon);
        int covered = 0;
        int outside = 0;
        int offColour = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);  // premultiplied: each channel is colour × coverage
                const int alpha = qAlpha(pixel);
                if (alpha == 0) {
                    continue;
                }
                // In a 48×24 item the 24-wide symbol spans x 12 to 36, so any painted pixel left
                // of 12, or at 36 and beyond, counts as outside.
                outside += x < 12 || x >= 36;
                covered += alpha == 255;
                // In a premultiplied pixel each channel is the ink times alpha/255. At alpha 128,
                // for example, red should be 40 × 128 / 255 = 20 in integer arithmetic, and a
                // difference of one is allowed for rounding.
                const auto near = [&](int channel, int ink) {
                    return std::abs(channel - ink * alpha / 255) <= 1;
                };
                offColour += !(near(qRed(pixel), INK.red()) && near(qGreen(pixel), INK.green()) &&
                               near(qBlue(pixel), INK.blue()));
            }
        }
        // At least twelve fully covered pixels are required for a real shape.
        EXPECT_GE(covered, 12);  // a symbol, not a speck
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(offColour, 0);  // the file's own white never shows
    }
}

TEST(SymbolIcon, FilledShapeLandsSharplyOnDevicePixels) {
    // stop.fill is a rounded square from 5 to 19 of the 24 view box; across its middle its edges are crisp.
    struct Case {
        QSizeF size;
        double ratio;
        double top;  // where the view box starts in the item, in points
    };
    // For the 24×48 cases the square view box sits 12 points down, centred in the taller side.
    for (const Case& c : {Case{{24, 24}, 1.0, 0}, Case{{24, 24}, 2.0, 0}, Case{{24, 24}, 3.0, 0},
                          Case{{24, 48}, 1.0, 12}, Case{{24, 48}, 2.0, 12}}) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " @" << c.ratio);
        const auto icon = symbol(QStringLiteral("stop.fill"), c.size);
        const QImage image = painted(*icon, c.ratio);
        const auto at = [&](double x, double y) {
            // Points become device pixels by multiplying and truncating. At ratio 2, for example,
            // x = 19 − 0.5 = 18.5 gives pixel 37, the last one before the edge at pixel 38.
            return image.pixelColor(int(x * c.ratio), int(y * c.ratio));
        };
        const double middle = c.top + 12;
        // Pixels just inside each edge must be pure ink, and those just outside must be fully
        // clear, so no antialiased fringe is allowed. 1/ratio is one device pixel in points.
        EXPECT_EQ(at(5, middle), INK);
        EXPECT_EQ(at(19 - 1 / c.ratio, middle), INK);
        EXPECT_EQ(at(12, c.top + 5), INK);
        EXPECT_EQ(at(5 - 1 / c.ratio, middle).alpha(), 0);
        EXPECT_EQ(at(19, middle).alpha(), 0);
        EXPECT_EQ(at(12, c.top + 5 - 1 / c.ratio).alpha(), 0);
        EXPECT_EQ(at(12, c.top + 19).alpha(), 0);
    }
}

TEST(SymbolIcon, HolesCutIntoFilledSymbolsStayOpen) {
    // Points in view-box units, drawn twice as large: the camera's lens and the eye's iris are cut out, the
    // pupil inside the iris is filled again.
    struct Case {
        const char* name;
        QPointF at;
        bool covered;
    };
    // Points are in view-box units and are doubled for the 48-point item. The eye's (12, 8.9), for
    // example, becomes pixel (24, 18), which must be clear.
    for (const Case& c : {Case{"camera.viewfinder", {12, 12.9}, false},
                          Case{"camera.viewfinder", {8, 14}, true}, Case{"eye.fill", {12, 8.9}, false},
                          Case{"eye.fill", {12, 12}, true}, Case{"eye.fill", {12, 6}, true}}) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.at.x() << "," << c.at.y());
        const auto icon = symbol(QString::fromUtf8(c.name), QSizeF(48, 48));
        const QImage image = painted(*icon);
        // Only fully covered or fully clear pixels pass, so each point must lie away from the
        // shapes' edges.
        EXPECT_EQ(image.pixelColor((c.at * 2).toPoint()).alpha(), c.covered ? 255 : 0);
    }
}

TEST(SymbolIcon, UnknownNamesAreInvalidAndPaintNothing) {
    QImage blank(24, 24, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    // An empty name, a name that does not exist, and a name that keeps the file suffix must each
    // make invalid an icon that was valid a moment before.
    for (const char* name : {"", "no.such.symbol", "xmark.svg"}) {
        SCOPED_TRACE(name);
        const auto icon = symbol(QStringLiteral("xmark"), QSizeF(24, 24));
        ASSERT_TRUE(icon->valid());
        icon->setName(QString::fromUtf8(name));
        EXPECT_FALSE(icon->valid());
        // Nothing at all may be painted: the image must equal a blank 24×24.
        EXPECT_EQ(painted(*icon), blank);
    }
}

TEST(SymbolIcon, ColourChangeRepaintsInTheNewColour) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // Built from QML text, so the colour reaches the item through the module's registered QML
    // type.
    component.setData(
        "import Tarvelin\nSymbolIcon { width: 48; height: 48; name: \"stop.fill\"; color: \"red\" }", QUrl());
    std::unique_ptr<QObject> object(component.create());
    auto* icon = qobject_cast<SymbolIcon*>(object.get());
    ASSERT_NE(icon, nullptr) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(48, 48);
    window.setColor(Qt::black);
    icon->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The centre pixel lies inside the filled square. The second grab must show green, so the
    // property change alone has to lead to a new paint.
    EXPECT_EQ(window.grabWindow().pixelColor(24, 24), QColor(Qt::red));
    icon->setProperty("color", QColor(Qt::green));
    EXPECT_EQ(window.grabWindow().pixelColor(24, 24), QColor(Qt::green));
    // The window was declared after the icon and is destroyed before it, so the icon is taken out
    // of the window first.
    icon->setParentItem(nullptr);
}

}  // namespace
}  // namespace tarvelin::app
