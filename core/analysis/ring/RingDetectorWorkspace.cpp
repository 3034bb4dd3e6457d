#include "analysis/ring/RingDetectorWorkspace.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "analysis/ring/RingDetectorPasses.h"

namespace veldrin::core {

RingDetectorWorkspace& RingDetectorWorkspace::local() {
    thread_local RingDetectorWorkspace workspace;
    return workspace;
}

const RedTable& RingDetectorWorkspace::table(const RingDetectorConfig& config) {
    if (!table_ || table_->key() != RedTable::keyOf(config)) {
        table_ = RedTable::forConfig(config);
    }
    return *table_;
}

void RingDetectorWorkspace::prepare(std::int32_t n, std::int32_t reach) {
    const std::int32_t pad = n == n_ ? std::max(pad_, reach) : reach;
    if (n != n_ || pad != pad_) {
        n_ = n;
        pad_ = pad;
        stride_ = n + 2 * pad;
        grid_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(stride_) + 2 * GRID_SLACK,
                     OUTSIDE);
        const std::size_t stackBytes =
            static_cast<std::size_t>(stride_ + STACK_TOP) * static_cast<std::size_t>(stride_) +
            2 * GRID_SLACK;
        redStack_.assign(stackBytes, 0);
        notRedStack_.assign(stackBytes, 0);
        const auto blocks = static_cast<std::size_t>((stride_ + STACK_BLOCK - 1) / STACK_BLOCK);
        stackFirst_.assign(blocks, 0);
        stackLast_.assign(blocks, -1);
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
        planes_.assign(RingPlaneLayout::PLANES * static_cast<std::size_t>(layout_.planeWords), 0);
        probes_.clear();  // their index deltas depend on the stride
    }
    if (probes_.size() > PROBE_CAPACITY) {
        probes_.clear();
    }
}

void RingDetectorWorkspace::forgetStacks() {
    std::fill(stackFirst_.begin(), stackFirst_.end(), 0);
    std::fill(stackLast_.begin(), stackLast_.end(), -1);
}

void RingDetectorWorkspace::ensureStacks(std::int32_t left, std::int32_t right, std::int32_t top,
                                         std::int32_t bottom) {
    const std::int32_t rows = stride_ + STACK_TOP;
    const std::int32_t first = std::max(0, top + pad_ + STACK_TOP);
    const std::int32_t last = std::min(rows - 1, bottom + pad_ + STACK_TOP);
    const std::int32_t firstColumn = std::max(0, left + pad_);
    const std::int32_t lastColumn = std::min(stride_ - 1, right + pad_);
    if (last < first || lastColumn < firstColumn) {
        return;
    }
    const std::int32_t width = std::min(STACK_BLOCK, stride_);
    for (std::int32_t block = firstColumn / STACK_BLOCK; block <= lastColumn / STACK_BLOCK; ++block) {
        const auto b = static_cast<std::size_t>(block);
        // The last block ends with the row, so it may overlap the one before it (and write the same bytes).
        const std::int32_t column = std::min(block * STACK_BLOCK, stride_ - width);
        if (stackFirst_[b] <= first && last <= stackLast_[b]) {
            continue;
        }
        if (stackFirst_[b] <= first && first <= stackLast_[b] + 1 && stackLast_[b] >= stackFirst_[b]) {
            buildStackRows(column, width, stackLast_[b] + 1, last, true);
            stackLast_[b] = last;
        } else {
            buildStackRows(column, width, first, last, false);
            stackFirst_[b] = first;
            stackLast_[b] = last;
        }
    }
}

void RingDetectorWorkspace::buildStackRows(std::int32_t column, std::int32_t width, std::int32_t first,
                                           std::int32_t last, bool extend) {
    // Top down: a stack byte is the one above it moved down a bit, plus the cell seven rows below it as
    // bit 7. A fresh run starts eight rows early from nothing, by when every bit has been shifted in.
    const auto stride = static_cast<std::ptrdiff_t>(stride_);
    std::uint8_t* red = redStack_.data() + GRID_SLACK + column;
    std::uint8_t* notRed = notRedStack_.data() + GRID_SLACK + column;
    const std::uint8_t* cells = grid_.data() + GRID_SLACK + column;
    const auto cellRow = [&](std::int32_t row) {
        // Stack row `row` takes grid row row − STACK_TOP + 7 as its bit 7.
        return static_cast<std::ptrdiff_t>(row) - STACK_TOP + 7;
    };
    if (width == STACK_BLOCK) {
        using Bytes = std::uint8_t __attribute__((vector_size(STACK_BLOCK)));
        Bytes redBits{};
        Bytes notRedBits{};
        std::int32_t row = first - 8;
        if (extend) {
            std::memcpy(&redBits, red + (first - 1) * stride, sizeof(Bytes));
            std::memcpy(&notRedBits, notRed + (first - 1) * stride, sizeof(Bytes));
            row = first;
        }
        for (; row <= last; ++row) {
            const std::ptrdiff_t g = cellRow(row);
            redBits >>= 1;
            notRedBits >>= 1;
            if (g >= 0 && g < stride) {  // the grid is square: stride rows of stride cells
                Bytes cell;
                std::memcpy(&cell, cells + g * stride, sizeof(Bytes));
                redBits |= (cell & RED) << 7;
                // Set for NOT_RED (0) only, not for RED (1) or OUTSIDE (2).
                notRedBits |= (~(cell | (cell >> 1)) & 1) << 7;
            }
            if (row >= first) {
                std::memcpy(red + row * stride, &redBits, sizeof(Bytes));
                std::memcpy(notRed + row * stride, &notRedBits, sizeof(Bytes));
            }
        }
        return;
    }
    for (std::int32_t x = 0; x < width; ++x) {
        std::uint32_t redBits = 0;
        std::uint32_t notRedBits = 0;
        std::int32_t row = first - 8;
        if (extend) {
            redBits = red[(first - 1) * stride + x];
            notRedBits = notRed[(first - 1) * stride + x];
            row = first;
        }
        for (; row <= last; ++row) {
            const std::ptrdiff_t g = cellRow(row);
            redBits >>= 1;
            notRedBits >>= 1;
            if (g >= 0 && g < stride) {
                const std::uint8_t cell = cells[g * stride + x];
                redBits |= (cell == RED ? 1u : 0u) << 7;
                notRedBits |= (cell == NOT_RED ? 1u : 0u) << 7;
            }
            if (row >= first) {
                red[row * stride + x] = static_cast<std::uint8_t>(redBits);
                notRed[row * stride + x] = static_cast<std::uint8_t>(notRedBits);
            }
        }
    }
}

