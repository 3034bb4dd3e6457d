#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tarvelin/pipeline/facade/FramePipeline.h"

namespace tarvelin::replay {

// Collects the jungler's path over a replay and draws it over the last minimap.
class TrackPicture {
public:
    // Enlargement of the 320-pixel minimap in the picture.
    static constexpr int SCALE = 3;

    // Records one analysed frame at media time tMs: the jungler's position when an icon is marked as the
    // jungler, and each reported alert at that position (or at the last sighting when the jungler is not
    // on the map, as for a missing-jungler alert).
    void add(std::int64_t tMs, const pipeline::PipelineOutput& output);

    // Draws the last minimap (packed 0xAARRGGBB, size×size), enlarged and dimmed, the sightings as dots
    // joined in time order and coloured from dark blue (first) to red (last), and the alerts as rings
    // labelled with their kind and time. False when the file cannot be written.
    bool write(const std::filesystem::path& file, std::span<const std::int32_t> minimap,
               std::int32_t size) const;

private:
    struct Sighting {
        std::int64_t tMs;
        double x;
        double y;
    };
    struct Mark {
        std::int64_t tMs;
        double x;
        double y;
        pipeline::AlertLevel level;
        std::optional<pipeline::AlertKind> kind;
    };
    std::vector<Sighting> sightings_;
    std::vector<Mark> marks_;
};

}  // namespace tarvelin::replay
