#include "catalogue/DecodeBGRA.h"

#include <QColorSpace>
#include <QImage>

namespace tarvelin::app {

std::optional<QImage> decodeImage(const QByteArray& data) {
    QImage image;
    if (data.isEmpty() || !image.loadFromData(data) || image.isNull()) {
        return std::nullopt;
    }
    // Pictures tagged with another colour space are brought to sRGB, the space the portraits are matched in.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    }
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return std::nullopt;
    }
    return image;
}

std::optional<DecodedImage> decodeBGRA(const QByteArray& data) {
    std::optional<QImage> decodedImage = decodeImage(data);
    if (!decodedImage) {
        return std::nullopt;
    }
    const QImage& image = *decodedImage;
    const int width = image.width();
    const int height = image.height();
    DecodedImage decoded{QByteArray(qsizetype(width) * height * 4, Qt::Uninitialized), width, height, image};
    auto* out = reinterpret_cast<unsigned char*>(decoded.bgra.data());
    // Each pixel is one 0xAARRGGBB word; spelling the bytes out keeps B, G, R, A on any byte order.
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = row[x];
            *out++ = static_cast<unsigned char>(qBlue(pixel));
            *out++ = static_cast<unsigned char>(qGreen(pixel));
            *out++ = static_cast<unsigned char>(qRed(pixel));
            *out++ = static_cast<unsigned char>(qAlpha(pixel));
        }
    }
    return decoded;
}

}  // namespace tarvelin::app
