/*
 * Catches Qt warnings while one instance lives. A static message handler appends warning text to
 * the current instance and passes every other message type to the handler it replaced.
 */
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace tarvelin::app::test {

// Collects the warnings logged while it exists (GUI thread only; one at a time).
class CapturedWarnings {
public:
    CapturedWarnings() {
        current() = this;
        // current() is set before the handler is installed, so a warning logged right after
        // installation already has an instance to land in.
        previous_ = qInstallMessageHandler(&CapturedWarnings::handle);
    }
    ~CapturedWarnings() {
        // The old handler is restored before the instance is cleared, so handle never runs against
        // a destroyed object.
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    CapturedWarnings(const CapturedWarnings&) = delete;
    CapturedWarnings& operator=(const CapturedWarnings&) = delete;

    const QStringList& messages() const { return messages_; }

private:
    static CapturedWarnings*& current() {
        static CapturedWarnings* instance = nullptr;
        return instance;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        // Warnings are kept but not forwarded, so they do not reach the previous handler's output.
        if (type == QtWarningMsg && current()) {
            current()->messages_.append(message);
        } else if (current() && current()->previous_) {
            current()->previous_(type, context, message);
        }
    }

    QtMessageHandler previous_ = nullptr;
    QStringList messages_;
};

}  // namespace tarvelin::app::test
