#include "framing/EdgeRefiner.h"

#include <algorithm>
#include <cmath>

namespace tarvelin::pipeline::framing {

namespace {

// A profile's step must be at least this many grey levels between the samples either side of it.
constexpr float STEP_FLOOR = 6.0F;
// Each profile's own step is looked for this many depths either side of the side's rise.
constexpr int STEP_WINDOW = 3;
// The frame's line: its half width as a share of the side (at least two pixels), how far it must stand
// out (grey levels), and how far inside its middle the map starts, as a share of the side.
constexpr double RIDGE_HALF_SHARE = 0.0045;
constexpr double RIDGE_FLOOR = 8.0;
// Where the re-fit knows where the map's edge lies, a fainter line counts (a blurred frame's line stands out
// by a few grey levels only), and of the ridges at least NEAR_RIDGE_SHARE as prominent as the most prominent
// the one nearest where the line should lie is taken; without that knowledge, of the ridges at least
// INNER_RIDGE_SHARE as prominent, the innermost: the line is the last mark before the map, where a bright
// strip of the screen beside the frame, which a blurred frame makes the more prominent, lies outside it.
constexpr double KNOWN_EDGE_RIDGE_FLOOR = 5.0;
constexpr double NEAR_RIDGE_SHARE = 0.2;
constexpr double INNER_RIDGE_SHARE = 0.35;
// The line lies at most this share of the side inside the most prominent ridge (when that is the strip); a
// ridge further in is the map's own (a lane along its edge).
constexpr double INNER_RIDGE_REACH = 0.025;

// A ridge or step counts as a mark of the frame at this share of the most prominent.
constexpr double MARK_SHARE = 0.35;
// How much the border's inner step (where the map shows through) adds to its outer one.
constexpr double INNER_STEP_WEIGHT = 0.5;
// Profiles keep off the corners, where the neighbouring sides' lines cross.
constexpr double END_MARGIN = 0.1;
// The agreeing points must spread over at least this share of the side.
constexpr double MIN_SPAN = 0.35;

bool isPeak(const std::vector<double>& scores, int j) {
    const int n = static_cast<int>(scores.size());
    const double v = scores[static_cast<std::size_t>(j)];
    return v > 0.0 && (j == 0 || v >= scores[static_cast<std::size_t>(j - 1)]) &&
           (j == n - 1 || v > scores[static_cast<std::size_t>(j + 1)]);
}

// The deepest local peak of `scores` at least `floor` high up to depth `deepest`; -1 when there is none.
int innermostPeak(const std::vector<double>& scores, double floor, int deepest) {
    for (int j = std::min(deepest, static_cast<int>(scores.size()) - 1); j >= 0; --j) {
        if (isPeak(scores, j) && scores[static_cast<std::size_t>(j)] >= floor) {
            return j;
        }
    }
    return -1;
}

int mostProminent(const std::vector<double>& scores) {
    int chosen = -1;
    for (std::size_t j = 0; j < scores.size(); ++j) {
        if (scores[j] > 0.0 && (chosen < 0 || scores[j] > scores[static_cast<std::size_t>(chosen)])) {
            chosen = static_cast<int>(j);
        }
    }
    return chosen;
}

// Of the local peaks of `scores` at least `floor` high, the one nearest `expected` (the higher on a tie);
// -1 when there is none.
int nearestPeak(const std::vector<double>& scores, double floor, double expected) {
    int chosen = -1;
    double chosenDistance = 0.0;
    const int n = static_cast<int>(scores.size());
    for (int j = 0; j < n; ++j) {
        const double v = scores[static_cast<std::size_t>(j)];
        if (!isPeak(scores, j) || v < floor) {
            continue;
        }
        const double distance = std::abs(j - expected);
        if (chosen < 0 || distance < chosenDistance ||
            (distance == chosenDistance && v > scores[static_cast<std::size_t>(chosen)])) {
            chosen = j;
            chosenDistance = distance;
        }
    }
    return chosen;
}

struct Line {
    cv::Point2d point;      // on the line
    cv::Point2d direction;  // unit
};

std::optional<cv::Point2d> meet(const Line& a, const Line& b) {
    const double det = a.direction.x * b.direction.y - a.direction.y * b.direction.x;
    if (std::abs(det) < 1e-9) {
        return std::nullopt;
    }
    const cv::Point2d d = b.point - a.point;
    const double t = (d.x * b.direction.y - d.y * b.direction.x) / det;
    return a.point + a.direction * t;
}

// A search's outline, found at a fraction of the resolution, may lie askew to the frame by several pixels
// from end to end, which smears the frame's narrow marks out of the mean profile. So the mean profiles of
// SKEW_GROUPS runs of neighbouring profiles are each matched against the mean of all (normalised
// correlation over the outer part, `window` depths, where the frame runs and the map does not), a line
// through their shifts along the side, each weighted by how well it matched, gives the skew, and the side
// is turned about its middle to follow it; twice, as the first turn leaves a little.
void straighten(const LumaView& luma, cv::Point2d& a, cv::Point2d& b, double length, int reach, int window,
                RefineWork& work) {
    const cv::Point2d inward(-(b - a).y / length, (b - a).x / length);
    const int depths = 2 * reach + 1;
    constexpr int perGroup = PROFILES / SKEW_GROUPS;
    const int maxShift = std::max(2, reach / 2);
    for (int round = 0; round < SKEW_ROUNDS; ++round) {
        work.profiles.assign(static_cast<std::size_t>(SKEW_GROUPS) * depths, 0.0F);
        for (int k = 0; k < PROFILES; ++k) {
            const double t = END_MARGIN + (1.0 - 2 * END_MARGIN) * (k + 0.5) / PROFILES;
            const cv::Point2d base = a + (b - a) * t;
            float* group = &work.profiles[static_cast<std::size_t>(k / perGroup) * depths];
            for (int j = 0; j < depths; ++j) {
                const cv::Point2d p = base + inward * static_cast<double>(j - reach);
                group[j] += luma.sample(p.x, p.y) / perGroup;
            }
        }
        work.mean.assign(static_cast<std::size_t>(depths), 0.0);
        for (int g = 0; g < SKEW_GROUPS; ++g) {
            for (int j = 0; j < depths; ++j) {
                work.mean[static_cast<std::size_t>(j)] +=
                    work.profiles[static_cast<std::size_t>(g) * depths + j] / SKEW_GROUPS;
            }
        }
        // Weighted least squares shift = c0 + slope·t over the groups.
        double sw = 0.0, st = 0.0, ss = 0.0, stt = 0.0, sts = 0.0;
        for (int g = 0; g < SKEW_GROUPS; ++g) {
            const float* group = &work.profiles[static_cast<std::size_t>(g) * depths];
            work.scores.assign(static_cast<std::size_t>(2 * maxShift + 1), -1.0);
            for (int shift = -maxShift; shift <= maxShift; ++shift) {
                // group[j + shift] against mean[j], each centred over their overlap
                const int lo = std::max(0, -shift);
                const int hi = std::min(window, depths - shift);
                const int n = hi - lo;
                double groupMean = 0.0, allMean = 0.0;
                for (int j = lo; j < hi; ++j) {
                    groupMean += group[j + shift];
                    allMean += work.mean[static_cast<std::size_t>(j)];
                }
                groupMean /= n;
                allMean /= n;
                double gm = 0.0, gg = 0.0, mm = 0.0;
                for (int j = lo; j < hi; ++j) {
                    const double x = group[j + shift] - groupMean;
                    const double y = work.mean[static_cast<std::size_t>(j)] - allMean;
                    gm += x * y;
                    gg += x * x;
                    mm += y * y;
                }
                work.scores[static_cast<std::size_t>(shift + maxShift)] =
                    gm / std::sqrt(std::max(1e-9, gg * mm));
            }
            int bestAt = 0;
            for (int i = 1; i < 2 * maxShift + 1; ++i) {
                if (work.scores[static_cast<std::size_t>(i)] >
                    work.scores[static_cast<std::size_t>(bestAt)]) {
                    bestAt = i;
                }
            }
            double shift = bestAt - maxShift;
            if (bestAt > 0 && bestAt < 2 * maxShift) {
                const double l = work.scores[static_cast<std::size_t>(bestAt - 1)];
                const double c = work.scores[static_cast<std::size_t>(bestAt)];
                const double r = work.scores[static_cast<std::size_t>(bestAt + 1)];
                const double denom = l - 2 * c + r;
                if (denom < 0.0) {
                    shift += std::clamp(0.5 * (l - r) / denom, -0.5, 0.5);
                }
            }
            const double t = END_MARGIN + (1.0 - 2 * END_MARGIN) * (g + 0.5) / SKEW_GROUPS;
            const double w = std::max(0.0, work.scores[static_cast<std::size_t>(bestAt)]);
            sw += w;
            st += w * t;
            ss += w * shift;
            stt += w * t * t;
            sts += w * t * shift;
        }
        const double var = stt - st * st / std::max(1e-12, sw);
        if (sw <= 0.0 || var <= 1e-12) {
            return;
        }
        // The frame lies `slope` px deeper at b's end than at a's: turn the side about its middle.
        const double slope = (sts - st * ss / sw) / var;
        a -= inward * (0.5 * slope);
        b += inward * (0.5 * slope);
    }
}

struct SideFit {
    Line line;
    double support = 0.0;
};

// The side from a to b (clockwise on screen, so its inward normal is (−dy, dx)), tracing what `nearIs` says.
std::optional<SideFit> fitSide(const LumaView& luma, cv::Point2d a, cv::Point2d b, double length, int reach,
                               const FrameInset& inset_, NearIs nearIs, Skew skew, RefineWork& work) {
    if (skew == Skew::MEASURED) {
        straighten(luma, a, b, length, reach,
                   std::min(2 * reach + 1, reach + static_cast<int>(0.5 * inset_.border * length)), work);
    }
    const bool knowsEdge = nearIs == NearIs::MAP_EDGE;
    // Where the border's outer edge and the line's middle should lie, px inward of the side.
    const double expectedBorder = knowsEdge ? -inset_.border * length : 0.0;
    const double expectedLine = knowsEdge ? -inset_.line * length : 0.0;
    const double frameWidth = inset_.border * length;

    const cv::Point2d dir = (b - a) / length;
    const cv::Point2d inward(-dir.y, dir.x);
    const int depths = 2 * reach + 1;
    work.profiles.resize(static_cast<std::size_t>(PROFILES) * depths);
    for (int k = 0; k < PROFILES; ++k) {
        const double t = END_MARGIN + (1.0 - 2 * END_MARGIN) * (k + 0.5) / PROFILES;
        const cv::Point2d base = a + dir * (t * length);
        float* row = &work.profiles[static_cast<std::size_t>(k) * depths];
        for (int j = 0; j < depths; ++j) {
            const cv::Point2d p = base + inward * static_cast<double>(j - reach);
            row[j] = luma.sample(p.x, p.y);
        }
    }
    // Mean and spread across profiles at each depth.
    work.mean.assign(static_cast<std::size_t>(depths), 0.0);
    work.spread.assign(static_cast<std::size_t>(depths), 0.0);
    for (int j = 0; j < depths; ++j) {
        double sum = 0.0;
        double squares = 0.0;
        for (int k = 0; k < PROFILES; ++k) {
            const double v = work.profiles[static_cast<std::size_t>(k) * depths + j];
            sum += v;
            squares += v * v;
        }
        const double mean = sum / PROFILES;
        work.mean[static_cast<std::size_t>(j)] = mean;
        work.spread[static_cast<std::size_t>(j)] = std::sqrt(std::max(0.0, squares / PROFILES - mean * mean));
    }
    const auto average = [](const std::vector<double>& values, int from, int to) {  // [from, to)
        double sum = 0.0;
        for (int j = from; j < to; ++j) {
            sum += values[static_cast<std::size_t>(j)];
        }
        return sum / std::max(1, to - from);
    };
    // The frame's outer edge, between depths j − 1 and j: a step in the mean profile into a plain band
    // the frame's width deep, with the busier map beyond it.
    const int band = std::max(2, static_cast<int>(std::lround(frameWidth)));
    const auto largest = [](const std::vector<double>& values, int from, int to) {  // [from, to)
        double most = 0.0;
        for (int j = from; j < to; ++j) {
            most = std::max(most, values[static_cast<std::size_t>(j)]);
        }
        return most;
    };
    // The frame's line, when it has one: a narrow bright ridge in the mean profile (the frame's border
    // beside it is dark), plain along the side, with the busier map inside it. Its middle is the sharpest
    // mark a blurred frame leaves.
    const int half = std::max(2, static_cast<int>(std::lround(RIDGE_HALF_SHARE * length)));
    const double ridgeFloor = knowsEdge ? KNOWN_EDGE_RIDGE_FLOOR : RIDGE_FLOOR;
    // Prominence of a ridge at each depth (0 where there is none).
    work.scores.assign(static_cast<std::size_t>(depths), 0.0);
    for (int j = half; j + half < depths; ++j) {
        const double before = work.mean[static_cast<std::size_t>(j - half)];
        const double at = work.mean[static_cast<std::size_t>(j)];
        const double after = work.mean[static_cast<std::size_t>(j + half)];
        const double prominence = std::max(0.0, std::min(at - before, at - after));
        const double plain = work.spread[static_cast<std::size_t>(j)];
        const double busy = largest(work.spread, std::min(depths - 1, j + 2 * half), depths);
        if (prominence > ridgeFloor && plain < 0.75 * prominence && busy > 1.5 * plain + 2.0) {
            work.scores[static_cast<std::size_t>(j)] = prominence;
        }
    }
    int ridge = mostProminent(work.scores);
    if (ridge >= 0) {
        const double top = work.scores[static_cast<std::size_t>(ridge)];
        ridge = knowsEdge ? nearestPeak(work.scores, NEAR_RIDGE_SHARE * top, reach + expectedLine)
                          : innermostPeak(work.scores, INNER_RIDGE_SHARE * top,
                                          ridge + static_cast<int>(std::lround(INNER_RIDGE_REACH * length)));
    }
    const bool onRidge = ridge >= 0;
    // Without a line the border is a plain band the frame's width deep: its outer edge is a step into it,
    // and where the map shows through at its inner edge, a second step the band's width further in (a flat
    // stretch of map beside the border makes its inner edge look like an outer one, but nothing answers it
    // further in). The strongest such pair (the inner step weighing half) marks the border.
    work.scores.assign(static_cast<std::size_t>(depths), 0.0);
    const auto stepAt = [&](int j) {  // between depths j − 1 and j
        return std::abs(average(work.mean, j - 2, j) - average(work.mean, j, j + 2));
    };
    double strongest = 0.0;
    for (int j = 2; j + 2 * band <= depths && !onRidge; ++j) {
        const double step = stepAt(j);
        const double plain = average(work.spread, j, j + band);
        const double busy = largest(work.spread, j + band, depths);
        if (busy > 1.5 * plain + 2.0 && step > plain) {
            double inner = 0.0;
            for (int k = j + band - 1; k <= j + band + 1 && k + 2 <= depths; ++k) {
                inner = std::max(inner, stepAt(k));
            }
            work.scores[static_cast<std::size_t>(j)] = step - plain + INNER_STEP_WEIGHT * inner;
            strongest = std::max(strongest, step - plain + INNER_STEP_WEIGHT * inner);
        }
    }
    const int best =
        onRidge ? ridge
                : (strongest > 0.0 ? nearestPeak(work.scores, MARK_SHARE * strongest, reach + expectedBorder)
                                   : -1);
    if (best < 0) {
        return std::nullopt;
    }
    // The border's outer edge is a step one way along the whole side (into the dark border, or out of it
    // where the frame is brighter than what lies outside): a profile's step the other way near it is
    // something else (the far edge of a bright strip beside the frame).
    const float polarity =
        onRidge || average(work.mean, best, best + 2) >= average(work.mean, best - 2, best) ? 1.0F : -1.0F;
    // Each profile's own edge: its strongest step near the rise.
    work.along.clear();
    work.across.clear();
    for (int k = 0; k < PROFILES; ++k) {
        const float* row = &work.profiles[static_cast<std::size_t>(k) * depths];
        // The step between depths j − 1 and j, each side averaged over two samples against the camera's
        // noise; on a ridge, the ridge's height over its surroundings at j instead.
        const auto mark = [&](int j) {
            if (onRidge) {
                return (2.0F * row[j] - row[std::max(0, j - half)] - row[std::min(depths - 1, j + half)]) *
                       0.5F;
            }
            return 0.5F * polarity * (row[j] + row[j + 1] - row[j - 1] - row[j - 2]);
        };
        const int lo = std::max(2, best - STEP_WINDOW);
        const int hi = std::min(depths - 2, best + STEP_WINDOW);
        int at = -1;
        float strongest = STEP_FLOOR;
        for (int j = lo; j <= hi; ++j) {
            if (mark(j) > strongest) {
                strongest = mark(j);
                at = j;
            }
        }
        if (at < 0) {
            continue;
        }
        double offset = 0.0;
        if (at - 1 >= lo && at + 1 <= hi) {
            const double l = mark(at - 1);
            const double c = mark(at);
            const double r = mark(at + 1);
            const double denom = l - 2 * c + r;
            if (denom < 0.0) {
                offset = std::clamp(0.5 * (l - r) / denom, -0.5, 0.5);
            }
        }
        // A step lies between two depths, a ridge on one.
        const double centre = onRidge ? at + offset : at - 0.5 + offset;
        const double t = END_MARGIN + (1.0 - 2 * END_MARGIN) * (k + 0.5) / PROFILES;
        work.along.push_back(t * length);
        work.across.push_back(centre - reach);
    }
    // Robust straight line across = c0 + c1·along.
    std::vector<bool>& keep = work.keep;
    keep.assign(work.along.size(), true);
    double c0 = 0.0;
    double c1 = 0.0;
    std::size_t kept = 0;
    for (int round = 0; round < 3; ++round) {
        double n = 0, sa = 0, sc = 0, saa = 0, sac = 0;
        for (std::size_t i = 0; i < keep.size(); ++i) {
            if (keep[i]) {
                n += 1;
                sa += work.along[i];
                sc += work.across[i];
                saa += work.along[i] * work.along[i];
                sac += work.along[i] * work.across[i];
            }
        }
        const double var = saa - sa * sa / std::max(1.0, n);
        if (n < 4 || var <= 1e-9) {
            return std::nullopt;
        }
        c1 = (sac - sa * sc / n) / var;
        c0 = (sc - c1 * sa) / n;
        work.residuals.clear();
        for (std::size_t i = 0; i < keep.size(); ++i) {
            work.residuals.push_back(std::abs(work.across[i] - (c0 + c1 * work.along[i])));
        }
        std::vector<double>& sorted = work.sorted;
        sorted.assign(work.residuals.begin(), work.residuals.end());
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2),
                         sorted.end());
        const double limit = std::max(0.6, 2.5 * 1.4826 * sorted[sorted.size() / 2]);
        kept = 0;
        for (std::size_t i = 0; i < keep.size(); ++i) {
            keep[i] = work.residuals[i] <= limit;
            kept += keep[i] ? 1 : 0;
        }
    }
    // The points that agree must spread along the side, or the line's direction is a guess.
    double first = 1e300;
    double last = -1e300;
    for (std::size_t i = 0; i < keep.size(); ++i) {
        if (keep[i]) {
            first = std::min(first, work.along[i]);
            last = std::max(last, work.along[i]);
        }
    }
    if (last - first < MIN_SPAN * length) {
        return std::nullopt;
    }
    SideFit fit;
    fit.support = static_cast<double>(kept) / PROFILES;
    // The map starts the frame's width inside its outer edge.
    const double inset = (onRidge ? inset_.line : inset_.border) * length;
    fit.line.point = a + inward * (c0 + inset);
    const cv::Point2d along = dir + inward * c1;
    fit.line.direction = along / cv::norm(along);
    return fit;
}

}  // namespace

