#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include <QSet>
#include <QString>
#include <QTextToSpeech>
#include <QTimer>
#include <QVoice>

#include "output/AudioOutputProbe.h"
#include "output/SpeechOutput.h"

namespace tarvelin::app {

// Speech through QTextToSpeech's "speechd" engine (speech-dispatcher with espeak-ng), in a Spanish voice.
//
// Making the engine blocks for seconds (it connects to speech-dispatcher, starting it if needed, and lists
// every voice), so it is made once, on a helper thread, and then moved to this object's thread. That starts
// on `prepare()` or with the first sentence; a sentence asked for meanwhile waits for the engine (only the
// newest).
//
//   IDLE ──prepare() or speak()──▶ MAKING ──engine ready──▶ READY
//                                     └─────engine failed──▶ UNAVAILABLE
//
// A sentence is skipped when there is no audio output (asked before each one; without it the engine would
// stay "speaking" forever) or no engine; it still ends with `utteranceEnded`, and each reason is logged once.
// GUI thread only.
class TextToSpeechOutput final : public SpeechOutput {
    Q_OBJECT

public:
    static constexpr const char* ENGINE = "speechd";
    // A little faster than normal. Alerts are tuned at 0.55 on a 0..1 scale whose middle, 0.5, is the
    // platform's normal speed; QTextToSpeech's scale runs −1..1 with 0 as normal, so each half maps linearly:
    // (0.55 − 0.5) × 2 = 0.1, which speech-dispatcher applies as rate +10 of ±100.
    static constexpr double RATE = 0.1;
    // A sentence handed to the engine that has not started after this long is given up and reported ended,
    // so a stalled engine cannot hold the audio session forever.
    static constexpr std::chrono::milliseconds START_TIMEOUT{10000};

    explicit TextToSpeechOutput(AudioOutputProbe hasAudioOutput = audioOutputPresent,
                                QObject* parent = nullptr);
    ~TextToSpeechOutput() override;

    TextToSpeechOutput(const TextToSpeechOutput&) = delete;
    TextToSpeechOutput& operator=(const TextToSpeechOutput&) = delete;

    bool isSpeaking() const override;
    void speak(const QString& text) override;
    void stop() override;
    // Starts making the engine unless it exists or is being made, or there is no audio output.
    void prepare() override;

    bool isReady() const { return stage_ == Stage::READY; }
    // The voice in use; absent before the engine is ready or when it has no Spanish voice.
    std::optional<QVoice> voice() const { return voice_; }

Q_SIGNALS:
    // The engine is ready (true) or cannot be made (false).
    void prepared(bool ready);

private:
    enum class Stage : std::uint8_t { IDLE, MAKING, READY, UNAVAILABLE };
    struct EngineRequest;

    static void makeEngine(const std::shared_ptr<EngineRequest>& request);
    void adopt(std::unique_ptr<QTextToSpeech> engine, std::optional<QVoice> voice, const QString& error);
    void say(const QString& text);
    void onEngineState(QTextToSpeech::State state);
    void onStartTimeout();
    // Reports the end of a sentence that the engine will not report, on the next turn of the event loop.
    void endLater();
    void warnOnce(const QString& reason);

    AudioOutputProbe hasAudioOutput_;
    Stage stage_ = Stage::IDLE;
    std::shared_ptr<EngineRequest> request_;
    std::unique_ptr<QTextToSpeech> engine_;
    std::optional<QVoice> voice_;
    // The sentence waiting for the engine.
    std::optional<QString> waiting_;
    // A sentence was handed to the engine and has not started yet.
    bool starting_ = false;
    QTextToSpeech::State state_ = QTextToSpeech::Ready;
    QTimer startTimeout_;
    QSet<QString> warned_;
};

}  // namespace tarvelin::app
