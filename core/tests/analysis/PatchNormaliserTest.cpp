#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "analysis/patch/PatchNormaliser.h"
#include "analysis/reference/FaceMatching.h"
#include "veldrin/core/analysis/Patch.h"

namespace veldrin::core {
namespace {

using Colours = Patch::Channels;

// The sum the normaliser's lanes form: eight accumulators, one per cell index modulo 8 (four pairs of
// doubles), then the pairs joined and their two lanes added.
template <class Term>
double sumInLanes(Term term) {
    std::array<double, 8> lanes{};
    for (std::size_t i = 0; i < 448; ++i) {
        lanes[i % 8] += term(i);
    }
    return ((lanes[0] + lanes[2]) + (lanes[4] + lanes[6])) + ((lanes[1] + lanes[3]) + (lanes[5] + lanes[7]));
}

double sumInOrder(const Patch::Channel& values) {
    double sum = 0.0;
    for (const float v : values) {
        sum += v;
    }
    return sum;
}

// Whether some value of the channel would come out differently if its length were summed in lanes (all else
// in order): the inputs on which the normaliser's window check has to catch the reordering.
bool lengthOrderMatters(const Patch::Channel& values) {
    const double mean = sumInOrder(values) / 448;
    double squares = 0.0;
    for (const float v : values) {
        squares += (v - mean) * (v - mean);
    }
    const double norm = std::sqrt(squares);
    const double lanesNorm =
        std::sqrt(sumInLanes([&](std::size_t i) { return (values[i] - mean) * (values[i] - mean); }));
    for (const float v : values) {
        const float g = static_cast<float>(v - mean);
        if (static_cast<float>(g / norm) != static_cast<float>(g / lanesNorm)) {
            return true;
        }
    }
    return false;
}

// Equal bit for bit (any NaN equals any NaN: both sides compute it with the same operations, but the
// payload is not what this test is about).
void expectSameChannels(const Colours& actual, const Colours& expected) {
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < 448; ++i) {
            const float a = actual[c][i];
            const float e = expected[c][i];
            if (std::isnan(e)) {
                ASSERT_TRUE(std::isnan(a)) << "channel " << c << " cell " << i;
            } else {
                ASSERT_EQ(std::bit_cast<std::uint32_t>(a), std::bit_cast<std::uint32_t>(e))
                    << "channel " << c << " cell " << i << ": " << a << " instead of " << e;
            }
        }
    }
}

// Runs the normaliser and compares it with the plain normalisation (reference::normalise).
void expectNormalisedAsPlain(const Colours& colours) {
    Colours channels{};
    PatchNormaliser::normalise(colours, channels);
    expectSameChannels(channels, reference::normalise(colours));
}

std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// Cell values k/4 in [1, 255) from an integer hash of (seed, cell): the same on every platform.
Patch::Channel hashedChannel(std::uint32_t seed) {
    Patch::Channel channel{};
    for (std::uint32_t i = 0; i < 448; ++i) {
        channel[i] = static_cast<float>(4 + mix(seed * 448u + i) % 1016) / 4;
    }
    return channel;
}

// A smooth, realistic channel: a wave over the cells plus a little hashed grain.
Patch::Channel smoothChannel(double phase) {
    Patch::Channel channel{};
    for (std::size_t i = 0; i < 448; ++i) {
        const double grain = static_cast<double>(mix(static_cast<std::uint32_t>(i + phase * 1000)) % 97) / 97;
        channel[i] = static_cast<float>(120 + 90 * std::sin(i * 0.05 + phase) + grain);
    }
    return channel;
}

