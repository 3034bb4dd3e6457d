/*
 * Ties the voice, sound and vibrate switches to the speech, tone and scheduler outputs, and holds
 * the audio session only while an alert can still be heard. One release call is made at
 * construction and restarted whenever a release is due, and the end of every utterance schedules
 * it. play and silence cancel that call first, so a release never cuts across a newer alert.
 */
#include "output/AlertPlayer.h"

#include <algorithm>
#include <stdexcept>

#include "output/AudioSinkToneOutput.h"
#include "output/TextToSpeechOutput.h"
#include "output/TimerScheduler.h"

namespace tarvelin::app {

namespace {

AlertPlayer::Backends platformBackends() {
    return {std::make_unique<TextToSpeechOutput>(), std::make_unique<AudioSinkToneOutput>(),
            std::make_unique<TimerScheduler>()};
}

}  // namespace

AlertPlayer::AlertPlayer(QObject* parent) : AlertPlayer(platformBackends(), parent) {}

AlertPlayer::AlertPlayer(Backends backends, QObject* parent)
    : QObject(parent),
      speech_(std::move(backends.speech)),
      tones_(std::move(backends.tones)),
      scheduler_(std::move(backends.scheduler)) {
    // Checked once here, so every later method can dereference the three outputs without testing
    // them.
    if (!speech_ || !tones_ || !scheduler_) {
        throw std::invalid_argument("AlertPlayer: faltan salidas");
    }
    // release_ is a single call that each scheduleRelease restarts, so only the most recently
    // requested release runs.
    release_ = scheduler_->makeCall([this] {
        // The sentence that ended may have been replaced by a newer one that is still being spoken, or that
        // is about to be (its end releases the session in turn).
        if (!speech_->isSpeaking() && !speechPending()) {
            session_.deactivate();
        }
    });
    connect(speech_.get(), &SpeechOutput::utteranceEnded, this,
            [this] { scheduleRelease(RELEASE_AFTER_SPEECH); });
    connect(&session_, &AudioSession::activeChanged, this, &AlertPlayer::sessionActiveChanged);
}

AlertPlayer::~AlertPlayer() {
    // The outputs outlive this body: nothing they report may reach a player that is being destroyed.
    disconnect(speech_.get(), nullptr, this, nullptr);
    // Destroying the calls cancels them, so no speakNow or release that captured this can run
    // afterwards.
    pendingSpeech_.clear();
    release_.reset();
}

void AlertPlayer::setVoice(bool on) {
    if (voice_ != on) {
        voice_ = on;
        Q_EMIT voiceChanged();
    }
}

void AlertPlayer::setSounds(bool on) {
    if (sounds_ != on) {
        sounds_ = on;
        Q_EMIT soundsChanged();
    }
}

void AlertPlayer::setVibrate(bool on) {
    if (vibrate_ != on) {
        vibrate_ = on;
        Q_EMIT vibrateChanged();
    }
}

void AlertPlayer::play(pipeline::AlertLevel level, const QString& text) {
    // Cancelled before activating, so a release left over from the previous alert cannot
    // deactivate the session partway through this one.
    release_->cancel();
    session_.activate();
    if (sounds_) {
        tones_->play(level);
    }
    if (vibrate_ && level != pipeline::AlertLevel::INFO) {
        haptics_.notify(level == pipeline::AlertLevel::DANGER ? HapticKind::ERROR : HapticKind::WARNING);
    }
    if (!voice_) {
        scheduleRelease(RELEASE_AFTER_PLAY);
        return;
    }
    // Only spent calls are dropped. Pending ones stay, so speechPending still sees them and
    // silence can cancel them.
    std::erase_if(pendingSpeech_,
                  [](const std::unique_ptr<DelayedCall>& call) { return !call->isPending(); });
    auto call = scheduler_->makeCall([this, text] { speakNow(text); });
    // With sounds on, the sentence starts 350 ms from now. With sounds off, the delay is 0 and it
    // starts on the next event-loop turn.
    call->start(sounds_ ? SPEECH_DELAY_AFTER_TONE : std::chrono::milliseconds(0));
    pendingSpeech_.push_back(std::move(call));
}

void AlertPlayer::silence() {
    release_->cancel();
    for (const std::unique_ptr<DelayedCall>& call : pendingSpeech_) {
        call->cancel();
    }
    // Stopping leads to an utteranceEnded, whose release later finds the session already inactive
    // and changes nothing.
    if (speech_->isSpeaking()) {
        speech_->stop();
    }
    tones_->stop();
    session_.deactivate();
}

void AlertPlayer::prepare() {
    speech_->prepare();
}

void AlertPlayer::speakNow(const QString& text) {
    // SpeechOutput::speak expects its caller to stop any running utterance, so the newest sentence
    // replaces the one being spoken.
    if (speech_->isSpeaking()) {
        speech_->stop();
    }
    speech_->speak(text);
}

bool AlertPlayer::speechPending() const {
    return std::any_of(pendingSpeech_.begin(), pendingSpeech_.end(),
                       [](const std::unique_ptr<DelayedCall>& call) { return call->isPending(); });
}

void AlertPlayer::scheduleRelease(std::chrono::milliseconds delay) {
    release_->start(delay);
}

}  // namespace tarvelin::app
