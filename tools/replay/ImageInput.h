#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvelin::replay {

// A decoded picture as the app holds one: width×height pixels of 4 bytes (blue, green, red, alpha), rows back
// to back, colour premultiplied by alpha.
struct BgraImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bytes;
};

// Is the path named like a PNG or JPEG picture (by extension, any case)?
bool isImagePath(const std::filesystem::path& path);

// The picture files of a folder (not its subfolders), sorted by file name.
std::vector<std::filesystem::path> listImages(const std::filesystem::path& folder);

// Decodes a PNG or JPEG the way the app decodes a portrait: gray and colour pictures become opaque BGRA, a
// picture with alpha is premultiplied with exact rounding, c·a/255 rounded half up = (2·c·a + 255) / 510,
// and 16-bit channels are reduced to 8 bits. Absent when the file cannot be read or decoded.
std::optional<BgraImage> loadBgra(const std::filesystem::path& path);

}  // namespace tarvelin::replay
