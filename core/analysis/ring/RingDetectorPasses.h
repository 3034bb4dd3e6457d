#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "analysis/colour/RedTable.h"
#include "analysis/ring/RingDetectorWorkspace.h"
#include "veldrin/core/analysis/EnemyIcon.h"
#include "veldrin/core/analysis/RingDetector.h"
#include "veldrin/core/analysis/RingDetectorConfig.h"
#include "veldrin/core/image/RgbImage.h"

// The steps of RingDetector::detect, each working in the calling thread's workspace.
//
// They compute exactly what reference::detect computes (analysis/reference/RingDetection.cpp), faster:
// - the per-pixel red test is a table of all 2^24 colours (RedTable), whose integer colour bounds decide four
//   pixels at a time in vector lanes (RingDetectorMask.cpp);
// - the coarse probe runs on bit planes of the mask, 56 centres per 64-bit read, with bit-sliced hit counts
//   (RingDetectorCoarse.cpp);
// - fine candidates are walked a whole 5×5 window at a time and given up as soon as they can no longer
//   qualify or reach the best score already known (RingDetectorRefine.cpp);
// - probes are built once per (angles, radius, scale) and the working buffers (about 0.6 MiB at 320 px) live
//   in a per-thread workspace (RingDetectorWorkspace), so a steady stream of same-size minimaps allocates
//   nothing per frame but the returned list.
namespace veldrin::core::ring_passes {

// The bit planes are little-endian whatever the machine, so that an unaligned 8-byte read at any byte offset
// yields the bits from that byte on.
inline std::uint64_t toLittleEndian(std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i) {
            swapped = (swapped << 8) | ((v >> (8 * i)) & 0xFFu);
        }
        return swapped;
    } else {
        return v;
    }
}

inline std::uint64_t loadLittleEndian(const unsigned char* bytes) {
    std::uint64_t v = 0;
    std::memcpy(&v, bytes, sizeof v);
    return toLittleEndian(v);
}

// Red pixels in rows [top, bottom) × columns [left, right) of an integral image with the given row stride;
// 0 for an empty box.
inline std::int32_t boxCount(const std::int32_t* integral, std::int64_t rowStride, std::int64_t top,
                             std::int64_t bottom, std::int64_t left, std::int64_t right) {
    if (right <= left || bottom <= top) {
        return 0;
    }
    return integral[bottom * rowStride + right] - integral[top * rowStride + right] -
           integral[bottom * rowStride + left] + integral[top * rowStride + left];
}

// The padded red mask, its integral image and its bit planes.
void buildMask(const RgbImage& minimap, const RedTable& table, RingDetectorWorkspace& ws);

// The coarse pass (every second radius on the 2-px grid, box-sum prefilter, 32-angle probes) and the peak
// picking on its coverage map, leaving the peaks in ws.peaks. False when no coverage can reach the peak
// threshold at all.
bool coarsePass(const RingDetectorConfig& config, RadiusRange radii, double scale, RingDetectorWorkspace& ws);

// The peaks of ws.coarse: cells of at least needHits that no neighbour beats.
void pickPeaks(std::int32_t needHits, RingDetectorWorkspace& ws);

// The fine pass around every peak, leaving one icon per peak that has a qualifying candidate in ws.icons.
void refinePeaks(const RingDetectorConfig& config, RadiusRange radii, double scale,
                 RingDetectorWorkspace& ws);

// Stable order by coverage, then thinness, both descending in the total order of doubles.
void sortIcons(std::vector<EnemyIcon>& icons);

// The sorted icons without those whose centre lies within 0.9 of the larger radius of an icon kept before.
std::vector<EnemyIcon> suppressOverlaps(const std::vector<EnemyIcon>& sorted);

}  // namespace veldrin::core::ring_passes
