/*
 * Holds the ring detector's per-thread buffers and sizes them for an image side: the padded grid,
 * the integral image, the coarse and peak arrays, the two bit planes, and a cache of probes laid
 * out for the current stride. prepare must run with the side before the passes touch the buffers.
 * References returned by probe or coarseProbe stay valid until the next prepare, since entries
 * live behind unique_ptr and are only dropped there.
 */
#include "analysis/RingDetectorWorkspace.h"

#include <algorithm>
#include <bit>

namespace veldrin::core {

RingDetectorWorkspace& RingDetectorWorkspace::local() {
    // One workspace per thread, so detectors on different threads never share buffers.
    thread_local RingDetectorWorkspace workspace;
    return workspace;
}

const RedTable& RingDetectorWorkspace::table(const RingDetectorConfig& config) {
    // The table is rebuilt only when the config's colour key differs from the cached table's.
    if (!table_ || table_->key() != RedTable::keyOf(config)) {
        table_ = RedTable::forConfig(config);
    }
    return *table_;
}

void RingDetectorWorkspace::prepare(std::int32_t n, std::int32_t reach) {
    // For an unchanged side the padding only grows, so a smaller reach keeps the larger buffers; a
    // new side starts over from reach.
    const std::int32_t pad = n == n_ ? std::max(pad_, reach) : reach;
    if (n != n_ || pad != pad_) {
        n_ = n;
        pad_ = pad;
        stride_ = n + 2 * pad;
        grid_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(stride_) + 2 * GRID_SLACK,
                     OUTSIDE);
        const auto entries = static_cast<std::size_t>(n) + 1;
        integral.assign(entries * entries, 0);
        const auto cells = static_cast<std::size_t>((n + 1) / 2);
        coarse.assign(cells * cells, 0);
        // Whole 16-byte groups cover every column, and the last group's reads reach four columns further.
        peakStride_ = static_cast<std::int32_t>((cells + 15) / 16 * 16 + 2 * PEAK_BORDER + 16);
        const std::size_t peakRows = cells + 2 * PEAK_BORDER;
        peakCells.assign(peakRows * static_cast<std::size_t>(peakStride_), 0);
        peakRowMaxima.assign(peakRows * static_cast<std::size_t>(peakStride_), 0);
        // Reads reach (pad + 1) / 2 bits left or right of a centre's bit, and 8 bytes from where they start.
        layout_.marginWords = (pad + 1) / 2 / 64 + 1;
        layout_.rowWords = 2 * layout_.marginWords + ((n + 1) / 2 + 120 + 63) / 64;
        layout_.planeWords = static_cast<std::int64_t>(stride_) * layout_.rowWords;
        planes_.assign(2 * static_cast<std::size_t>(layout_.planeWords), 0);
        probes_.clear();  // their index deltas depend on the stride
    }
    // The cache is trimmed only here, between passes, so entries a pass has been handed are never
    // freed while it uses them.
    if (probes_.size() > PROBE_CAPACITY) {
        probes_.clear();
    }
}

RingDetectorWorkspace::ProbeEntry& RingDetectorWorkspace::entry(std::int32_t angles, std::int32_t radius,
                                                                double scale) {
    for (const auto& entry : probes_) {
        // Scale is matched bit for bit, so only the identical double hits the cache.
        if (entry->angles == angles && entry->radius == radius &&
            std::bit_cast<std::uint64_t>(entry->scale) == std::bit_cast<std::uint64_t>(scale)) {
            return *entry;
        }
    }
    const RingProbe probe = RingProbe::build(angles, radius, scale);
    probes_.push_back(std::make_unique<ProbeEntry>(
        ProbeEntry{angles, radius, scale, FlatProbe(probe, n_, stride_), CoarseProbe(probe, n_, layout_)}));
    return *probes_.back();
}

const FlatProbe& RingDetectorWorkspace::probe(std::int32_t angles, std::int32_t radius, double scale) {
    return entry(angles, radius, scale).flat;
}

const CoarseProbe& RingDetectorWorkspace::coarseProbe(std::int32_t angles, std::int32_t radius,
                                                      double scale) {
    return entry(angles, radius, scale).coarse;
}

}  // namespace veldrin::core
