/*
 * Converts three equal-size planes of BT.601 limited-range Y, U and V to opaque BGRA in 20-bit
 * fixed point, one row at a time. For each row yuvToBgra first lets rowWide take whole groups of
 * eight pixels, when useWideVectors allows it, and then hands the rest of the row to rowPlain.
 * rowPlain computes the same sums pixel by pixel. Where AVX2 is not compiled in, rowWide converts
 * nothing, so rowPlain does the whole row.
 */
#include "planes/Bt601.h"

#include <algorithm>
#include <cstdint>

#include "common/WideVectors.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace tarvelin::pipeline {

namespace {

// Coefficients are scaled by 2²⁰. HALF is one half in that scale and is added once, so each final
// shift rounds to nearest instead of truncating.
constexpr int SHIFT = 20;
constexpr int HALF = 1 << (SHIFT - 1);
constexpr int CY = 1220542;   // 255/219 · 2²⁰
constexpr int CVR = 1673527;  // 1.402 · 255/224 · 2²⁰
constexpr int CVG = -852492;  // −0.714136 · 255/224 · 2²⁰
constexpr int CUG = -409993;  // −0.344136 · 255/224 · 2²⁰
constexpr int CUB = 2116026;  // 1.772 · 255/224 · 2²⁰

inline std::uint8_t clampByte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// The definition, pixel by pixel.
void rowPlain(const std::uint8_t* ys, const std::uint8_t* us, const std::uint8_t* vs, std::uint8_t* bgra,
              int count) {
    for (int x = 0; x < count; ++x) {
        // Luma under 16 counts as black instead of going negative. HALF rides in luma, so each
        // channel is rounded once. Example: Y=235 and U=V=128 give (219·1220542 + 2¹⁹) >> 20 = 255
        // for all three channels. The largest sums stay well inside a 32-bit int.
        const int luma = std::max(ys[x] - 16, 0) * CY + HALF;
        const int du = us[x] - 128;
        const int dv = vs[x] - 128;
        bgra[4 * x] = clampByte((luma + CUB * du) >> SHIFT);
        bgra[4 * x + 1] = clampByte((luma + CVG * dv + CUG * du) >> SHIFT);
        bgra[4 * x + 2] = clampByte((luma + CVR * dv) >> SHIFT);
        bgra[4 * x + 3] = 255;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)

// Reads exactly eight bytes and zero-extends them to eight 32-bit lanes, so the caller must keep x
// + 8 ≤ count.
__attribute__((target("avx2"))) inline __m256i widen(const std::uint8_t* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// Signed saturation to 16 bits here, followed by the unsigned byte pack, clamps each channel to
// 0..255 just as clampByte does.
__attribute__((target("avx2"))) inline __m128i narrow(__m256i v) {
    return _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

// Eight pixels at a time in 32-bit lanes, the same sums; the two saturating packs (32 -> 16 -> 8 bits) are
// the clamp, and byte and word unpacks interleave B, G, R and the opaque alpha.
__attribute__((target("avx2"))) int rowWide(const std::uint8_t* ys, const std::uint8_t* us,
                                            const std::uint8_t* vs, std::uint8_t* bgra, int count) {
    const __m256i sixteen = _mm256_set1_epi32(16);
    const __m256i centre = _mm256_set1_epi32(128);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i cy = _mm256_set1_epi32(CY);
    const __m256i half = _mm256_set1_epi32(HALF);
    const __m256i cub = _mm256_set1_epi32(CUB);
    const __m256i cug = _mm256_set1_epi32(CUG);
    const __m256i cvg = _mm256_set1_epi32(CVG);
    const __m256i cvr = _mm256_set1_epi32(CVR);
    const __m128i opaque = _mm_set1_epi16(255);
    int x = 0;
    // Only full groups of eight are converted here. With count 13, x ends at 8 and rowPlain
    // converts pixels 8 to 12.
    for (; x + 8 <= count; x += 8) {
        const __m256i du = _mm256_sub_epi32(widen(us + x), centre);
        const __m256i dv = _mm256_sub_epi32(widen(vs + x), centre);
        const __m256i luma = _mm256_add_epi32(
            _mm256_mullo_epi32(_mm256_max_epi32(_mm256_sub_epi32(widen(ys + x), sixteen), zero), cy), half);
        const __m256i b = _mm256_srai_epi32(_mm256_add_epi32(luma, _mm256_mullo_epi32(du, cub)), SHIFT);
        const __m256i g = _mm256_srai_epi32(
            _mm256_add_epi32(luma,
                             _mm256_add_epi32(_mm256_mullo_epi32(dv, cvg), _mm256_mullo_epi32(du, cug))),
            SHIFT);
        const __m256i r = _mm256_srai_epi32(_mm256_add_epi32(luma, _mm256_mullo_epi32(dv, cvr)), SHIFT);
        const __m128i bg = _mm_packus_epi16(narrow(b), narrow(g));  // B0..B7 G0..G7
        const __m128i ra = _mm_packus_epi16(narrow(r), opaque);     // R0..R7 255…
        // Gives pairs B0 G0 B1 G1 … and R0 A0 R1 A1 …. The 16-bit unpacks then make B G R A for
        // pixels 0–3 (lo) and 4–7 (hi).
        const __m128i bgPairs = _mm_unpacklo_epi8(bg, _mm_srli_si128(bg, 8));
        const __m128i raPairs = _mm_unpacklo_epi8(ra, _mm_srli_si128(ra, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bgra + 4 * x), _mm_unpacklo_epi16(bgPairs, raPairs));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bgra + 4 * x + 16), _mm_unpackhi_epi16(bgPairs, raPairs));
    }
    return x;
}

#else

int rowWide(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, std::uint8_t*, int) {
    return 0;
}

#endif

}  // namespace

void yuvToBgra(const cv::Mat& y, const cv::Mat& u, const cv::Mat& v, cv::Mat& out) {
    CV_Assert(y.type() == CV_8UC1 && u.type() == CV_8UC1 && v.type() == CV_8UC1 && u.size() == y.size() &&
              v.size() == y.size());
    out.create(y.size(), CV_8UC4);
    // The wide or plain choice is made once for the whole picture.
    const bool wide = useWideVectors();
    for (int row = 0; row < y.rows; ++row) {
        const std::uint8_t* ys = y.ptr<std::uint8_t>(row);
        const std::uint8_t* us = u.ptr<std::uint8_t>(row);
        const std::uint8_t* vs = v.ptr<std::uint8_t>(row);
        std::uint8_t* bgra = out.ptr<std::uint8_t>(row);
        // done counts the pixels rowWide already wrote. rowPlain resumes at that offset, which is
        // four bytes per pixel in out.
        const int done = wide ? rowWide(ys, us, vs, bgra, y.cols) : 0;
        rowPlain(ys + done, us + done, vs + done, bgra + 4 * done, y.cols - done);
    }
}

}  // namespace tarvelin::pipeline
