#include "tarvelin/pipeline/views/FrameViews.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <opencv2/imgproc.hpp>

#include "planes/PlaneViews.h"
#include "planes/YuvPicture.h"
#include "veldrin/core/geometry/FrameRotation.h"

namespace tarvelin::pipeline {

namespace {

// Working pictures, one set per thread and per kind of view: the loupe runs at frame rate while a corner is
// dragged and the preview about ten times a second, so sharing one set would reallocate at each switch.
struct Scratch {
    YuvPicture yuv;
    cv::Mat luma;    // the luma of an interleaved plane, copied out
    cv::Mat chroma;  // U or V of an interleaved plane, copied out (one size for both)
    cv::Mat bgra;
};

Scratch& loupeScratch() {
    thread_local Scratch scratch;
    return scratch;
}

Scratch& previewScratch() {
    thread_local Scratch scratch;
    return scratch;
}

void checkRotation(std::int32_t degrees) {
    [[maybe_unused]] const veldrin::core::FrameRotation check(1, 1, degrees);  // throws for other angles
}

// Raw frame -> upright picture (see FrameRotation::rawToUpright: a quarter turn clockwise for 90).
void turnUpright(const cv::Mat& raw, std::int32_t degrees, cv::Mat& out) {
    switch (degrees) {
        case 90:
            cv::rotate(raw, out, cv::ROTATE_90_CLOCKWISE);
            break;
        case 180:
            cv::rotate(raw, out, cv::ROTATE_180);
            break;
        case 270:
            cv::rotate(raw, out, cv::ROTATE_90_COUNTERCLOCKWISE);
            break;
        default:
            raw.copyTo(out);
    }
}

// dst(j, i) = the component at (clamp(firstRow + j), clamp(firstCol + i)) of its plane: a window of the
// plane with its edge samples repeated beyond it. dst is CV_8UC1 of the window's size.
void gather(const Component& c, int firstRow, int firstCol, cv::Mat& dst) {
    const int step = c.mat.channels();
    const int lastRow = c.mat.rows - 1;
    const int lastCol = c.mat.cols - 1;
    for (int j = 0; j < dst.rows; ++j) {
        const std::uint8_t* src = c.mat.ptr<std::uint8_t>(std::clamp(firstRow + j, 0, lastRow)) + c.channel;
        auto* out = dst.ptr<std::uint8_t>(j);
        for (int i = 0; i < dst.cols; ++i) {
            out[i] = src[static_cast<std::ptrdiff_t>(std::clamp(firstCol + i, 0, lastCol)) * step];
        }
    }
}

// The same for whole four-byte pixels of a packed picture.
void gatherPixels(const cv::Mat& picture, int firstRow, int firstCol, cv::Mat& dst) {
    for (int j = 0; j < dst.rows; ++j) {
        const auto* src = picture.ptr<cv::Vec4b>(std::clamp(firstRow + j, 0, picture.rows - 1));
        auto* out = dst.ptr<cv::Vec4b>(j);
        for (int i = 0; i < dst.cols; ++i) {
            out[i] = src[std::clamp(firstCol + i, 0, picture.cols - 1)];
        }
    }
}

// Shrinks (or copies) one component into dst (CV_8UC1, the wanted size). A component interleaved with others
// is first copied out whole into `plane`: OpenCV's area averaging of one-channel pictures is several times
// faster than of two- or four-channel ones, more than paying for the copy.
void shrinkComponent(const Component& c, cv::Mat& plane, cv::Mat dst) {
    if (c.mat.channels() == 1) {
        cv::resize(c.mat, dst, dst.size(), 0.0, 0.0, cv::INTER_AREA);
        return;
    }
    cv::extractChannel(c.mat, plane, c.channel);
    cv::resize(plane, dst, dst.size(), 0.0, 0.0, cv::INTER_AREA);
}

}  // namespace

void renderLoupe(const FramePlanes& frame, veldrin::core::Point centre, std::int32_t rotationDegrees,
                 cv::Mat& out) {
    checkFramePlanes(frame);
    checkRotation(rotationDegrees);
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) {
        throw std::invalid_argument("Punto de lupa inválido");
    }
    constexpr int HALF = LOUPE_SIDE / 2;
    // A point farther out than the loupe's half side shows only repeated edge pixels, as does any point
    // beyond it; clamping first keeps the rounding in range.
    const auto start = [](double at, int length) {
        const double clamped = std::clamp(at * length, -2.0 * LOUPE_SIDE, length + 2.0 * LOUPE_SIDE);
        return static_cast<int>(std::lround(clamped)) - HALF;
    };
    const int x0 = start(centre.x, frame.width);
    const int y0 = start(centre.y, frame.height);
    const PlaneViews views = planeViews(frame);
    Scratch& scratch = loupeScratch();
    if (!views.yuv) {
        scratch.bgra.create(LOUPE_SIDE, LOUPE_SIDE, CV_8UC4);
        gatherPixels(views.picture, y0, x0, scratch.bgra);
        packedToBgra(frame.layout, scratch.bgra);
        turnUpright(scratch.bgra, rotationDegrees, out);
        return;
    }
    // YUV: a window two pixels larger, starting on a whole chroma block, so that every luma pixel keeps the
    // chroma sample it has in the frame; converted, then cut to the loupe.
    const int ax0 = x0 - (x0 & 1);
    const int ay0 = views.chromaHalfHeight ? y0 - (y0 & 1) : y0;
    constexpr int WINDOW = LOUPE_SIDE + 2;
    scratch.yuv.reset(cv::Size(WINDOW, WINDOW), views.chromaHalfHeight);
    gather(views.y, ay0, ax0, scratch.yuv.y());
    const int chromaRow = views.chromaHalfHeight ? ay0 / 2 : ay0;  // ay0 is even for 4:2:0
    gather(views.u, chromaRow, ax0 / 2, scratch.yuv.u());
    gather(views.v, chromaRow, ax0 / 2, scratch.yuv.v());
    scratch.yuv.toBgra(scratch.bgra);
    turnUpright(scratch.bgra(cv::Rect(x0 - ax0, y0 - ay0, LOUPE_SIDE, LOUPE_SIDE)), rotationDegrees, out);
}

