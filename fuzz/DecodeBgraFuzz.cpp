// Feeds decodeBGRA (portrait bytes → the engine's BGRA) arbitrary bytes: broken PNGs, JPEGs and whatever
// else Qt's readers accept. It must never crash or throw; a picture it decodes has positive dimensions and
// exactly width × height × 4 bytes.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QCoreApplication>
#include <QImageReader>

#include "catalogue/DecodeBGRA.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Decoding runs as in the app, with an application object present for Qt's image-format plugins
    // (JPEG among them).
    static QCoreApplication app(*argc, *argv);
    // Qt's readers warn about every damaged picture; printing thousands of warnings would be most of the run.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Headers claiming huge pictures would make most runs allocate and clear Qt's whole allowance (128 MB);
    // 4 MB is room for a 1024×1024 picture, far beyond any portrait, and keeps the runs fast.
    QImageReader::setAllocationLimit(4);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto decoded = tarvelin::app::decodeBGRA(bytes)) {
        if (decoded->width <= 0 || decoded->height <= 0 ||
            decoded->bgra.size() != qsizetype(decoded->width) * decoded->height * 4) {
            __builtin_trap();
        }
    }
    return 0;
}
