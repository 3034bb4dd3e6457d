/*
 * Builds the alert tones as WAVE files in memory and reads such files back into a format plus raw
 * PCM. tonePulses picks a fixed pulse pattern per alert level, toneSamples renders it to 16-bit
 * samples, waveBytes wraps them in the 44-byte header, and toneWave chains the three. readWave
 * undoes waveBytes for a sink that needs the format apart from the samples. No state is kept
 * between calls.
 */
#include "output/WaveTone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <QtEndian>

namespace tarvelin::app {

namespace {

// Each pattern alternates sounding pulses with 0 Hz gaps; a pulse's length sets its sample count,
// so the 0.16 s last DANGER beep gives 0.16 × 44100 = 7056 samples.
constexpr std::array<TonePulse, 1> INFO_PULSES{{{880, 0.12}}};
constexpr std::array<TonePulse, 3> WARNING_PULSES{{{988, 0.12}, {0, 0.06}, {988, 0.12}}};
constexpr std::array<TonePulse, 5> DANGER_PULSES{
    {{1320, 0.10}, {0, 0.05}, {1320, 0.10}, {0, 0.05}, {1320, 0.16}}};

// The PCM format written into the "fmt " chunk; readWave checks the same chunk size and format
// code on the way back.
constexpr int BYTES_PER_SAMPLE = 2;
constexpr std::uint32_t FMT_CHUNK_BYTES = 16;
constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t MONO = 1;
constexpr std::uint16_t BITS_PER_SAMPLE = 16;

// WAVE stores every header field and sample little-endian whatever the host byte order, hence the
// explicit conversion.
void append32(QByteArray& out, std::uint32_t value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void append16(QByteArray& out, std::uint16_t value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

std::uint32_t read32(const QByteArray& in, qsizetype at) {
    return qFromLittleEndian<std::uint32_t>(in.constData() + at);
}

std::uint16_t read16(const QByteArray& in, qsizetype at) {
    return qFromLittleEndian<std::uint16_t>(in.constData() + at);
}

// mid returns fewer than four bytes near the end, so a tag past the array never matches; readWave
// checks the length first anyway.
bool tagAt(const QByteArray& in, qsizetype at, const char* tag) {
    return in.mid(at, 4) == QByteArray(tag, 4);
}

}  // namespace

std::span<const TonePulse> tonePulses(pipeline::AlertLevel level) {
    switch (level) {
        case pipeline::AlertLevel::INFO:
            return INFO_PULSES;
        case pipeline::AlertLevel::WARNING:
            return WARNING_PULSES;
        case pipeline::AlertLevel::DANGER:
            return DANGER_PULSES;
        case pipeline::AlertLevel::UNKNOWN:
            break;
    }
    // UNKNOWN, and any value outside the enum, falls through to an empty span, which toneWave
    // turns into an empty array.
    return {};
}

std::vector<std::int16_t> toneSamples(std::span<const TonePulse> pulses) {
    std::vector<std::int16_t> samples;
    for (const TonePulse& pulse : pulses) {
        const auto n = static_cast<std::int64_t>(pulse.seconds * TONE_SAMPLE_RATE);
        for (std::int64_t k = 0; k < n; ++k) {
            if (pulse.frequencyHz == 0) {
                samples.push_back(0);
                continue;
            }
            // Envelope example for n = 7056: k = 200 gives 200/400 = 0.5, every k from 400 to n −
            // 400 gives 1, and the last sample (k = n − 1) gets 1/400.
            const double envelope = std::min({static_cast<double>(k) / TONE_FADE_SAMPLES,
                                              static_cast<double>(n - k) / TONE_FADE_SAMPLES, 1.0});
            // k restarts at 0 for each pulse, so every beep starts at phase zero, on a zero
            // crossing.
            const double phase =
                2 * std::numbers::pi * pulse.frequencyHz * static_cast<double>(k) / TONE_SAMPLE_RATE;
            // The conversion truncates toward zero; the level keeps every value well inside 16 bits.
            samples.push_back(static_cast<std::int16_t>(std::sin(phase) * envelope * TONE_LEVEL * 32767));
        }
    }
    return samples;
}

QByteArray waveBytes(std::span<const std::int16_t> samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * BYTES_PER_SAMPLE);
    QByteArray out;
    out.reserve(WAVE_HEADER_BYTES + static_cast<qsizetype>(dataBytes));
    out.append("RIFF", 4);
    // The RIFF size counts everything after its own field: the 36 remaining header bytes plus the
    // data, so 7056 samples give 36 + 14112 = 14148.
    append32(out, 36 + dataBytes);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    append32(out, FMT_CHUNK_BYTES);
    append16(out, FORMAT_PCM);
    append16(out, MONO);
    append32(out, TONE_SAMPLE_RATE);
    // Byte rate for mono 16-bit is 44100 × 2 = 88200 per second; the next field, the block size,
    // is 2 bytes per frame.
    append32(out, TONE_SAMPLE_RATE * BYTES_PER_SAMPLE);
    append16(out, BYTES_PER_SAMPLE);
    append16(out, BITS_PER_SAMPLE);
    out.append("data", 4);
    append32(out, dataBytes);
    for (const std::int16_t sample : samples) {
        // The cast keeps the two's-complement bits, so a sample of −1 is written as the bytes FF
        // FF.
        append16(out, static_cast<std::uint16_t>(sample));
    }
    return out;
}

QByteArray toneWave(pipeline::AlertLevel level) {
    const std::span<const TonePulse> pulses = tonePulses(level);
    return pulses.empty() ? QByteArray() : waveBytes(toneSamples(pulses));
}

std::optional<WavePcm> readWave(const QByteArray& wave) {
    // The offsets are the fixed layout waveBytes writes, so a file with any other chunk between
    // "fmt " and "data" returns nothing.
    if (wave.size() < WAVE_HEADER_BYTES || !tagAt(wave, 0, "RIFF") || !tagAt(wave, 8, "WAVE") ||
        !tagAt(wave, 12, "fmt ") || read32(wave, 16) != FMT_CHUNK_BYTES || read16(wave, 20) != FORMAT_PCM ||
        !tagAt(wave, 36, "data")) {
        return std::nullopt;
    }
    WavePcm result;
    result.channels = read16(wave, 22);
    result.sampleRate = static_cast<int>(read32(wave, 24));
    result.bitsPerSample = read16(wave, 34);
    const std::uint32_t dataBytes = read32(wave, 40);
    // The first check guarantees the subtraction is not negative; a data length beyond the bytes
    // returns nothing, while bytes after the data are ignored.
    if (result.channels == 0 || result.sampleRate == 0 || result.bitsPerSample == 0 ||
        dataBytes > static_cast<std::uint64_t>(wave.size() - WAVE_HEADER_BYTES)) {
        return std::nullopt;
    }
    result.pcm = wave.mid(WAVE_HEADER_BYTES, static_cast<qsizetype>(dataBytes));
    return result;
}

}  // namespace tarvelin::app
