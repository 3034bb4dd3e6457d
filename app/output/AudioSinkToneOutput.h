#pragma once

#include <map>
#include <memory>

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QObject>
#include <QSet>
#include <QString>

#include "output/AudioOutputProbe.h"
#include "output/ToneOutput.h"

namespace tarvelin::app {

// The alert tones through QAudioSink: each level's WAVE is synthesised once, at construction, and its PCM
// played from memory by a sink of that level (so a new alert of another level never cuts a tone off). The
// sinks open on first use. Without an audio output the tone is skipped and that is logged once. GUI thread
// only.
class AudioSinkToneOutput final : public QObject, public ToneOutput {
    Q_OBJECT

public:
    explicit AudioSinkToneOutput(AudioOutputProbe hasAudioOutput = audioOutputPresent,
                                 QObject* parent = nullptr);
    ~AudioSinkToneOutput() override;

    void play(pipeline::AlertLevel level) override;
    void stop() override;

    // The levels that have a tone (INFO, WARNING, DANGER).
    QList<pipeline::AlertLevel> levels() const;

private:
    struct Tone {
        QAudioFormat format;
        QByteArray pcm;
        QBuffer source;
        std::unique_ptr<QAudioSink> sink;
    };

    void warnOnce(const QString& reason);

    AudioOutputProbe hasAudioOutput_;
    std::map<pipeline::AlertLevel, std::unique_ptr<Tone>> tones_;
    QSet<QString> warned_;
};

}  // namespace tarvelin::app
