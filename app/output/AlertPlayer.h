#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "output/AudioSession.h"
#include "output/Haptics.h"
#include "output/Scheduler.h"
#include "output/SpeechOutput.h"
#include "output/ToneOutput.h"

namespace tarvelin::app {

// Makes an alert perceptible: the level's tone, a haptic notification and the sentence spoken in Spanish.
//
// play(level, text), in this order:
//   1. cancel the pending release of the audio session, and activate the session;
//   2. sounds on and the level has a tone (INFO, WARNING, DANGER): play it from its start;
//   3. vibrate on and the level is not INFO: notify ERROR for DANGER, WARNING for any other level;
//   4. voice on: speak the text after 0.35 s when sounds are on (the tone is heard first), else on the next
//      turn of the event loop; a sentence still being spoken is stopped first, so the newest alert wins;
//      voice off: release the session 1.0 s from now.
// Whenever a sentence ends (spoken to the end or stopped), the session is released 0.3 s later. A release
// does nothing while a sentence is being spoken or still waits for its turn, and a new play cancels it, so
// overlapping alerts keep the session active until 0.3 s after the last sentence.
//
// silence() stops everything at once: pending sentences and release are cancelled, speech and tones stop,
// the session is released.
//
// Delayed work belongs to the player, so none of it runs once the player is gone. GUI thread only.
class AlertPlayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool voice READ voice WRITE setVoice NOTIFY voiceChanged)
    Q_PROPERTY(bool sounds READ sounds WRITE setSounds NOTIFY soundsChanged)
    Q_PROPERTY(bool vibrate READ vibrate WRITE setVibrate NOTIFY vibrateChanged)
    Q_PROPERTY(bool sessionActive READ sessionActive NOTIFY sessionActiveChanged)

public:
    // The tone is heard before the sentence starts (the longest pattern, DANGER's, lasts 0.46 s).
    static constexpr std::chrono::milliseconds SPEECH_DELAY_AFTER_TONE{350};
    // Other audio comes back shortly after the last sentence, not between two close alerts.
    static constexpr std::chrono::milliseconds RELEASE_AFTER_SPEECH{300};
    // Without a sentence, the session is kept long enough for the longest tone.
    static constexpr std::chrono::milliseconds RELEASE_AFTER_PLAY{1000};

    // Where the player's output goes; every part must be given (std::invalid_argument otherwise).
    struct Backends {
        std::unique_ptr<SpeechOutput> speech;
        std::unique_ptr<ToneOutput> tones;
        std::unique_ptr<Scheduler> scheduler;
    };

    // The platform's outputs: speech-dispatcher through QTextToSpeech, tones through QAudioSink, timers.
    explicit AlertPlayer(QObject* parent = nullptr);
    explicit AlertPlayer(Backends backends, QObject* parent = nullptr);
    ~AlertPlayer() override;

    AlertPlayer(const AlertPlayer&) = delete;
    AlertPlayer& operator=(const AlertPlayer&) = delete;

    bool voice() const { return voice_; }
    bool sounds() const { return sounds_; }
    bool vibrate() const { return vibrate_; }
    void setVoice(bool on);
    void setSounds(bool on);
    void setVibrate(bool on);

    // `text` is the sentence to speak.
    void play(pipeline::AlertLevel level, const QString& text);
    Q_INVOKABLE void silence();
    // Starts the speech engine ahead of the first alert (it takes seconds to start; until it is ready a
    // sentence waits). The app calls it once its window is up.
    Q_INVOKABLE void prepare();

    bool sessionActive() const { return session_.isActive(); }
    const AudioSession& audioSession() const { return session_; }
    // The latest haptic notification; absent before the first.
    std::optional<HapticKind> lastHaptic() const { return haptics_.lastKind(); }
    const Haptics& haptics() const { return haptics_; }

Q_SIGNALS:
    void voiceChanged();
    void soundsChanged();
    void vibrateChanged();
    void sessionActiveChanged();

private:
    void speakNow(const QString& text);
    bool speechPending() const;
    void scheduleRelease(std::chrono::milliseconds delay);

    std::unique_ptr<SpeechOutput> speech_;
    std::unique_ptr<ToneOutput> tones_;
    std::unique_ptr<Scheduler> scheduler_;
    AudioSession session_;
    Haptics haptics_;
    bool voice_ = true;
    bool sounds_ = true;
    bool vibrate_ = true;
    std::unique_ptr<DelayedCall> release_;
    // One per sentence still to be spoken; spent calls are dropped at the next play.
    std::vector<std::unique_ptr<DelayedCall>> pendingSpeech_;
};

}  // namespace tarvelin::app