namespace {

// Pair plane (EX, EY) of the mask planes `even` and `odd` (`words` words each, rows of `rowWords`), taken as
// one run of words: the neighbour one row down is rowWords words on, and a shift by one bit across words
// crosses from a row's end into the next row's start only through margins, which are zero.
template <std::int32_t EX, std::int32_t EY>
void buildPairPlane(const std::uint64_t* even, const std::uint64_t* odd, std::size_t words,
                    std::size_t rowWords, std::uint64_t* pairEven, std::uint64_t* pairOdd) {
    using ring_passes::toLittleEndian;
    const std::size_t down = EY * rowWords;
    // Word j of a mask plane, 0 past either end (no row below the last one: outside the image, not red).
    const auto word = [words](const std::uint64_t* plane, std::size_t j) {
        return j < words ? toLittleEndian(plane[j]) : 0;
    };
    // Pixels x + EX of the even (x = 2j) and odd (x = 2j + 1) columns of word i, one row down for EY = 1.
    // For EX = 1 and x odd that is bit j + 1 of the even plane; for EX = -1 and x even, bit j - 1 of the odd.
    const auto neighbours = [&](std::size_t i, std::uint64_t& ofEven, std::uint64_t& ofOdd) {
        const std::size_t j = i + down;
        if constexpr (EX == 0) {
            ofEven = word(even, j);
            ofOdd = word(odd, j);
        } else if constexpr (EX == 1) {
            ofEven = word(odd, j);
            ofOdd = (word(even, j) >> 1) | (word(even, j + 1) << 63);
        } else {
            ofEven = (word(odd, j) << 1) | (j > 0 ? word(odd, j - 1) >> 63 : 0);
            ofOdd = word(even, j);
        }
    };
    const auto scalar = [&](std::size_t i) {
        std::uint64_t ofEven = 0;
        std::uint64_t ofOdd = 0;
        neighbours(i, ofEven, ofOdd);
        pairEven[i] = even[i] | toLittleEndian(ofEven);
        pairOdd[i] = odd[i] | toLittleEndian(ofOdd);
    };
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Two words at a time wherever every word read lies inside the planes.
        using Words = std::uint64_t __attribute__((vector_size(16)));
        const auto load = [](const std::uint64_t* p) {
            Words v;
            std::memcpy(&v, p, sizeof v);
            return v;
        };
        const auto store = [](std::uint64_t* p, Words v) { std::memcpy(p, &v, sizeof v); };
        // The first word by itself: for EX = -1 the vectors also read the word before.
        if (words > 0) {
            scalar(0);
            i = 1;
        }
        for (; i + down + 3 <= words; i += 2) {
            const std::size_t j = i + down;
            Words ofEven;
            Words ofOdd;
            if constexpr (EX == 0) {
                ofEven = load(even + j);
                ofOdd = load(odd + j);
            } else if constexpr (EX == 1) {
                ofEven = load(odd + j);
                ofOdd = (load(even + j) >> 1) | (load(even + j + 1) << 63);
            } else {
                ofEven = (load(odd + j) << 1) | (load(odd + j - 1) >> 63);
                ofOdd = load(even + j);
            }
            store(pairEven + i, load(even + i) | ofEven);
            store(pairOdd + i, load(odd + i) | ofOdd);
        }
    }
    for (; i < words; ++i) {
        scalar(i);
    }
}

template <std::size_t... S>
void buildPairPlanes(std::uint64_t* planes, std::size_t planeWords, std::size_t rowWords,
                     std::index_sequence<S...>) {
    constexpr auto STEPS = RingPlaneLayout::PAIR_STEPS;
    (buildPairPlane<STEPS[S].ex, STEPS[S].ey>(planes, planes + planeWords, planeWords, rowWords,
                                              planes + (2 + 2 * S) * planeWords,
                                              planes + (3 + 2 * S) * planeWords),
     ...);
}

}  // namespace

void RingDetectorWorkspace::buildPairPlanes() {
    veldrin::core::buildPairPlanes(planes_.data(), static_cast<std::size_t>(layout_.planeWords),
                                   static_cast<std::size_t>(layout_.rowWords),
                                   std::make_index_sequence<RingPlaneLayout::PAIR_STEPS.size()>{});
}

RingDetectorWorkspace::ProbeEntry& RingDetectorWorkspace::entry(std::int32_t angles, std::int32_t radius,
                                                                double scale) {
    for (const auto& entry : probes_) {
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
