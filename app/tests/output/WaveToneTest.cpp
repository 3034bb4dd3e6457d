/*
 * Checks the alert tones against fixed sample data. It checks pattern lengths, gaps, pitch, peak
 * level and fade envelope per alert level, exact sample values, the RIFF/WAVE header toneWave
 * writes, and the ways readWave rejects damaged input. samplesOf chains tonePulses into
 * toneSamples. The helpers maxMagnitude, signChanges and allZero measure a [begin, end) region of
 * the result.
 */
#include "output/WaveTone.h"

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>
#include <QtEndian>

namespace tarvelin::app {
namespace {

// Full scale times the tone level: no sample may exceed it.
constexpr int PEAK = 19660;  // 0.6 × 32767 = 19660.2

using pipeline::AlertLevel;

std::vector<std::int16_t> samplesOf(AlertLevel level) {
    return toneSamples(tonePulses(level));
}

// The caller keeps end within samples; no bound is checked here.
int maxMagnitude(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end) {
    int peak = 0;
    for (std::size_t i = begin; i < end; ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peak;
}

// Sign changes in [begin, end): two per cycle of the sine.
int signChanges(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end) {
    int changes = 0;
    int previous = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const int sign = (samples[i] > 0) - (samples[i] < 0);
        if (sign != 0 && previous != 0 && sign != previous) {
            ++changes;
        }
        if (sign != 0) {
            previous = sign;
        }
    }
    return changes;
}

// Used for gap regions, which must be exact zeros rather than near-silence.
bool allZero(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end) {
    return std::all_of(samples.begin() + static_cast<std::ptrdiff_t>(begin),
                       samples.begin() + static_cast<std::ptrdiff_t>(end),
                       [](std::int16_t s) { return s == 0; });
}

// A region of a pattern: [begin, end) in samples, and the frequency sounding there (0: a gap).
struct Region {
    std::size_t begin;
    std::size_t end;
    int frequencyHz;
};

struct PatternCase {
    AlertLevel level;
    std::size_t samples;
    std::vector<Region> regions;
};

TEST(WaveTone, PatternsHaveTheirLengthsGapsPitchAndLevel) {
    // At 44100 samples per second, 5292 samples are 0.12 s, 2646 are 0.06 s, 4410 are 0.1 s, 2205
    // are 0.05 s and 7056 are 0.16 s. So WARNING is 5292 + 2646 + 5292 = 13230 and DANGER is 4410
    // + 2205 + 4410 + 2205 + 7056 = 20286.
    const std::vector<PatternCase> cases{
        {AlertLevel::INFO, 5292, {{0, 5292, 880}}},
        {AlertLevel::WARNING, 13230, {{0, 5292, 988}, {5292, 7938, 0}, {7938, 13230, 988}}},
        {AlertLevel::DANGER,
         20286,
         {{0, 4410, 1320}, {4410, 6615, 0}, {6615, 11025, 1320}, {11025, 13230, 0}, {13230, 20286, 1320}}},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(name(c.level));
        const std::vector<std::int16_t> samples = samplesOf(c.level);
        ASSERT_EQ(samples.size(), c.samples);
        for (const Region& region : c.regions) {
            SCOPED_TRACE(testing::Message() << "region at " << region.begin);
            if (region.frequencyHz == 0) {
                EXPECT_TRUE(allZero(samples, region.begin, region.end));
                continue;
            }
            // Each pulse fades in from silence and out to nearly silence...
            EXPECT_EQ(samples[region.begin], 0);
            // The envelope at the last sample k = n − 1 is (n − k)/400 = 1/400, so its magnitude
            // stays within 19660 / 400 = 49.
            EXPECT_LE(std::abs(samples[region.end - 1]), PEAK / 400);
            // ...reaches the tone level in between...
            const int peak = maxMagnitude(samples, region.begin, region.end);
            EXPECT_LE(peak, PEAK);
            // A sampled sine can miss its crest by up to half a phase step. At 1320 Hz a step is
            // about 10.8°, and cos 5.4° leaves some 87 below the level, inside the 100 allowed.
            EXPECT_GE(peak, PEAK - 100);
            // ...at its own pitch: 2 sign changes per cycle, f × duration cycles.
            const double cycles = region.frequencyHz * static_cast<double>(region.end - region.begin) / 44100;
            // INFO, for example: 880 × 5292 / 44100 = 105.6 cycles, so about 211 sign changes,
            // give or take 2.
            EXPECT_NEAR(signChanges(samples, region.begin, region.end), 2 * cycles, 2);
        }
    }
}

TEST(WaveTone, SamplesFollowTheEnvelopeAndTruncateTowardZero) {
    // Computed separately from sin(2π·f·k/44100) × min(k/400, (n−k)/400, 1) × 0.6 × 32767, truncated.
    const std::vector<std::int16_t> info = samplesOf(AlertLevel::INFO);
    const std::vector<std::pair<std::size_t, int>> infoSamples{
        {0, 0}, {1, 6}, {2, 24}, {200, -559}, {400, -2236}, {1000, -5526}, {2646, -18697}, {5291, -23}};
    for (const auto& [k, value] : infoSamples) {
        EXPECT_EQ(info[k], value) << "INFO sample " << k;
    }
    // The phase restarts with each pulse: the second beeps begin like the first ones.
    const std::vector<std::int16_t> warning = samplesOf(AlertLevel::WARNING);
    EXPECT_EQ(warning[5291], -11);
    // 7939 is 7938 + 1 and 13229 is 7938 + 5291, the same offsets into the second beep as samples
    // 1 and 5291 of the first.
    EXPECT_EQ(warning[7939], 6);
    EXPECT_EQ(warning[13229], -11);
    const std::vector<std::int16_t> danger = samplesOf(AlertLevel::DANGER);
    EXPECT_EQ(danger[100], -210);
    EXPECT_EQ(danger[4409], -9);
    EXPECT_EQ(danger[6652], 1136);
    EXPECT_EQ(danger[20285], 43);
}

TEST(WaveTone, AnUnknownLevelHasNoTone) {
    EXPECT_TRUE(tonePulses(AlertLevel::UNKNOWN).empty());
    EXPECT_TRUE(toneWave(AlertLevel::UNKNOWN).isEmpty());
    // A pulse too short for one sample adds nothing.
    const std::vector<TonePulse> tiny{{880, 0.00001}, {0, 0.00002}};
    EXPECT_TRUE(toneSamples(tiny).empty());
}

// Reads a little-endian field at a byte offset in the header.
std::uint32_t u32(const QByteArray& bytes, int at) {
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

std::uint16_t u16(const QByteArray& bytes, int at) {
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + at);
}

TEST(WaveTone, WaveHeaderDescribesMono16BitAt44100) {
    const QByteArray wave = toneWave(AlertLevel::INFO);
    // 44 header bytes plus 5292 samples of 2 bytes each, which is 10584.
    ASSERT_EQ(wave.size(), 44 + 10584);
    EXPECT_EQ(wave.left(4), QByteArray("RIFF"));
    // The RIFF size counts everything after its own 8 bytes: the remaining 36 header bytes plus
    // the data.
    EXPECT_EQ(u32(wave, 4), 36u + 10584u);
    EXPECT_EQ(wave.mid(8, 4), QByteArray("WAVE"));
    EXPECT_EQ(wave.mid(12, 4), QByteArray("fmt "));
    EXPECT_EQ(u32(wave, 16), 16u);
    EXPECT_EQ(u16(wave, 20), 1u);  // PCM
    EXPECT_EQ(u16(wave, 22), 1u);  // mono
    EXPECT_EQ(u32(wave, 24), 44100u);
    // Byte rate is 44100 samples × 1 channel × 2 bytes, which is 88200; block align, checked next,
    // is 2.
    EXPECT_EQ(u32(wave, 28), 88200u);
    EXPECT_EQ(u16(wave, 32), 2u);
    EXPECT_EQ(u16(wave, 34), 16u);
    EXPECT_EQ(wave.mid(36, 4), QByteArray("data"));
    EXPECT_EQ(u32(wave, 40), 10584u);
    // The samples follow little-endian, in order.
    const std::vector<std::int16_t> samples = samplesOf(AlertLevel::INFO);
    EXPECT_EQ(static_cast<std::int16_t>(u16(wave, 44 + 2 * 1000)), samples[1000]);
    EXPECT_EQ(static_cast<std::int16_t>(u16(wave, wave.size() - 2)), samples.back());
}

TEST(WaveTone, ReadWaveReturnsTheFormatAndPcmOrNothing) {
    const QByteArray wave = toneWave(AlertLevel::DANGER);
    const std::optional<WavePcm> read = readWave(wave);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->sampleRate, 44100);
    EXPECT_EQ(read->channels, 1);
    EXPECT_EQ(read->bitsPerSample, 16);
    EXPECT_EQ(read->pcm, wave.mid(44));
    // 20286 DANGER samples of 2 bytes each.
    EXPECT_EQ(read->pcm.size(), 2 * 20286);

    // Returns a copy with bytes overwritten at one offset, so each broken case differs from a
    // valid wave in one field.
    const auto damaged = [&](int at, const QByteArray& bytes) {
        QByteArray copy = wave;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    QByteArray longerData = wave;
    // Writes the whole wave length, 44 + 40572 = 40616, into the data size at offset 40, which is
    // more than the 40572 bytes that follow.
    qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(wave.size()), longerData.data() + 40);
    const std::vector<std::pair<const char*, QByteArray>> broken{
        {"empty", QByteArray()},
        {"header only in part", wave.left(43)},
        {"not RIFF", damaged(0, "RIFX")},
        {"not WAVE", damaged(8, "AVI ")},
        {"not PCM", damaged(20, QByteArray("\x03\x00", 2))},
        {"no data chunk", damaged(36, "LIST")},
        {"data longer than the bytes", longerData},
    };
    for (const auto& [what, bytes] : broken) {
        EXPECT_FALSE(readWave(bytes).has_value()) << what;
    }
}

}  // namespace
}  // namespace tarvelin::app
