#include "rectification/ComponentWarp.h"

#include <algorithm>
#include <cstring>

#include "common/WideVectors.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace tarvelin::pipeline {

namespace {

inline std::uint8_t sampleAt(const ComponentView& s, int x, int y, std::uint8_t border) {
    if (x < 0 || y < 0 || x >= s.cols || y >= s.rows) {
        return border;
    }
    return s
        .data[static_cast<std::size_t>(y) * s.stride + static_cast<std::size_t>(x) * s.channels + s.channel];
}

inline std::uint8_t bilinear(const ComponentView& s, int x, int y, int fraction, std::uint8_t border) {
    const int fx = fraction & 31;
    const int fy = fraction >> 5;
    const int sum =
        sampleAt(s, x, y, border) * (32 - fx) * (32 - fy) + sampleAt(s, x + 1, y, border) * fx * (32 - fy) +
        sampleAt(s, x, y + 1, border) * (32 - fx) * fy + sampleAt(s, x + 1, y + 1, border) * fx * fy;
    return static_cast<std::uint8_t>((sum + 512) >> 10);
}

#if defined(__x86_64__) && defined(__GNUC__)

// Eight samples at a time: the byte offsets come from the positions by one multiply-add, (x, y)·(channels,
// stride); one gather per source row reads each sample's left pixel and, in the same four bytes, its right
// one (channels ≤ 3) or a second gather reads it (4 channels); the weights are built from the fraction in
// registers, and the two multiply-adds of 16-bit pairs give Σ w_k · s_k. A block with a sample outside the
// safe interior goes through the plain code.
__attribute__((target("avx2"))) int bilinearRowWide(const ComponentView& s, const std::int16_t* positions,
                                                    const std::uint16_t* fractions, std::uint8_t border,
                                                    std::uint8_t* out, int count) {
    if (s.stride >= 0x8000 || s.channels > 4) {
        return 0;  // the offsets' multiply-add takes the stride as a 16-bit factor
    }
    const auto stride = static_cast<int>(s.stride);
    const int right = s.channels < 4 ? s.channels : 0;  // the right pixel's byte within the first gather
    const __m256i factors = _mm256_set1_epi32(
        static_cast<int>((static_cast<unsigned>(stride) << 16) | static_cast<unsigned>(s.channels)));
    const __m256i channel = _mm256_set1_epi32(s.channel);
    const __m256i lastX = _mm256_set1_epi32(s.cols - 2);
    const __m256i lastY = _mm256_set1_epi32(s.rows - 3);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i thirtyTwo = _mm256_set1_epi32(32);
    const __m256i low5 = _mm256_set1_epi32(31);
    const __m256i half = _mm256_set1_epi32(512);
    // Byte 0 and byte `right` of each 32-bit lane, zero-extended to the lane's two 16-bit halves.
    const auto r = static_cast<char>(right);
    const __m256i pairOf = _mm256_setr_epi8(
        0, -1, r, -1, 4, -1, static_cast<char>(4 + r), -1, 8, -1, static_cast<char>(8 + r), -1, 12, -1,
        static_cast<char>(12 + r), -1, 0, -1, r, -1, 4, -1, static_cast<char>(4 + r), -1, 8, -1,
        static_cast<char>(8 + r), -1, 12, -1, static_cast<char>(12 + r), -1);
    const __m256i firstByte = _mm256_set1_epi32(0xFF);
    const auto* base = reinterpret_cast<const int*>(s.data);
    const auto* below = reinterpret_cast<const int*>(s.data + stride);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i xy = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(positions + 2 * i));
        const __m256i x = _mm256_srai_epi32(_mm256_slli_epi32(xy, 16), 16);
        const __m256i y = _mm256_srai_epi32(xy, 16);
        const __m256i outside =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(x, lastX), _mm256_cmpgt_epi32(zero, x)),
                            _mm256_or_si256(_mm256_cmpgt_epi32(y, lastY), _mm256_cmpgt_epi32(zero, y)));
        if (!_mm256_testz_si256(outside, outside)) {
            bilinearRowPlain(s, positions + 2 * i, fractions + i, border, out + i, 8);
            continue;
        }
        const __m256i offset = _mm256_add_epi32(_mm256_madd_epi16(xy, factors), channel);
        __m256i top = _mm256_i32gather_epi32(base, offset, 1);
        __m256i bottom = _mm256_i32gather_epi32(below, offset, 1);
        if (right == 0) {
            // Four-byte pixels: the right pixel is a gather of its own, placed in the upper 16 bits.
            const __m256i next = _mm256_add_epi32(offset, _mm256_set1_epi32(4));
            top = _mm256_or_si256(
                _mm256_and_si256(top, firstByte),
                _mm256_slli_epi32(_mm256_and_si256(_mm256_i32gather_epi32(base, next, 1), firstByte), 16));
            bottom = _mm256_or_si256(
                _mm256_and_si256(bottom, firstByte),
                _mm256_slli_epi32(_mm256_and_si256(_mm256_i32gather_epi32(below, next, 1), firstByte), 16));
        } else {
            top = _mm256_shuffle_epi8(top, pairOf);
            bottom = _mm256_shuffle_epi8(bottom, pairOf);
        }
        const __m256i f =
            _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(fractions + i)));
        const __m256i fx = _mm256_and_si256(f, low5);
        const __m256i fy = _mm256_srli_epi32(f, 5);
        // (32 − fx, fx) in 16-bit halves, times (32 − fy) for the top row and fy for the bottom one.
        const __m256i across = _mm256_or_si256(_mm256_sub_epi32(thirtyTwo, fx), _mm256_slli_epi32(fx, 16));
        const __m256i up = _mm256_sub_epi32(thirtyTwo, fy);
        const __m256i topWeights = _mm256_mullo_epi16(across, _mm256_or_si256(up, _mm256_slli_epi32(up, 16)));
        const __m256i bottomWeights =
            _mm256_mullo_epi16(across, _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16)));
        __m256i sum =
            _mm256_add_epi32(_mm256_madd_epi16(top, topWeights), _mm256_madd_epi16(bottom, bottomWeights));
        sum = _mm256_srli_epi32(_mm256_add_epi32(sum, half), 10);
        // Eight values under 256 in 32-bit lanes -> eight bytes (each 128-bit half packs its own four).
        const __m256i words = _mm256_packus_epi32(sum, sum);
        const __m256i bytes = _mm256_packus_epi16(words, words);
        const auto low = static_cast<std::uint32_t>(_mm256_extract_epi32(bytes, 0));
        const auto high = static_cast<std::uint32_t>(_mm256_extract_epi32(bytes, 4));
        std::memcpy(out + i, &low, 4);
        std::memcpy(out + i + 4, &high, 4);
    }
    return i;
}

