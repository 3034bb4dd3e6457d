#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QByteArray>
#include <QString>

#include "tarvelin/pipeline/facade/EngineTypes.h"

namespace tarvelin::app {

// One pulse of an alert's tone pattern: a sine at `frequencyHz` (0 is a silent gap) lasting `seconds`.
struct TonePulse {
    double frequencyHz;
    double seconds;
};

// The tones are mono, 16-bit signed PCM at 44.1 kHz, in a 44-byte RIFF/WAVE container built in memory.
inline constexpr int TONE_SAMPLE_RATE = 44100;
inline constexpr int WAVE_HEADER_BYTES = 44;
// Peak level of a pulse as a fraction of full scale: loud enough over game audio, with headroom.
inline constexpr double TONE_LEVEL = 0.6;
// Length of the linear fade-in and fade-out at each end of a pulse, in samples (9 ms), so no pulse clicks.
inline constexpr int TONE_FADE_SAMPLES = 400;

// The pattern of an alert level: INFO one short A5; WARNING two B5 beeps; DANGER three E6 beeps, the last
// one longer. Empty for UNKNOWN (it has no tone).
std::span<const TonePulse> tonePulses(pipeline::AlertLevel level);

// The samples of a pattern. Each pulse has n = seconds × 44100 samples (truncated; n = 0 adds nothing);
// sample k of a sounding pulse is sin(2π·f·k / 44100) × e(k) × 0.6 × 32767 truncated toward zero, with the
// envelope e(k) = min(k / 400, (n − k) / 400, 1) and the phase starting at 0 for every pulse. Gaps are 0.
std::vector<std::int16_t> toneSamples(std::span<const TonePulse> pulses);

// The RIFF/WAVE bytes of mono 16-bit samples at 44.1 kHz: the 44-byte header, then the samples,
// all little-endian.
QByteArray waveBytes(std::span<const std::int16_t> samples);

// The tone of an alert level as WAVE bytes; empty for a level without a tone.
QByteArray toneWave(pipeline::AlertLevel level);

// What a sink needs to play WAVE bytes: the format and the PCM after the header.
struct WavePcm {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    QByteArray pcm;
};

// Reads WAVE bytes of the form waveBytes() writes (a "fmt " chunk of 16 bytes followed directly by the
// "data" chunk, PCM). Absent when the bytes are not such a file, or its data chunk is longer than the bytes.
std::optional<WavePcm> readWave(const QByteArray& wave);

}  // namespace tarvelin::app
