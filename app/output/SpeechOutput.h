#pragma once

#include <QObject>
#include <QString>

namespace tarvelin::app {

// Speaks alert sentences. Every utterance ends with one `utteranceEnded`, whether it was spoken to the end,
// stopped, or could not be spoken at all (a platform engine reports the end of a stopped utterance a little
// after `stop` returns). GUI thread only.
class SpeechOutput : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // True from `speak` until the utterance has ended.
    virtual bool isSpeaking() const = 0;
    // Starts speaking `text`. The caller stops a running utterance first.
    virtual void speak(const QString& text) = 0;
    // Stops the running utterance at once.
    virtual void stop() = 0;
    // Gets ready to speak without delay (an engine that takes long to start starts now); optional.
    virtual void prepare() {}

Q_SIGNALS:
    void utteranceEnded();
};

}  // namespace tarvelin::app
