/*
 * Checks the operators shared by every record: equality, hashCode and toString, all built from a
 * type's RECORD_NAME, FIELD_NAMES and the tuple that fields() returns. Doubles compare by bit
 * pattern, so 0.0 and -0.0 differ while two NaNs are equal. Text output uses the core's number
 * formatting, "null" for empty optionals and brackets for vectors.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "veldrin/core/common/ValueRecord.h"
#include "veldrin/core/geometry/Point.h"
#include "veldrin/core/map/MapEnums.h"

namespace veldrin::core {

// Declared directly in the core's namespace, as every record is, so that the shared operators are found.
struct Sample {
    std::string label;
    std::optional<Side> side;
    std::vector<Point> path;
    float weight = 0.0f;
    bool on = false;
    std::int64_t timeMs = 0;

    static constexpr std::string_view RECORD_NAME = "Sample";
    // toString prints these names against the fields() tuple in order, so the two lists must match
    // in count and order.
    static constexpr std::array<std::string_view, 6> FIELD_NAMES{"label",  "side", "path",
                                                                 "weight", "on",   "timeMs"};
    auto fields() const { return std::tie(label, side, path, weight, on, timeMs); }
};

namespace {

TEST(ValueRecord, ComparesDoublesByBitPattern) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ((Point{1.0, 2.0}), (Point{1.0, 2.0}));
    EXPECT_NE((Point{0.0, 1.0}), (Point{-0.0, 1.0}));
    EXPECT_EQ((Point{nan, 1.0}), (Point{nan, 1.0}));
    // NaN and -NaN differ in their sign bit yet hash alike, so NaNs are folded to one pattern
    // before hashing.
    EXPECT_EQ(hashCode(Point{nan, 1.0}), hashCode(Point{-nan, 1.0}));
    EXPECT_NE(hashCode(Point{0.0, 1.0}), hashCode(Point{-0.0, 1.0}));
}

// The sum is formed in unsigned 32-bit arithmetic and cast to int32, so overflow wraps instead of
// being undefined.
TEST(ValueRecord, HashesAs31TimesPreviousPlusNext) {
    // 1.0 has the bit pattern 0x3FF00000_00000000, so its hash is 0x3FF00000; 2.0 gives 0x40000000.
    EXPECT_EQ(hashCode(Point{1.0, 2.0}), static_cast<std::int32_t>(31u * 0x3FF00000u + 0x40000000u));
}

TEST(ValueRecord, PrintsTypeAndFieldsInOrder) {
    // Doubles print as formatDouble writes them, with "0.5" plain and "-3.0E-5" in E notation.
    EXPECT_EQ(toString(Point{0.5, -3.0E-5}), "Point(x=0.5, y=-3.0E-5)");
    // The float 0.4 prints as "0.4" by its own shortest digits. An empty side prints as "null",
    // and bools print as true/false.
    const Sample s{"río", std::nullopt, {Point{1, 2}, Point{3, 4}}, 0.4f, true, -1};
    EXPECT_EQ(toString(s),
              "Sample(label=río, side=null, path=[Point(x=1.0, y=2.0), Point(x=3.0, y=4.0)], weight=0.4, "
              "on=true, timeMs=-1)");
    Sample red = s;
    red.side = Side::RED;
    // A change in one optional field alone makes records unequal, and its text shows the enum
    // name.
    EXPECT_NE(red, s);
    EXPECT_NE(toString(red).find("side=RED"), std::string::npos);
    EXPECT_EQ(red, red);
}

}  // namespace
}  // namespace veldrin::core
