#include "framing/EdgeLines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>

#include <opencv2/imgproc.hpp>

namespace tarvelin::pipeline::framing {

namespace {

// A 3×3 Sobel response this strong is a step of about six grey levels between neighbours.
constexpr int GRADIENT_FLOOR = 24;
// A run fitted by a line whose pixels stray further than this (rms, px) is a curve, not an edge.
constexpr double MAX_RESIDUAL = 0.9;

struct Run {
    LineSums sums;
    EdgeLine line;
    double residual = 0.0;
    bool used = false;
};

// Least squares c = slope·a + offset; false for a run too short along its axis to fit.
bool fit(const LineSums& s, bool horizontal, Run& run) {
    const double varA = s.aa - s.a * s.a / s.n;
    if (s.n < 3.0 || varA <= 1e-9) {
        return false;
    }
    const double slope = (s.ac - s.a * s.c / s.n) / varA;
    const double offset = (s.c - slope * s.a) / s.n;
    // Residual sum of squares of the fit, from the sums alone.
    const double rss = std::max(0.0, s.cc - 2 * slope * s.ac - 2 * offset * s.c + slope * slope * s.aa +
                                         2 * slope * offset * s.a + offset * offset * s.n);
    run.sums = s;
    run.line = {horizontal, slope, offset, s.from + 0.5, s.to + 0.5, s.n};
    run.line.offset += 0.5 - slope * 0.5;  // pixel centres: c + 0.5 = slope·(a + 0.5) + offset'
    run.residual = std::sqrt(rss / s.n);
    return true;
}

// Pixels whose gradient across the edge direction is strong, of one sign, the ridge along the gradient.
void ridgeMask(const cv::Mat& across, const cv::Mat& along, bool horizontal, int sign, cv::Mat& mask) {
    mask.create(across.size(), CV_8UC1);
    mask.setTo(0);
    const int rows = across.rows;
    const int cols = across.cols;
    for (int y = 1; y < rows - 1; ++y) {
        const auto* g = across.ptr<std::int16_t>(y);
        const auto* o = along.ptr<std::int16_t>(y);
        auto* m = mask.ptr<std::uint8_t>(y);
        const auto* gUp = across.ptr<std::int16_t>(y - 1);
        const auto* gDown = across.ptr<std::int16_t>(y + 1);
        for (int x = 1; x < cols - 1; ++x) {
            const int v = g[x] * sign;
            if (v < GRADIENT_FLOOR || v < 2 * std::abs(o[x])) {
                continue;
            }
            const int before = (horizontal ? gUp[x] : g[x - 1]) * sign;
            const int after = (horizontal ? gDown[x] : g[x + 1]) * sign;
            if (v >= before && v > after) {
                m[x] = 255;
            }
        }
    }
}

void collectRuns(const cv::Mat& mask, bool horizontal, double minLength, EdgeWork& work,
                 std::vector<Run>& runs) {
    const int count =
        cv::connectedComponentsWithStats(mask, work.labels, work.stats, work.centroids, 8, CV_32S);
    // A run is cut into pieces CHUNK pixels long, each fitted on its own: an edge that touches another
    // (a corner, a button beside the frame) keeps its straight pieces, which are joined again below. Runs
    // too short along the edge for one piece (most are specks of texture) are left out before their pixels
    // are summed; each kept run's pieces lie side by side in `pieces`, from the chunk its extent starts in.
    const double minPiece = std::max(4.0, std::min(static_cast<double>(CHUNK) * 0.6, minLength / 4.0));
    const int alongStart = horizontal ? cv::CC_STAT_LEFT : cv::CC_STAT_TOP;
    const int alongSize = horizontal ? cv::CC_STAT_WIDTH : cv::CC_STAT_HEIGHT;
    constexpr int SPECK = std::numeric_limits<int>::min();
    work.firstPiece.assign(static_cast<std::size_t>(count), SPECK);
    int pieceCount = 0;
    for (int label = 1; label < count; ++label) {
        const int from = work.stats.at<std::int32_t>(label, alongStart);
        const int size = work.stats.at<std::int32_t>(label, alongSize);
        if (size >= minPiece) {
            work.firstPiece[static_cast<std::size_t>(label)] = pieceCount - from / CHUNK;
            pieceCount += (from + size - 1) / CHUNK - from / CHUNK + 1;
        }
    }
    work.pieces.assign(static_cast<std::size_t>(pieceCount), LineSums{});
    for (int y = 0; y < work.labels.rows; ++y) {
        const auto* l = work.labels.ptr<std::int32_t>(y);
        for (int x = 0; x < work.labels.cols; ++x) {
            if (l[x] == 0) {
                continue;
            }
            const int first = work.firstPiece[static_cast<std::size_t>(l[x])];
            if (first == SPECK) {
                continue;
            }
            const int a = horizontal ? x : y;
            work.pieces[static_cast<std::size_t>(first + a / CHUNK)].add(a, horizontal ? y : x);
        }
    }
    for (const LineSums& sums : work.pieces) {
        Run run;
        if (sums.n > 0.0 && sums.to - sums.from + 1 >= minPiece && fit(sums, horizontal, run) &&
            run.residual <= MAX_RESIDUAL &&
            std::abs(run.line.slope) <= std::tan(MAX_TILT_DEGREES * std::numbers::pi / 180.0)) {
            runs.push_back(run);
        }
    }
}

// Joins pieces of one line: runs of the same sign whose lines agree where they meet.
void joinPieces(std::vector<Run>& runs, bool horizontal) {
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.line.from < b.line.from; });
    bool joined = true;
    while (joined) {
        joined = false;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (runs[i].used) {
                continue;
            }
            for (std::size_t j = i + 1; j < runs.size(); ++j) {
                if (runs[j].used) {
                    continue;
                }
                const EdgeLine& a = runs[i].line;
                const EdgeLine& b = runs[j].line;
                const double gap = std::max(a.from, b.from) - std::min(a.to, b.to);
                const double span = std::max(a.to, b.to) - std::min(a.from, b.from);
                if (gap > 0.5 * span) {
                    continue;
                }
                // Each line must pass within a pixel and a half of the other's middle.
                const double midA = 0.5 * (a.from + a.to);
                const double midB = 0.5 * (b.from + b.to);
                if (std::abs(a.across(midB) - b.across(midB)) > 1.5 ||
                    std::abs(b.across(midA) - a.across(midA)) > 1.5) {
                    continue;
                }
                LineSums together = runs[i].sums;
                together.add(runs[j].sums);
                Run merged;
                if (fit(together, horizontal, merged) && merged.residual <= MAX_RESIDUAL) {
                    runs[i] = merged;
                    runs[j].used = true;
                    joined = true;
                }
            }
        }
    }
    std::erase_if(runs, [](const Run& r) { return r.used; });
}

}  // namespace

