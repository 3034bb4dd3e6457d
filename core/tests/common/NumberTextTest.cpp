/*
 * Checks decimal text in both directions. formatDouble and formatFloat write the shortest digits
 * that read back to the same value. Magnitudes from 0.001 up to but not including 1.0E7 use plain
 * notation, and the rest use E notation. parseDecimal accepts a strict grammar and throws
 * NumberFormatError for anything else. A seeded random round trip ties the two together: every
 * non-NaN bit pattern that is written and read back must come back bit-identical.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "veldrin/core/common/Errors.h"
#include "veldrin/core/common/NumberText.h"

namespace veldrin::core {
namespace {

TEST(NumberText, FormatsDoublesInBothLayouts) {
    // The pairs 0.001/0.000999 and 9999999.0/1.0E7 pin the switch between layouts from both sides.
    // -0.0 must keep its sign, and whole values still print a ".0".
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {0.25, "0.25"},
        {0.1, "0.1"},
        {123.5, "123.5"},
        {-0.004, "-0.004"},
        {0.001, "0.001"},
        {0.000999, "9.99E-4"},
        {1.0E-4, "1.0E-4"},
        {-3.0E-5, "-3.0E-5"},
        {9999999.0, "9999999.0"},
        {1.0E7, "1.0E7"},
        {2.5E7, "2.5E7"},
        {1.0E300, "1.0E300"},
        {0.0375, "0.0375"},
        {std::numeric_limits<double>::denorm_min(), "5.0E-324"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDouble(c.value), c.text) << c.text;
    }
}

// 90/255 in float prints as seven digits, the float's own shortest form, where the same value
// widened to double would need more digits to read back exactly.
TEST(NumberText, FormatsFloatsWithTheirOwnShortestDigits) {
    EXPECT_EQ(formatFloat(90.0f / 255.0f), "0.3529412");
    EXPECT_EQ(formatFloat(80.0f / 255.0f), "0.3137255");
    EXPECT_EQ(formatFloat(340.0f), "340.0");
    EXPECT_EQ(formatFloat(1.0e-10f), "1.0E-10");
}

TEST(NumberText, EveryWrittenDoubleReadsBackBitIdentical) {
    // Seed 7 makes the 20000 bit patterns the same on every run. Random bits also reach
    // infinities, subnormals and negative zero.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const double v = std::bit_cast<double>(random());
        // Every NaN prints as "NaN", so its sign and payload bits cannot come back and are
        // skipped.
        if (std::isnan(v)) {
            continue;
        }
        const double back = parseDecimal(formatDouble(v));
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v)) << formatDouble(v);
    }
}

TEST(NumberText, ReadsTheDecimalGrammar) {
    // The grammar allows an optional sign, digits on either side of the point and an optional
    // exponent. Out-of-range exponents saturate to ±infinity or 0 instead of throwing, and
    // 4.9E-324 rounds to the smallest subnormal.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1", 1.0},
        {"1.", 1.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"+1", 1.0},
        {"2.5e-3", 0.0025},
        {"1E4", 10000.0},
        {"-0", -0.0},
        {"0.0001", 1.0E-4},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()},
        {"1e-400", 0.0},
        {"Infinity", std::numeric_limits<double>::infinity()},
        {"-Infinity", -std::numeric_limits<double>::infinity()},
        {"4.9E-324", std::numeric_limits<double>::denorm_min()},
    };
    for (const auto& c : cases) {
        const double v = parseDecimal(c.text);
        // Bits are compared so that "-0" must yield negative zero, not just a value equal to 0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(c.value)) << c.text;
    }
    // NaN never equals itself, so these inputs are checked with isnan.
    EXPECT_TRUE(std::isnan(parseDecimal("NaN")));
    EXPECT_TRUE(std::isnan(parseDecimal("-NaN")));
}

TEST(NumberText, RejectsWhatIsNotADecimalNumber) {
    // Rejected here are surrounding whitespace, hex, type suffixes, lowercase nan/inf, doubled
    // signs, a comma separator and the two non-ASCII entries.
    for (const char* text : {"", "-", "+", ".", "e5", "1e", "1e+", "1.2.3", " 1", "1 ", "0x10", "1f", "1d",
                             "nan", "inf", "--1", "1,5", "\xd9\xa1", "١"}) {
        EXPECT_THROW(parseDecimal(text), NumberFormatError) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace veldrin::core
