/*
 * Checks that a frame's layout, size, strides and plane buffers can hold a whole picture before
 * anything reads them, and maps pixel layouts to and from their names. checkFramePlanes rejects
 * unknown layouts and empty sizes first. It then works out, for each plane, the bytes every row
 * needs and the number of rows, and compares these with the caller's stride and buffer size. Any
 * failure throws std::invalid_argument with a message built by frameText.
 */
#include "tarvelin/pipeline/planes/FramePlanes.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "veldrin/core/common/EnumNames.h"

namespace tarvelin::pipeline {

namespace {

// What one plane of a layout must hold: rowBytes bytes on each of its rows.
struct PlaneNeed {
    std::int64_t rowBytes = 0;
    std::int64_t rows = 0;
};

std::string frameText(const FramePlanes& frame) {
    return "Cuadro " + std::string(name(frame.layout)) + " inválido: " + std::to_string(frame.width) + "x" +
           std::to_string(frame.height);
}

}  // namespace

// A layout value past the name table, such as one cast from an unchecked integer, gives "?"
// instead of reading outside the table.
std::string_view name(PixelLayout layout) {
    const auto index = static_cast<std::size_t>(layout);
    return index < PIXEL_LAYOUT_NAMES.size() ? PIXEL_LAYOUT_NAMES[index] : std::string_view("?");
}

std::optional<PixelLayout> pixelLayoutFromName(std::string_view text) {
    return veldrin::core::enumFromName<PixelLayout>(PIXEL_LAYOUT_NAMES, text);
}

void checkFramePlanes(const FramePlanes& frame) {
    if (static_cast<std::size_t>(frame.layout) >= PIXEL_LAYOUT_NAMES.size()) {
        throw std::invalid_argument("Formato de píxeles desconocido: " +
                                    std::to_string(static_cast<int>(frame.layout)));
    }
    if (frame.width < 1 || frame.height < 1) {
        throw std::invalid_argument(frameText(frame));
    }
    const std::int64_t w = frame.width;
    const std::int64_t h = frame.height;
    // Rounded up so that an odd side's last half-block still counts: w = 5 gives cw = 3.
    const std::int64_t cw = (w + 1) / 2;  // chroma columns (4:2:0 and 4:2:2)
    const std::int64_t ch = (h + 1) / 2;  // chroma rows (4:2:0)
    std::array<PlaneNeed, 3> needs{};
    std::size_t count = 1;
    switch (frame.layout) {
        case PixelLayout::YUV420P:
            needs = {{{w, h}, {cw, ch}, {cw, ch}}};
            count = 3;
            break;
        case PixelLayout::NV12:
        case PixelLayout::NV21:
            // NV12 and NV21 interleave U and V in one chroma plane, so each chroma row holds two
            // bytes per chroma column.
            needs = {{{w, h}, {2 * cw, ch}, {}}};
            count = 2;
            break;
        case PixelLayout::YUYV:
        case PixelLayout::UYVY:
            // Packed 4:2:2 stores four bytes per pair of pixels, so an odd width pays for a whole
            // last pair: w = 5 needs 12 bytes per row.
            needs[0] = {4 * cw, h};
            break;
        case PixelLayout::BGRA:
        case PixelLayout::RGBA:
        case PixelLayout::BGRX:
            needs[0] = {4 * w, h};
            break;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t stride = frame.strides[i];
        const std::int64_t bytes = static_cast<std::int64_t>(frame.planes[i].size());
        // The last row needs only its own bytes, not a whole stride: rowBytes 1920, stride 2048
        // and 1080 rows need 2048 × 1079 + 1920 bytes.
        const std::int64_t neededBytes =
            std::max(stride, needs[i].rowBytes) * (needs[i].rows - 1) + needs[i].rowBytes;
        if (stride < needs[i].rowBytes || frame.planes[i].data() == nullptr || bytes < neededBytes) {
            throw std::invalid_argument(frameText(frame) + ", plano " + std::to_string(i) + " con " +
                                        std::to_string(stride) + " bytes por fila y " +
                                        std::to_string(bytes) + " bytes (se necesitan al menos " +
                                        std::to_string(needs[i].rowBytes) + " por fila y " +
                                        std::to_string(neededBytes) + " en total)");
        }
    }
}

}  // namespace tarvelin::pipeline