#else

int bilinearRowWide(const ComponentView&, const std::int16_t*, const std::uint16_t*, std::uint8_t,
                    std::uint8_t*, int) {
    return 0;
}

#endif

}  // namespace

void bilinearRowPlain(const ComponentView& source, const std::int16_t* positions,
                      const std::uint16_t* fractions, std::uint8_t border, std::uint8_t* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = bilinear(source, positions[2 * i], positions[2 * i + 1], fractions[i], border);
    }
}

void prefetchRow(const ComponentView& source, const std::int16_t* positions, int count) {
    // Samples a little under a cache line of source bytes apart: neighbouring samples lie about a pixel
    // apart when the warp shrinks (and closer when it enlarges).
    const int step = std::max(1, 48 / source.channels);
    for (int i = 0; i < count; i += step) {
        const int x = positions[2 * i];
        const int y = positions[2 * i + 1];
        if (x < 0 || y < 0 || x >= source.cols || y + 1 >= source.rows) {
            continue;
        }
        const std::uint8_t* p = source.data + static_cast<std::size_t>(y) * source.stride +
                                static_cast<std::size_t>(x) * source.channels;
        __builtin_prefetch(p);
        __builtin_prefetch(p + source.stride);
    }
}

void bilinearRow(const ComponentView& source, const std::int16_t* positions, const std::uint16_t* fractions,
                 std::uint8_t border, std::uint8_t* out, int count) {
    const int done = useWideVectors() ? bilinearRowWide(source, positions, fractions, border, out, count) : 0;
    bilinearRowPlain(source, positions + 2 * done, fractions + done, border, out + done, count - done);
}

}  // namespace tarvelin::pipeline
