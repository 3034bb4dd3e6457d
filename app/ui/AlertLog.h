#pragma once

#include <memory>
#include <optional>

#include <QFile>
#include <QString>

#include "tarvelin/pipeline/facade/FrameResult.h"

namespace tarvelin::app {

// Writes announced alerts as JSON lines, one per alert, flushed at once so that a reader following the file
// (a stream overlay, a script) sees each alert as it is spoken:
//     {"t":1234,"level":"DANGER","kind":"GANK","text":"¡Gank! Jungla viene a mid"}
// t is milliseconds since the app started; level and kind are written by the engine's names, kind null for
// alerts that did not come from the engine (the setup screen's sample alert).
class AlertLog {
public:
    // "-" is standard output; anything else a file, created or truncated. Absent with the Spanish reason in
    // `error` when the file cannot be opened.
    static std::unique_ptr<AlertLog> open(const QString& path, QString* error);

    void write(qint64 t, const pipeline::PipelineAlert& alert);

    // One alert's line, without the line break.
    static QByteArray line(qint64 t, const pipeline::PipelineAlert& alert);

private:
    AlertLog() = default;

    QFile file_;
};

}  // namespace tarvelin::app