void renderPreview(const FramePlanes& frame, std::int32_t rotationDegrees, std::int32_t maxSide,
                   cv::Mat& out) {
    checkFramePlanes(frame);
    checkRotation(rotationDegrees);
    if (maxSide < 1) {
        throw std::invalid_argument("Tamaño de vista previa inválido: " + std::to_string(maxSide));
    }
    int dw = frame.width;
    int dh = frame.height;
    const int longer = std::max(dw, dh);
    if (longer > maxSide) {
        const double scale = static_cast<double>(maxSide) / longer;
        dw = std::max(1, static_cast<int>(std::lround(frame.width * scale)));
        dh = std::max(1, static_cast<int>(std::lround(frame.height * scale)));
    }
    const PlaneViews views = planeViews(frame);
    Scratch& scratch = previewScratch();
    const bool upright = rotationDegrees == 0;
    if (!views.yuv) {
        cv::Mat& target = upright ? out : scratch.bgra;
        cv::resize(views.picture, target, cv::Size(dw, dh), 0.0, 0.0, cv::INTER_AREA);
        packedToBgra(frame.layout, target);
        if (!upright) {
            turnUpright(scratch.bgra, rotationDegrees, out);
        }
        return;
    }
    // YUV: luma shrunk to dw×dh, chroma to its share, then only the small picture converted. OpenCV converts
    // whole chroma blocks, so an odd side is padded by one luma pixel that is cut off afterwards; the chroma
    // then spans the padded side, a registration error under one preview pixel at the far edge.
    const int ew = dw + dw % 2;
    const int eh = dh + dh % 2;
    scratch.yuv.reset(cv::Size(ew, eh), views.chromaHalfHeight);
    shrinkComponent(views.y, scratch.luma, scratch.yuv.y()(cv::Rect(0, 0, dw, dh)));
    const cv::Rect chroma(0, 0, ew / 2, views.chromaHalfHeight ? eh / 2 : dh);
    shrinkComponent(views.u, scratch.chroma, scratch.yuv.u()(chroma));
    shrinkComponent(views.v, scratch.chroma, scratch.yuv.v()(chroma));
    if (upright && ew == dw && eh == dh) {
        scratch.yuv.toBgra(out);
        return;
    }
    scratch.yuv.toBgra(scratch.bgra);
    turnUpright(scratch.bgra(cv::Rect(0, 0, dw, dh)), rotationDegrees, out);
}

}  // namespace tarvelin::pipeline
