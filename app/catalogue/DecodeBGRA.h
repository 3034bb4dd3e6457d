#pragma once

#include <optional>

#include <QByteArray>

namespace tarvelin::app {

// A decoded picture as the engine takes it: 4 bytes per pixel in the order blue, green, red, alpha, colours
// premultiplied by alpha, sRGB, rows of width × 4 bytes back to back.
struct DecodedImage {
    QByteArray bgra;
    int width = 0;
    int height = 0;
};

// Decodes PNG (or any format Qt reads) bytes; absent when they are not a decodable image.
std::optional<DecodedImage> decodeBGRA(const QByteArray& data);

}  // namespace tarvelin::app
