#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace tarvelin::pipeline {

// Separable Lanczos-3 resampling of 8-bit pictures of 1, 2 or 4 channels, all channels alike (no colour
// handling).
//
// When shrinking, the kernel is stretched by the shrink factor so that it also low-passes (antialiases);
// when enlarging it interpolates with the plain 6-tap kernel. Pixels beyond the border repeat the edge
// pixel. The weights of each axis are computed once per (source, destination) length and kept, as are the
// float working rows, so resampling a steady stream of same-sized pictures allocates nothing.
class LanczosScaler {
public:
    // Lobes of the windowed sinc: L(x) = sinc(x)·sinc(x/3) for |x| < 3.
    static constexpr int LOBES = 3;

    // Resamples src (CV_8UC1, CV_8UC2 or CV_8UC4) into dst, which must already be of src's type and the
    // wanted size.
    void resize(const cv::Mat& src, cv::Mat& dst);

private:
    // Four floats, the widest pixel: the storage unit of the working rows (a pixel of fewer channels is
    // read through a narrower vector type over the same floats).
    using Storage = float __attribute__((vector_size(16)));

    // The taps of one axis: output position i reads source positions first[i] + k, k < taps (clamped to
    // the source), with weight[i·taps + k]; a position's weights sum to 1.
    struct Axis {
        int srcLength = 0;
        int dstLength = 0;
        int taps = 0;
        std::vector<int> first;
        std::vector<float> weight;
    };
    static void prepare(Axis& axis, int srcLength, int dstLength);

    template <int N>
    void resizeChannels(const cv::Mat& src, cv::Mat& dst);

    Axis horizontal_;
    Axis vertical_;
    std::vector<Storage>
        rowIn_;                  // one source row as floats, with edge pixels repeated `taps` times each side
    std::vector<Storage> ring_;  // recent source rows resampled horizontally, dst.cols pixels each
    std::vector<int> ringRow_;   // the source row held by each ring slot, -1 when empty
    std::vector<const void*> rows_;  // the ring rows one output row reads, one per vertical tap
};

}  // namespace tarvelin::pipeline
