/*
 * Builds one in-memory PCM buffer and audio format per alert level at construction. Each level's
 * tone plays through a QAudioSink of its own, made the first time that level plays. play restarts
 * the level's tone from its first byte, and stop halts every sink made so far. A warning is logged
 * once per distinct text.
 */
#include "output/AudioSinkToneOutput.h"

#include <QtDebug>

#include "output/WaveTone.h"

namespace tarvelin::app {

AudioSinkToneOutput::AudioSinkToneOutput(AudioOutputProbe hasAudioOutput, QObject* parent)
    : QObject(parent), hasAudioOutput_(std::move(hasAudioOutput)) {
    for (const pipeline::AlertLevel level :
         {pipeline::AlertLevel::INFO, pipeline::AlertLevel::WARNING, pipeline::AlertLevel::DANGER}) {
        // Our own bytes always read back; a level whose WAVE did not would simply have no tone.
        const std::optional<WavePcm> wave = readWave(toneWave(level));
        // Only 16-bit samples match the Int16 format set below. A level whose WAVE has any other
        // depth gets no entry, so play for that level returns at once.
        if (!wave || wave->bitsPerSample != 16) {
            continue;
        }
        auto tone = std::make_unique<Tone>();
        tone->format.setSampleRate(wave->sampleRate);
        tone->format.setChannelCount(wave->channels);
        tone->format.setSampleFormat(QAudioFormat::Int16);
        tone->pcm = wave->pcm;
        tone->source.setData(tone->pcm);
        // The buffer is opened once here; play only rewinds it.
        tone->source.open(QIODevice::ReadOnly);
        tones_.emplace(level, std::move(tone));
    }
}

AudioSinkToneOutput::~AudioSinkToneOutput() {
    // Sinks first: each reads from its tone's buffer until it is stopped.
    for (auto& [level, tone] : tones_) {
        tone->sink.reset();
    }
}

QList<pipeline::AlertLevel> AudioSinkToneOutput::levels() const {
    QList<pipeline::AlertLevel> result;
    for (const auto& [level, tone] : tones_) {
        result.append(level);
    }
    return result;
}

void AudioSinkToneOutput::play(pipeline::AlertLevel level) {
    const auto found = tones_.find(level);
    if (found == tones_.end()) {
        return;
    }
    if (!hasAudioOutput_()) {
        warnOnce(
            QStringLiteral("Tonos desactivados: no hay salida de audio (¿falta el servidor de sonido?)."));
        return;
    }
    Tone& tone = *found->second;
    // The sink is made on first play, so construction never opens an audio device.
    if (!tone.sink) {
        tone.sink = std::make_unique<QAudioSink>(tone.format);
    }
    // Stopping and seeking to 0 makes a tone that is still playing start over rather than carry on
    // from where it was.
    tone.sink->stop();
    tone.source.seek(0);
    tone.sink->start(&tone.source);
    // The error number is part of the message text, so each distinct error is logged once.
    if (tone.sink->error() != QAudio::NoError) {
        warnOnce(QStringLiteral("No se pudo reproducir el tono (error de audio %1).")
                     .arg(static_cast<int>(tone.sink->error())));
    }
}

void AudioSinkToneOutput::stop() {
    for (auto& [level, tone] : tones_) {
        if (tone->sink) {
            tone->sink->stop();
        }
    }
}

// Messages are keyed by their full text, so two texts that differ only in an error number are each
// logged once.
void AudioSinkToneOutput::warnOnce(const QString& reason) {
    if (warned_.contains(reason)) {
        return;
    }
    warned_.insert(reason);
    qWarning().noquote() << reason;
}

}  // namespace tarvelin::app
