/*
 * Finds picture files by their extension, lists a folder's pictures in file-name order, and
 * decodes one picture with OpenCV into BgraImage's packed, premultiplied BGRA layout. listImages
 * filters through isImagePath, while loadBgra stands alone and gives an absent result instead of
 * throwing when reading or decoding fails.
 */
#include "ImageInput.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace tarvelin::replay {

bool isImagePath(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

std::vector<std::filesystem::path> listImages(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> images;
    // The error_code overload keeps an entry whose status cannot be read from throwing: it counts
    // as not a regular file. A folder that cannot be opened still throws filesystem_error here.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::error_code error;
        if (entry.is_regular_file(error) && isImagePath(entry.path())) {
            images.push_back(entry.path());
        }
    }
    // Names compare byte by byte, so "10.png" sorts before "2.png".
    std::sort(images.begin(), images.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    return images;
}

std::optional<BgraImage> loadBgra(const std::filesystem::path& path) {
    cv::Mat decoded;
    try {
        decoded = cv::imread(path.string(), cv::IMREAD_UNCHANGED);
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
    // An empty Mat means the file was missing or could not be decoded.
    if (decoded.empty()) {
        return std::nullopt;
    }
    if (decoded.depth() == CV_16U) {
        // Scaling by 1/257 maps 65535 to 255 exactly, because 65535 = 255·257.
        decoded.convertTo(decoded, CV_8U, 1.0 / 257.0);
    } else if (decoded.depth() != CV_8U) {
        return std::nullopt;
    }
    cv::Mat bgra;
    switch (decoded.channels()) {
        case 1:
            cv::cvtColor(decoded, bgra, cv::COLOR_GRAY2BGRA);
            break;
        case 3:
            cv::cvtColor(decoded, bgra, cv::COLOR_BGR2BGRA);
            break;
        case 4:
            // Four-channel pictures from imread are already in BGRA order.
            bgra = decoded;
            break;
        default:
            return std::nullopt;
    }
    BgraImage image;
    image.width = bgra.cols;
    image.height = bgra.rows;
    image.bytes.resize(static_cast<std::size_t>(bgra.cols) * bgra.rows * 4);
    std::uint8_t* out = image.bytes.data();
    // Rows are read through ptr so the Mat's own row stride is honoured; output rows are written
    // back to back.
    for (int y = 0; y < bgra.rows; ++y) {
        const std::uint8_t* row = bgra.ptr<std::uint8_t>(y);
        for (int x = 0; x < bgra.cols; ++x, row += 4, out += 4) {
            const unsigned alpha = row[3];
            for (int c = 0; c < 3; ++c) {
                // With c = 200 and a = 128 this gives 51455 / 510 = 100. An opaque pixel gives
                // (510c + 255) / 510 = c, so gray and colour pictures keep their values.
                out[c] = static_cast<std::uint8_t>((2u * row[c] * alpha + 255u) / 510u);
            }
            out[3] = row[3];
        }
    }
    return image;
}

}  // namespace tarvelin::replay
