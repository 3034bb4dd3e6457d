#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QProcess>

namespace tarvelin::app::test {

// Records what the audio server plays: the monitor of its default sink, through `parec`, as mono 16-bit
// samples at 44.1 kHz.
class AudioRecorder {
public:
    // A sample louder than this (about −30 dB of full scale) counts as sound.
    static constexpr int LOUD = 1000;

    AudioRecorder();
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    // Starts recording and waits until samples flow; false when that does not happen.
    bool start();
    // Keeps recording until there was sound followed by `quiet` of silence, or until `timeout`; false on
    // timeout.
    bool recordUntilQuietAfterSound(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);
    void stop();

    std::vector<std::int16_t> samples() const;

private:
    QProcess parec_;
    QByteArray bytes_;
};

// What a recording holds.
struct SoundSummary {
    std::size_t loudSamples = 0;
    // Stretches of sound separated by at least `gap` samples of silence.
    std::vector<std::pair<std::size_t, std::size_t>> bursts;  // [begin, end)
};

SoundSummary summarize(const std::vector<std::int16_t>& samples, std::size_t gap);

// Sign changes in [begin, end): two per cycle of a tone.
int signChanges(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end);

}  // namespace tarvelin::app::test
