/*
 * Tests Quad, four corners in tl, tr, br, bl order, and its text form, where serialize writes each
 * corner as x,y with ';' between corners and parse reads that text back. The tests pin the number
 * layout serialize uses and require every finite double to survive a round trip bit for bit. They
 * also fix which blanks parse trims and which number spellings it accepts. They separate an absent
 * result, for blank text or a wrong corner count, from the thrown NumberFormatError and
 * std::out_of_range. Equality and hashCode compare bit patterns, so 0.0 and -0.0 differ.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "veldrin/core/common/Errors.h"
#include "veldrin/core/geometry/Quad.h"

namespace veldrin::core {
namespace {

TEST(Quad, UnitSquareWritesAndReadsBack) {
    const Quad unit = Quad::rect(0, 0, 1, 1);
    // Whole numbers keep a trailing .0 in the serialized text.
    EXPECT_EQ(unit.serialize(), "0.0,0.0;1.0,0.0;1.0,1.0;0.0,1.0");
    EXPECT_EQ(Quad::parse(unit.serialize()), unit);
    EXPECT_EQ(toString(unit),
              "Quad(tl=Point(x=0.0, y=0.0), tr=Point(x=1.0, y=0.0), br=Point(x=1.0, y=1.0), bl=Point(x=0.0, "
              "y=1.0))");
}

TEST(Quad, RectAndCornersKeepTheClockwiseOrder) {
    // rect takes left, top, width and height: (10, 20) with 30 by 40 gives x edges at 10 and 40
    // and y edges at 20 and 60, and meanSide is (30 + 40 + 30 + 40) / 4 = 35.
    const Quad q = Quad::rect(10, 20, 30, 40);
    const auto corners = q.corners();
    EXPECT_EQ(corners[0], (Point{10, 20}));
    EXPECT_EQ(corners[1], (Point{40, 20}));
    EXPECT_EQ(corners[2], (Point{40, 60}));
    EXPECT_EQ(corners[3], (Point{10, 60}));
    EXPECT_EQ(q.meanSide(), 35.0);
    EXPECT_EQ((Point{0, 0}).distanceTo(Point{3, 4}), 5.0);
    // hypot: no overflow for coordinates whose squares would overflow.
    EXPECT_DOUBLE_EQ((Point{0, 0}).distanceTo(Point{3e200, 4e200}), 5e200);
}

TEST(Quad, EveryFiniteDoubleReadsBackBitIdentical) {
    // The fixed seed keeps the 2000 cases identical on every run. Raw 64-bit patterns cast to
    // double can reach subnormals, extreme exponents and both zeros, and any non-finite draw is
    // redrawn.
    std::mt19937_64 random(11);
    for (int i = 0; i < 2000; ++i) {
        double v[8];
        for (double& d : v) {
            do {
                d = std::bit_cast<double>(random());
            } while (!std::isfinite(d));
        }
        const Quad q{{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}};
        const std::string text = q.serialize();
        ASSERT_EQ(Quad::parse(text), q) << text;
    }
    // Among these values, magnitudes under 0.001 and from 1e7 up are written in E notation and the
    // rest as plain decimals; parse also accepts the plain spelling 0.0001.
    const Quad layouts{{0.1, 1.0E-4}, {-0.0, 2.5E7}, {1.0E7, 9999999.0}, {-3.0E-5, 0.001}};
    EXPECT_EQ(layouts.serialize(), "0.1,1.0E-4;-0.0,2.5E7;1.0E7,9999999.0;-3.0E-5,0.001");
    EXPECT_EQ(Quad::parse("0.1,0.0001;-0.0,2.5E7;1.0E7,9999999.0;-3.0E-5,0.001"), layouts);
}

TEST(Quad, ParseTrimsCoreWhitespaceAroundNumbers) {
    const Quad expected{{0.1, 0.2}, {0.9, 0.2}, {0.9, 0.8}, {0.1, 0.8}};
    EXPECT_EQ(Quad::parse(" 0.1 , 0.2 ;0.9,0.2; 0.9,0.8 ;0.1,0.8"), expected);
    // No-break space, ideographic space and a tab are blanks too.
    EXPECT_EQ(Quad::parse("\u00A00.1,0.2;0.9,\t0.2;0.9,0.8\u3000;0.1,0.8\n"), expected);
}

TEST(Quad, ParseReadsLenientNumbers) {
    // Signs, a missing digit before or after the point, NaN and Infinity are all accepted. A part
    // holding three numbers still yields only its first two.
    const auto q = Quad::parse("1,2,3;+1,.5;-.5,1.;NaN,-Infinity");
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(q->tl, (Point{1, 2}));  // numbers after the second are read, then ignored
    EXPECT_EQ(q->tr, (Point{1, 0.5}));
    EXPECT_EQ(q->br, (Point{-0.5, 1}));
    EXPECT_TRUE(std::isnan(q->bl.x));
    EXPECT_EQ(q->bl.y, -std::numeric_limits<double>::infinity());
    // An overflowing literal becomes infinity instead of failing.
    EXPECT_EQ(Quad::parse("1e400,0;0,0;0,0;0,0")->tl.x, std::numeric_limits<double>::infinity());
}

TEST(Quad, ParseIsAbsentForBlankTextAndWrongCornerCounts) {
    // parse takes an optional string_view, so an absent argument is one of the inputs that give
    // std::nullopt, along with blank text and three or five corners.
    const std::optional<std::string_view> absent[] = {
        std::nullopt, "", "   ", "\u3000", "0,0;1,0;1,1", "0,0;1,0;1,1;0,1;5,5",
    };
    for (const auto& text : absent) {
        EXPECT_EQ(Quad::parse(text), std::nullopt) << text.value_or("<absent>");
    }
}

TEST(Quad, ParseFailsOnUnreadablePiecesEvenWhenTheCountIsWrong) {
    // Every part is read before the parts are counted.
    const char* numberFormat[] = {
        "0,0;1,0;1,1;0,1;",      // trailing ';' leaves an empty fifth part
        "0,0;1,x;1,1",           // three parts, one unreadable: an error, not absent
        "0,0;1,0;1,1;0,",        // empty piece
        "0x1,0;1,0;1,1;0,1",     // no hexadecimal
        "1f,0;1,0;1,1;0,1",      // no type suffix
        "\u0661,0;1,0;1,1;0,1",  // no non-ASCII digits
        "0,0;1,0;1,1;0,1,z",     // a third number is read too
        ";;;",
    };
    for (const char* text : numberFormat) {
        // Each text has an unreadable piece, so NumberFormatError is thrown even where the corner
        // count alone would give nullopt.
        EXPECT_THROW(Quad::parse(text), NumberFormatError) << text;
    }
    // A part with a single number throws std::out_of_range when its y is taken; "1;2,3" has the
    // wrong corner count too, so this check also comes before counting.
    const char* tooFewNumbers[] = {"0;1,0;1,1;0,1", "0,0;1,0;1,1;5", "1;2,3"};
    for (const char* text : tooFewNumbers) {
        EXPECT_THROW(Quad::parse(text), std::out_of_range) << text;
    }
}

TEST(Quad, EqualityAndHashFollowBitPatterns) {
    const Quad a{{0.0, 1}, {2, 3}, {4, 5}, {6, 7}};
    // a and b differ only in the sign of one zero, which == on doubles ignores; Quad's equality
    // and hash still tell them apart.
    const Quad b{{-0.0, 1}, {2, 3}, {4, 5}, {6, 7}};
    EXPECT_NE(a, b);
    EXPECT_EQ(a, (Quad{{0.0, 1}, {2, 3}, {4, 5}, {6, 7}}));
    EXPECT_EQ(hashCode(a), hashCode(Quad{{0.0, 1}, {2, 3}, {4, 5}, {6, 7}}));
    EXPECT_NE(hashCode(a), hashCode(b));
}

}  // namespace
}  // namespace veldrin::core
