// The alert player on the platform's real outputs: tones and speech played into the audio server (a null sink
// in CI) and recorded from its monitor. Skipped, with the reason, where no audio server is reachable.
#include <optional>

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTextToSpeech>

#include "AudioRecorder.h"
#include "EventLoop.h"
#include "output/AlertPlayer.h"
#include "output/AudioOutputProbe.h"
#include "output/AudioSinkToneOutput.h"
#include "output/TextToSpeechOutput.h"
#include "output/TimerScheduler.h"

namespace tarvelin::app {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t RATE = 44100;

std::optional<std::string> whyNoAudio() {
    if (!audioOutputPresent()) {
        return "no audio server is reachable (start PulseAudio with a null sink: start_audio_server in "
               "scripts/lib/setup.sh)";
    }
    if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()) {
        return "parec (pulseaudio-utils) is not installed";
    }
    return std::nullopt;
}

std::optional<std::string> whyNoSpeech() {
    if (auto reason = whyNoAudio()) {
        return reason;
    }
    if (!QTextToSpeech::availableEngines().contains(QLatin1String(TextToSpeechOutput::ENGINE)) ||
        QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty()) {
        return "speech-dispatcher or Qt's speechd plugin is not installed";
    }
    return std::nullopt;
}

// A player on the platform's outputs whose speech engine the test can see.
struct RealPlayer {
    RealPlayer() {
        auto speechOutput = std::make_unique<TextToSpeechOutput>();
        speech = speechOutput.get();
        player = std::make_unique<AlertPlayer>(AlertPlayer::Backends{std::move(speechOutput),
                                                                     std::make_unique<AudioSinkToneOutput>(),
                                                                     std::make_unique<TimerScheduler>()});
    }

    // Makes the engine ahead of the test (seconds on a busy machine).
    bool prepared() {
        player->prepare();
        return test::waitUntil([&] { return speech->isReady(); }, 60s);
    }

    TextToSpeechOutput* speech = nullptr;
    std::unique_ptr<AlertPlayer> player;
};

TEST(AudioOutput, DangerToneIsHeardAsThreeBeepsAtItsPitch) {
    if (const auto why = whyNoAudio()) {
        GTEST_SKIP() << *why;
    }
    AlertPlayer player;  // the app's own outputs
    player.setVoice(false);
    test::AudioRecorder recorder;
    ASSERT_TRUE(recorder.start());

    player.play(pipeline::AlertLevel::DANGER, QString());
    ASSERT_TRUE(recorder.recordUntilQuietAfterSound(500ms, 20s));
    recorder.stop();
    EXPECT_TRUE(test::waitUntil([&] { return !player.sessionActive(); }, 10s));

    const std::vector<std::int16_t> samples = recorder.samples();
    // Beeps of 0.1, 0.1 and 0.16 s, 0.05 s apart. The server mixes a new stream in a few milliseconds into
    // audio it already rendered, and the monitor has passed that audio on: the first beep may be heard
    // shortened at its start.
    const test::SoundSummary sound = test::summarize(samples, RATE / 100);
    ASSERT_EQ(sound.bursts.size(), 3u) << "loud samples: " << sound.loudSamples;
    const auto seconds = [](std::size_t count) { return static_cast<double>(count) / RATE; };
    const auto length = [&](std::size_t i) {
        return seconds(sound.bursts[i].second - sound.bursts[i].first);
    };
    EXPECT_GT(length(0), 0.06);
    EXPECT_LT(length(0), 0.105);
    EXPECT_NEAR(length(1), 0.10, 0.005);
    EXPECT_NEAR(length(2), 0.16, 0.005);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_NEAR(seconds(sound.bursts[i].first - sound.bursts[i - 1].second), 0.05, 0.005) << "gap " << i;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        // 1320 Hz: two sign changes per cycle.
        const auto [begin, end] = sound.bursts[i];
        EXPECT_NEAR(test::signChanges(samples, begin, end) / 2.0 / seconds(end - begin), 1320, 30)
            << "beep " << i;
    }
}

TEST(AudioOutput, SentenceIsSpokenInSpanishAndTheSessionEndsAfterIt) {
    if (const auto why = whyNoSpeech()) {
        GTEST_SKIP() << *why;
    }
    RealPlayer real;
    ASSERT_TRUE(real.prepared()) << "the speech engine did not start";
    ASSERT_TRUE(real.speech->voice().has_value());
    EXPECT_EQ(real.speech->voice()->locale().language(), QLocale::Spanish);
    real.player->setSounds(false);
    test::AudioRecorder recorder;
    ASSERT_TRUE(recorder.start());

    QElapsedTimer clock;
    clock.start();
    real.player->play(pipeline::AlertLevel::WARNING,
                      QStringLiteral("La jungla enemiga se acerca a tu carril"));
    EXPECT_TRUE(test::waitUntil([&] { return real.speech->isSpeaking(); }, 1s));
    ASSERT_TRUE(test::waitUntil([&] { return !real.player->sessionActive(); }, 30s));
    EXPECT_FALSE(real.speech->isSpeaking());
    const qint64 releasedAfterMs = clock.elapsed();
    ASSERT_TRUE(recorder.recordUntilQuietAfterSound(500ms, 10s));
    recorder.stop();

    // The sentence takes about two seconds; most of it is sound.
    const test::SoundSummary sound = test::summarize(recorder.samples(), RATE / 2);
    EXPECT_GE(sound.loudSamples, RATE / 2);
    ASSERT_FALSE(sound.bursts.empty());
    const double spokenSeconds =
        static_cast<double>(sound.bursts.back().second - sound.bursts.front().first) / RATE;
    EXPECT_GE(spokenSeconds, 1.0);
    // The session was held while the sentence was heard, and given up 0.3 s after it (not before).
    EXPECT_GE(static_cast<double>(releasedAfterMs) / 1000, spokenSeconds);
    EXPECT_EQ(real.player->audioSession().deactivations(), 1);
}

TEST(AudioOutput, NewerSentenceCutsTheOlderOneOffAndKeepsTheSession) {
    if (const auto why = whyNoSpeech()) {
        GTEST_SKIP() << *why;
    }
    RealPlayer real;
    ASSERT_TRUE(real.prepared()) << "the speech engine did not start";
    real.player->setSounds(false);

    real.player->play(
        pipeline::AlertLevel::INFO,
        QStringLiteral("Esta frase es larga y no llegará a su final porque otra alerta la corta"));
    ASSERT_TRUE(test::waitUntil([&] { return real.speech->isSpeaking(); }, 5s));
    test::spinFor(600ms);
    real.player->play(pipeline::AlertLevel::DANGER, QStringLiteral("Emboscada"));
    ASSERT_TRUE(test::waitUntil([&] { return !real.player->sessionActive(); }, 30s));
    EXPECT_FALSE(real.speech->isSpeaking());
    // Held from the first alert to the end of the second, in one piece.
    EXPECT_EQ(real.player->audioSession().activations(), 1);
    EXPECT_EQ(real.player->audioSession().deactivations(), 1);
}

TEST(AudioOutput, SpeechGoesAwayAtOnceWhileItsEngineIsBeingMade) {
    if (const auto why = whyNoSpeech()) {
        GTEST_SKIP() << *why;
    }
    auto speech = std::make_unique<TextToSpeechOutput>();
    speech->prepare();
    speech->speak(QStringLiteral("nunca se oye"));
    QElapsedTimer clock;
    clock.start();
    speech.reset();
    EXPECT_LT(clock.elapsed(), 500);
    test::spinFor(100ms);
}

}  // namespace
}  // namespace tarvelin::app
