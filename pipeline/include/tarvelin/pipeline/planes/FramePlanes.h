#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tarvelin::pipeline {

// How a camera or decoder frame lays out its pixels in memory. The YUV layouts are 8-bit BT.601 with limited
// range (luma 16..235), as cameras and video decoders deliver them; a chroma sample stands for the block of
// luma pixels it covers (2×2 for 4:2:0, 2×1 for 4:2:2), as the platform's own conversion reads it.
//
//   YUV420P  planes Y, U, V; U and V at half width and half height (I420)
//   NV12     planes Y and UV; UV interleaved (U first) at half width and half height
//   NV21     as NV12 with V first
//   YUYV     one plane, 4:2:2 packed: Y0 U Y1 V for each pair of pixels
//   UYVY     one plane, 4:2:2 packed: U Y0 V Y1
//   BGRA     one plane, 4 bytes a pixel: blue, green, red, alpha
//   RGBA     one plane: red, green, blue, alpha
//   BGRX     one plane: blue, green, red and an unused byte (read as opaque)
//
// Odd sizes are allowed: a chroma plane then has ceil(width / 2) columns (and ceil(height / 2) rows for
// 4:2:0), and a packed 4:2:2 row holds ceil(width / 2) four-byte pairs.
enum class PixelLayout : std::uint8_t { YUV420P, NV12, NV21, YUYV, UYVY, BGRA, RGBA, BGRX };

inline constexpr std::array<std::string_view, 8> PIXEL_LAYOUT_NAMES{"YUV420P", "NV12", "NV21", "YUYV",
                                                                    "UYVY",    "BGRA", "RGBA", "BGRX"};
inline constexpr std::array<PixelLayout, 8> ALL_PIXEL_LAYOUTS{
    PixelLayout::YUV420P, PixelLayout::NV12, PixelLayout::NV21, PixelLayout::YUYV,
    PixelLayout::UYVY,    PixelLayout::BGRA, PixelLayout::RGBA, PixelLayout::BGRX};

// The layout's name as listed above ("?" for a value outside the enum).
std::string_view name(PixelLayout layout);
std::optional<PixelLayout> pixelLayoutFromName(std::string_view text);

// Is the layout one of the five YUV ones?
constexpr bool isYuv(PixelLayout layout) {
    return layout <= PixelLayout::UYVY;
}

// A view of one camera or decoder frame; nothing is owned, the bytes must outlive the call they are passed
// to. planes[0] holds Y (planar layouts) or the whole picture (packed ones); planes[1] is U (YUV420P) or the
// interleaved chroma (NV12, NV21); planes[2] is V (YUV420P). Planes a layout does not use are ignored.
// A plane's bytes run from its first row to the end of its last row: the last row needs no padding.
struct FramePlanes {
    PixelLayout layout = PixelLayout::BGRA;
    std::int32_t width = 0;  // luma / picture size in pixels
    std::int32_t height = 0;
    std::array<std::span<const std::uint8_t>, 3> planes{};  // Y,U,V | Y,UV | packed: planes[0]
    std::array<std::int32_t, 3> strides{};                  // bytes per row of each plane
};

// Throws std::invalid_argument (Spanish message naming the layout, the size and the faulty plane) when the
// frame cannot be what it says: a size below 1, an unknown layout, a row stride shorter than a row, or a
// plane too short for its rows.
void checkFramePlanes(const FramePlanes& frame);

}  // namespace tarvelin::pipeline