TEST(PatchNormaliser, EveryPathGivesThePlainChannels) {
    const struct Case {
        std::string name;
        // Changes one channel of a smooth patch (the other two stay smooth).
        void (*change)(Patch::Channel&);
        // The change makes a reordered mean differ from the in-order one (so the check is what saves it).
        bool meanOrderMatters;
    } cases[] = {
        {"smooth", [](Patch::Channel&) {}, false},
        // Far below 2^-13: lost in the in-order sum, kept by a lane that holds only small values.
        {"a cell of 1e-9",
         [](Patch::Channel& ch) {
             ch.fill(200.0f);
             for (std::size_t i = 0; i < 448; i += 8)
                 ch[i] = 1e-9f;
         },
         true},
        {"a cell above 255", [](Patch::Channel& ch) { ch[17] = 300.5f; }, false},
        // Cancel in order (the sum of the rest survives) but sit in different lanes, each swallowing its
        // lane's other cells.
        {"huge cells that cancel",
         [](Patch::Channel& ch) {
             ch[0] = 1e30f;
             ch[1] = -1e30f;
         },
         true},
        {"a negative cell", [](Patch::Channel& ch) { ch[3] = -2.25f; }, false},
        {"black cells",
         [](Patch::Channel& ch) {
             for (std::size_t i = 0; i < 448; i += 3)
                 ch[i] = 0.0f;
         },
         false},
        {"a flat channel", [](Patch::Channel& ch) { ch.fill(87.25f); }, false},
        // One cell off a flat channel by δ: length δ·sqrt(447/448), either side of 1e-6.
        {"length just below 1e-6",
         [](Patch::Channel& ch) {
             ch.fill(0.001f);
             ch[40] = 0.001f + 9.9e-7f;
         },
         false},
        {"length just above 1e-6",
         [](Patch::Channel& ch) {
             ch.fill(0.001f);
             ch[40] = 0.001f + 1.01e-6f;
         },
         false},
        // 10 and 20 in equal numbers and three 15s: the mean is exactly 15, so centred values of 0 and ±ulp.
        {"centred values of zero and nearly zero",
         [](Patch::Channel& ch) {
             for (std::size_t i = 0; i < 444; ++i)
                 ch[i] = i % 2 == 0 ? 10.0f : 20.0f;
             ch[444] = 15.0f;
             ch[445] = 15.0f;
             ch[446] = std::nextafter(15.0f, 16.0f);
             ch[447] = std::nextafter(15.0f, 14.0f);
         },
         false},
        {"a NaN cell", [](Patch::Channel& ch) { ch[100] = std::numeric_limits<float>::quiet_NaN(); }, false},
        {"an infinite cell", [](Patch::Channel& ch) { ch[5] = std::numeric_limits<float>::infinity(); },
         false},
    };
    for (const Case& c : cases) {
        for (std::size_t changed = 0; changed < 3; ++changed) {
            SCOPED_TRACE(c.name + " in channel " + std::to_string(changed));
            Colours colours{smoothChannel(0.3), smoothChannel(1.7), smoothChannel(2.9)};
            c.change(colours[changed]);
            if (c.meanOrderMatters) {
                ASSERT_NE(sumInOrder(colours[changed]), sumInLanes([&](std::size_t i) {
                              return static_cast<double>(colours[changed][i]);
                          }));
            }
            expectNormalisedAsPlain(colours);
        }
    }
}

// A channel found by searching hashed channels (the first of them in seed order): summing its squares in
// lanes moves the length enough to change one scaled value's float (cell 14), so a normaliser that trusted
// the reordered length alone would be wrong here. (The lanes scale by a widened reciprocal and check a
// window around it; HashedPatchesGiveThePlainChannels is the test that fails when that check is dropped.)
constexpr std::uint32_t SENSITIVE_SEED = 1049438;

TEST(PatchNormaliser, LengthSummedInLanesWouldChangeAValue) {
    const Patch::Channel sensitive = hashedChannel(SENSITIVE_SEED);
    ASSERT_TRUE(lengthOrderMatters(sensitive));
    for (std::size_t changed = 0; changed < 3; ++changed) {
        Colours colours{smoothChannel(0.3), smoothChannel(1.7), smoothChannel(2.9)};
        colours[changed] = sensitive;
        expectNormalisedAsPlain(colours);
    }
}

// Many hashed patches: the lanes' checks pass on nearly all, and the few near a float rounding boundary are
// redone in order; either way the result is the plain one.
TEST(PatchNormaliser, HashedPatchesGiveThePlainChannels) {
    for (std::uint32_t seed = 0; seed < 3000; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        expectNormalisedAsPlain(
            {hashedChannel(3 * seed), hashedChannel(3 * seed + 1), hashedChannel(3 * seed + 2)});
    }
}

}  // namespace
}  // namespace veldrin::core
