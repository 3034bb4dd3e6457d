#include "output/TextToSpeechOutput.h"

#include <atomic>
#include <utility>

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QtDebug>

#include "output/SpanishVoice.h"

namespace tarvelin::app {

// What the helper thread shares with the output that asked for the engine.
struct TextToSpeechOutput::EngineRequest {
    // Read on the output's thread only: the answer is delivered there and finds out whether anyone still
    // waits.
    QPointer<TextToSpeechOutput> owner;
    // Where the engine is to live.
    QThread* home = nullptr;
    // Set when the output went away before the helper began: then it makes nothing.
    std::atomic<bool> abandoned{false};
};

namespace {

// Helpers still making an engine when the application object goes away are waited for: the process must not
// tear down the engine's plugin while one is halfway through loading it. (This is also why the engine is not
// made at start-up: a short-lived process would then always wait for it on the way out.)
void waitForAtExit(QThread* helper) {
    static QList<QPointer<QThread>> helpers;  // GUI thread only
    static bool armed = false;
    helpers.removeAll(nullptr);
    helpers.append(helper);
    if (!armed) {
        armed = true;
        qAddPostRoutine([] {
            for (const QPointer<QThread>& running : std::as_const(helpers)) {
                if (running) {
                    running->wait();
                }
            }
            helpers.clear();
            armed = false;
        });
    }
}

}  // namespace

TextToSpeechOutput::TextToSpeechOutput(AudioOutputProbe hasAudioOutput, QObject* parent)
    : SpeechOutput(parent), hasAudioOutput_(std::move(hasAudioOutput)) {
    startTimeout_.setSingleShot(true);
    startTimeout_.setInterval(START_TIMEOUT);
    connect(&startTimeout_, &QTimer::timeout, this, &TextToSpeechOutput::onStartTimeout);
}

TextToSpeechOutput::~TextToSpeechOutput() {
    if (request_) {
        request_->abandoned = true;
    }
    if (engine_) {
        disconnect(engine_.get(), nullptr, this, nullptr);
    }
}

bool TextToSpeechOutput::isSpeaking() const {
    return waiting_.has_value() || starting_ || state_ == QTextToSpeech::Speaking;
}

void TextToSpeechOutput::speak(const QString& text) {
    if (!hasAudioOutput_()) {
        warnOnce(QStringLiteral("Voz desactivada: no hay salida de audio (¿falta el servidor de sonido?)."));
        endLater();
        return;
    }
    switch (stage_) {
        case Stage::IDLE:
            prepare();
            [[fallthrough]];
        case Stage::MAKING:
            if (waiting_) {
                endLater();  // the newest alert wins: the older sentence is dropped unspoken
            }
            waiting_ = text;
            return;
        case Stage::UNAVAILABLE:
            endLater();  // the reason was logged when the engine failed
            return;
        case Stage::READY:
            say(text);
            return;
    }
}

void TextToSpeechOutput::stop() {
    if (waiting_) {
        waiting_.reset();
        endLater();
    }
    if (!engine_ || !(starting_ || state_ == QTextToSpeech::Speaking)) {
        return;
    }
    engine_->stop(QTextToSpeech::BoundaryHint::Immediate);
    if (starting_) {
        // A sentence stopped before it was heard gets no state change of its own, hence no end report.
        starting_ = false;
        startTimeout_.stop();
        endLater();
    }
}

void TextToSpeechOutput::prepare() {
    // Without an audio output the engine could not be heard: speech-dispatcher is not even started.
    if (stage_ != Stage::IDLE || !hasAudioOutput_()) {
        return;
    }
    stage_ = Stage::MAKING;
    auto request = std::make_shared<EngineRequest>();
    request->owner = this;
    request->home = thread();
    request_ = request;
    QThread* helper = QThread::create([request] { makeEngine(request); });
    helper->setObjectName(QStringLiteral("tarvelin.speech"));
    connect(helper, &QThread::finished, helper, &QObject::deleteLater);
    waitForAtExit(helper);
    helper->start(QThread::LowPriority);
}

void TextToSpeechOutput::makeEngine(const std::shared_ptr<EngineRequest>& request) {
    if (request->abandoned) {
        return;
    }
    auto engine = std::make_unique<QTextToSpeech>(QString::fromLatin1(ENGINE));
    std::optional<QVoice> voice;
    QString error;
    if (engine->engine() != QLatin1String(ENGINE) || engine->state() == QTextToSpeech::Error) {
        error =
            engine->errorString().isEmpty() ? QStringLiteral("no se pudo iniciar") : engine->errorString();
        engine.reset();
    } else {
        // Voice and rate are the same for every sentence, so they are set once, here, off the GUI thread.
        voice = chooseSpanishVoice(*engine);
        if (voice) {
            engine->setVoice(*voice);
        }
        engine->setRate(RATE);
        engine->moveToThread(request->home);
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    // The engine travels in a shared holder: if the application quits before the call runs, the call is
    // destroyed unrun and the holder still deletes the engine.
    auto made = std::make_shared<std::unique_ptr<QTextToSpeech>>(std::move(engine));
    QMetaObject::invokeMethod(
        app,
        [request, made, voice, error] {
            if (request->owner) {
                request->owner->adopt(std::move(*made), voice, error);
            }
        },
        Qt::QueuedConnection);
}

void TextToSpeechOutput::adopt(std::unique_ptr<QTextToSpeech> engine, std::optional<QVoice> voice,
                               const QString& error) {
    request_.reset();
    if (!engine) {
        stage_ = Stage::UNAVAILABLE;
        warnOnce(QStringLiteral("Voz desactivada: el motor de voz «%1» no está disponible (%2).")
                     .arg(QLatin1String(ENGINE), error));
        if (waiting_) {
            waiting_.reset();
            endLater();
        }
        Q_EMIT prepared(false);
        return;
    }
    engine_ = std::move(engine);
    voice_ = std::move(voice);
    if (!voice_) {
        warnOnce(QStringLiteral("No hay voz en español: las alertas se dicen con la voz predeterminada."));
    }
    state_ = engine_->state();
    connect(engine_.get(), &QTextToSpeech::stateChanged, this, &TextToSpeechOutput::onEngineState);
    stage_ = Stage::READY;
    if (waiting_) {
        say(*std::exchange(waiting_, std::nullopt));
    }
    Q_EMIT prepared(true);
}

void TextToSpeechOutput::say(const QString& text) {
    starting_ = true;
    startTimeout_.start();
    engine_->say(text);
}

// The engine reports states, not sentences: Speaking when a sentence starts, Ready when it finished or was
// stopped, Error when it failed. A sentence that is stopped and replaced at once shows as Speaking → Ready
// (the old one's end) → Speaking (the new one's start).
void TextToSpeechOutput::onEngineState(QTextToSpeech::State state) {
    const QTextToSpeech::State previous = std::exchange(state_, state);
    if (state == QTextToSpeech::Speaking) {
        starting_ = false;
        startTimeout_.stop();
        return;
    }
    if (state == QTextToSpeech::Error) {
        warnOnce(QStringLiteral("Error del motor de voz: %1").arg(engine_->errorString()));
    }
    if (previous == QTextToSpeech::Speaking) {
        Q_EMIT utteranceEnded();
    } else if (state == QTextToSpeech::Error && starting_) {
        starting_ = false;
        startTimeout_.stop();
        Q_EMIT utteranceEnded();
    }
}

void TextToSpeechOutput::onStartTimeout() {
    if (!starting_) {
        return;
    }
    starting_ = false;
    warnOnce(QStringLiteral("El motor de voz no empezó a hablar; se descarta la frase."));
    Q_EMIT utteranceEnded();
}

void TextToSpeechOutput::endLater() {
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT utteranceEnded(); }, Qt::QueuedConnection);
}

void TextToSpeechOutput::warnOnce(const QString& reason) {
    if (warned_.contains(reason)) {
        return;
    }
    warned_.insert(reason);
    qWarning().noquote() << reason;
}

}  // namespace tarvelin::app
