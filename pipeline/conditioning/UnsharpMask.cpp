#include "tarvelin/pipeline/conditioning/UnsharpMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "common/WideVectors.h"

// The 256-bit vector helpers below are always inlined into AVX2 functions; the warning about how they would
// be passed to a function compiled without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tarvelin::pipeline {

namespace {

constexpr int CHANNELS = 4;
constexpr int WEIGHT_SUM = 256;  // 8 fractional bits: Σ w·p ≤ 255·256 fits 16 bits, rounding included
constexpr int WEIGHT_SHIFT = 8;
// Lanes of the widest vector used (AVX2: 16 16-bit lanes); every working line is padded to a multiple.
constexpr int MAX_LANES = 16;

// A vector width: its 16-bit lanes, signed and unsigned, and the bytes they widen from. A vector starts on
// a pixel, so lane i holds channel i mod 4.
template <int N>
struct Width;

template <>
struct Width<8> {
    using Lanes = std::uint16_t __attribute__((vector_size(16)));
    using Signed = std::int16_t __attribute__((vector_size(16)));
    using Bytes = std::uint8_t __attribute__((vector_size(8)));
};

template <>
struct Width<16> {
    using Lanes = std::uint16_t __attribute__((vector_size(32)));
    using Signed = std::int16_t __attribute__((vector_size(32)));
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
};

// What one row and one column pass need besides the lines.
struct Kernel {
    const std::uint16_t* splat;  // each weight in MAX_LANES lanes
    int radius;
    UnsharpMask::Amounts amounts;
    std::array<std::uint8_t, CHANNELS> black;  // subtracted per channel (0 for alpha)
};

// BT.601 luma weights of blue, green and red in 128ths (0.114, 0.587, 0.299); alpha weighs nothing. 128ths
// keep a weighted detail, at most 128·255 + 64 in size, within a signed 16-bit lane.
constexpr std::array<std::uint8_t, CHANNELS> LUMA_WEIGHTS{15, 75, 38, 0};
constexpr int LUMA_SHIFT = 7;

// Position of index i (any integer) in a line of n, reflected at both ends with the edge repeated.
int reflect(int i, int n) {
    const int period = 2 * n;
    int m = i % period;
    if (m < 0) {
        m += period;
    }
    return m < n ? m : period - 1 - m;
}

template <typename V, typename T>
[[gnu::always_inline]] inline V load(const T* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename V>
[[gnu::always_inline]] inline V perChannel(const std::array<std::uint8_t, CHANNELS>& values) {
    V v{};
    for (int i = 0; i < static_cast<int>(sizeof v / sizeof v[0]); ++i) {
        v[i] = values[static_cast<std::size_t>(i % CHANNELS)];
    }
    return v;
}

// The radius whose passes are unrolled, taps and weights held in registers: σ = 2, the camera square's mask,
// which runs on every analysed frame. Other radii take the general loop.
constexpr int UNROLLED_RADIUS = 6;

// The taps of one line and their weights as a pass reads them: taps[−r … r] are the lines' starts, weights
// the splatted weights. For the unrolled radius (R > 0) both are copied into locals first, so that the
// compiler keeps them in registers across the line instead of reloading them after every store.
template <int N, int R>
struct Window {
    using Lanes = typename Width<N>::Lanes;
    static constexpr int FIXED = R > 0 ? R : 1;
    const std::uint16_t* const* taps;
    const std::uint16_t* splat;
    int radius;
    const std::uint16_t* local[2 * FIXED + 1];
    Lanes weight[FIXED + 1];

    [[gnu::always_inline]] Window(const std::uint16_t* const* lineTaps, const Kernel& kernel)
        : taps(lineTaps), splat(kernel.splat), radius(R > 0 ? R : kernel.radius) {
        if constexpr (R > 0) {
            for (int k = -R; k <= R; ++k) {
                local[R + k] = lineTaps[k];
            }
            for (int k = 0; k <= R; ++k) {
                weight[k] = load<Lanes>(kernel.splat + k * MAX_LANES);
            }
            taps = local + R;
        }
    }

    // (w_0·tap_0[j] + Σ_k w_k·(tap_−k[j] + tap_k[j]) + 128) >> 8 for the vector at j.
    [[gnu::always_inline]] Lanes sum(int j) const {
        if constexpr (R > 0) {
            Lanes total = load<Lanes>(taps[0] + j) * weight[0];
#pragma GCC unroll 16
            for (int k = 1; k <= R; ++k) {
                total += (load<Lanes>(taps[-k] + j) + load<Lanes>(taps[k] + j)) * weight[k];
            }
            return (total + WEIGHT_SUM / 2) >> WEIGHT_SHIFT;
        } else {
            Lanes total = load<Lanes>(taps[0] + j) * load<Lanes>(splat);
            for (int k = 1; k <= radius; ++k) {
                total += (load<Lanes>(taps[-k] + j) + load<Lanes>(taps[k] + j)) *
                         load<Lanes>(splat + k * MAX_LANES);
            }
            return (total + WEIGHT_SUM / 2) >> WEIGHT_SHIFT;
        }
    }
};

// One row of `lanes` bytes: the black level subtracted in place, the row widened into `middle` (whose
// reflected borders the caller fills afterwards, `reflectBorders`), nothing blurred yet.
template <int N>
[[gnu::always_inline]] inline void widenRow(std::uint8_t* row, std::uint16_t* middle, const Kernel& kernel,
                                            int lanes) {
    using Bytes = typename Width<N>::Bytes;
    using Lanes = typename Width<N>::Lanes;
    const Bytes black = perChannel<Bytes>(kernel.black);
    int j = 0;
    for (; j + N <= lanes; j += N) {
        Bytes b = load<Bytes>(row + j);
        b = (b - black) & (b > black);
        std::memcpy(row + j, &b, sizeof b);
        const Lanes wide = __builtin_convertvector(b, Lanes);
        std::memcpy(middle + j, &wide, sizeof wide);
    }
    for (; j < lanes; ++j) {
        const std::uint8_t level = kernel.black[static_cast<std::size_t>(j % CHANNELS)];
        row[j] = row[j] > level ? static_cast<std::uint8_t>(row[j] - level) : 0;
        middle[j] = row[j];
    }
}

template <int N, int R>
[[gnu::always_inline]] inline void blurRow(const std::uint16_t* const* taps, const Kernel& kernel,
                                           std::uint16_t* out, int lanes) {
    const Window<N, R> window(taps, kernel);
    for (int j = 0; j < lanes; j += N) {
        const auto sum = window.sum(j);
        std::memcpy(out + j, &sum, sizeof sum);
    }
}

// The vector with lane i taken from lane i XOR K: K = 1 swaps neighbouring lanes, K = 2 neighbouring pairs.
template <std::size_t K, typename V, std::size_t... I>
[[gnu::always_inline]] inline V swapLanes(V v, std::index_sequence<I...>) {
    return __builtin_shufflevector(v, v, (I ^ K)...);
}

// What sharpening needs in every lane, made once per row: the amounts, the luma weights (LUMA_WEIGHTS in
// each pixel's lanes) and all ones in the colour lanes.
template <int N>
struct SharpenLanes {
    using Signed = typename Width<N>::Signed;
    Signed colour;
    Signed luma;
    Signed lumaWeights;
    Signed colourLanes;

    [[gnu::always_inline]] explicit SharpenLanes(const UnsharpMask::Amounts& amounts)
        : colour(Signed{} + static_cast<std::int16_t>(amounts.colour)),
          luma(Signed{} + static_cast<std::int16_t>(amounts.luma)),
          lumaWeights(perChannel<Signed>(LUMA_WEIGHTS)),
          colourLanes(perChannel<Signed>({0xFF, 0xFF, 0xFF, 0}) != 0) {}
};

// c + ⌊(colour·d + luma·d_y + 1) / 2⌋, clamped, for the colour lanes of one vector, d being c − blurred and
// d_y the luma of the pixel's three d; alpha lanes keep c. The weighted d are summed within each pixel by
// two swaps, so d_y lands in all four of its lanes. At most 16·255 + 16·255 of detail: 16 bits hold it.
template <int N>
[[gnu::always_inline]] inline typename Width<N>::Bytes sharpen(typename Width<N>::Bytes picture,
                                                               typename Width<N>::Lanes blurred,
                                                               const SharpenLanes<N>& k) {
    using Signed = typename Width<N>::Signed;
    constexpr auto lanes = std::make_index_sequence<N>{};
    const Signed c = __builtin_convertvector(picture, Signed);
    const Signed d = c - __builtin_convertvector(blurred, Signed);
    const Signed weighted = d * k.lumaWeights;
    const Signed pairs = weighted + swapLanes<1>(weighted, lanes);
    const Signed pixel = pairs + swapLanes<2>(pairs, lanes);
    const Signed lumaDetail = (pixel + (1 << (LUMA_SHIFT - 1))) >> LUMA_SHIFT;
    Signed v = c + ((d * k.colour + lumaDetail * k.luma + 1) >> 1);
    v &= v > 0;
    const Signed high = v > 255;
    v = (v & ~high) | (high & 255);
    return __builtin_convertvector((v & k.colourLanes) | (c & ~k.colourLanes), typename Width<N>::Bytes);
}

// One output row: blurred across the rows `taps` points at and sharpened into `row` in place.
template <int N, int R>
[[gnu::always_inline]] inline void sharpenRow(const std::uint16_t* const* taps, const Kernel& kernel,
                                              std::uint8_t* row, int lanes) {
    using Bytes = typename Width<N>::Bytes;
    const SharpenLanes<N> constants(kernel.amounts);
    const Window<N, R> window(taps, kernel);
    int j = 0;
    for (; j + N <= lanes; j += N) {
        const Bytes b = sharpen<N>(load<Bytes>(row + j), window.sum(j), constants);
        std::memcpy(row + j, &b, sizeof b);
    }
    if (j < lanes) {  // the row's last bytes: a whole vector worked on a copy, part of it kept
        const auto n = static_cast<std::size_t>(lanes - j);
        Bytes b{};
        std::memcpy(&b, row + j, n);
        b = sharpen<N>(b, window.sum(j), constants);
        std::memcpy(row + j, &b, n);
    }
}

void reflectBorders(std::uint16_t* middle, int radius, int width) {
    for (int x = 1; x <= radius; ++x) {
        std::memcpy(middle - CHANNELS * x, middle + CHANNELS * reflect(-x, width), CHANNELS * 2);
        std::memcpy(middle + CHANNELS * (width - 1 + x), middle + CHANNELS * reflect(width - 1 + x, width),
                    CHANNELS * 2);
    }
}

// The two passes at each vector width and radius: rows (black level, widening, blur along the row), then
// columns (blur across the rows, sharpening).
using RowPass = void (*)(std::uint8_t* row, std::uint16_t* middle, const std::uint16_t* const* taps,
                         const Kernel& kernel, std::uint16_t* out, int lanes);
using ColumnPass = void (*)(const std::uint16_t* const* taps, const Kernel& kernel, std::uint8_t* row,
                            int lanes);

template <int R>
void rowsPlain(std::uint8_t* row, std::uint16_t* middle, const std::uint16_t* const* taps,
               const Kernel& kernel, std::uint16_t* out, int lanes) {
    widenRow<8>(row, middle, kernel, lanes);
    reflectBorders(middle, kernel.radius, lanes / CHANNELS);
    blurRow<8, R>(taps, kernel, out, lanes);
}

template <int R>
void columnsPlain(const std::uint16_t* const* taps, const Kernel& kernel, std::uint8_t* row, int lanes) {
    sharpenRow<8, R>(taps, kernel, row, lanes);
}

#if defined(__x86_64__) && defined(__GNUC__)
template <int R>
__attribute__((target("avx2"))) void rowsWide(std::uint8_t* row, std::uint16_t* middle,
                                              const std::uint16_t* const* taps, const Kernel& kernel,
                                              std::uint16_t* out, int lanes) {
    widenRow<16>(row, middle, kernel, lanes);
    reflectBorders(middle, kernel.radius, lanes / CHANNELS);
    blurRow<16, R>(taps, kernel, out, lanes);
}

template <int R>
__attribute__((target("avx2"))) void columnsWide(const std::uint16_t* const* taps, const Kernel& kernel,
                                                 std::uint8_t* row, int lanes) {
    sharpenRow<16, R>(taps, kernel, row, lanes);
}
#else
template <int R>
void rowsWide(std::uint8_t* row, std::uint16_t* middle, const std::uint16_t* const* taps,
              const Kernel& kernel, std::uint16_t* out, int lanes) {
    rowsPlain<R>(row, middle, taps, kernel, out, lanes);
}

template <int R>
void columnsWide(const std::uint16_t* const* taps, const Kernel& kernel, std::uint8_t* row, int lanes) {
    columnsPlain<R>(taps, kernel, row, lanes);
}
#endif

// The passes for a radius, at the widest vectors this processor runs.
std::pair<RowPass, ColumnPass> passesFor(int radius) {
    const bool wide = useWideVectors();
    if (radius == UNROLLED_RADIUS) {
        return wide ? std::pair<RowPass, ColumnPass>{rowsWide<UNROLLED_RADIUS>, columnsWide<UNROLLED_RADIUS>}
                    : std::pair<RowPass, ColumnPass>{rowsPlain<UNROLLED_RADIUS>,
                                                     columnsPlain<UNROLLED_RADIUS>};
    }
    return wide ? std::pair<RowPass, ColumnPass>{rowsWide<0>, columnsWide<0>}
                : std::pair<RowPass, ColumnPass>{rowsPlain<0>, columnsPlain<0>};
}

}  // namespace

UnsharpMask::UnsharpMask(double sigma, Amounts amounts) : amounts_(amounts) {
    if (!(sigma >= 0.1 && sigma <= 64.0)) {
        throw std::invalid_argument("Máscara de enfoque con sigma fuera de 0,1..64");
    }
    if (amounts.colour < 0 || amounts.colour > 16 || amounts.luma < 0 || amounts.luma > 16) {
        throw std::invalid_argument("Máscara de enfoque con intensidad fuera de 0..16 medios");
    }
    const int size = static_cast<int>(std::lround(6.0 * sigma + 1.0)) | 1;
    radius_ = (size - 1) / 2;
    std::vector<double> g(static_cast<std::size_t>(radius_) + 1);
    double total = 0.0;
    for (int k = 0; k <= radius_; ++k) {
        g[static_cast<std::size_t>(k)] = std::exp(-(k * k) / (2.0 * sigma * sigma));
        total += k == 0 ? g[0] : 2.0 * g[static_cast<std::size_t>(k)];
    }
    weights_.resize(g.size());
    int sides = 0;
    for (int k = 1; k <= radius_; ++k) {
        const auto w =
            static_cast<std::uint16_t>(std::lround(WEIGHT_SUM * g[static_cast<std::size_t>(k)] / total));
        weights_[static_cast<std::size_t>(k)] = w;
        sides += 2 * w;
    }
    weights_[0] = static_cast<std::uint16_t>(WEIGHT_SUM - sides);
    splat_.resize(weights_.size() * MAX_LANES);
    for (std::size_t k = 0; k < weights_.size(); ++k) {
        std::fill_n(splat_.begin() + static_cast<std::ptrdiff_t>(k * MAX_LANES), MAX_LANES, weights_[k]);
    }
}

void UnsharpMask::apply(cv::Mat& picture, const std::array<std::uint8_t, 3>& blackLevel) {
    if (picture.type() != CV_8UC4 || picture.empty()) {
        throw std::invalid_argument("Imagen que no es BGRA de 8 bits");
    }
    const int width = picture.cols;
    const int height = picture.rows;
    const int lanes = CHANNELS * width;
    stride_ = static_cast<std::size_t>((lanes + MAX_LANES - 1) / MAX_LANES * MAX_LANES);
    // One row widened, with `radius_` reflected pixels each side and room for the last vector's overrun.
    padded_.resize(static_cast<std::size_t>(CHANNELS * (width + 2 * radius_)) + stride_);
    rows_.resize(stride_ * static_cast<std::size_t>(height));
    taps_.resize(static_cast<std::size_t>(std::max(2 * radius_ + 1, height + 2 * radius_)));

    const Kernel kernel{
        splat_.data(), radius_, amounts_, {blackLevel[0], blackLevel[1], blackLevel[2], std::uint8_t{0}}};
    const auto [rows, columns] = passesFor(radius_);

    std::uint16_t* middle = padded_.data() + CHANNELS * radius_;
    for (int k = -radius_; k <= radius_; ++k) {
        taps_[static_cast<std::size_t>(radius_ + k)] = middle + CHANNELS * k;
    }
    for (int y = 0; y < height; ++y) {
        rows(picture.ptr<std::uint8_t>(y), middle, taps_.data() + radius_, kernel,
             rows_.data() + stride_ * static_cast<std::size_t>(y), lanes);
    }
    // Row pointers for rows −r … height − 1 + r, reflected, so each output row reads a window of them.
    for (int i = 0; i < height + 2 * radius_; ++i) {
        taps_[static_cast<std::size_t>(i)] =
            rows_.data() + stride_ * static_cast<std::size_t>(reflect(i - radius_, height));
    }
    for (int y = 0; y < height; ++y) {
        columns(taps_.data() + radius_ + y, kernel, picture.ptr<std::uint8_t>(y), lanes);
    }
}

}  // namespace tarvelin::pipeline
