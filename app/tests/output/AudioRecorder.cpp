/*
 * Captures what the default audio sink plays by running parec on its monitor and collecting its
 * raw 16-bit mono output, then gives tests helpers to judge that sound. Output chunks are appended
 * to one byte buffer as the process reports them. start must run first, recordUntilQuietAfterSound
 * watches the growing buffer, and stop drains what is left before samples() converts it. summarize
 * groups loud samples into bursts, and signChanges counts zero crossings to estimate pitch.
 */
#include "AudioRecorder.h"

#include <cstdlib>
#include <cstring>

#include <QDeadlineTimer>
#include <QStringList>

#include "EventLoop.h"

namespace tarvelin::app::test {

namespace {

constexpr int RATE = 44100;

// Counts the trailing samples at or below LOUD, walking back from the last whole sample; an odd
// final byte is ignored. For samples ending 3000, 12, −5 the result is 2.
std::size_t quietTail(const QByteArray& bytes) {
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.constData());
    std::size_t n = static_cast<std::size_t>(bytes.size()) / 2;
    std::size_t quiet = 0;
    while (quiet < n && std::abs(static_cast<int>(samples[n - 1 - quiet])) <= AudioRecorder::LOUD) {
        ++quiet;
    }
    return quiet;
}

}  // namespace

AudioRecorder::AudioRecorder() {
    // Each chunk is appended when Qt reports new output, so bytes_ grows only while an event loop
    // delivers the process's signals.
    QObject::connect(&parec_, &QProcess::readyReadStandardOutput,
                     [this] { bytes_.append(parec_.readAllStandardOutput()); });
}

AudioRecorder::~AudioRecorder() {
    stop();
}

bool AudioRecorder::start() {
    parec_.start(QStringLiteral("parec"),
                 {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--format=s16le"),
                  QStringLiteral("--rate=44100"), QStringLiteral("--channels=1"),
                  QStringLiteral("--latency-msec=20")});
    if (!parec_.waitForStarted(5000)) {
        return false;
    }
    // A monitor delivers silence continuously, but hands over about a tenth of a second of it at once when
    // the recording opens: half a second of samples means the recording runs in real time.
    return waitUntil([this] { return bytes_.size() >= RATE / 2 * 2; }, std::chrono::seconds(10));
}

bool AudioRecorder::recordUntilQuietAfterSound(std::chrono::milliseconds quiet,
                                               std::chrono::milliseconds timeout) {
    // For example, 500 ms gives 500 × 44100 / 1000 = 22050 samples.
    const std::size_t quietSamples = static_cast<std::size_t>(quiet.count()) * RATE / 1000;
    return waitUntil(
        [&] {
            const std::size_t tail = quietTail(bytes_);
            // A quiet tail shorter than the whole buffer means at least one loud sample comes
            // before it, so silence since the start never ends the wait.
            return tail >= quietSamples && tail < static_cast<std::size_t>(bytes_.size()) / 2;
        },
        timeout);
}

void AudioRecorder::stop() {
    if (parec_.state() == QProcess::NotRunning) {
        return;
    }
    parec_.terminate();
    if (!parec_.waitForFinished(5000)) {
        parec_.kill();
        parec_.waitForFinished(5000);
    }
    // Reads what the process wrote after the last readyRead delivery, so the final chunk is kept.
    bytes_.append(parec_.readAllStandardOutput());
}

std::vector<std::int16_t> AudioRecorder::samples() const {
    std::vector<std::int16_t> result(static_cast<std::size_t>(bytes_.size()) / 2);
    std::memcpy(result.data(), bytes_.constData(), result.size() * 2);
    return result;
}

SoundSummary summarize(const std::vector<std::int16_t>& samples, std::size_t gap) {
    SoundSummary summary;
    std::size_t lastLoud = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(static_cast<int>(samples[i])) <= AudioRecorder::LOUD) {
            continue;
        }
        ++summary.loudSamples;
        // A loud sample more than gap samples after the previous loud one opens a new burst. With
        // gap 100 and loud samples at 10, 50 and 200, the bursts are [10, 51) and [200, 201).
        if (summary.bursts.empty() || i - lastLoud > gap) {
            summary.bursts.emplace_back(i, i + 1);
        }
        summary.bursts.back().second = i + 1;
        lastLoud = i;
    }
    return summary;
}

int signChanges(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end) {
    int changes = 0;
    int previous = 0;
    for (std::size_t i = begin; i < end && i < samples.size(); ++i) {
        // Zero samples carry no sign and are skipped, so 3, 0, −2, 4 counts two changes.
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

}  // namespace tarvelin::app::test
