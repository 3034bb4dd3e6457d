#pragma once

#include <optional>

#include <QByteArray>
#include <QImage>

namespace tarvelin::app {

// A decoded picture as the engine takes it: 4 bytes per pixel in the order blue, green, red, alpha, colours
// premultiplied by alpha, sRGB, rows of width × 4 bytes back to back.
// `picture` is the same picture for the screens.
struct DecodedImage {
    QByteArray bgra;
    int width = 0;
    int height = 0;
    QImage picture;
};

// The app's one image decoder: PNG (or any format Qt reads) bytes as a premultiplied ARGB picture in sRGB
// (pictures tagged with another colour space are converted). Absent when the bytes are not a decodable
// image.
std::optional<QImage> decodeImage(const QByteArray& data);

// The same, for the engine.
std::optional<DecodedImage> decodeBGRA(const QByteArray& data);

}  // namespace tarvelin::app
