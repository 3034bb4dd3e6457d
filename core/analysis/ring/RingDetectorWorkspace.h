#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/colour/RedTable.h"
#include "analysis/ring/RingProbe.h"
#include "veldrin/core/analysis/EnemyIcon.h"
#include "veldrin/core/analysis/RingDetectorConfig.h"

namespace veldrin::core {

// A fine candidate scored ahead of the refinement loop.
struct RingCandidate {
    bool walked = false;  // the walk ran to the end (otherwise the candidate cannot qualify)
    std::int32_t hits = 0;
    std::int32_t thins = 0;
};

// The ring detector's working memory, one per thread and reused from call to call: after the first frames of
// a given side every buffer has its size and every probe is built, so a detection allocates nothing but its
// result. Nothing here outlives its meaning: buffers are rewritten by every call, and the probes and colour
// table are pure functions of their keys.
class RingDetectorWorkspace {
public:
    // Cell values of the padded mask.
    static constexpr std::uint8_t NOT_RED = 0;
    static constexpr std::uint8_t RED = 1;
    static constexpr std::uint8_t OUTSIDE = 2;

    // The calling thread's workspace.
    static RingDetectorWorkspace& local();

    // The colour table of the config's thresholds (kept while the next detector asks for the same one).
    const RedTable& table(const RingDetectorConfig& config);

    // Sizes the buffers for an n×n image whose probes reach at most `reach` pixels from their centre. The
    // padding only grows for a given n, so detectors of different radius ranges (the analyzer's main and
    // calibration detectors) keep one layout and one set of probes.
    void prepare(std::int32_t n, std::int32_t reach);

    // The probe of (angles, radius, scale) laid out for the current grid and bit planes; built on first use.
    // References stay valid until the next prepare().
    const FlatProbe& probe(std::int32_t angles, std::int32_t radius, double scale);
    const CoarseProbe& coarseProbe(std::int32_t angles, std::int32_t radius, double scale);

    std::int32_t side() const { return n_; }
    std::int32_t stride() const { return stride_; }

    // The mask cell of pixel (x, y); cells up to `reach` outside the image read OUTSIDE. x may lie a few
    // pixels further left, into the grid's slack, for the first lanes of a window row.
    std::uint8_t* cell(std::int32_t x, std::int32_t y) {
        return grid_.data() + static_cast<std::ptrdiff_t>(GRID_SLACK) +
               static_cast<std::ptrdiff_t>(y + pad_) * stride_ + (static_cast<std::ptrdiff_t>(x) + pad_);
    }

    // The mask as columns of eight cells for the fine pass: byte (x, y) of redStack has bit j set where cell
    // (x, y + j) is RED, of notRedStack where it is NOT_RED (cells past the grid are neither). One 8-byte
    // read at (x, y) so holds both answers for the 8×8 cells from (x, y) on, bit 8i + j for cell (x + i, y +
    // j). Rows run from two above the grid's padding to its end. They are built on demand, in blocks of 16
    // columns: forgetStacks() (once the grid has changed) marks them all unbuilt, and ensureStacks builds
    // those of pixels x in [left, right], y in [top, bottom] (clipped to the grid) that are not built yet.
    // Calls whose rows go down the grid, as a scan over peaks does, extend the rows already built.
    const std::uint8_t* redStack(std::int32_t x, std::int32_t y) const {
        return redStack_.data() + stackIndex(x, y);
    }
    const std::uint8_t* notRedStack(std::int32_t x, std::int32_t y) const {
        return notRedStack_.data() + stackIndex(x, y);
    }
    void forgetStacks();
    void ensureStacks(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom);

    // The mask as two bit planes (even and odd columns) for the coarse pass, followed by its pair planes, see
    // RingPlaneLayout. buildMask writes the first two; buildPairPlanes derives the others from them.
    const RingPlaneLayout& layout() const { return layout_; }
    void buildPairPlanes();
    std::uint64_t* planeRow(std::int32_t y) {
        return planes_.data() +
               static_cast<std::size_t>(y + pad_) * static_cast<std::size_t>(layout_.rowWords);
    }
    // Groups of CoarseProbe::LANES coarse centres per row.
    std::int32_t coarseWords() const { return ((n_ + 1) / 2 + CoarseProbe::LANES - 1) / CoarseProbe::LANES; }

