/*
 * Converts between image files and RgbImage's packed 32-bit pixels through OpenCV. readImage
 * decodes any 8-bit file with one to four channels and brings it to BGRA. It can premultiply
 * colour by alpha, then packs rows top to bottom as 0xAARRGGBB. writePng goes the other way,
 * viewing an RgbImage's memory as BGRA and writing it without alpha.
 */
#include "tarvelin/realdata/ImageFiles.h"

#include <stdexcept>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace tarvelin::realdata {

namespace {

// Widening each byte to unsigned before shifting keeps alpha values of 128 and above from shifting
// into an int's sign bit. Example: a=255, r=0x10, g=0x20, b=0x30 gives 0xFF102030, a negative
// int32.
std::int32_t pack(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << 24 |
                                     static_cast<std::uint32_t>(r) << 16 |
                                     static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b));
}

}  // namespace

veldrin::core::RgbImage readImage(const std::string& path, AlphaMode alpha) {
    cv::Mat decoded = cv::imread(path, cv::IMREAD_UNCHANGED);
    if (decoded.empty()) {
        throw std::runtime_error("cannot decode image " + path);
    }
    // Rejects 16-bit and floating-point files; only 8-bit samples are packed.
    if (decoded.depth() != CV_8U) {
        throw std::runtime_error("not an 8-bit image: " + path);
    }
    // Bring every layout to BGRA; the missing alpha of grey and RGB files is opaque.
    cv::Mat bgra;
    switch (decoded.channels()) {
        case 1:
            cv::cvtColor(decoded, bgra, cv::COLOR_GRAY2BGRA);
            break;
        case 2: {
            // Grey + alpha: OpenCV has no direct conversion; spread grey and keep alpha.
            std::vector<cv::Mat> planes;
            cv::split(decoded, planes);
            // Plane 0 (grey) fills B, G and R, and plane 1 becomes alpha.
            cv::merge(std::vector<cv::Mat>{planes[0], planes[0], planes[0], planes[1]}, bgra);
            break;
        }
        case 3:
            cv::cvtColor(decoded, bgra, cv::COLOR_BGR2BGRA);
            break;
        case 4:
            // Shares the decoded data without a copy; it is only read below.
            bgra = decoded;
            break;
        default:
            throw std::runtime_error("unsupported channel count in " + path);
    }

    const int width = bgra.cols;
    const int height = bgra.rows;
    std::vector<std::int32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = bgra.ptr<cv::Vec4b>(y);
        for (int x = 0; x < width; ++x) {
            const cv::Vec4b p = row[x];
            std::uint8_t b = p[0];
            std::uint8_t g = p[1];
            std::uint8_t r = p[2];
            const std::uint8_t a = p[3];
            // Only the three colour channels go through premultiply; alpha is stored as read.
            if (alpha == AlphaMode::PREMULTIPLIED) {
                b = premultiply(b, a);
                g = premultiply(g, a);
                r = premultiply(r, a);
            }
            // Row-major index y·width + x, computed in size_t so large images do not overflow int.
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = pack(a, r, g, b);
        }
    }
    return veldrin::core::RgbImage(width, height, std::move(pixels));
}

void writePng(const std::string& path, const veldrin::core::RgbImage& image) {
    // 0xAARRGGBB in little-endian memory is the byte order B, G, R, A.
    // OpenCV has no read-only matrix; this one is only read.
    const cv::Mat bgra(image.height(), image.width(), CV_8UC4, const_cast<std::int32_t*>(image.data()));
    cv::Mat bgr;
    // Alpha is dropped, so colours are written as stored, including premultiplied ones. imwrite
    // picks the file format from the path's extension.
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    // A false return from imwrite becomes an exception.
    if (!cv::imwrite(path, bgr)) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace tarvelin::realdata