std::vector<EdgeLine> findEdgeLines(const cv::Mat& small, double minLength, EdgeWork& work) {
    cv::Sobel(small, work.gx, CV_16S, 1, 0, 3);
    cv::Sobel(small, work.gy, CV_16S, 0, 1, 3);
    std::vector<EdgeLine> lines;
    for (const bool horizontal : {true, false}) {
        std::vector<Run> runs;
        for (const int sign : {1, -1}) {
            std::vector<Run> signed_;
            ridgeMask(horizontal ? work.gy : work.gx, horizontal ? work.gx : work.gy, horizontal, sign,
                      work.mask);
            collectRuns(work.mask, horizontal, minLength, work, signed_);
            joinPieces(signed_, horizontal);
            runs.insert(runs.end(), signed_.begin(), signed_.end());
        }
        std::erase_if(runs, [&](const Run& r) { return r.line.length() < minLength; });
        std::sort(runs.begin(), runs.end(),
                  [](const Run& a, const Run& b) { return a.line.pixels > b.line.pixels; });
        if (runs.size() > MAX_LINES) {
            runs.resize(MAX_LINES);
        }
        for (const Run& run : runs) {
            lines.push_back(run.line);
        }
    }
    return lines;
}

}  // namespace tarvelin::pipeline::framing