    // Integral image of the mask, (n+1)² entries, row stride n+1, first row and column 0.
    std::vector<std::int32_t> integral;
    // Best coarse hit count (of 32 angles) per coarse centre (even x, y): ((n+1)/2)² entries.
    std::vector<std::uint8_t> coarse;
    // For the peak picking: the coarse map inside a border of PEAK_BORDER zero cells, rows of peakStride()
    // bytes (zero past the map, room for 16-byte reads), and each of its rows' maxima over five columns.
    static constexpr std::int32_t PEAK_BORDER = 2;
    std::int32_t peakStride() const { return peakStride_; }
    std::vector<std::uint8_t> peakCells;
    std::vector<std::uint8_t> peakRowMaxima;
    // Coarse peaks as x, y pairs, in scan order.
    std::vector<std::int32_t> peaks;
    // Fine probes by radius - first.
    std::vector<const FlatProbe*> fine;
    // Per fine radius of the current peak: the peak centre's walk.
    std::vector<RingCandidate> centreScores;
    // The 5×5 window's candidates of the current peak, by (row, radius, column).
    std::vector<RingCandidate> window;
    // Equally good refinement candidates of one peak, and the icons of all peaks.
    std::vector<EnemyIcon> ties;
    std::vector<EnemyIcon> icons;

private:
    struct ProbeEntry {
        std::int32_t angles;
        std::int32_t radius;
        double scale;
        FlatProbe flat;
        CoarseProbe coarse;
    };

    ProbeEntry& entry(std::int32_t angles, std::int32_t radius, double scale);

    // More distinct probes than this (a stream of changing configurations) starts the cache afresh.
    static constexpr std::size_t PROBE_CAPACITY = 256;

    std::shared_ptr<const RedTable> table_;
    std::int32_t n_ = 0;
    std::int32_t pad_ = -1;
    std::int32_t stride_ = 0;
    std::int32_t peakStride_ = 0;
    // Bytes before and after the grid, so that 8-byte reads for the lanes of a row of centres that lie past
    // the padding stay inside the allocation (those lanes are ignored).
    static constexpr std::size_t GRID_SLACK = 16;
    std::vector<std::uint8_t> grid_;  // GRID_SLACK + (n + 2·pad)² cells + GRID_SLACK
    // Rows of the stacks above the grid's first row: a window row's reads start up to two rows above it.
    static constexpr std::int32_t STACK_TOP = 2;
    std::size_t stackIndex(std::int32_t x, std::int32_t y) const {
        return GRID_SLACK +
               static_cast<std::size_t>(static_cast<std::ptrdiff_t>(y + pad_ + STACK_TOP) * stride_ +
                                        (static_cast<std::ptrdiff_t>(x) + pad_));
    }
    std::vector<std::uint8_t> redStack_;  // GRID_SLACK + (n + 2·pad + STACK_TOP) rows of stride + GRID_SLACK
    std::vector<std::uint8_t> notRedStack_;  // the same layout
    // Per block of STACK_BLOCK columns (the last one ends with the row), its built stack rows, counted from
    // the first: [first, last], none when last < first.
    static constexpr std::int32_t STACK_BLOCK = 16;
    std::vector<std::int32_t> stackFirst_;
    std::vector<std::int32_t> stackLast_;
    void buildStackRows(std::int32_t column, std::int32_t width, std::int32_t first, std::int32_t last,
                        bool extend);
    RingPlaneLayout layout_;
    std::vector<std::uint64_t> planes_;  // RingPlaneLayout::PLANES planes of (n + 2·pad) rows each
    std::vector<std::unique_ptr<ProbeEntry>> probes_;
};

}  // namespace veldrin::core