std::optional<RefinedQuad> refineQuad(const LumaView& luma, const Corners& near, NearIs nearIs, double reach,
                                      RefineWork& work, Skew skew) {
    std::array<Line, 4> lines;
    double support = 1.0;
    for (std::size_t i = 0; i < 4; ++i) {
        const double length = cv::norm(near[(i + 1) % 4] - near[i]);
        if (length < 8.0) {
            return std::nullopt;
        }
        // Top and left (i = 0, 3) or right and bottom (1, 2) of the frame as the camera delivers it.
        const FrameInset& inset = i == 0 || i == 3 ? TOP_LEFT_INSET : BOTTOM_RIGHT_INSET;
        const int depth = static_cast<int>(std::lround(reach + inset.border * length));
        const auto side = fitSide(luma, near[i], near[(i + 1) % 4], length, depth, inset, nearIs, skew, work);
        if (!side || side->support < MIN_SUPPORT) {
            return std::nullopt;
        }
        lines[i] = side->line;
        support = std::min(support, side->support);
    }
    RefinedQuad refined;
    refined.support = support;
    for (std::size_t i = 0; i < 4; ++i) {
        // Corner i is where the side before it (i − 1 → i) meets the side from it (i → i + 1).
        const auto corner = meet(lines[(i + 3) % 4], lines[i]);
        if (!corner) {
            return std::nullopt;
        }
        refined.corners[i] = *corner;
    }
    return refined;
}

}  // namespace tarvelin::pipeline::framing
